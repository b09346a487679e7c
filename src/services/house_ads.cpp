#include "services/house_ads.h"

namespace pf {

double HouseAds::GetPredictedEcpm(AdType) {
    return _ecpm;
}

}  // namespace pf
