/*
 * Polls the keyboard on each update and turns key presses into calls on the zoom manager and the
 * main controller. Both are looked up through handles each time, so a missing one just leaves its
 * keys dead.
 */
#include "play/puzzle_keys.h"

#include "board/zoom_manager.h"
#include "platform/engine.h"
#include "platform/ui/focus_system.h"
#include "play/board_focus.h"
#include "play/main_controller.h"

namespace pf {

void PuzzleKeys::Update() {
    const Input& input = GetEngine().GetInput();
    MainController* c = controller.Get();
    if (c && c->IsBoardCovered()) return;
    ZoomManager* z = zoom.Get();
    if (z && c && !c->isGameComplete) {
        // The limits are tested before the step: at zoom 2 plus does nothing, at 1 minus does
        // nothing. If both keys count, ZoomStep gets true.
        const bool in = input.KeyPressed(Key::Plus) && z->zoom < 2;
        const bool out = input.KeyPressed(Key::Minus) && z->zoom > 1;
        if (in || out) {
            z->ZoomStep(in);
            // With the board's cursor in use, the zoom keeps it where it is.
            const auto* focus = FocusSystem::Find(Tree());
            const BoardFocus* b = board.Get();
            if (focus && b && focus->FocusedArea() == b)
                if (auto at = b->CursorWorld()) z->ZoomAt(z->zoom, *at);
        }
    }
    if (c && input.KeyPressed(Key::Space)) c->PreviewClick();
    if (c && input.KeyPressed(Key::E)) c->ToggleEdgeTile();
    if (c && input.KeyPressed(Key::H)) c->HintClick();
}

}  // namespace pf
