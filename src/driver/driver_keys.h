#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "driver/driver_puzzle_view.h"
#include "platform/input_event.h"
#include "platform/result.h"

namespace pf {

class DriverFrames;
class DriverLine;

// The script driver's keyboard: `key NAME` presses one key as a player's, through the engine's
// input, and waits until what it started rests (at most 3 s, or 60 s for a puzzle to open);
// `key-hold NAME SECONDS` holds it down that long, repeated at a desktop's usual pace as the
// window's repeats would be; `dump focus` says what has the keyboard focus (see the README's
// "Script driver").
class DriverKeys {
public:
    static constexpr float KeyLimit = 3;
    static constexpr float OpenLimit = 60;  // a key that starts a puzzle: until it has opened
    static constexpr float FocusLimit = 1;  // then until the new screen's focus has landed
    // A held key repeats after this delay, this often (GNOME's defaults).
    static constexpr float RepeatDelay = 0.5f;
    static constexpr float RepeatInterval = 0.03f;
    static constexpr float HoldLimit = 60;

    // `tab`, `shift+tab`, `enter`, `space`, `escape`, `up`, … as the event they stand for; none
    // for an unknown name.
    static std::optional<InputEvent> Parse(const std::string& name);

    explicit DriverKeys(DriverFrames& frames);

    bool Handles(const DriverLine& line) const;
    Result<void> Execute(const DriverLine& line);
    // `focus SCREEN WHAT` or `focus none`.
    void DumpFocus(std::ostream& out) const;

private:
    Result<void> Hold(const DriverLine& line);
    void Settle();

    DriverFrames& _frames;
    DriverPuzzleView _view;
};

}  // namespace pf
