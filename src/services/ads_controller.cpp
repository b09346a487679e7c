#include "services/ads_controller.h"

#include <string>
#include <utility>

#include "platform/engine.h"

namespace pf {

void AdsController::Awake() {
    // A later copy (from a scene that also builds the services object) leaves the first in place.
    if (instance && instance.Get() != this) return;
    Claim(this);
}

void AdsController::OnDestroy() {
    Release(this);
}

void AdsController::ShowBannerRight() {
    _bannerShown = true;
    Record(Call::ShowBannerRight);
}

void AdsController::HideBanner() {
    _bannerShown = false;
    Record(Call::HideBanner);
}

void AdsController::ShowInterstitial() {
    Record(Call::ShowInterstitial);
}

std::vector<AdsController::Call> AdsController::TakeCalls() {
    return std::exchange(_calls, {});
}

const char* AdsController::CallName(Call call) {
    switch (call) {
        case Call::ShowBannerRight:
            return "ShowBannerRight";
        case Call::HideBanner:
            return "HideBanner";
        case Call::ShowInterstitial:
            return "ShowInterstitial";
    }
    return "";
}

void AdsController::Record(Call call) {
    _calls.push_back(call);
    if (auto* self = instance.Get())
        self->GetEngine().GetLog().Line(std::string("Ads: ") + CallName(call) +
                                        " (no advertising SDK connected)");
}

}  // namespace pf
