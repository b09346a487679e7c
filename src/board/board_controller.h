#pragma once

namespace pf {

// What the board asks of the puzzle controller; the puzzle scene's controller implements it
// on its component, and the board finds it through Board::mainController.
class BoardController {
public:
    virtual ~BoardController() = default;

    virtual void OnComplete() = 0;            // end of game
    virtual void ToggleEdgeTile() = 0;        // switch the tray's edge-only filter
    virtual bool EnableEdgeTile() const = 0;  // the filter is on
};

}  // namespace pf
