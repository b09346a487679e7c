#include "home/home_controller.h"

#include "platform/task.h"
#include "services/analytics_helper.h"
#include "shell/c_utils.h"
#include "shell/dialog_controller.h"
#include "shell/music.h"
#include "shell/screen_fader.h"
#include "shell/timer.h"
#include "state/prefs.h"

namespace pf {

bool HomeController::ShouldPromptRating() {
    if (CUtils::IsGameRated() || CUtils::IsGameRateDeclined()) return false;
    const int total = Prefs::TotalCompletedPuzzles();
    // A total of 4 prompts and 5 does not; the lower bound keeps 0, which is even, from prompting.
    return total >= 2 && total % 2 == 0;
}

bool HomeController::RatingMustWait() {
    if (const DialogController* dialogs = DialogController::instance.Get();
        dialogs && dialogs->IsDialogShowing())
        return true;
    const ScreenFader* fader = ScreenFader::instance.Get();
    return fader && fader->Covering();
}

void HomeController::Start() {
    BaseController::Start();
    AnalyticsHelper::LogSceneLoaded(Scenes::Home);
    if (auto* music = Music::instance.Get()) music->ChangeGameMusic();
    if (!ShouldPromptRating()) return;
    Handle<HomeController> self(this);
    Timer::Schedule(this, RatePromptDelay, [self] {
        if (self) self->StartTask(self->OfferRating());
    });
}

// A dialog the player opened in the meantime (a photo's difficulty choice, the settings) keeps
// the front: the prompt waits until it has closed, and is lost with Home when a puzzle opens
// from it (the next Home asks again).
Task HomeController::OfferRating() {
    co_await WaitWhile([] { return RatingMustWait(); });
    if (auto* dialogs = DialogController::instance.Get())
        dialogs->ShowDialog(DialogType::RateGame, DialogShow::ReplaceCurrent);
}

}  // namespace pf
