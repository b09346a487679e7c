#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/event_queue.h"
#include "services/analytics_event.h"

namespace pf {

// One row of the analytics queue: the event as a JSON object with its user id and time (UTC
// seconds), and the line it is uploaded as. Rows are read back from a file that may have been
// damaged or written by another version, so nothing is assumed of their text.
class AnalyticsRecord {
public:
    static std::string Write(const AnalyticsEvent& event, std::string_view userId, double time);
    // None for text that is not a record.
    static std::optional<AnalyticsEvent> Read(std::string_view text);
    // The row's object with "seq" (its queue id) first; none when the row is not a JSON object.
    static std::optional<std::string> UploadLine(const EventQueue::Record& record);
};

}  // namespace pf
