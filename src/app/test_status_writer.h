#pragma once

#include <string>

#include "platform/component.h"

namespace pf {

// For tests that play the game from outside through real input (--test-status): after every
// frame that changed it, writes what such a test cannot read off the pixels alone to
// "test_status.json" in the data directory. Only ever read by the test; the game never reads it.
// Points are window pixels with the origin at the top-left and y down, as X has them:
//   {"scene": 2, "window": [w, h], "settled": true, "controls": {"zoom": [x, y, w, h], ...},
//    "photos": [{"name": "Nature_aqua_s.jpg", "icon": true, "rect": [x, y, w, h]}, ...],
//    "unfinished": [{"pack": "Nature", "photo": "aqua_s.jpg", "rect": [x, y, w, h]}, ...],
//    "puzzle": {"status": "in.progress", "complete": false, "endCard": false,
//               "tiles": [{"index": 0, "inTray": true, "press": [x, y] | null, "centre": [x, y],
//                          "home": [x, y], "atHome": false}, ...],
//               "tray": [x, y, w, h]} | null}
// "press" is a point where a press takes the tile; "home" the centre of its home cell; a tile
// dropped with its centre there lands home.
class TestStatusWriter : public Component {
public:
    static constexpr const char* FileName = "test_status.json";

protected:
    void LateUpdate() override;

private:
    std::string _written;
    bool _warned = false;
};

}  // namespace pf
