// A row of the analytics queue, given any text (a damaged file, another version's rows): read
// back as an event or refused, an event written again reads the same, and a row that is sent
// goes as one JSON object with its queue id.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/bounded_json.h"
#include "services/analytics_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto event = pf::AnalyticsRecord::Read(text)) {
        auto again = pf::AnalyticsRecord::Read(pf::AnalyticsRecord::Write(*event, "u", 1.5));
        if (!again || !(*again == *event)) std::abort();
    }
    if (auto line = pf::AnalyticsRecord::UploadLine({42, std::string(text)})) {
        auto sent = pf::BoundedJson::Parse(*line);
        if (!sent || !sent.value().is_object() || sent.value().value("seq", 0) != 42) std::abort();
        if (line->find('\n') != std::string::npos) std::abort();  // one line per event
    }
    return 0;
}
