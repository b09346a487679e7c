#include "state/stored_flags.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/log.h"
#include "platform/pref_store.h"
#include "state/preference_extensions.h"
#include "state/prefs.h"

namespace pf {

namespace {
// The action-time functions all build their key here. With another suffix, actions already stored
// would look as if they had never happened.
std::string ActionKey(std::string_view action) {
    return std::string(action) + "_time";
}

// Clock readings in plain digits, as exact as the value holds.
template <class T>
std::string Fixed(T value) {
    // The text is not null-terminated, so the string is built from the range up to end. A value
    // too long for the buffer also comes out as "nan".
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return ec == std::errc() ? std::string(text, end) : std::string("nan");
}
}  // namespace

bool StoredFlags::IsGdprAccepted() {
    return PreferenceExtensions::GetBool("gdpr_accepted", false);
}
void StoredFlags::SetGdprAccepted() {
    PreferenceExtensions::SetBool("gdpr_accepted", true);
}
bool StoredFlags::IsTutorialClosed() {
    return PreferenceExtensions::GetBool("tutorial_closed", false);
}
void StoredFlags::CloseTutorial() {
    PreferenceExtensions::SetBool("tutorial_closed", true);
}
bool StoredFlags::IsGameRated() {
    return PreferenceExtensions::GetBool("rate_game", false);
}
void StoredFlags::SetIsGameRated(bool rated) {
    PreferenceExtensions::SetBool("rate_game", rated);
}
bool StoredFlags::IsGameRateDeclined() {
    return PreferenceExtensions::GetBool("rate_game_declined", false);
}
void StoredFlags::SetIsGameRateDeclined(bool declined) {
    PreferenceExtensions::SetBool("rate_game_declined", declined);
}

double StoredFlags::GetCurrentTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The local wall clock read as if it were UTC: seconds since 1970 plus the zone's offset.
    return static_cast<double>(now) + static_cast<double>(local.tm_gmtoff);
}

double StoredFlags::GetCurrentTimeInDays() {
    return GetCurrentTime() / 86400.0;
}

void StoredFlags::SetActionTime(std::string_view action) {
    SetActionTimeAt(action, GetCurrentTime());
}

void StoredFlags::SetActionTimeAt(std::string_view action, double time) {
    Prefs::Store().SetString(ActionKey(action), Fixed(time));
}

double StoredFlags::GetActionTime(std::string_view action) {
    const std::string key = ActionKey(action);
    const std::string text = Prefs::Store().GetString(key);
    // Not text: the float an earlier version stored (or nothing, which reads 0).
    if (text.empty()) return static_cast<double>(Prefs::Store().GetFloat(key, 0));
    double time = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), time);
    // Unreadable text counts as long ago: the action is available rather than held back forever.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(time) ? time : 0;
}

bool StoredFlags::IsActionAvailable(std::string_view action, int minimumPause, Log* log) {
    return IsActionAvailableAt(action, minimumPause, GetCurrentTime(), log);
}

bool StoredFlags::IsActionAvailableAt(std::string_view action, int minimumPause, double currentTime,
                                      Log* log) {
    if (!Prefs::Store().HasKey(ActionKey(action))) return true;
    const double actionTime = GetActionTime(action);
    const double difference = currentTime - actionTime;
    // Truncated like a cast to a 32-bit integer; far outside its range it saturates.
    const auto delta = static_cast<std::int32_t>(std::clamp(difference, -2147483648.0, 2147483647.0));
    if (log)
        log->Line("Action " + std::string(action) + " status: delta = " + std::to_string(delta) +
                  ", time = " + std::to_string(minimumPause) + ", currentTime = " + Fixed(currentTime) +
                  ", actionTime = " + Fixed(actionTime));
    return delta >= minimumPause;
}

}  // namespace pf
