/*
 * Connects static calls to the analytics service of the running GameContext. Sending without a
 * service drops the event with a notice, while the reading calls go through Service, which throws
 * when the context has none. Sent and Take both build on QueuedAfter, and Take also moves the
 * service's stored position forward.
 */
#include "services/analytics_sink.h"

#include <iostream>
#include <limits>
#include <stdexcept>

#include "services/analytics_record.h"
#include "services/analytics_service.h"
#include "state/game_context.h"

namespace pf {

AnalyticsService& AnalyticsSink::Service() {
    GameContext& context = GameContext::Require("the analytics queue");
    if (!context.analytics) throw std::logic_error("this run's GameContext has no analytics service");
    return *context.analytics;
}

void AnalyticsSink::Send(const AnalyticsEvent& event) {
    GameContext* context = GameContext::Running();
    if (!context || !context->analytics) {
        if (context)
            context->ReportMissing("analytics service");
        else
            std::cerr << "pieceful: no GameContext; the analytics event " << event.name << " is not kept\n";
        return;
    }
    context->analytics->Send(event);
}

std::vector<AnalyticsSink::Queued> AnalyticsSink::QueuedAfter(std::int64_t afterId) {
    std::vector<Queued> out;
    for (auto& record : Service().Queue().Read(afterId, std::numeric_limits<std::int32_t>::max())) {
        // Rows that do not parse are left out of the result but stay in the queue.
        if (auto event = AnalyticsRecord::Read(record.text)) out.push_back({record.id, std::move(*event)});
    }
    return out;
}

std::vector<AnalyticsEvent> AnalyticsSink::Sent() {
    std::vector<AnalyticsEvent> out;
    for (auto& q : QueuedAfter(0)) out.push_back(std::move(q.event));
    return out;
}

std::vector<AnalyticsEvent> AnalyticsSink::Take() {
    std::vector<AnalyticsEvent> out;
    std::int64_t& taken = Service().TakenId();
    for (auto& q : QueuedAfter(taken)) {
        // taken refers to the service's own field, so the position outlasts this call: rows 4, 5
        // and 6 leave it at 6, and the next Take starts above that.
        taken = q.id;
        out.push_back(std::move(q.event));
    }
    return out;
}

void AnalyticsSink::Clear() {
    Service().Queue().Clear();
}

}  // namespace pf
