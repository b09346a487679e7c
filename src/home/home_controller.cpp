/*
 * Runs the shared start steps, logs the scene, changes the music and, when the stored totals allow
 * it, schedules the rating dialog a second later.
 */
#include "home/home_controller.h"

#include "services/analytics_helper.h"
#include "shell/c_utils.h"
#include "shell/dialog_controller.h"
#include "shell/music.h"
#include "shell/timer.h"
#include "state/prefs.h"

namespace pf {

bool HomeController::ShouldPromptRating() {
    if (CUtils::IsGameRated() || CUtils::IsGameRateDeclined()) return false;
    const int total = Prefs::TotalCompletedPuzzles();
    // A total of 4 prompts and 5 does not; the lower bound keeps 0, which is even, from prompting.
    return total >= 2 && total % 2 == 0;
}

void HomeController::Start() {
    BaseController::Start();
    AnalyticsHelper::LogSceneLoaded(Scenes::Home);
    if (auto* music = Music::instance.Get()) music->ChangeGameMusic();
    if (!ShouldPromptRating()) return;
    Timer::Schedule(this, RatePromptDelay, [] {
        if (auto* dialogs = DialogController::instance.Get())
            dialogs->ShowDialog(DialogType::RateGame, DialogShow::ReplaceCurrent);
    });
}

}  // namespace pf
