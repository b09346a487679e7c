/*
 * Starts the advertising service, turns requests to show or hide adverts into calls on it, and
 * logs what it reports back. Awake claims the single live instance and configures the service, and
 * OnDestroy unhooks it again. The show and hide operations are static and look the service up on
 * each call, so without one they show nothing. Full-window adverts must first pass a check of
 * readiness and of a pause kept under a stored key. Operations and callbacks alike leave entries
 * in one static record, which TakeRecord hands over and empties.
 */
#include "services/ads_controller.h"

#include <charconv>
#include <utility>

#include "platform/device.h"
#include "platform/engine.h"
#include "services/ad_pacing.h"
#include "services/ad_type.h"
#include "services/analytics_helper.h"
#include "services/house_ads.h"
#include "services/service_host.h"
#include "services/utils.h"
#include "state/game_context.h"
#include "state/prefs.h"
#include "state/stored_flags.h"

namespace pf {

namespace {
// The kinds handed to Initialize as one set of flags: 1 | 2 | 16 | 8 = 27.
constexpr int AdTypes = AdInterstitial | AdBanner | AdRewardedVideo | AdBannerRight;

// The static operations have no engine of their own, so they borrow the live controller's log;
// null when no controller is alive.
Log* LogOf() {
    AdsController* self = AdsController::instance.Get();
    return self ? &self->GetEngine().GetLog() : nullptr;
}

// Null while no service is alive, so callers test it before use.
HouseAds* Sdk() {
    return HouseAds::instance.Get();
}

const char* Flag(bool value) {
    return value ? "True" : "False";
}

// The shortest text that reads back as the same number, whatever the locale: 10.0 gives "10" and
// 0.5 gives "0.5".
std::string Amount(double value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}
}  // namespace

std::string AdsController::AppKey() {
    return ServiceHost::SettingsOf(GameContext::Running()).adsAppKey;
}

// Null both without a running context and without pacing in it; only the second case is reported.
// Callers then use a delay of 0.
const AdPacing* AdsController::Pacing() {
    GameContext* context = GameContext::Running();
    if (context && !context->adPacing) context->ReportMissing("advert pacing");
    return context ? context->adPacing : nullptr;
}

void AdsController::Awake() {
    // A later copy (from a scene that also builds the services object) leaves the first in place.
    if (instance && instance.Get() != this) return;
    // Claimed before the start, so that LogOf and the other static lookups already find this
    // controller while the service is being set up.
    Claim(this);
    StartSdk();
}

void AdsController::OnDestroy() {
    // A copy that never claimed the instance must not unhook the callbacks of the one that did.
    if (instance.Get() != this) return;
    if (HouseAds* sdk = Sdk()) {
        // The service holds plain pointers to this object, so they are cleared before it goes.
        sdk->SetBannerCallbacks(nullptr);
        sdk->SetInterstitialCallbacks(nullptr);
        sdk->SetRewardedVideoCallbacks(nullptr);
    }
    Release(this);
}

// Without a service this only warns, and the game runs on with no adverts. The options are set
// before Initialize, which takes the key and the kinds.
void AdsController::StartSdk() {
    HouseAds* sdk = Sdk();
    if (!sdk) {
        GetEngine().GetLog().Warning("Ads: no advertising service on the game-master object");
        return;
    }
    sdk->RequestPermissions(this);
    sdk->SetTesting(false);
    sdk->SetLogLevel(HouseAds::LogLevel::None);
    sdk->SetUserId(GetEngine().GetDevice().UniqueId());
    sdk->SetUserAge(55);
    sdk->SetUserGender(HouseAds::Gender::Female);
    sdk->DisableLocationPermissionCheck();
    sdk->DisableWriteExternalStoragePermissionCheck();
    sdk->SetSmartBanners(false);
    sdk->SetBannerAnimation(false);
    sdk->SetTabletBanners(false);
    sdk->SetBannerBackground(false);
    sdk->SetChildDirectedTreatment(false);
    sdk->MuteVideosIfCallsMuted(true);
    sdk->SetSharedAdsInstanceAcrossActivities(true);
    sdk->SetTriggerOnLoadedOnPrecache(AdBanner, true);
    sdk->SetTriggerOnLoadedOnPrecache(AdBannerRight, true);
    // One call per kind, with the two banner flags joined as 2 | 4 = 6. The int{} casts give the
    // list a single element type, which the loop needs to deduce it.
    for (int type :
         {AdBanner | AdBannerBottom, int{AdBannerRight}, int{AdInterstitial}, int{AdRewardedVideo}})
        sdk->SetAutoCache(type, true);
    sdk->Initialize(AppKey(), AdTypes, true);
    sdk->SetBannerCallbacks(this);
    sdk->SetInterstitialCallbacks(this);
    sdk->SetRewardedVideoCallbacks(this);
}

// Static, so an operation is recorded even when no controller or service is alive.
void AdsController::Record(std::string entry) {
    _record.push_back(std::move(entry));
}

std::vector<std::string> AdsController::TakeRecord() {
    // The exchange leaves an empty list behind, so each entry is handed out once.
    return std::exchange(_record, {});
}

bool AdsController::IsBannerShown() {
    HouseAds* sdk = Sdk();
    // Asks whether a right or bottom banner is wanted (8 | 4 = 12), not whether one has loaded,
    // and says no until the service is initialized.
    return sdk && sdk->Initialized() && sdk->BannerWanted(AdBannerRight | AdBannerBottom);
}

bool AdsController::IsFullWindowShown() {
    HouseAds* sdk = Sdk();
    return sdk && sdk->CardShown();
}

void AdsController::ShowBanner() {
    // Recorded before the service is looked up, so the entry tells of the request and not of its
    // success.
    Record("ShowBanner");
    if (HouseAds* sdk = Sdk()) sdk->Show(AdBannerBottom, "default");
}

void AdsController::ShowBannerRight() {
    Record("ShowBannerRight");
    if (HouseAds* sdk = Sdk()) sdk->Show(AdBannerRight);
}

void AdsController::HideBanner() {
    Record("HideBanner");
    if (HouseAds* sdk = Sdk()) sdk->Hide(AdBanner);
}

bool AdsController::CanShowInterstitial() {
    Record("CanShowInterstitial");
    HouseAds* sdk = Sdk();
    // All three are asked every time (the pacing test writes its log line).
    const bool ready = sdk && sdk->CanShow(AdInterstitial);
    // True once the pause is over, despite the name: it is counted from the time ShowInterstitial
    // stores under the same "show_ads" key. With no pacing the delay is 0.
    const bool paused =
        StoredFlags::IsActionAvailable("show_ads", Pacing() ? Pacing()->InterstitialDelay() : 0, LogOf());
    // Holds interstitials back until the player has completed a puzzle.
    const bool played = Prefs::TotalCompletedPuzzles() > 0;
    return ready && paused && played;
}

void AdsController::ShowInterstitial() {
    // One call leaves two entries, "ShowInterstitial" and then "CanShowInterstitial", because the
    // check records itself too.
    Record("ShowInterstitial");
    if (!CanShowInterstitial()) return;
    // Stored before the show, whether or not it then shows.
    StoredFlags::SetActionTime("show_ads");
    if (HouseAds* sdk = Sdk()) sdk->Show(AdInterstitial);
}

// Paced under its own key, apart from interstitials, and with no need of a completed puzzle. Both
// questions are put before they are combined, so the pacing test runs even when no video is ready.
bool AdsController::CanShowRewarded() {
    Record("CanShowRewarded");
    HouseAds* sdk = Sdk();
    const bool ready = sdk && sdk->CanShow(AdRewardedVideo);
    const bool paused =
        StoredFlags::IsActionAvailable("rewarded_video", Pacing() ? Pacing()->RewardedDelay() : 0, LogOf());
    return ready && paused;
}

void AdsController::ShowRewardedVideo() {
    Record("ShowRewardedVideo");
    if (!CanShowRewarded()) return;
    if (HouseAds* sdk = Sdk()) sdk->Show(AdRewardedVideo);
}

// The record gets the bare callback name, while the log gets the line, which may carry details;
// the one-argument form uses the name for both.
void AdsController::Callback(const char* name, const std::string& line) {
    Record(std::string("callback ") + name);
    GetEngine().GetLog().Line(line);
}

// Three log lines but one record entry: a height of 50 without precache logs "onBannerLoaded",
// "Banner height - 50" and "Banner precache - False".
void AdsController::onBannerLoaded(int height, bool precache) {
    Callback("onBannerLoaded");
    GetEngine().GetLog().Line("Banner height - " + std::to_string(height));
    GetEngine().GetLog().Line(std::string("Banner precache - ") + Flag(precache));
}
void AdsController::onBannerFailedToLoad() {
    Callback("onBannerFailedToLoad");
}
void AdsController::onBannerShown() {
    Callback("onBannerShown");
}
void AdsController::onBannerClicked() {
    AnalyticsHelper::LogBannerClick();
    Callback("onBannerClicked");
}
void AdsController::onBannerExpired() {
    Callback("onBannerExpired");
}
void AdsController::onInterstitialLoaded(bool) {
    Callback("onInterstitialLoaded");
}
void AdsController::onInterstitialFailedToLoad() {
    Callback("onInterstitialFailedToLoad");
}
void AdsController::onInterstitialShowFailed() {
    Callback("onInterstitialShowFailed");
}
void AdsController::onInterstitialShown() {
    Callback("onInterstitialShown");
}
void AdsController::onInterstitialClosed() {
    Callback("onInterstitialClosed");
}
void AdsController::onInterstitialClicked() {
    AnalyticsHelper::LogInterstitialClick();
    Callback("onInterstitialClicked");
}
void AdsController::onInterstitialExpired() {
    Callback("onInterstitialExpired");
}
void AdsController::onRewardedVideoLoaded(bool) {
    Callback("onRewardedVideoLoaded");
}
void AdsController::onRewardedVideoFailedToLoad() {
    Callback("onRewardedVideoFailedToLoad");
}
void AdsController::onRewardedVideoShowFailed() {
    Callback("onRewardedVideoShowFailed");
}
void AdsController::onRewardedVideoShown() {
    Callback("onRewardedVideoShown");
}
// Only logs, even when finished is true; the reward is given in onRewardedVideoFinished.
void AdsController::onRewardedVideoClosed(bool finished) {
    Callback("onRewardedVideoClosed", std::string("onRewardedVideoClosed. Finished - ") + Flag(finished));
}
// The amount and name go into the log line alone, and RewardVideoAd is called without them.
void AdsController::onRewardedVideoFinished(double amount, const std::string& name) {
    Callback("onRewardedVideoFinished", "onRewardedVideoFinished. Reward: " + Amount(amount) + " " + name);
    Utils::RewardVideoAd();
}
void AdsController::onRewardedVideoExpired() {
    Callback("onRewardedVideoExpired");
}
void AdsController::onRewardedVideoClicked() {
    Callback("onRewardedVideoClicked");
}
// A result of 0 means granted, as in Android's permission results; any other value is logged as
// refused.
void AdsController::writeExternalStorageResponse(int result) {
    Callback("writeExternalStorageResponse", result == 0 ? "WRITE_EXTERNAL_STORAGE permission granted"
                                                         : "WRITE_EXTERNAL_STORAGE permission grant refused");
}
void AdsController::accessCoarseLocationResponse(int result) {
    Callback("accessCoarseLocationResponse", result == 0 ? "ACCESS_COARSE_LOCATION permission granted"
                                                         : "ACCESS_COARSE_LOCATION permission grant refused");
}

}  // namespace pf
