/*
 * Builds the hint overlay and lets the player dismiss it. BuildTutorialOverlay puts the backdrop,
 * the controller and the view on one root object, with both hints and the button below it, so
 * switching that root off hides everything at once. The dismissal itself is kept through CUtils:
 * Start reads it to decide whether the overlay appears, and CloseTutorial sets it.
 */
#include "shell/tutorial_controller.h"

#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "shell/c_utils.h"
#include "shell/shell_look.h"
#include "shell/tutorial_view.h"

namespace pf {

void TutorialController::Start() {
    Owner()->SetActive(!CUtils::IsTutorialClosed());
}

void TutorialController::CloseTutorial() {
    CUtils::CloseTutorial();
    Owner()->SetActive(false);
}

namespace {
RectTransform* Hint(SceneTree& tree, GameObject* parent, const char* name, Vec2 anchor, Vec2 offset,
                    const char* text) {
    auto* rt = ShellLook::Placed(tree, name, parent, anchor, offset, {500, 170});
    // Neither the card nor its accent bar catches presses, so both leave them to the backdrop.
    ShellLook::RoundedImage(rt->Owner(), ShellLook::Cream, 32)->raycastTarget = false;
    auto* accent = ShellLook::Placed(tree, "Accent", rt->Owner(), {0, 0.5f}, {14, 0}, {10, 120});
    ShellLook::RoundedImage(accent->Owner(), ShellLook::Coral, 5)->raycastTarget = false;
    Text* label = ShellLook::Label(tree, rt->Owner(), text, 36, ShellLook::Ink);
    label->Rect()->SetSizeDelta({-70, -30});
    label->Rect()->SetAnchoredPosition({10, 0});
    return rt;
}
}  // namespace

TutorialOverlayParts BuildTutorialOverlay(SceneTree& tree, GameObject* parent) {
    auto* root = ShellLook::Stretched(tree, "Tutorial", parent);
    // The backdrop takes every press, so the board cannot be played through the hints.
    root->Owner()->AddComponent<Image>()->color = ShellLook::Dim;
    // Each hint is anchored to the side its controls are on, so it keeps its distance from that
    // edge when the parent's width changes.
    RectTransform* hints = Hint(tree, root->Owner(), "Hints", {1, 0.5f}, {-560, 160},
                                "Drag pieces from the tray onto the board");
    RectTransform* hints2 = Hint(tree, root->Owner(), "Hints2", {0, 0.5f}, {420, -40},
                                 "Zoom, preview the picture or show only the edge pieces");
    Button* close = ShellLook::TextButton(tree, root->Owner(), "Got it", {0.5f, 0}, {0, 150}, {320, 110},
                                          ShellLook::Coral);
    auto* controller = root->Owner()->AddComponent<TutorialController>();
    auto* view = root->Owner()->AddComponent<TutorialView>();
    view->tutorial = root->Owner();
    view->SetHints(hints, hints2);
    // The click handler captures a handle instead of the raw pointer, so a click after the
    // controller is gone does nothing.
    Handle<TutorialController> handle(controller);
    close->onClick.Add([handle] {
        if (auto* c = handle.Get()) c->CloseTutorial();
    });
    return {controller, view, close, hints, hints2};
}

}  // namespace pf
