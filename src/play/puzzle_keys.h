#pragma once

#include "platform/component.h"
#include "platform/handle.h"

namespace pf {

class GameObject;
class MainController;
class ZoomManager;

// The puzzle screen's keys: + and - step the zoom, space shows or hides the whole picture, E
// switches the edge filter. Nothing while a dialog or the tutorial covers the screen.
class PuzzleKeys : public Component {
public:
    Handle<MainController> controller;
    Handle<ZoomManager> zoom;
    Handle<GameObject> tutorial;  // the hint overlay

protected:
    void Update() override;
};

}  // namespace pf
