#pragma once

#include <string_view>

namespace pf {

class Log;

// The stored flags, the clock and the action times: what the game keeps between runs outside
// the per-puzzle records. The shell's CUtils carries them under its own name as well.
class StoredFlags {
public:
    // Stored flags, read with default false.
    static bool IsGdprAccepted();
    static void SetGdprAccepted();
    static bool IsTutorialClosed();
    static void CloseTutorial();
    static bool IsGameRated();
    static void SetIsGameRated(bool rated);
    static bool IsGameRateDeclined();
    static void SetIsGameRateDeclined(bool declined);

    // Seconds from 1970-01-01 00:00:00 to now on the local wall clock (not UTC), and in days.
    // Whole seconds in a double: a 32-bit float steps by 128 s at present-day times, which made
    // a 60 s pause anything from 0 to 128 s.
    static double GetCurrentTime();
    static double GetCurrentTimeInDays();

    // The clock reading at which an action last happened, under the action name + "_time". It is
    // stored as text in plain digits; a float there (what earlier versions stored) still reads.
    static void SetActionTime(std::string_view action);
    static void SetActionTimeAt(std::string_view action, double time);
    static double GetActionTime(std::string_view action);
    // True when the action never happened, or at least minimumPause whole seconds lie between
    // its stored time and now. A stored time is compared with a log line.
    static bool IsActionAvailable(std::string_view action, int minimumPause, Log* log = nullptr);
    // The same at a given current time.
    static bool IsActionAvailableAt(std::string_view action, int minimumPause, double currentTime,
                                    Log* log = nullptr);
};

}  // namespace pf
