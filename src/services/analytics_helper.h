#pragma once

#include <string_view>

#include "state/scenes.h"

namespace pf {

// One operation per analytics event. Each reads the stored values it reports at the moment of
// the call and sends to AnalyticsSink; the first-run events go out only while the application
// has been opened at most once.
class AnalyticsHelper {
public:
    // "puzzle_time_spent": time_spent (the current puzzle's play time), difficulty.
    static void LogTimeSpentForPuzzle();
    // "top_panel_button_" + name.
    static void LogTopPanelButtonClick(std::string_view name);
    // "game_button_" + name.
    static void LogGameButtonsClick(std::string_view name);
    // "puzzle_completed_N" when the completed total is one of the milestones, else nothing.
    static void LogPuzzleCompleted();
    // First run only: "on_scene_loaded_" + the scene's name.
    static void LogSceneLoaded(Scenes scene);
    // First run only: "first_2_tiles_linked".
    static void LogFirstTilesLinked();
    // First run only: "tile_dragged".
    static void FirstTileHold();
    // "three_Stars".
    static void ThreeStars();

    static bool IsFirstRun();
};

}  // namespace pf
