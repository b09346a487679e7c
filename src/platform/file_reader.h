#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/result.h"

namespace pf {

// The one way the game reads a whole file. Only regular files are read (a folder, a device or a
// pipe is refused before any byte is read), and a file larger than the limit is refused before
// it is read, so a stray path can neither abort the game nor fill its memory.
class FileReader {
public:
    // Large enough for any picture or document the game keeps.
    static constexpr std::size_t DefaultLimit = 64u * 1024 * 1024;

    static Result<std::vector<std::uint8_t>> Read(const std::filesystem::path& path,
                                                  std::size_t limit = DefaultLimit);
    static Result<std::string> ReadText(const std::filesystem::path& path, std::size_t limit = DefaultLimit);
};

}  // namespace pf
