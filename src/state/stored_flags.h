#pragma once

#include <string_view>

namespace pf {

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
    static float GetCurrentTime();
    static float GetCurrentTimeInDays();

    // The clock reading at which an action last happened, under the action name + "_time".
    static void SetActionTime(std::string_view action);
    static double GetActionTime(std::string_view action);
};

}  // namespace pf
