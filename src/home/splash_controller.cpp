#include "home/splash_controller.h"

#include "catalogue/gallery_data.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/http_client.h"
#include "services/analytics_helper.h"
#include "services/remote_config_controller.h"
#include "shell/c_utils.h"
#include "shell/toast.h"
#include "state/scenes.h"

namespace pf {

namespace {

// A game whose documents are on the disk needs no network, and is not told that it has none.
bool StartNeedsNetwork() {
    // With no remote configuration to ask, the start counts as needing the network; otherwise one
    // address that needs it is enough.
    const RemoteConfigController* remote = RemoteConfigController::Instance.Get();
    return !remote || HttpClient::NeedsNetwork(remote->remoteConfigUrl) ||
           HttpClient::NeedsNetwork(remote->catalogueUrl);
}

}  // namespace

void SplashController::Awake() {
    GetEngine().SetTargetFrameRate(FrameRate);
    GetEngine().GetDevice().SetTargetFrameRate(FrameRate);
    BaseController::Awake();
}

void SplashController::Start() {
    // The launch itself is counted once per run on the game-master object, whatever the entry.
    AnalyticsHelper::LogSceneLoaded(Scenes::Splash);
    if (GalleryData* holder = GalleryData::instance.Get())
        holder->StartTask(ProcessSplashLoading(GetEngine(), *holder));
}

Task SplashController::ProcessSplashLoading(Engine& engine, GalleryData& holder) {
    // The message only informs: the loop below waits for the holder whether or not it was shown.
    if (!engine.GetHttp().NetworkReachable() && StartNeedsNetwork())
        if (Toast* toast = Toast::instance.Get())
            toast->ShowMessage(GalleryData::NoInternetMessage, ToastSeconds);
    while (!holder.IsLoaded()) co_await WaitForSecondsRealtime(PollSeconds);
    CUtils::LoadScene(engine.Tree(), static_cast<int>(Scenes::Home), true);
    co_await holder.LoadIconsToLocal();
}

}  // namespace pf
