#pragma once

#include <string_view>

namespace pf {

class PrefStore;

// The shell's way to the preference store: the stored switches and the save at scene start.
// The app hands it the run's store; without one it keeps values in memory for the run.
class ShellPrefs {
public:
    static void Use(PrefStore* store);
    static PrefStore& Store();

    // Stored booleans are integers: 1 is true, anything else false; a missing key reads as def.
    static bool GetBool(std::string_view key, bool def);
    static void SetBool(std::string_view key, bool value);
    static void Save();
};

}  // namespace pf
