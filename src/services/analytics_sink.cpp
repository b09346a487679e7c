#include "services/analytics_sink.h"

#include <iterator>

namespace pf {

void AnalyticsSink::Send(AnalyticsEvent event) {
    _sent.push_back(std::move(event));
}

const std::vector<AnalyticsEvent>& AnalyticsSink::Sent() {
    return _sent;
}

std::vector<AnalyticsEvent> AnalyticsSink::Take() {
    std::vector<AnalyticsEvent> fresh(_sent.begin() + static_cast<std::ptrdiff_t>(_taken), _sent.end());
    _taken = _sent.size();
    return fresh;
}

void AnalyticsSink::Clear() {
    _sent.clear();
    _taken = 0;
}

}  // namespace pf
