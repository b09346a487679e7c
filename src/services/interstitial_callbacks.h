/*
 * HouseAds reports an interstitial's progress through this interface, using a raw pointer it does
 * not own.
 */
#pragma once

namespace pf {

// What the advertising service reports about interstitials.
class InterstitialCallbacks {
public:
    virtual ~InterstitialCallbacks() = default;
    virtual void onInterstitialLoaded(bool precache) = 0;
    virtual void onInterstitialFailedToLoad() = 0;
    virtual void onInterstitialShowFailed() = 0;
    virtual void onInterstitialShown() = 0;
    virtual void onInterstitialClosed() = 0;
    // Comes before onInterstitialClosed, since a click also closes the card.
    virtual void onInterstitialClicked() = 0;
    virtual void onInterstitialExpired() = 0;
};

}  // namespace pf
