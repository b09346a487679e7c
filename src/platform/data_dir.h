#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace pf {

// The game's persistent data folder. Paths given to it are relative, with '/' between parts;
// each part is checked like an outside name (see ResolveInside), so nothing reaches outside it.
class DataDir {
public:
    explicit DataDir(std::filesystem::path root);

    // --data-dir when given, else $XDG_DATA_HOME/pieceful, else $HOME/.local/share/pieceful.
    // Environment values are passed in so that tests can try them.
    static Result<std::filesystem::path> DefaultRoot(std::string_view explicitDir, const char* xdgDataHome,
                                                     const char* home);
    // A folder named on the command line: refused when empty or when it, or a folder on its way,
    // is something other than a folder. A missing folder is fine (it is created).
    static Result<void> CheckGiven(std::string_view dir);
    // The same, read from this process's environment.
    static Result<std::filesystem::path> DefaultRoot(std::string_view explicitDir = {});

    // Makes the folder and any missing folder on its way, each readable by its owner only
    // (0700, less the umask); folders that exist are left as they are.
    static Result<void> CreatePrivateFolders(const std::filesystem::path& dir);

    const std::filesystem::path& Root() const { return _root; }

    bool Exists(std::string_view path) const;
    Result<std::vector<std::uint8_t>> ReadBytes(std::string_view path) const;
    Result<std::string> ReadText(std::string_view path) const;
    // Replaces the file as a whole: a crash leaves the old or the new content, never a mix.
    // Missing folders on the way are created. Files and folders are the owner's only.
    Result<void> WriteBytes(std::string_view path, std::span<const std::uint8_t> bytes);
    Result<void> WriteText(std::string_view path, std::string_view text);
    Result<void> CreateFolder(std::string_view path);
    // The full path of a checked relative path.
    Result<std::filesystem::path> FullPath(std::string_view path) const;

    // folder + "/" + file, for names that come from outside (a catalogue names packs and files).
    // The folder may have several parts; the file is a single one. Every part must be a
    // PlainName; an empty or absolute folder is refused.
    static Result<std::string> ResolveInside(std::string_view folder, std::string_view file);

private:
    std::filesystem::path _root;
};

}  // namespace pf
