/*
 * Adds up the time between frames and moves it to the stored game time in whole seconds.
 */
#include "play/play_clock.h"

#include <cmath>

#include "state/prefs.h"

namespace pf {

void PlayClock::Start(double now) {
    _running = true;
    _wasPlaying = true;
    _last = now;
    _unstored = 0;
    Prefs::SetGameTime(Prefs::GameTime() + 1);
}

void PlayClock::Step(double now, bool playing) {
    if (!_running) return;
    if (_wasPlaying && now > _last) _unstored += now - _last;
    _last = now;
    _wasPlaying = playing;
    if (_unstored < 1) return;
    // With 2.3 unstored, 2 is stored and 0.3 is carried on to later frames.
    const double whole = std::floor(_unstored);
    _unstored -= whole;
    Prefs::SetGameTime(Prefs::GameTime() + static_cast<int>(whole));
}

}  // namespace pf
