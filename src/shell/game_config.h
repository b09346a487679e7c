#pragma once

#include <string>

namespace pf {

// Settings of the game for the screens to read: the package identifier and the addresses of the
// outward links (the store page is the prefix followed by the package identifier).
struct GameConfig {
    int adPeriod = 0;
    int rewardedVideoPeriod = 0;
    std::string androidPackageID = "com.pieceful.jigsaw";
    std::string iosAppID;
    std::string privacyPolicyUrl = "https://pieceful.example.org/privacy";
    std::string supportEmail = "support@pieceful.example.org";
    std::string storePagePrefix = "https://pieceful.example.org/store/";
};

}  // namespace pf
