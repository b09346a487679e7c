/*
 * Runs the static Pick on a table of small boards, without a screen: each case supplies the loose
 * tiles, the placed cells, the tile hinted before and the pick it expects.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "play/hint_guide.h"

namespace pf {
namespace {

using Loose = HintGuide::Loose;

// Tile indices run row by row from the top left while y counts up from the bottom: on 4 columns,
// tile 6 lies at x = 6 % 4 = 2 and y = 2 - 6 / 4 = 1.
struct PickCase {
    const char* name;
    std::vector<Loose> loose;  // on a 4 × 3 board
    std::vector<Vec2> placed;
    // The corner 11 ranks before the edge 9, so current 11 gives 9 and current 9 gives 11 again; a
    // current absent from loose counts as none.
    std::optional<int> current;
    std::optional<int> picked;
};
class HintPick : public ::testing::TestWithParam<PickCase> {};

TEST_P(HintPick, ChoosesByTheRule) {
    const PickCase& c = GetParam();
    EXPECT_EQ(HintGuide::Pick(4, 3, c.loose, c.placed, c.current), c.picked);
}

// Cells: (1,1) and (2,1) inner; (0,0) (3,2) corners; (1,0) (0,1) (3,1) edges.
INSTANTIATE_TEST_SUITE_P(
    Cases, HintPick,
    ::testing::Values(
        PickCase{"nothing_loose", {}, {{0, 0}}, std::nullopt, std::nullopt},
        PickCase{"next_to_a_placed_tile_first",
                 {{8, {0, 0}}, {5, {1, 1}}, {6, {2, 1}}},
                 {{2, 2}},
                 std::nullopt,
                 6},
        PickCase{"diagonal_is_not_next_to", {{5, {1, 1}}, {8, {0, 0}}}, {{2, 2}}, std::nullopt, 8},
        PickCase{"a_corner_before_an_edge", {{9, {1, 0}}, {11, {3, 0}}}, {}, std::nullopt, 11},
        PickCase{"an_edge_before_an_inner_tile", {{5, {1, 1}}, {4, {0, 1}}}, {}, std::nullopt, 4},
        PickCase{"any_tile_last", {{5, {1, 1}}, {6, {2, 1}}}, {}, std::nullopt, 5},
        PickCase{"a_second_press_picks_the_next", {{9, {1, 0}}, {11, {3, 0}}}, {}, 11, 9},
        PickCase{"and_wraps_round", {{9, {1, 0}}, {11, {3, 0}}}, {}, 9, 11},
        PickCase{"one_tile_left_stays_itself", {{5, {1, 1}}}, {}, 5, 5},
        PickCase{"a_current_no_longer_loose_starts_over", {{9, {1, 0}}, {11, {3, 0}}}, {}, 3, 11}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pf
