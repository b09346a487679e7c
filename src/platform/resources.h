#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace pf {

// The game's built-in text resources (tile rectangles, masks' documents), looked up by name:
// "<dir>/<name>.json", else "<dir>/<name>.txt".
class Resources {
public:
    // Names the folder to use instead of looking beside the executable (tests, a moved build).
    static constexpr const char* OverrideVariable = "PIECEFUL_RESOURCES";

    explicit Resources(std::filesystem::path dir = DefaultDir());

    // The one answer to "where are the resources": the override when given, else
    // <executable's folder>/../share/pieceful (an installed game), else <executable's
    // folder>/../resources (the build tree, where bin/ and resources/ sit side by side). A folder
    // counts when it holds board_layout.json. Nothing found is an error naming what was tried.
    static Result<std::filesystem::path> Locate(const char* overrideDir,
                                                const std::filesystem::path& executable);
    // The same for this process: $PIECEFUL_RESOURCES and /proc/self/exe.
    static Result<std::filesystem::path> Locate();
    // Locate(), or when nothing is found the build-tree guess, so that every load still fails with
    // a path in its message.
    static std::filesystem::path DefaultDir();

    const std::filesystem::path& Dir() const { return _dir; }
    // Names are plain ('/' between folder parts, no "..", no absolute path).
    Result<std::string> LoadText(std::string_view name) const;
    // Whether the folder's file has arrived: a page fetches some (the tile shapes' sheets) after
    // start-up; on the desktop everything is there from the start.
    bool Arrived(std::string_view fileName) const;

private:
    std::filesystem::path _dir;
};

}  // namespace pf
