#pragma once

#include "platform/component.h"
#include "platform/handle.h"

namespace pf {

class Button;
class GameObject;
class SceneTree;

// Slides the next-puzzle panel into view.
class NextPuzzlePanel : public Component {
public:
    static constexpr float SlideTime = 0.5f;

    Handle<GameObject> nextPuzzles;
    Handle<GameObject> slideInNextPuzzle;

    void NextPuzzlePanelShow();

protected:
    bool WantsUpdate() const override { return false; }
};

// The next-puzzle panel waiting beyond the right edge of parent: a cream card with a title and
// "Next picture" and "Home" buttons, which the puzzle screen wires.
struct NextPuzzlePanelParts {
    NextPuzzlePanel* panel = nullptr;
    Button* pickButton = nullptr;
    Button* homeButton = nullptr;
};
NextPuzzlePanelParts BuildNextPuzzlePanel(SceneTree& tree, GameObject* parent);

}  // namespace pf
