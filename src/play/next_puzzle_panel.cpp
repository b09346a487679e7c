/*
 * Builds the next-puzzle card out of view together with an empty marker object at its resting
 * place, and later tweens the card to that marker. The builder stores both objects in the
 * component, so the slide can run any time after it returns.
 */
#include "play/next_puzzle_panel.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "shell/shell_look.h"

namespace pf {

void NextPuzzlePanel::NextPuzzlePanelShow() {
    // The marker's position is read when the slide starts, so the card goes where the layout has
    // put it by then. With either object gone, nothing moves.
    if (nextPuzzles && slideInNextPuzzle)
        GetEngine().GetTweens().Move(nextPuzzles.Get(), slideInNextPuzzle->Position(), SlideTime);
}

NextPuzzlePanelParts BuildNextPuzzlePanel(SceneTree& tree, GameObject* parent) {
    constexpr Vec2 Size{440, 400};
    constexpr Vec2 Right{1, 0.5f};
    // Half of 440 plus 40 gives -260 here and 260 for the card, mirrored about the right edge.
    auto* shown = ShellLook::Placed(tree, "Next Puzzle In", parent, Right, {-Size.x * 0.5f - 40, 0}, {0, 0});
    auto* card = ShellLook::Placed(tree, "Next Puzzles", parent, Right, {Size.x * 0.5f + 40, 0}, Size);
    ShellLook::RoundedImage(card->Owner(), ShellLook::Cream, 36);
    auto* title = ShellLook::Placed(tree, "Title", card->Owner(), {0.5f, 1}, {0, -70}, {Size.x - 60, 80});
    auto* text = title->Owner()->AddComponent<Text>();
    text->SetText("Well done!");
    text->SetFontSize(48);
    text->SetStyle(FontStyle::Bold);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->color = ShellLook::Ink;
    text->raycastTarget = false;
    Button* pick = ShellLook::TextButton(tree, card->Owner(), "Next picture", {0.5f, 0}, {0, 195},
                                         {Size.x - 60, 100}, ShellLook::Coral);
    Button* home = ShellLook::TextButton(tree, card->Owner(), "Home", {0.5f, 0}, {0, 75}, {Size.x - 60, 100},
                                         ShellLook::Teal);
    auto* panel = card->Owner()->AddComponent<NextPuzzlePanel>();
    panel->nextPuzzles = card->Owner();
    panel->slideInNextPuzzle = shown->Owner();
    return {panel, pick, home};
}

}  // namespace pf
