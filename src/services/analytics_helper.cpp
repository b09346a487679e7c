#include "services/analytics_helper.h"

#include <array>
#include <cstdint>
#include <string>

#include "services/analytics_sink.h"
#include "state/difficulty_extension.h"
#include "state/prefs.h"

namespace pf {

namespace {
void Send(std::string name, std::vector<AnalyticsEvent::Parameter> parameters = {}) {
    AnalyticsSink::Send(AnalyticsEvent{std::move(name), std::move(parameters)});
}

const char* SceneName(Scenes scene) {
    switch (scene) {
        case Scenes::Splash:
            return "Splash";
        case Scenes::Home:
            return "Home";
        case Scenes::Main:
            return "Main";
        case Scenes::Shop:
            return "Shop";
    }
    return "";
}
}  // namespace

bool AnalyticsHelper::IsFirstRun() {
    return Prefs::ApplicationOpenCount() <= 1;
}

void AnalyticsHelper::LogTimeSpentForPuzzle() {
    Send("puzzle_time_spent", {{"time_spent", static_cast<std::int64_t>(Prefs::GameTime())},
                               {"difficulty", DifficultyExtension::GetName(Prefs::CurrentDifficulty())}});
}

void AnalyticsHelper::LogTopPanelButtonClick(std::string_view name) {
    Send("top_panel_button_" + std::string(name));
}

void AnalyticsHelper::LogGameButtonsClick(std::string_view name) {
    Send("game_button_" + std::string(name));
}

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
    if (IsFirstRun()) Send(std::string("on_scene_loaded_") + SceneName(scene));
}

void AnalyticsHelper::LogFirstTilesLinked() {
    if (IsFirstRun()) Send("first_2_tiles_linked");
}

void AnalyticsHelper::FirstTileHold() {
    if (IsFirstRun()) Send("tile_dragged");
}

void AnalyticsHelper::ThreeStars() {
    Send("three_Stars");
}

}  // namespace pf
