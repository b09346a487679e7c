// The settings file, given any text: the settings or a message naming the file and the line;
// never a crash inside the TOML library, and nothing changed on error.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const pf::Settings defaults = pf::Settings::Defaults("/res");
    pf::Settings settings = defaults;
    auto read =
        settings.ReadText(std::string_view(reinterpret_cast<const char*>(data), size), "settings.toml");
    if (!read) {
        if (read.error().rfind("settings.toml:", 0) != 0) std::abort();
        if (settings.catalogueServer != defaults.catalogueServer || settings.adsAppKey != defaults.adsAppKey)
            std::abort();
        return 0;
    }
    for (const pf::Settings::Entry& e : pf::Settings::Entries())
        if (pf::Settings::Check(e.key, settings.*e.field)) std::abort();  // a value read must be valid
    return 0;
}
