#pragma once

#include "services/ad_type.h"

namespace pf {

// The game's own advertising service: house adverts for the catalogue's other packs.
class HouseAds {
public:
    // Revenue per thousand impressions the service predicts for an ad kind (a setting).
    static double GetPredictedEcpm(AdType type);
    static void SetPredictedEcpm(double ecpm) { _ecpm = ecpm; }

private:
    static inline double _ecpm = 0;
};

}  // namespace pf
