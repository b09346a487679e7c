#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace pf {

// The one way a JSON document from outside (the network, the data folder, a file) is parsed. Its
// nesting is bounded while it is read, before anything deep is built: the library copies and
// compares deep values recursively, so a document of a few hundred thousand nested objects would
// overflow the stack long after the parse.
class BoundedJson {
public:
    // Containers inside containers, the root counted: deeper documents are refused.
    static constexpr int MaxDepth = 64;

    // The document, or what is wrong with it ("is not valid JSON", "nests ... deeper than ...").
    static Result<nlohmann::json> Parse(std::string_view text);
    static Result<nlohmann::ordered_json> ParseOrdered(std::string_view text);

    // A number as a float: none for anything else, for infinities and NaN, and for finite numbers
    // no float can hold (1e39 would become infinity).
    template <class Json>
    static std::optional<float> Float(const Json& value) {
        if (!value.is_number()) return std::nullopt;
        const double v = value.template get<double>();
        if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
            return std::nullopt;
        return static_cast<float>(v);
    }
};

}  // namespace pf
