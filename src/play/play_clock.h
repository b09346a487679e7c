#pragma once

namespace pf {

// The play time of the puzzle on screen: whole seconds, kept under its puzzle key
// (Prefs::GameTime), the one record of how long a puzzle has been played. It counts only time
// in which the board could be played; the controller says, frame by frame, whether it could.
class PlayClock {
public:
    // The puzzle opened at game time now: its first second counts at once.
    void Start(double now);
    // A frame at game time now: the time since the last frame counts when the board was played
    // at the last one (a cover that came since took none of it). Stores every whole second.
    void Step(double now, bool playing);
    bool Running() const { return _running; }

private:
    bool _running = false;
    bool _wasPlaying = false;
    double _last = 0;
    double _unstored = 0;  // played, short of a whole second
};

}  // namespace pf
