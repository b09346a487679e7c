#pragma once

#include <cstdint>
#include <vector>

#include "services/analytics_event.h"

namespace pf {

class AnalyticsService;

// Where AnalyticsHelper's events go: the analytics service the application installed, or,
// without one (tests, tools), a service of its own whose queue lives in memory and uploads
// nothing. Reads go to the installed service's queue.
class AnalyticsSink {
public:
    struct Queued {
        std::int64_t id = 0;
        AnalyticsEvent event;
    };

    // Null goes back to the in-memory service.
    static void Install(AnalyticsService* service);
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

private:
    static inline AnalyticsService* _service = nullptr;
    static inline std::int64_t _taken = 0;
};

}  // namespace pf
