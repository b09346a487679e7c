#include "app/settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>

#include "platform/url.h"

namespace pf {

namespace {

bool IsAddress(const std::string& value, std::initializer_list<const char*> schemes) {
    const std::string scheme = Url::Scheme(value);
    return std::any_of(schemes.begin(), schemes.end(), [&](const char* s) { return scheme == s; }) &&
           value.find_first_of(" \t\r\n") == std::string::npos;
}

std::string FileUrl(const std::filesystem::path& path) {
    return "file://" + path.string();
}

}  // namespace

const std::vector<Settings::Entry>& Settings::Entries() {
    static const std::vector<Entry> entries{
        {"catalogue_server", "the catalogue server's address; the catalogue is its /puzzle/icons/v4",
         &Settings::catalogueServer},
        {"catalogue_url", "the catalogue document's full address (instead of the server's)",
         &Settings::catalogueUrl},
        {"remote_config_url", "the remote-configuration document's address", &Settings::remoteConfigUrl},
        {"privacy_policy_url", "the privacy-policy page", &Settings::privacyPolicyUrl},
        {"support_email", "the support e-mail address", &Settings::supportEmail},
        {"store_page_url", "the store page's address prefix, followed by the package identifier",
         &Settings::storePageUrl},
        {"ads_app_key", "the advertising application key (48 lowercase hexadecimal characters)",
         &Settings::adsAppKey, true},
        {"present",
         "how frames reach the window: gpu (whole frames through OpenGL), surface (only what changed, "
         "drawn on the CPU) or auto (surface when OpenGL runs in software)",
         &Settings::present},
    };
    return entries;
}

Settings Settings::Defaults(const std::filesystem::path& resourceDir) {
    Settings s;
    s.catalogueServer = FileUrl(resourceDir / "catalogue");
    s.remoteConfigUrl = FileUrl(resourceDir / "remote_config.json");
    s.privacyPolicyUrl = "https://pieceful.example.org/privacy";
    s.supportEmail = "support@pieceful.example.org";
    s.storePageUrl = "https://pieceful.example.org/store/";
    s.adsAppKey = std::string(48, '0');
    return s;
}

std::filesystem::path Settings::DefaultFile(const char* xdgConfigHome, const char* home) {
    std::filesystem::path base;
    // An XDG variable that is not absolute is to be ignored.
    if (xdgConfigHome && *xdgConfigHome == '/')
        base = xdgConfigHome;
    else if (home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        return {};
    return base / "pieceful" / "settings.toml";
}

std::filesystem::path Settings::DefaultFile() {
    return DefaultFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string Settings::CatalogueDocumentUrl() const {
    if (!catalogueUrl.empty()) return catalogueUrl;
    std::string server = catalogueServer;
    while (!server.empty() && server.back() == '/') server.pop_back();
    return server + DocumentPath;
}

std::optional<std::string> Settings::Check(std::string_view key, const std::string& value) {
    if (key == "catalogue_server" || key == "remote_config_url") {
        if (!IsAddress(value, {"http", "https", "file"})) return "needs an http, https or file address";
    } else if (key == "catalogue_url") {
        if (!value.empty() && !IsAddress(value, {"http", "https", "file"}))
            return "needs an http, https or file address";
    } else if (key == "privacy_policy_url" || key == "store_page_url") {
        if (!IsAddress(value, {"http", "https"})) return "needs an http or https address";
    } else if (key == "support_email") {
        const auto at = value.find('@');
        if (at == std::string::npos || at == 0 || at + 1 == value.size() ||
            value.find_first_of(" \t\r\n/") != std::string::npos)
            return "needs an e-mail address";
    } else if (key == "ads_app_key") {
        const bool hex = value.size() == 48 && std::all_of(value.begin(), value.end(), [](char c) {
                             return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
                         });
        if (!hex) return "needs 48 lowercase hexadecimal characters";  // the value itself is never shown
    } else if (key == "present") {
        if (value != "auto" && value != "gpu" && value != "surface") return "needs auto, gpu or surface";
    } else {
        return "is not a setting";
    }
    return std::nullopt;
}

Result<void> Settings::Set(std::string_view key, const std::string& value) {
    for (const Entry& e : Entries()) {
        if (key != e.key) continue;
        if (auto problem = Check(key, value)) return Result<void>::Error(*problem);
        this->*e.field = value;
        return Result<void>::Ok();
    }
    return Result<void>::Error("is not a setting");
}

Result<std::vector<std::string>> Settings::ReadFile(const std::filesystem::path& file, bool mustExist) {
    using R = Result<std::vector<std::string>>;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        if (mustExist) return R::Error(file.string() + ": no such settings file");
        return R::Ok({});
    }
    toml::table table;
    // The distribution's library reports a malformed file by exception; it stops here.
    try {
        table = toml::parse_file(file.string());
    } catch (const toml::parse_error& error) {
        return R::Error(file.string() + ":" + std::to_string(error.source().begin.line) + ": " +
                        std::string(error.description()));
    }
    std::vector<std::string> warnings;
    Settings next = *this;
    for (const auto& [key, node] : table) {
        const std::string name(key.str());
        const std::string where = file.string() + ":" + std::to_string(node.source().begin.line) + ": ";
        const auto known =
            std::find_if(Entries().begin(), Entries().end(), [&](const Entry& e) { return name == e.key; });
        if (known == Entries().end()) {
            warnings.push_back(where + "unknown setting \"" + name + "\" (ignored)");
            continue;
        }
        const auto* text = node.as_string();
        if (!text) return R::Error(where + name + ": needs a text value in quotes");
        if (auto problem = next.Set(name, text->get()); !problem.ok())
            return R::Error(where + name + ": " + problem.error());
    }
    *this = std::move(next);
    return R::Ok(std::move(warnings));
}

}  // namespace pf
