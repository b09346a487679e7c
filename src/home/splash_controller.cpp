#include "home/splash_controller.h"

#include "shell/c_utils.h"
#include "state/scenes.h"

namespace pf {

void SplashController::Start() {
    StartTask(ProcessSplashLoading());
}

Task SplashController::ProcessSplashLoading() {
    co_await WaitForSecondsRealtime(Wait);
    CUtils::LoadScene(Tree(), static_cast<int>(Scenes::Home), true);
}

}  // namespace pf
