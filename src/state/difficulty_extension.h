#pragma once

#include <optional>
#include <string>

#include "state/difficulty.h"

namespace pf {

struct DifficultyExtension {
    // Selects every per-difficulty table and built-in resource: Puzzle35 → 0 … Puzzle280 → 3,
    // Puzzle12 and anything outside 1 … 4 → 4.
    static int GetDifficultyIndex(Difficulty difficulty);

    struct Grid {
        int row = 0;
        int col = 0;
    };
    // Rows × columns of the board; none for a value outside the enumeration.
    static std::optional<Grid> GetGrid(Difficulty difficulty);

    // The enumerator's name ("Puzzle35"), as analytics reports it; "" outside the enumeration.
    static std::string GetName(Difficulty difficulty);
};

}  // namespace pf
