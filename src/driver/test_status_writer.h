#pragma once

#include <string>

#include "platform/component.h"
#include "platform/vec2.h"

namespace pf {

// For tests that play the game from outside through real input (--test-status): writes what
// such a test cannot read off the pixels alone to "test_status.json" in the data directory, once
// per change that has come to rest: while things move (a drag, a tween, a scrolling tray) it is
// rebuilt only every MaxFramesUnwritten frames and at first just marked "settled": false, so a
// test is never slowed by it nor misled by a stale rest. Only ever read by the test; the game never reads it.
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
    static constexpr int MaxFramesUnwritten = 30;  // while moving, rebuilt at least this often

    // How often the file was written (read by tests).
    int Writes() const { return _writes; }

protected:
    void LateUpdate() override;

private:
    // What moves cheaply told: when it is the same two frames running, the game is at rest.
    struct Motion {
        int scene = -1;
        int width = 0, height = 0;
        float pointerX = 0, pointerY = 0;
        bool pointerHeld = false;
        int tweens = 0;
        bool tilesMoving = false;
        bool faderCovering = false;
        bool trayAtRest = true;
        Vec2 trayContent;
        bool operator==(const Motion&) const = default;
    };
    Motion Now() const;
    void Write(const std::string& text);

    std::string _written;  // what the file holds
    std::string _built;    // the last status built at rest
    Motion _last;
    bool _markedMoving = false;
    int _framesMoving = 0;
    bool _warned = false;
    int _writes = 0;
};

}  // namespace pf
