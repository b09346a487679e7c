#pragma once

#include <string>

namespace pf {

// Build-time settings of the game; only the package identifier is read (by the store link).
struct GameConfig {
    int adPeriod = 0;
    int rewardedVideoPeriod = 0;
    std::string androidPackageID = "com.pieceful.jigsaw";
    std::string iosAppID;
};

}  // namespace pf
