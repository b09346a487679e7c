#include "state/stored_flags.h"

#include <ctime>
#include <string>

#include "platform/pref_store.h"
#include "state/preference_extensions.h"
#include "state/prefs.h"

namespace pf {

namespace {
std::string ActionKey(std::string_view action) {
    return std::string(action) + "_time";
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

float StoredFlags::GetCurrentTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The local wall clock read as if it were UTC: seconds since 1970 plus the zone's offset.
    return static_cast<float>(static_cast<double>(now) + static_cast<double>(local.tm_gmtoff));
}

float StoredFlags::GetCurrentTimeInDays() {
    return GetCurrentTime() / 86400.0f;
}

void StoredFlags::SetActionTime(std::string_view action) {
    Prefs::Store().SetFloat(ActionKey(action), GetCurrentTime());
}

double StoredFlags::GetActionTime(std::string_view action) {
    return static_cast<double>(Prefs::Store().GetFloat(ActionKey(action), 0));
}

}  // namespace pf
