#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace pf {

// The game's settings: built-in defaults (the bundled demo catalogue and remote-configuration
// documents), overridden by the settings file, overridden in turn by the command line.
struct Settings {
    std::string catalogueServer;   // the catalogue document is at <server>/puzzle/icons/v4
    std::string catalogueUrl;      // the document's full address; empty: derived from the server
    std::string remoteConfigUrl;   // the remote-configuration document
    std::string privacyPolicyUrl;  // opened by the consent panel and the settings dialog
    std::string supportEmail;
    std::string storePageUrl;      // the store-page address prefix with the package identifier
    std::string adsAppKey;         // 48 lowercase hexadecimal characters; never logged
    std::string pictureCacheMb;    // the picture cache's size cap in megabytes (1 to MaxPictureCacheMb)
    std::string present = "auto";  // how frames reach the window: auto, gpu or surface

    // One setting: its key in the settings file (the command-line option is "--" and the key
    // with "-" for "_"), what it means, and its field.
    struct Entry {
        const char* key;
        const char* meaning;
        std::string Settings::*field;
        bool secret = false;
    };
    static const std::vector<Entry>& Entries();

    static Settings Defaults(const std::filesystem::path& resourceDir);
    // $XDG_CONFIG_HOME/pieceful/settings.toml, else $HOME/.config/pieceful/settings.toml.
    static std::filesystem::path DefaultFile(const char* xdgConfigHome, const char* home);
    static std::filesystem::path DefaultFile();

    // The catalogue document's address: catalogueUrl when set, else the server's document path.
    std::string CatalogueDocumentUrl() const;

    // Reads a TOML settings file over these values. A missing file is fine unless mustExist.
    // Unknown keys come back as warnings; a malformed file or value is an error naming the file,
    // the line and the key. Nothing is changed on error.
    Result<std::vector<std::string>> ReadFile(const std::filesystem::path& file, bool mustExist);
    // The same over the file's text; fileName starts every message.
    Result<std::vector<std::string>> ReadText(std::string_view text, const std::string& fileName);
    // Sets one value by key; an error says what is wrong with it.
    Result<void> Set(std::string_view key, const std::string& value);

    // What is wrong with a value of this key, or nothing.
    static std::optional<std::string> Check(std::string_view key, const std::string& value);

    static constexpr const char* DocumentPath = "/puzzle/icons/v4";
    // A settings file is a few lines; anything larger is not one.
    static constexpr std::size_t MaxFileBytes = 64 * 1024;
    static constexpr int DefaultPictureCacheMb = 300;
    static constexpr int MaxPictureCacheMb = 1024 * 1024;
    // The cap of the picture cache in bytes.
    std::uintmax_t PictureCacheBytes() const;
};

}  // namespace pf
