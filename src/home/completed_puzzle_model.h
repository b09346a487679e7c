#pragma once

#include <string>

namespace pf {

// What a cell of the completed list is made from.
struct CompletedPuzzleModel {
    std::string PackName;
    std::string IconName;
    std::string IconUrl;
};

}  // namespace pf
