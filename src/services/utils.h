#pragma once

namespace pf {

class Utils {
public:
    // The reward of a watched rewarded video: there is none.
    static void RewardVideoAd() {}
};

}  // namespace pf
