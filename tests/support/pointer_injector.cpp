/*
 * Feeds pointer events into the engine's input and steps the engine after each one.
 */
#include "support/pointer_injector.h"

#include "platform/engine.h"

namespace pf::test {

void PointerInjector::Send(InputEvent::Kind kind, Vec2 at) {
    _position = at;
    InputEvent event;
    event.kind = kind;
    event.position = at;
    _engine.GetInput().Inject(event);
    for (int i = 0; i < _framesAfterEach; ++i) _engine.Step();
}

void PointerInjector::MoveTo(Vec2 to, int steps) {
    // Saved first, because each send moves the current position. Four steps go to 0.25, 0.5, 0.75
    // and 1 of the way.
    const Vec2 from = _position;
    for (int i = 1; i <= steps; ++i)
        Send(InputEvent::Kind::PointerMove,
             from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
}

}  // namespace pf::test
