#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/difficulty.h"

namespace pf {

class Log;

// The fastest completion of each photo at each difficulty in each way of playing (rotation on or
// off, hints used or not), with how often it was completed that way and the day of the best.
// Each is kept as text under a key of its own ("best_" + the puzzle key, then "_rotation" and
// "_hints" as they apply): "SECONDS COUNT YYYY-MM-DD".
class PersonalBests {
public:
    struct Best {
        int seconds = 0;
        int count = 0;
        std::string date;  // local date of the best, YYYY-MM-DD
        bool operator==(const Best&) const = default;

        // The value as stored, and read back (none for anything malformed).
        std::string ToText() const;
        static std::optional<Best> FromText(std::string_view text);
    };

    // One way of playing.
    struct Mode {
        bool rotation = false;
        bool hints = false;
        bool operator==(const Mode&) const = default;
    };

    // What a completion did to the record of its way of playing.
    struct Outcome {
        Best best;                    // the record after this completion
        std::optional<int> previous;  // the best before it, none for the first
        bool isNew = false;           // this completion set the best (the first one does)
    };

    struct Entry {
        Difficulty difficulty;
        Mode mode;
        Best best;
    };

    static std::string Key(std::string_view photoFullName, Difficulty difficulty, Mode mode);
    // The stored best, none when there is none yet; a malformed value reads as none with a
    // warning to log (when given).
    static std::optional<Best> Get(std::string_view photoFullName, Difficulty difficulty, Mode mode,
                                   Log* log = nullptr);
    // A completion in seconds on date: counted, and the best when faster than the stored one
    // (a tie keeps the older day). A malformed stored value is replaced, with a warning.
    static Outcome Record(std::string_view photoFullName, Difficulty difficulty, Mode mode, int seconds,
                          std::string_view date, Log* log = nullptr);

    // Every best of a photo, by difficulty, then rotation off before on, then without hints first.
    static std::vector<Entry> AllOf(std::string_view photoFullName, Log* log = nullptr);
    // The best to show for a photo: at the highest difficulty that has one, rotation off before
    // on, without hints before with.
    static std::optional<Entry> AtHighestDifficulty(std::string_view photoFullName, Log* log = nullptr);

    // Today's local date as stored.
    static std::string Today();
    // "Best 2:05", "Best 2:05 with hints".
    static std::string Label(const Best& best, Mode mode);
};

}  // namespace pf
