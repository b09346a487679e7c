#include "board/drag_board_handler.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"

namespace pf {

Vec3 DragBoardHandler::PointerWorld() const {
    Engine& engine = GetEngine();
    return engine.MainCamera().ScreenToWorld(engine.GetInput().PointerPosition());
}

void DragBoardHandler::OnBeginDrag() {
    BeginAt(PointerWorld());
}
void DragBoardHandler::OnDrag() {
    DragTo(PointerWorld());
}

void DragBoardHandler::BeginAt(Vec3 pointerWorld) {
    if (targets.empty() || !targets[0]) return;
    // Measured from the first target alone, so DragTo brings every target to that one's x and y.
    _delta = targets[0]->Position() - pointerWorld;
}

void DragBoardHandler::DragTo(Vec3 pointerWorld) {
    // Two fingers pan the board with their middle (ZoomManager); the pointer, which is the first
    // finger, only keeps its hold on the board point under it for when the other one lifts.
    if (GetEngine().GetInput().TouchCount() >= 2) {
        BeginAt(pointerWorld);
        return;
    }
    for (auto& t : targets)
        if (auto* o = t.Get()) {
            const Vec3 p = o->Position();
            o->SetPosition({pointerWorld.x + _delta.x, pointerWorld.y + _delta.y, p.z});
        }
}

}  // namespace pf
