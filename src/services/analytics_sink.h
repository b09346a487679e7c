#pragma once

#include <cstddef>
#include <vector>

#include "services/analytics_event.h"

namespace pf {

// Where analytics reports go until the hosted analytics service is connected: every event is
// kept in order, so tests and the script driver can read what the game sent.
class AnalyticsSink {
public:
    static void Send(AnalyticsEvent event);
    // Everything sent since the start of the run (or the last Clear).
    static const std::vector<AnalyticsEvent>& Sent();
    // The events sent since the previous Take.
    static std::vector<AnalyticsEvent> Take();
    static void Clear();

private:
    static inline std::vector<AnalyticsEvent> _sent;
    static inline std::size_t _taken = 0;
};

}  // namespace pf
