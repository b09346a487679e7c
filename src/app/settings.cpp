#include "app/settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>

#include "platform/file_reader.h"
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

// The line of the first character that toml++ 3.3 cannot be given, or none. Its whitespace test
// reaches an unreachable branch (undefined behaviour) for non-ASCII characters between U+00A1 and
// U+0499 or U+2C8E and U+3087, and it makes that test outside quoted text and comments, and in a
// multi-line basic string right after a backslash (and after a line-ending backslash's blank
// space). TOML allows no non-ASCII character in those places anyway, so none is let through.
std::optional<std::size_t> LineTheParserMishandles(std::string_view text) {
    auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    std::size_t line = 1;
    std::size_t i = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;  // a byte-order mark
    auto step = [&] {
        if (text[i] == '\n') ++line;
        ++i;
    };
    auto at = [&](std::string_view s) { return text.substr(i, s.size()) == s; };
    while (i < text.size()) {
        if (text[i] == '#') {
            while (i < text.size() && text[i] != '\n') step();
        } else if (at("\"\"\"")) {
            i += 3;
            while (i < text.size() && !at("\"\"\"")) {
                if (text[i] != '\\') {
                    step();
                    continue;
                }
                ++i;
                if (i < text.size() &&
                    (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
                    while (i < text.size() &&
                           (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
                        step();
                if (i < text.size() && !ascii(text[i])) return line;
                if (i < text.size()) step();
            }
            i += 3;
            for (int extra = 0; extra < 2 && i < text.size() && text[i] == '"'; ++extra) ++i;  // """"x"""""
        } else if (at("\'\'\'")) {
            i += 3;
            while (i < text.size() && !at("\'\'\'")) step();
            i += 3;
            for (int extra = 0; extra < 2 && i < text.size() && text[i] == '\''; ++extra) ++i;
        } else if (text[i] == '"' || text[i] == '\'') {
            const char quote = text[i++];
            while (i < text.size() && text[i] != quote && text[i] != '\n') {
                if (quote == '"' && text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n') ++i;
                ++i;
            }
            if (i < text.size() && text[i] == quote) ++i;
        } else {
            if (!ascii(text[i])) return line;
            step();
        }
    }
    return std::nullopt;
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
    auto text = FileReader::ReadText(file, MaxFileBytes);
    if (!text) return R::Error(file.string() + ": " + text.error());
    return ReadText(text.value(), file.string());
}

Result<std::vector<std::string>> Settings::ReadText(std::string_view text, const std::string& fileName) {
    using R = Result<std::vector<std::string>>;
    if (auto line = LineTheParserMishandles(text))
        return R::Error(fileName + ":" + std::to_string(*line) +
                        ": a character beyond ASCII outside quoted text and comments");
    toml::table table;
    // The distribution's library reports a malformed file by exception; it stops here.
    try {
        table = toml::parse(text, fileName);
    } catch (const toml::parse_error& error) {
        return R::Error(fileName + ":" + std::to_string(error.source().begin.line) + ": " +
                        std::string(error.description()));
    }
    std::vector<std::string> warnings;
    Settings next = *this;
    for (const auto& [key, node] : table) {
        const std::string name(key.str());
        const std::string where = fileName + ":" + std::to_string(node.source().begin.line) + ": ";
        const auto known =
            std::find_if(Entries().begin(), Entries().end(), [&](const Entry& e) { return name == e.key; });
        if (known == Entries().end()) {
            warnings.push_back(where + "unknown setting \"" + name + "\" (ignored)");
            continue;
        }
        const auto* value = node.as_string();
        if (!value) return R::Error(where + name + ": needs a text value in quotes");
        if (auto problem = next.Set(name, value->get()); !problem.ok())
            return R::Error(where + name + ": " + problem.error());
    }
    *this = std::move(next);
    return R::Ok(std::move(warnings));
}

}  // namespace pf
