/*
 * Turns an analytics event into one line of text, converting each parameter by the type its
 * variant holds.
 */
#include "services/analytics_event.h"

#include <charconv>
#include <type_traits>

namespace pf {

namespace {
std::string ValueText(const AnalyticsEvent::Value& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                // if constexpr keeps this branch from being compiled for strings, which to_string
                // does not accept.
                return std::to_string(v);
            } else {
                char buffer[32];
                auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
                return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
            }
        },
        value);
}
}  // namespace

// Parameters keep their order, and text goes in unquoted: a value containing spaces is not set
// apart from the next key.
std::string AnalyticsEvent::ToLine() const {
    std::string line = "event " + name;
    for (const auto& p : parameters) line += " " + p.name + "=" + ValueText(p.value);
    return line;
}

}  // namespace pf
