#pragma once

#include <cstdint>
#include <vector>

#include "services/analytics_event.h"

namespace pf {

class AnalyticsService;

// Where AnalyticsHelper's events go: the running GameContext's analytics service. A run without
// one says so once in its log and sends nothing; reads need one (a logic error naming it).
class AnalyticsSink {
public:
    struct Queued {
        std::int64_t id = 0;
        AnalyticsEvent event;
    };

    static AnalyticsService& Service();

    static void Send(const AnalyticsEvent& event);
    // The queued events with an id above afterId, oldest first (uploaded ones are gone).
    static std::vector<Queued> QueuedAfter(std::int64_t afterId);
    // Every event still queued.
    static std::vector<AnalyticsEvent> Sent();
    // The events queued since the previous Take.
    static std::vector<AnalyticsEvent> Take();
    // Empties the queue.
    static void Clear();
};

}  // namespace pf
