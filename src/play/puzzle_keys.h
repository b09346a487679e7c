#pragma once

#include "platform/component.h"
#include "platform/handle.h"

namespace pf {

class BoardFocus;
class MainController;
class ZoomManager;

// The puzzle screen's keys: + and - step the zoom (round the board's cursor while it has the
// focus), space shows or hides the whole picture, E switches the edge filter, H shows a hint.
// Nothing while an advert, the tutorial or a dialog covers the board.
class PuzzleKeys : public Component {
public:
    Handle<MainController> controller;
    Handle<ZoomManager> zoom;
    Handle<BoardFocus> board;  // its cursor stays put as the keys zoom

protected:
    void Update() override;
};

}  // namespace pf
