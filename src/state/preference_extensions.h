#pragma once

#include <string_view>

namespace pf {

// Stored booleans are integers: exactly 1 reads as true, any other stored value as false.
struct PreferenceExtensions {
    static bool GetBool(std::string_view key, bool defaultValue);
    static void SetBool(std::string_view key, bool value);
};

}  // namespace pf
