#pragma once

#include "services/ad_pacing.h"
#include "services/remote_config_controller.h"

namespace pf {

// The advert pauses as the remote configuration holds them (0 until it has started).
class RemoteAdPacing : public AdPacing {
public:
    int InterstitialDelay() const override {
        const RemoteConfigController* remote = RemoteConfigController::Instance.Get();
        return remote ? remote->InterstitialDelay() : 0;
    }
    int RewardedDelay() const override {
        const RemoteConfigController* remote = RemoteConfigController::Instance.Get();
        return remote ? remote->RewardedDelay() : 0;
    }
};

}  // namespace pf
