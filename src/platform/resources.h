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
    explicit Resources(std::filesystem::path dir = DefaultDir());
    // The build tree's resource folder.
    static std::filesystem::path DefaultDir();

    const std::filesystem::path& Dir() const { return _dir; }
    // Names are plain ('/' between folder parts, no "..", no absolute path).
    Result<std::string> LoadText(std::string_view name) const;

private:
    std::filesystem::path _dir;
};

}  // namespace pf
