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
    Difficulty MaxUncompletedDifficulty = Difficulty::Puzzle12;  // the difficulty a tap resumes
    int Placed = 0;                                              // tiles on its board
    int Total = 0;                                               // tiles of its grid
    int LastPlayed = 0;  // the latest opening of any of its difficulties (Prefs::LastPlayed)
};

}  // namespace pf
