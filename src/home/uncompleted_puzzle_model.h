#pragma once

#include <string>

#include "state/difficulty.h"

namespace pf {

// What a cell of the unfinished list is made from.
struct UncompletedPuzzleModel {
    std::string PackName;
    std::string IconName;
    std::string IconUrl;
    bool IsHidden = false;  // a hidden photo not yet completed on any difficulty
    Difficulty MaxUncompletedDifficulty = Difficulty::Puzzle12;
};

}  // namespace pf
