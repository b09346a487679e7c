/*
 * Builds the game's analytics events from stored preferences and the caller's arguments and hands
 * them to AnalyticsSink. Events take one of two paths: Send reports on any run, while
 * SendOnFirstRun drops the event once the application has been opened more than once.
 */
#include "services/analytics_helper.h"

#include <array>
#include <cstdint>
#include <string>

#include "services/ad_type.h"
#include "services/analytics_sink.h"
#include "services/house_ads.h"
#include "state/difficulty_extension.h"
#include "state/prefs.h"

namespace pf {

namespace {
void Send(std::string name, std::vector<AnalyticsEvent::Parameter> parameters = {}) {
    AnalyticsSink::Send(AnalyticsEvent{std::move(name), std::move(parameters)});
}

void SendOnFirstRun(std::string name) {
    if (AnalyticsHelper::IsFirstRun()) Send(std::move(name));
}

}  // namespace

// A count of 0 also passes, so events sent before the first opening is counted are kept.
bool AnalyticsHelper::IsFirstRun() {
    return Prefs::ApplicationOpenCount() <= 1;
}

void AnalyticsHelper::LogCategoryGameStarted() {
    // With no current pack the parameter is still sent, as an empty string.
    Send("puzzle_started", {{"categoryName", Prefs::CurrentPackName().value_or("")},
                            {"photoName", Prefs::CurrentPhotoName()},
                            {"difficulty", DifficultyExtension::GetName(Prefs::CurrentDifficulty())}});
}

void AnalyticsHelper::LogTopPanelButtonClick(std::string_view name) {
    Send("top_panel_button_" + std::string(name));
}

void AnalyticsHelper::LogBannerClick() {
    Send("on_banner_clicked", {{"ecpm", HouseAds::GetPredictedEcpm(AdBannerRight)}});
}

void AnalyticsHelper::LogInterstitialClick() {
    Send("on_interstitial_clicked", {{"ecpm", HouseAds::GetPredictedEcpm(AdInterstitial)}});
}

void AnalyticsHelper::DifficultyDialogOpen() {
    SendOnFirstRun("difficulty_dialog_open");
}

void AnalyticsHelper::DifficultyLevel(Difficulty level) {
    DifficultyLevel(DifficultyExtension::GetName(level));
}

// Shares the "game_button_" prefix with LogGameButtonsClick, which is not limited to the first
// run; the same name through either gives the same event.
void AnalyticsHelper::DifficultyLevel(std::string_view levelName) {
    SendOnFirstRun("game_button_" + std::string(levelName));
}

void AnalyticsHelper::ThreeStars() {
    Send("three_Stars");
}

void AnalyticsHelper::PackSelected() {
    SendOnFirstRun("gallery_pack_selected");
}

void AnalyticsHelper::RotationOn() {
    Send("rotation_on");
}

void AnalyticsHelper::GDPRAccepted() {
    SendOnFirstRun("gdpr_accepted");
}

void AnalyticsHelper::LogTimeSpentForPuzzle() {
    // The cast picks the variant's integer alternative, so the time is sent as a whole number.
    Send("puzzle_time_spent", {{"time_spent", static_cast<std::int64_t>(Prefs::GameTime())},
                               {"difficulty", DifficultyExtension::GetName(Prefs::CurrentDifficulty())}});
}

void AnalyticsHelper::LogGameButtonsClick(std::string_view name) {
    Send("game_button_" + std::string(name));
}

// Matches the total exactly: 5 sends "puzzle_completed_5", 6 sends nothing. The total must already
// include the puzzle just finished, and a second call at the same total sends the event again.
void AnalyticsHelper::LogPuzzleCompleted() {
    static constexpr std::array<int, 10> Milestones{1, 2, 3, 4, 5, 10, 15, 20, 50, 100};
    const int total = Prefs::TotalCompletedPuzzles();
    for (int m : Milestones) {
        if (total == m) {
            Send("puzzle_completed_" + std::to_string(m));
            return;
        }
    }
}

void AnalyticsHelper::LogSceneLoaded(Scenes scene) {
    SendOnFirstRun(std::string("on_scene_loaded_") + SceneName(scene));
}

void AnalyticsHelper::LogFirstTilesLinked() {
    SendOnFirstRun("first_2_tiles_linked");
}

void AnalyticsHelper::FirstTileHold() {
    SendOnFirstRun("tile_dragged");
}

}  // namespace pf
