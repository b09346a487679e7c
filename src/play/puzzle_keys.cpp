#include "play/puzzle_keys.h"

#include "board/zoom_manager.h"
#include "platform/engine.h"
#include "play/main_controller.h"

namespace pf {

void PuzzleKeys::Update() {
    const Input& input = GetEngine().GetInput();
    MainController* c = controller.Get();
    if (c && c->IsBoardCovered()) return;
    ZoomManager* z = zoom.Get();
    if (z && c && !c->isGameComplete) {
        if (input.KeyPressed(Key::Plus) && z->zoom < 2) z->ZoomStep(true);
        if (input.KeyPressed(Key::Minus) && z->zoom > 1) z->ZoomStep(false);
    }
    if (c && input.KeyPressed(Key::Space)) c->PreviewClick();
    if (c && input.KeyPressed(Key::E)) c->ToggleEdgeTile();
    if (c && input.KeyPressed(Key::H)) c->HintClick();
}

}  // namespace pf
