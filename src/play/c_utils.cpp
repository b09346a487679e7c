/*
 * Keeps yes/no player flags and one time stamp per action in the preferences, and tells whether
 * enough time has passed to repeat an action. SetActionTime stores the present clock under a key
 * made from the action's name, and IsActionAvailable measures a new reading against it. Both
 * readings come from GetCurrentTime, so a stamp written on another time scale would not compare
 * with them.
 */
#include "shell/c_utils.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/log.h"
#include "platform/pref_store.h"
#include "play/preference_extensions.h"
#include "play/prefs.h"

namespace pf {

namespace {
// The action "hint" is stored under "hint_time". Writing, reading and the HasKey test share this
// key, so another suffix would lose the stamps already saved.
std::string ActionKey(std::string_view action) {
    return std::string(action) + "_time";
}

// Clock readings in plain digits, as exact as the value holds.
template <class T>
std::string Fixed(T value) {
    // A text that does not fit in 64 characters makes to_chars report an error, and "nan" is
    // returned.
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return ec == std::errc() ? std::string(text, end) : std::string("nan");
}
}  // namespace

bool CUtils::IsGdprAccepted() {
    return PreferenceExtensions::GetBool("gdpr_accepted", false);
}
void CUtils::SetGdprAccepted() {
    PreferenceExtensions::SetBool("gdpr_accepted", true);
}
bool CUtils::IsTutorialClosed() {
    return PreferenceExtensions::GetBool("tutorial_closed", false);
}
void CUtils::CloseTutorial() {
    PreferenceExtensions::SetBool("tutorial_closed", true);
}
bool CUtils::IsGameRated() {
    return PreferenceExtensions::GetBool("rate_game", false);
}
void CUtils::SetIsGameRated(bool rated) {
    PreferenceExtensions::SetBool("rate_game", rated);
}
bool CUtils::IsGameRateDeclined() {
    return PreferenceExtensions::GetBool("rate_game_declined", false);
}
void CUtils::SetIsGameRateDeclined(bool declined) {
    PreferenceExtensions::SetBool("rate_game_declined", declined);
}

float CUtils::GetCurrentTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The local wall clock read as if it were UTC: seconds since 1970 plus the zone's offset.
    return static_cast<float>(static_cast<double>(now) + static_cast<double>(local.tm_gmtoff));
}

float CUtils::GetCurrentTimeInDays() {
    // A reading of 129600 gives 1.5, which is local noon on the second day.
    return GetCurrentTime() / 86400.0f;
}

void CUtils::SetActionTime(std::string_view action) {
    Prefs::Store().SetFloat(ActionKey(action), GetCurrentTime());
}

double CUtils::GetActionTime(std::string_view action) {
    return static_cast<double>(Prefs::Store().GetFloat(ActionKey(action), 0));
}

bool CUtils::IsActionAvailable(std::string_view action, int minimumPause, Log* log) {
    return IsActionAvailableAt(action, minimumPause, GetCurrentTime(), log);
}

bool CUtils::IsActionAvailableAt(std::string_view action, int minimumPause, float currentTime, Log* log) {
    // An action with no stamp is available whatever the pause, even one longer than the clock's
    // own reading.
    if (!Prefs::Store().HasKey(ActionKey(action))) return true;
    const double actionTime = GetActionTime(action);
    const double difference = static_cast<double>(currentTime) - actionTime;
    // Truncated like a cast to a 32-bit integer; far outside its range it saturates.
    const auto delta = static_cast<std::int32_t>(std::clamp(difference, -2147483648.0, 2147483647.0));
    if (log)
        log->Line("Action " + std::string(action) + " status: delta = " + std::to_string(delta) +
                  ", time = " + std::to_string(minimumPause) + ", currentTime = " + Fixed(currentTime) +
                  ", actionTime = " + Fixed(actionTime));
    // A stamp of 1000 read at 1059.5 gives 59, too early for a pause of 60. A clock set back gives
    // a negative delta, so a positive pause keeps the action waiting.
    return delta >= minimumPause;
}

}  // namespace pf
