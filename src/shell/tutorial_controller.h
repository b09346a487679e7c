#pragma once

#include "platform/component.h"

namespace pf {

class Button;
class GameObject;
class RectTransform;
class SceneTree;
class TutorialView;

// Shows its own object (the hint overlay) until the player has dismissed it once.
class TutorialController : public Component {
public:
    void CloseTutorial();

protected:
    void Start() override;
    bool WantsUpdate() const override { return false; }
};

// The puzzle screen's hint overlay, filling parent: a dim backdrop, a hint by the tray, a hint
// by the left menu and a "Got it" button wired to CloseTutorial. Build it active: its start
// step hides it when the tutorial was closed before.
struct TutorialOverlayParts {
    TutorialController* controller = nullptr;
    TutorialView* view = nullptr;
    Button* closeButton = nullptr;
    RectTransform* trayHint = nullptr;  // beside the tray
    RectTransform* menuHint = nullptr;  // beside the zoom, preview and edge buttons
};
TutorialOverlayParts BuildTutorialOverlay(SceneTree& tree, GameObject* parent);

}  // namespace pf
