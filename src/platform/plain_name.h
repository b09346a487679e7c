#pragma once

#include <cstddef>
#include <string_view>

namespace pf {

// A name from outside data that becomes one file or folder name on disk: not empty, no longer
// than MaxLength, no separator, no "..", no leading dot (temporary files start with one) and no
// control character.
class PlainName {
public:
    static constexpr std::size_t MaxLength = 255;

    static bool Is(std::string_view name);
};

}  // namespace pf
