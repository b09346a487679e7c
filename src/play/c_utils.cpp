#include "shell/c_utils.h"

#include <ctime>
#include <string>

#include "platform/pref_store.h"
#include "play/preference_extensions.h"
#include "play/prefs.h"

namespace pf {

namespace {
std::string ActionKey(std::string_view action) {
    return std::string(action) + "_time";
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
    return GetCurrentTime() / 86400.0f;
}

void CUtils::SetActionTime(std::string_view action) {
    Prefs::Store().SetFloat(ActionKey(action), GetCurrentTime());
}

double CUtils::GetActionTime(std::string_view action) {
    return static_cast<double>(Prefs::Store().GetFloat(ActionKey(action), 0));
}

}  // namespace pf
