/*
 * Maps a difficulty to a table index, a board grid and a name. The switches have no default case,
 * so a value outside the enumeration, such as one cast from a stored integer, reaches the return
 * below them.
 */
#include "state/difficulty_extension.h"

namespace pf {

int DifficultyExtension::GetDifficultyIndex(Difficulty difficulty) {
    int value = static_cast<int>(difficulty);
    // Puzzle70 has value 2 and gives index 1. Puzzle12 has value 0 and shares index 4 with
    // out-of-range values such as 7.
    return value >= 1 && value <= 4 ? value - 1 : 4;
}

// Rows times columns equals the number in the enumerator's name, for example 7 × 10 = 70.
std::optional<DifficultyExtension::Grid> DifficultyExtension::GetGrid(Difficulty difficulty) {
    switch (difficulty) {
        case Difficulty::Puzzle12:
            return Grid{3, 4};
        case Difficulty::Puzzle35:
            return Grid{5, 7};
        case Difficulty::Puzzle70:
            return Grid{7, 10};
        case Difficulty::Puzzle140:
            return Grid{10, 14};
        case Difficulty::Puzzle280:
            return Grid{14, 20};
    }
    return std::nullopt;
}

std::string DifficultyExtension::GetName(Difficulty difficulty) {
    switch (difficulty) {
        case Difficulty::Puzzle12:
            return "Puzzle12";
        case Difficulty::Puzzle35:
            return "Puzzle35";
        case Difficulty::Puzzle70:
            return "Puzzle70";
        case Difficulty::Puzzle140:
            return "Puzzle140";
        case Difficulty::Puzzle280:
            return "Puzzle280";
    }
    return "";
}

}  // namespace pf
