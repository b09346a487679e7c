#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

// A name from outside data that becomes one file or folder name on disk: not empty, no longer
// than MaxLength, no separator, no "..", no leading dot (temporary files start with one) and no
// control character. Spaces, '#', '?', '%' and any UTF-8 are fine on disk (addresses encode them).
class PlainName {
public:
    static constexpr std::size_t MaxLength = 255;

    static bool Is(std::string_view name);
    // What makes the name not plain ("an empty name", "a slash", ...); none when it is plain.
    static std::optional<std::string> Fault(std::string_view name);
};

}  // namespace pf
