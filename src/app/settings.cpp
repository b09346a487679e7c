/*
 * Holds the run's settings as text and checks each value before it is stored. Defaults fills in
 * the built-in values, and a settings file is then laid over them: ReadFile loads the text,
 * ReadText parses it, and Set stores each entry once Check has accepted it. Unknown names only
 * give warnings, while malformed text or a bad value is an error. The values stay strings until a
 * method such as PictureCacheBytes converts them.
 */
#include "app/settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/file_reader.h"
#include "platform/url.h"

namespace pf {

namespace {

// Accepts a value whose scheme is in the list and which contains no space, tab or line break. The
// rest of the address is not examined.
bool IsAddress(const std::string& value, std::initializer_list<const char*> schemes) {
    const std::string scheme = Url::Scheme(value);
    return std::any_of(schemes.begin(), schemes.end(), [&](const char* s) { return scheme == s; }) &&
           value.find_first_of(" \t\r\n") == std::string::npos;
}

std::string FileUrl(const std::filesystem::path& path) {
    return "file://" + path.string();
}

// toml++ 3.3's whitespace test reaches an unreachable branch (undefined behaviour) for these
// characters, and it makes that test in more places than a reader could tell from outside: in
// keys, after values, inside bare values running into quotes, after backslashes in multi-line
// text. Settings are addresses and keys, so such a character is refused wherever it stands.
// The blocks of its lookup table that end in that branch, less the three characters it answers
// before looking.
bool MishandledByToml(char32_t c) {
    // The bounds let U+00A0, U+3000 and U+FEFF through: the first range starts just after one, the
    // last stops just before another, and the middle one leaves out U+3000.
    return (c >= 0xA1 && c <= 0x499) || (c >= 0x2C5E && c <= 0x3057 && c != 0x3000) ||
           (c >= 0xFB26 && c <= 0xFEFE);
}

struct Mishandled {
    std::size_t line;
    char32_t character;
};

// The first such character (well-formed UTF-8 only; the library reports the rest itself).
std::optional<Mishandled> FindMishandled(std::string_view text) {
    // Lines count from 1, to match the positions the parser reports.
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\n') ++line;
        // Past the end this gives 0, which tail() refuses, so a sequence cut off by the end of the
        // text is never decoded.
        auto next = [&](std::size_t k) {
            return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
        };
        auto tail = [](unsigned v) { return (v & 0xC0u) == 0x80u; };
        char32_t c = 0;
        // Decodes two- and three-byte sequences. The bytes C3 A9 give (3 << 6) | 0x29 = U+00E9,
        // which is refused; E2 82 AC give U+20AC, which lies between the ranges and passes.
        // Four-byte sequences leave c at 0, as their characters lie above every range.
        if ((b & 0xE0u) == 0xC0u && tail(next(1)))
            c = static_cast<char32_t>(((b & 0x1Fu) << 6) | (next(1) & 0x3Fu));
        else if ((b & 0xF0u) == 0xE0u && tail(next(1)) && tail(next(2)))
            c = static_cast<char32_t>(((b & 0x0Fu) << 12) | ((next(1) & 0x3Fu) << 6) | (next(2) & 0x3Fu));
        if (c && MishandledByToml(c)) return Mishandled{line, c};
    }
    return std::nullopt;
}

std::string CodePoint(char32_t c) {
    char text[16];
    // Pads to at least four digits, as in U+00E9. Even eight digits fit the buffer with the prefix
    // and the terminator.
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

}  // namespace

// The table joins a key in the file to its field. A new setting needs an entry here and a branch
// in Check; without the branch Set refuses it as not a setting.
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
        {"picture_cache_mb", "the picture cache's size in megabytes; past it the least recently used go",
         &Settings::pictureCacheMb},
        {"present",
         "how frames reach the window: gpu (whole frames through OpenGL), surface (only what changed, "
         "drawn on the CPU) or auto (surface when OpenGL runs in software)",
         &Settings::present},
    };
    return entries;
}

// catalogueUrl and present are not touched and keep the values their declarations give them.
Settings Settings::Defaults(const std::filesystem::path& resourceDir) {
    Settings s;
    s.catalogueServer = FileUrl(resourceDir / "catalogue");
    s.remoteConfigUrl = FileUrl(resourceDir / "remote_config.json");
    s.privacyPolicyUrl = "https://pieceful.example.org/privacy";
    s.supportEmail = "support@pieceful.example.org";
    s.storePageUrl = "https://pieceful.example.org/store/";
    s.adsAppKey = std::string(48, '0');
    s.pictureCacheMb = std::to_string(DefaultPictureCacheMb);
    return s;
}

// With XDG_CONFIG_HOME at /cfg the result is /cfg/pieceful/settings.toml; with only HOME at
// /home/u it is /home/u/.config/pieceful/settings.toml. With neither usable the path is empty,
// which callers must expect.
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

// A full document address wins over the server's. Otherwise trailing slashes are dropped before
// the path is added, so a server written with or without them gives the same address.
std::string Settings::CatalogueDocumentUrl() const {
    if (!catalogueUrl.empty()) return catalogueUrl;
    std::string server = catalogueServer;
    while (!server.empty() && server.back() == '/') server.pop_back();
    return server + DocumentPath;
}

std::uintmax_t Settings::PictureCacheBytes() const {
    // The field can be set without going through Set, so it is checked again here; a bad value
    // falls back to the default instead of making stoul throw. A value of 200 gives 200 * 1024 *
    // 1024 = 209715200 bytes.
    const auto problem = Check("picture_cache_mb", pictureCacheMb);
    const std::uintmax_t mb = problem ? DefaultPictureCacheMb : std::stoul(pictureCacheMb);
    return mb * 1024 * 1024;
}

// Returns the reason for refusing a value, worded to follow the setting's name, or nothing when
// the value is accepted. It changes no field.
std::optional<std::string> Settings::Check(std::string_view key, const std::string& value) {
    if (key == "catalogue_server" || key == "remote_config_url") {
        if (!IsAddress(value, {"http", "https", "file"})) return "needs an http, https or file address";
    } else if (key == "catalogue_url") {
        // Empty is allowed here, unlike for the server: it means that the address is made from
        // catalogue_server.
        if (!value.empty() && !IsAddress(value, {"http", "https", "file"}))
            return "needs an http, https or file address";
    } else if (key == "privacy_policy_url" || key == "store_page_url") {
        if (!IsAddress(value, {"http", "https"})) return "needs an http or https address";
    } else if (key == "support_email") {
        // Needs text on both sides of the first @. This is a check of shape only, not of the full
        // address syntax.
        const auto at = value.find('@');
        if (at == std::string::npos || at == 0 || at + 1 == value.size() ||
            value.find_first_of(" \t\r\n/") != std::string::npos)
            return "needs an e-mail address";
    } else if (key == "ads_app_key") {
        const bool hex = value.size() == 48 && std::all_of(value.begin(), value.end(), [](char c) {
                             return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
                         });
        if (!hex) return "needs 48 lowercase hexadecimal characters";  // the value itself is never shown
    } else if (key == "picture_cache_mb") {
        // At most seven digits, so the stoi calls below cannot overflow. Signs fail the digit
        // test, which turns away "-5" before any conversion.
        const bool digits = !value.empty() && value.size() <= 7 &&
                            std::all_of(value.begin(), value.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        if (!digits || std::stoi(value) < 1 || std::stoi(value) > MaxPictureCacheMb)
            return "needs a whole number of megabytes from 1 to " + std::to_string(MaxPictureCacheMb);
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
        // The check comes before the assignment, so a refused value leaves the old one in place.
        // The message omits the key; ReadText adds it.
        if (auto problem = Check(key, value)) return Result<void>::Error(*problem);
        this->*e.field = value;
        return Result<void>::Ok();
    }
    return Result<void>::Error("is not a setting");
}

Result<std::vector<std::string>> Settings::ReadFile(const std::filesystem::path& file, bool mustExist) {
    using R = Result<std::vector<std::string>>;
    std::error_code ec;
    // The error-code form does not throw; a path that cannot be examined counts as missing.
    if (!std::filesystem::exists(file, ec)) {
        if (mustExist) return R::Error(file.string() + ": no such settings file");
        // An optional file that is absent is a success with no warnings, and the settings stay as
        // they were.
        return R::Ok({});
    }
    auto text = FileReader::ReadText(file, MaxFileBytes);
    if (!text) return R::Error(file.string() + ": " + text.error());
    return ReadText(text.value(), file.string());
}

Result<std::vector<std::string>> Settings::ReadText(std::string_view text, const std::string& fileName) {
    using R = Result<std::vector<std::string>>;
    // Must run before toml::parse, which is what these characters would upset. The whole text is
    // scanned, TOML comments included.
    if (auto bad = FindMishandled(text))
        return R::Error(fileName + ":" + std::to_string(bad->line) + ": the character " +
                        CodePoint(bad->character) +
                        " is not accepted in a settings file (the TOML library mishandles it)");
    toml::table table;
    // The distribution's library reports a malformed file by exception; it stops here.
    try {
        table = toml::parse(text, fileName);
    } catch (const toml::parse_error& error) {
        return R::Error(fileName + ":" + std::to_string(error.source().begin.line) + ": " +
                        std::string(error.description()));
    }
    std::vector<std::string> warnings;
    // Entries go into a copy that replaces this object only after the last one is accepted, so an
    // error halfway through leaves the current settings unchanged.
    Settings next = *this;
    // toml++ keeps a table's keys sorted, so with several bad entries the one reported is first by
    // name, not by line.
    for (const auto& [key, node] : table) {
        const std::string name(key.str());
        const std::string where = fileName + ":" + std::to_string(node.source().begin.line) + ": ";
        const auto known =
            std::find_if(Entries().begin(), Entries().end(), [&](const Entry& e) { return name == e.key; });
        if (known == Entries().end()) {
            warnings.push_back(where + "unknown setting \"" + name + "\" (ignored)");
            continue;
        }
        // Each pointer is null when the node has another type, so 1.5 or a nested table gives
        // neither and is refused below.
        const auto* quoted = node.as_string();
        const auto* number = node.as_integer();
        // A size is written as a number; every other setting is text.
        if (name == "picture_cache_mb" ? !number && !quoted : !quoted)
            return R::Error(where + name +
                            (name == "picture_cache_mb" ? ": needs a number of megabytes"
                                                        : ": needs a text value in quotes"));
        // An integer is turned back into decimal text for Check, so 0x10 is checked and stored as
        // "16". For the cache size a quoted number works as well.
        const std::string value = quoted ? quoted->get() : std::to_string(number->get());
        if (auto problem = next.Set(name, value); !problem.ok())
            return R::Error(where + name + ": " + problem.error());
    }
    *this = std::move(next);
    return R::Ok(std::move(warnings));
}

}  // namespace pf
