#pragma once

namespace pf {

// The advertising SDK's ad kinds, combinable as flags.
enum AdType : int {
    AdNone = 0,
    AdInterstitial = 1,
    AdBanner = 2,  // every banner position, for hiding
    AdBannerBottom = 4,
    AdBannerRight = 8,
    AdRewardedVideo = 16,
};

}  // namespace pf
