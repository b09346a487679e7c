/*
 * Pure interface through which rewarded video events reach a listener. An implementer must
 * override all eight notifications to be instantiable, and the virtual destructor lets it be
 * deleted through this type.
 */
#pragma once

#include <string>

namespace pf {

// What the advertising service reports about rewarded videos.
class RewardedVideoCallbacks {
public:
    virtual ~RewardedVideoCallbacks() = default;
    virtual void onRewardedVideoLoaded(bool precache) = 0;
    virtual void onRewardedVideoFailedToLoad() = 0;
    virtual void onRewardedVideoShowFailed() = 0;
    virtual void onRewardedVideoShown() = 0;
    virtual void onRewardedVideoClosed(bool finished) = 0;
    virtual void onRewardedVideoFinished(double amount, const std::string& name) = 0;
    virtual void onRewardedVideoExpired() = 0;
    virtual void onRewardedVideoClicked() = 0;
};

}  // namespace pf
