#pragma once

#include <string>

namespace pf {

// Where the outside services send and what they are told, filled by the application from its
// settings. Empty addresses keep everything local.
struct ServiceSettings {
    std::string analyticsUrl;  // the collector of analytics events (JSON lines by POST)
    std::string telemetryUrl;  // the frame-time endpoint (a protocol-buffer message by POST)
    std::string adsAppKey;     // 48 lowercase hexadecimal characters; never written to the log
    double predictedEcpm = 0;  // what the house adverts report as revenue per thousand impressions
};

}  // namespace pf
