#pragma once

#include <array>

#include "state/enum_extensions.h"

namespace pf {

// The stored integer of a difficulty is its value; it also selects the grid size.
enum class Difficulty {
    Puzzle12 = 0,
    Puzzle35 = 1,
    Puzzle70 = 2,
    Puzzle140 = 3,
    Puzzle280 = 4,
};

template <>
struct EnumValues<Difficulty> {
    static constexpr std::array<Difficulty, 5> values{Difficulty::Puzzle12, Difficulty::Puzzle35,
                                                      Difficulty::Puzzle70, Difficulty::Puzzle140,
                                                      Difficulty::Puzzle280};
};

}  // namespace pf
