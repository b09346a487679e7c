#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/live_instance.h"
#include "services/banner_callbacks.h"
#include "services/interstitial_callbacks.h"
#include "services/permission_callbacks.h"
#include "services/rewarded_video_callbacks.h"

namespace pf {

class AdPacing;

// The game's advertising: starts the advertising service once per run (on the game-master
// object, right after HouseAds), offers the puzzle screen its show and hide operations, paces
// interstitials, and hears the service's callbacks, which are logged and, for clicks, reported
// to analytics.
class AdsController : public Component,
                      public LiveInstance<AdsController>,
                      public BannerCallbacks,
                      public InterstitialCallbacks,
                      public RewardedVideoCallbacks,
                      public PermissionCallbacks {
public:
    // The advertising application key (a setting; never logged).
    static std::string AppKey();

    static void ShowBanner();
    static void ShowBannerRight();
    static void HideBanner();
    static bool CanShowInterstitial();
    static void ShowInterstitial();
    static bool CanShowRewarded();
    static void ShowRewardedVideo();

    // Where the interstitial and rewarded pauses come from: the running GameContext's pacing;
    // none (said once in the log): both 0.
    static const AdPacing* Pacing();
    // Whether the side banner is asked for (the puzzle screen shows its space only then).
    static bool IsBannerShown();
    // Whether a full-window advert (an interstitial or a rewarded video) covers the screen: what
    // lies under it takes no click, no key and no play time.
    static bool IsFullWindowShown();
    // "ad CALL" per operation and "ad callback NAME" per callback since the previous take.
    static std::vector<std::string> TakeRecord();

    void onBannerLoaded(int height, bool precache) override;
    void onBannerFailedToLoad() override;
    void onBannerShown() override;
    void onBannerClicked() override;
    void onBannerExpired() override;
    void onInterstitialLoaded(bool precache) override;
    void onInterstitialFailedToLoad() override;
    void onInterstitialShowFailed() override;
    void onInterstitialShown() override;
    void onInterstitialClosed() override;
    void onInterstitialClicked() override;
    void onInterstitialExpired() override;
    void onRewardedVideoLoaded(bool precache) override;
    void onRewardedVideoFailedToLoad() override;
    void onRewardedVideoShowFailed() override;
    void onRewardedVideoShown() override;
    void onRewardedVideoClosed(bool finished) override;
    void onRewardedVideoFinished(double amount, const std::string& name) override;
    void onRewardedVideoExpired() override;
    void onRewardedVideoClicked() override;
    void writeExternalStorageResponse(int result) override;
    void accessCoarseLocationResponse(int result) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void StartSdk();
    void Callback(const char* name, const std::string& line);
    void Callback(const char* name) { Callback(name, name); }
    static void Record(std::string entry);

    static inline std::vector<std::string> _record;
};

}  // namespace pf
