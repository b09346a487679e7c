#pragma once

#include "platform/input_event.h"
#include "platform/vec2.h"

namespace pf {
class Engine;
}

namespace pf::test {

// A mouse for tests: every event goes through the engine's input as a real one does, then the
// given number of frames runs (0: the events wait for the test's next step).
class PointerInjector {
public:
    explicit PointerInjector(Engine& engine, int framesAfterEach = 1)
        : _engine(engine), _framesAfterEach(framesAfterEach) {}

    // One event at a point, which becomes the pointer's position.
    void Send(InputEvent::Kind kind, Vec2 at);
    void Down(Vec2 at) { Send(InputEvent::Kind::PointerDown, at); }
    // From the pointer's position to `to` in equal steps, one event each.
    void MoveTo(Vec2 to, int steps = 1);
    void Up() { Send(InputEvent::Kind::PointerUp, _position); }
    // Down and up at one point.
    void Tap(Vec2 at) {
        Down(at);
        Up();
    }
    Vec2 Position() const { return _position; }

private:
    Engine& _engine;
    int _framesAfterEach;
    Vec2 _position;
};

}  // namespace pf::test
