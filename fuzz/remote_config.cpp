// The remote-configuration reader, given any text: a document of key → text or a refusal, and
// the values it keeps read back the same from a document that holds them as text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/remote_config_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::string_view source = "https://config.example/pieceful.json";
    auto doc =
        pf::RemoteConfigDocument::Read(std::string_view(reinterpret_cast<const char*>(data), size), source);
    if (!doc) return 0;
    nlohmann::json asText = nlohmann::json::object();
    for (const auto& [key, value] : doc.value().values) asText[key] = value;
    auto again = pf::RemoteConfigDocument::Read(asText.dump(), source);
    if (!again || again.value().values != doc.value().values || !again.value().warnings.empty()) std::abort();
    return 0;
}
