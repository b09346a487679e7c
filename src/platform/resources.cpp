/*
 * Finds the folder that holds the game's built-in text files and reads them from there. Locate
 * accepts the first candidate folder that holds the marker file, and DefaultDir turns its answer
 * into a path for the constructor. DefaultDir gives a path even when nothing was found, so a
 * missing folder shows up as failing loads and not at construction. LoadText then reads through a
 * DataDir rooted at the chosen folder.
 */
#include "platform/resources.h"

#include <cstdlib>
#include <system_error>

#include "platform/data_dir.h"

namespace pf {

namespace fs = std::filesystem;

namespace {

// Every resource folder has it: the jigsaw generator writes it first.
constexpr const char* Marker = "board_layout.json";

// The error code keeps a missing or unreadable folder from throwing; it simply counts as not
// holding the resources.
bool HoldsResources(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / Marker, ec);
}

fs::path Normal(const fs::path& p) {
    return p.lexically_normal();
}

}  // namespace

Resources::Resources(fs::path dir) : _dir(std::move(dir)) {}

Result<fs::path> Resources::Locate(const char* overrideDir, const fs::path& executable) {
    using R = Result<fs::path>;
    if (overrideDir && *overrideDir) {
        // Asked for by name: a wrong folder is reported, never quietly replaced by another one.
        const fs::path dir = Normal(fs::absolute(overrideDir));
        if (HoldsResources(dir)) return R::Ok(dir);
        return R::Error(std::string(OverrideVariable) + " names " + dir.string() + ", which holds no " +
                        Marker);
    }
    if (executable.empty())
        return R::Error("cannot find the game's resources: the executable's path is unknown");
    const fs::path bin = executable.parent_path();
    // For /opt/game/bin/play this gives /opt/game/share/pieceful. The ".." is resolved on the text
    // of the path alone, so neither folder has to exist yet.
    const fs::path installed = Normal(bin / ".." / "share" / "pieceful");
    const fs::path buildTree = Normal(bin / ".." / "resources");
    // The order matters: when both folders hold the marker, the installed one wins.
    for (const fs::path& dir : {installed, buildTree})
        if (HoldsResources(dir)) return R::Ok(dir);
    return R::Error("cannot find the game's resources: neither " + installed.string() + " nor " +
                    buildTree.string() + " holds " + Marker + "; set " + OverrideVariable + " to the folder");
}

Result<fs::path> Resources::Locate() {
    std::error_code ec;
    const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    // An unreadable link becomes an empty path, which is an error only when no override is set.
    return Locate(std::getenv(OverrideVariable), ec ? fs::path() : executable);
}

fs::path Resources::DefaultDir() {
    if (auto found = Locate(); found.ok()) return found.value();
    std::error_code ec;
    const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, this comes out as "../resources", relative to the working
    // directory.
    return Normal(executable.parent_path() / ".." / "resources");
}

Result<std::string> Resources::LoadText(std::string_view name) const {
    using R = Result<std::string>;
    // The same checks as for data files, so a name can never leave the resource folder.
    DataDir folder(_dir);
    std::string base(name);
    if (auto checked = folder.FullPath(base); !checked.ok()) return R::Error("resource: " + checked.error());
    // A .json file hides a .txt of the same name, even when reading the .json fails: that error is
    // returned and the .txt is not tried.
    for (const char* extension : {".json", ".txt"}) {
        if (folder.Exists(base + extension)) {
            auto text = folder.ReadText(base + extension);
            if (!text.ok()) return R::Error("resource \"" + base + "\": " + text.error());
            return text;
        }
    }
    return R::Error("no resource \"" + base + "\" (.json or .txt) in " + _dir.string());
}

bool Resources::Arrived(std::string_view fileName) const {
#ifdef __EMSCRIPTEN__
    std::error_code ec;
    return std::filesystem::exists(_dir / std::string(fileName), ec);
#else
    (void)fileName;
    return true;
#endif
}

}  // namespace pf
