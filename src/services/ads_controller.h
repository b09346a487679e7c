#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/live_instance.h"

namespace pf {

// The game's advertising calls. The advertising SDK is not connected yet: every call is only
// recorded and written to the log, so the puzzle screen's banner and interstitial requests can
// be watched; no advert is ever shown. Lives on the once-per-run services object.
class AdsController : public Component, public LiveInstance<AdsController> {
public:
    enum class Call { ShowBannerRight, HideBanner, ShowInterstitial };

    static void ShowBannerRight();
    static void HideBanner();
    // Will ask the SDK for an interstitial once it is connected and the pacing allows one.
    static void ShowInterstitial();

    // Whether the side banner was last asked to show (where the puzzle screen keeps its space).
    static bool IsBannerShown() { return _bannerShown; }
    // The calls made since the previous take.
    static std::vector<Call> TakeCalls();
    static const char* CallName(Call call);

protected:
    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    static void Record(Call call);

    static inline std::vector<Call> _calls;
    static inline bool _bannerShown = false;
};

}  // namespace pf
