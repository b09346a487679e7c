#pragma once

#include <string>

namespace pf {

// Settings of the game for the screens to read: the package identifier (the store link) and the
// addresses of the run's settings.
struct GameConfig {
    int adPeriod = 0;
    int rewardedVideoPeriod = 0;
    std::string androidPackageID = "com.pieceful.jigsaw";
    std::string iosAppID;
    std::string privacyPolicyUrl;
    std::string supportEmail;
    std::string storePageUrl;
    std::string adsAppKey;  // for the advertising SDK only; never logged
};

}  // namespace pf
