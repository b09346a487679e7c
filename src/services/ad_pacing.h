#pragma once

namespace pf {

// The remotely configured pauses between adverts, in seconds. Until a source is installed (the
// remote configuration starts later in the run) both read 0.
class AdPacing {
public:
    virtual ~AdPacing() = default;
    virtual int InterstitialDelay() const = 0;
    virtual int RewardedDelay() const = 0;
};

}  // namespace pf
