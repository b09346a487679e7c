#pragma once

#include <string>

#include "platform/component.h"
#include "platform/handle.h"

namespace pf {

class Board;
class GameObject;
class RectTransform;
class SceneTree;
class Text;

// Progress at a glance during play: tiles in their home cell of all tiles, and the play time.
class ProgressBadge : public Component {
public:
    Handle<Board> board;
    Handle<Text> tiles;
    Handle<Text> time;

    // "0:07", "12:30", "1:02:03".
    static std::string FormatTime(int seconds);
    // "12/35".
    static std::string FormatTiles(int done, int total);

protected:
    void LateUpdate() override;

private:
    int _shownDone = -1;
    int _shownTotal = -1;
    int _shownSeconds = -1;
};

// The badge: two small lines, tiles over time, in a 96 × 84 box; the caller places it.
struct ProgressBadgeParts {
    ProgressBadge* badge = nullptr;
    RectTransform* rect = nullptr;
};
ProgressBadgeParts BuildProgressBadge(SceneTree& tree, GameObject* parent, Board* board);

}  // namespace pf
