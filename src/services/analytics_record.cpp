/*
 * Turns analytics events into one-line JSON records and back, and prepares stored records for
 * upload. Write tags each parameter value with its type, and Read uses the tag to restore the same
 * kind of value. UploadLine works on the stored text directly, without going through Read, and
 * adds the record's id.
 */
#include "services/analytics_record.h"

#include <type_traits>

#include "platform/bounded_json.h"

namespace pf {

namespace {
using Json = nlohmann::ordered_json;

// An indent of -1 keeps the text on one line, and non-ASCII characters stay as they are.
std::string Dump(const Json& value) {
    // Replacement characters instead of an exception for text that is not UTF-8.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}
}  // namespace

std::string AnalyticsRecord::Write(const AnalyticsEvent& event, std::string_view userId, double time) {
    // Made an array at once, so an event without parameters is written with [] and not null.
    Json parameters = Json::array();
    for (const auto& p : event.parameters) {
        Json item;
        item["name"] = p.name;
        // The key names the type held: a text goes under "text", a 64-bit integer under "int", a
        // double under "double".
        std::visit(
            [&item](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>)
                    item["text"] = v;
                else if constexpr (std::is_same_v<T, std::int64_t>)
                    item["int"] = v;
                else
                    item["double"] = v;
            },
            p.value);
        parameters.push_back(std::move(item));
    }
    Json record;
    record["user_id"] = userId;
    record["time"] = time;
    record["name"] = event.name;
    record["parameters"] = std::move(parameters);
    return Dump(record);
}

// Gives nothing for text that is not an object with a string name; the user id and time are not
// read back.
std::optional<AnalyticsEvent> AnalyticsRecord::Read(std::string_view text) {
    auto parsed = BoundedJson::ParseOrdered(text);
    if (!parsed) return std::nullopt;
    const Json& record = parsed.value();
    if (!record.is_object()) return std::nullopt;
    auto name = record.find("name");
    if (name == record.end() || !name->is_string()) return std::nullopt;
    AnalyticsEvent event;
    event.name = name->get<std::string>();
    // A missing list, or one that is not an array, gives an event without parameters, but one
    // malformed item rejects the whole record.
    if (auto it = record.find("parameters"); it != record.end() && it->is_array()) {
        for (const Json& item : *it) {
            if (!item.is_object()) return std::nullopt;
            auto itemName = item.find("name");
            if (itemName == item.end() || !itemName->is_string()) return std::nullopt;
            AnalyticsEvent::Parameter p{itemName->get<std::string>(), std::string()};
            // The first key with a fitting value wins. A whole number under "double" is accepted
            // and becomes a double.
            if (auto t = item.find("text"); t != item.end() && t->is_string())
                p.value = t->get<std::string>();
            else if (auto n = item.find("int"); n != item.end() && n->is_number_integer())
                p.value = n->get<std::int64_t>();
            else if (auto d = item.find("double"); d != item.end() && d->is_number())
                p.value = d->get<double>();
            else
                return std::nullopt;
            event.parameters.push_back(std::move(p));
        }
    }
    return event;
}

std::optional<std::string> AnalyticsRecord::UploadLine(const EventQueue::Record& record) {
    auto parsed = BoundedJson::ParseOrdered(record.text);
    if (!parsed || !parsed.value().is_object()) return std::nullopt;
    Json line;
    line["seq"] = record.id;
    // The record's id wins over a "seq" already in the text: id 7 with {"seq":3,"name":"a"} gives
    // {"seq":7,"name":"a"}. The other fields keep their order.
    for (auto& [key, value] : parsed.value().items())
        if (key != "seq") line[key] = value;
    return Dump(line);
}

}  // namespace pf
