/*
 * Turns gestures into pointer events injected into the engine's input, each followed by a frame
 * step so the game sees it before the next. The last position carries over between calls: moves
 * start from it and a release happens there.
 */
#include "driver/driver_pointer.h"

#include <algorithm>

#include "driver/driver_frames.h"
#include "platform/engine.h"

namespace pf {

namespace {
void Send(Engine& engine, InputEvent::Kind kind, Vec2 position) {
    InputEvent e;
    e.kind = kind;
    e.position = position;
    engine.GetInput().Inject(e);
}
}  // namespace

void DriverPointer::Press(Vec2 screen) {
    Engine& engine = _frames.GetEngine();
    if (screen != _position) {
        // Hover first, as a real mouse arrives before it clicks.
        Send(engine, InputEvent::Kind::PointerMove, screen);
        _position = screen;
        _frames.Step();
    }
    Send(engine, InputEvent::Kind::PointerDown, screen);
    _down = true;
    _frames.Step();
}

void DriverPointer::MoveTo(Vec2 screen, int steps) {
    steps = std::max(1, steps);
    const Vec2 from = _position;
    for (int i = 1; i <= steps; ++i) {
        // The last step takes the target itself, so rounding in Lerp cannot leave the pointer
        // beside it.
        _position =
            i == steps ? screen : Vec2::Lerp(from, screen, static_cast<float>(i) / static_cast<float>(steps));
        Send(_frames.GetEngine(), InputEvent::Kind::PointerMove, _position);
        _frames.Step();
    }
}

void DriverPointer::Hold(int frames) {
    _frames.Steps(frames);
}

void DriverPointer::Release() {
    Send(_frames.GetEngine(), InputEvent::Kind::PointerUp, _position);
    _down = false;
    _frames.Step();
}

void DriverPointer::Click(Vec2 screen, int frames) {
    Press(screen);
    // Press already ran one frame with the pointer down, so 6 frames become Hold(5).
    Hold(std::max(0, frames - 1));
    Release();
}

}  // namespace pf
