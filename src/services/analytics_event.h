#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace pf {

// One analytics report: a name and its parameters in the order they are sent.
struct AnalyticsEvent {
    using Value = std::variant<std::string, std::int64_t, double>;
    struct Parameter {
        std::string name;
        Value value;
        bool operator==(const Parameter&) const = default;
    };

    std::string name;
    std::vector<Parameter> parameters;

    bool operator==(const AnalyticsEvent&) const = default;

    // "event NAME key=value …", doubles in their shortest exact form.
    std::string ToLine() const;
};

}  // namespace pf
