#pragma once

namespace pf {

// The remotely configured pauses between adverts, in seconds; the run's GameContext holds it.
class AdPacing {
public:
    virtual ~AdPacing() = default;
    virtual int InterstitialDelay() const = 0;
    virtual int RewardedDelay() const = 0;
};

}  // namespace pf
