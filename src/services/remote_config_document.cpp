/*
 * Parses the text as bounded JSON and flattens its top-level object into text values, failing only
 * when the text as a whole is unusable; one unsuitable value costs just its own entry.
 */
#include "services/remote_config_document.h"

#include "platform/bounded_json.h"

namespace pf {

Result<RemoteConfigDocument> RemoteConfigDocument::Read(std::string_view text, std::string_view source) {
    using R = Result<RemoteConfigDocument>;
    auto parsed = BoundedJson::Parse(text);
    if (!parsed) return R::Error("the remote configuration at " + std::string(source) + " " + parsed.error());
    const nlohmann::json& doc = parsed.value();
    if (!doc.is_object())
        return R::Error("the remote configuration at " + std::string(source) + " is not a JSON object");
    RemoteConfigDocument out;
    // {"a": 60, "b": true, "c": null} gives "60", "true" and one warning. Strings skip dump, which
    // would keep their JSON quotes.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        if (v.is_string())
            out.values[it.key()] = v.get<std::string>();
        else if (v.is_number() || v.is_boolean())
            out.values[it.key()] = v.dump();
        else
            out.warnings.push_back("Remote configuration: the value of \"" + it.key() +
                                   "\" is not text; ignored");
    }
    return R::Ok(std::move(out));
}

}  // namespace pf
