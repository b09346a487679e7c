#pragma once

#include "platform/vec2.h"

namespace pf {

class DriverFrames;

// The player's finger for the script driver: every action is a synthetic pointer event into the
// engine's input, one event per frame, so a gesture reaches the game exactly like a real one.
// Positions are screen pixels (origin bottom-left) and may lie outside the window, as with a
// captured mouse.
class DriverPointer {
public:
    explicit DriverPointer(DriverFrames& frames) : _frames(frames) {}

    Vec2 Position() const { return _position; }
    bool IsDown() const { return _down; }

    // Each of these runs the frames it needs: a press or a release takes one frame.
    void Press(Vec2 screen);
    // Straight to the point in `steps` frames (at least one), evenly spaced.
    void MoveTo(Vec2 screen, int steps);
    void MoveBy(Vec2 delta, int steps) { MoveTo(_position + delta, steps); }
    void Hold(int frames);
    void Release();
    // Press, hold for `frames` frames without moving, release.
    void Click(Vec2 screen, int frames);

private:
    DriverFrames& _frames;
    Vec2 _position;
    bool _down = false;
};

}  // namespace pf
