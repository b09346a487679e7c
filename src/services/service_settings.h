#pragma once

#include <string>

namespace pf {

// Where the outside services send and what they are told, filled by the application from its
// settings. Empty addresses keep everything local.
struct ServiceSettings {
    static constexpr const char* DefaultAdsAppKey = "9e3779b97f4a7c15f39cc0605cedc8341082276bf3a27251";

    std::string analyticsUrl;  // the collector of analytics events (JSON lines by POST)
    std::string telemetryUrl;  // the frame-time endpoint (a protocol-buffer message by POST)
    // 48 lowercase hexadecimal characters; never written to the log. The default is the house
    // adverts' own key.
    std::string adsAppKey = DefaultAdsAppKey;
    double predictedEcpm = 0;  // what the house adverts report as revenue per thousand impressions
};

}  // namespace pf
