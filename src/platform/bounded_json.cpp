#include "platform/bounded_json.h"

namespace pf {

namespace {

// Thrown by the parse callback to stop at the first container too deep; it never leaves Parse.
struct TooDeep {};

template <class Json>
Result<Json> ParseWithin(std::string_view text) {
    using R = Result<Json>;
    const typename Json::parser_callback_t limit = [](int depth, nlohmann::json::parse_event_t event, Json&) {
        // depth counts the containers around this one.
        const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                           event == nlohmann::json::parse_event_t::array_start;
        if (opens && depth >= BoundedJson::MaxDepth) throw TooDeep{};
        return true;
    };
    try {
        Json doc = Json::parse(text, limit, false);
        if (doc.is_discarded()) return R::Error("is not valid JSON");
        return R::Ok(std::move(doc));
    } catch (const TooDeep&) {
        return R::Error("nests objects and arrays deeper than " + std::to_string(BoundedJson::MaxDepth) +
                        " levels");
    }
}

}  // namespace

Result<nlohmann::json> BoundedJson::Parse(std::string_view text) {
    return ParseWithin<nlohmann::json>(text);
}

Result<nlohmann::ordered_json> BoundedJson::ParseOrdered(std::string_view text) {
    return ParseWithin<nlohmann::ordered_json>(text);
}

}  // namespace pf
