#pragma once

namespace pf {

// What the advertising service reports about banners.
class BannerCallbacks {
public:
    virtual ~BannerCallbacks() = default;
    virtual void onBannerLoaded(int height, bool precache) = 0;
    virtual void onBannerFailedToLoad() = 0;
    virtual void onBannerShown() = 0;
    virtual void onBannerClicked() = 0;
    virtual void onBannerExpired() = 0;
};

}  // namespace pf
