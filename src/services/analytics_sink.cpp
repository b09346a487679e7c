#include "services/analytics_sink.h"

#include <limits>

#include "services/analytics_record.h"
#include "services/analytics_service.h"

namespace pf {

namespace {
constexpr std::size_t LocalCapacity = 10'000;

// Made on first use when nothing was installed.
AnalyticsService& LocalService() {
    static AnalyticsService local(EventQueue::InMemory(LocalCapacity), "local", AnalyticsOptions{});
    return local;
}
}  // namespace

void AnalyticsSink::Install(AnalyticsService* service) {
    _service = service;
    _taken = 0;
}

AnalyticsService& AnalyticsSink::Service() {
    if (_service) return *_service;
    return LocalService();
}

void AnalyticsSink::Send(const AnalyticsEvent& event) {
    Service().Send(event);
}

std::vector<AnalyticsSink::Queued> AnalyticsSink::QueuedAfter(std::int64_t afterId) {
    std::vector<Queued> out;
    for (auto& record : Service().Queue().Read(afterId, std::numeric_limits<std::int32_t>::max())) {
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
    for (auto& q : QueuedAfter(_taken)) {
        _taken = q.id;
        out.push_back(std::move(q.event));
    }
    return out;
}

void AnalyticsSink::Clear() {
    Service().Queue().Clear();
}

}  // namespace pf
