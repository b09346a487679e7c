/*
 * Checks when a piece counts as anchored to the board, and when the stored flag follows that
 * answer. IsFixed works it out from the members' cells and turns, while isFixed is kept on the
 * piece and changes only at certain moments, so several tests look at the two separately. Pieces
 * are either built directly in a scene or formed by dropping tiles. The last test covers the
 * extent of a piece, including an empty one.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"

namespace pf {
namespace {

using test::BoardScene;

// Cells are given as (x, y); every member lies in its home cell unless the case moves it.
struct FixedCase {
    const char* name;
    int row, col;
    std::vector<Vec2> cells;
    bool fixed;
};

class FixedTest : public ::testing::TestWithParam<FixedCase> {};

int IndexAt(Vec2 cell) {
    // Tile indices count from the top row, but y counts from the bottom. On 10 × 14, cell (0, 0)
    // gives 0 + 9 * 14 = 126 and cell (13, 9) gives 13. The board size is static, so a scene must
    // exist before this is called.
    return static_cast<int>(cell.x) + (Board::Row() - 1 - static_cast<int>(cell.y)) * Board::Col();
}

TEST_P(FixedTest, CornersInTheirHomeCellsAnchorThePiece) {
    const auto& c = GetParam();
    BoardScene scene(c.row, c.col);
    std::vector<std::pair<int, Vec2>> members;
    for (Vec2 cell : c.cells) members.push_back({IndexAt(cell), cell});
    Piece* p = scene.MakePiece(members);
    EXPECT_EQ(p->IsFixed(), c.fixed);
}

// Both ends are included, so Column(0, 0, 9) gives ten cells.
std::vector<Vec2> Column(float x, int from, int to) {
    std::vector<Vec2> out;
    for (int y = from; y <= to; ++y) out.push_back({x, static_cast<float>(y)});
    return out;
}
std::vector<Vec2> Row(float y, int from, int to) {
    std::vector<Vec2> out;
    for (int x = from; x <= to; ++x) out.push_back({static_cast<float>(x), y});
    return out;
}
// Joins the lists without removing duplicates, so the cases must not overlap. That is why the
// right column starts at y = 1 when the bottom row already holds (13, 0).
std::vector<Vec2> Plus(std::vector<Vec2> a, std::vector<Vec2> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A whole left or right column is enough, but a whole top or bottom row also needs the cell next
// to one of its corners in the neighbouring row. The gap cases stay connected by a detour through
// the next column or row, so they show that a connected piece holding both corners is still not
// fixed.
INSTANTIATE_TEST_SUITE_P(
    Pieces, FixedTest,
    ::testing::Values(
        FixedCase{"one_corner", 10, 14, Row(0, 0, 5), false},
        FixedCase{"left_column_whole", 10, 14, Column(0, 0, 9), true},
        FixedCase{"left_column_with_a_gap", 10, 14,
                  Plus(Column(0, 0, 4), Plus(Column(0, 6, 9), Column(1, 4, 6))), false},
        FixedCase{"right_column_whole", 10, 14, Column(13, 0, 9), true},
        FixedCase{"bottom_row_alone", 10, 14, Row(0, 0, 13), false},
        FixedCase{"bottom_row_and_cell_above_left_corner", 10, 14, Plus(Row(0, 0, 13), {{0, 1}}), true},
        FixedCase{"bottom_row_and_cell_above_right_corner", 10, 14, Plus(Row(0, 0, 13), {{13, 1}}), true},
        FixedCase{"bottom_row_and_an_inner_cell_above", 10, 14, Plus(Row(0, 0, 13), {{6, 1}}), false},
        FixedCase{"top_row_and_cell_below_a_corner", 10, 14, Plus(Row(9, 0, 13), {{13, 8}}), true},
        FixedCase{"top_row_with_gap", 10, 14, Plus(Plus(Row(9, 0, 5), Row(9, 7, 13)), Row(8, 0, 13)), false},
        FixedCase{"bottom_row_and_right_column", 10, 14, Plus(Row(0, 0, 13), Column(13, 1, 9)), true},
        FixedCase{"three_corners", 3, 4, Plus(Row(0, 0, 3), Column(3, 1, 2)), true},
        FixedCase{"four_corners", 3, 4, Plus(Plus(Row(0, 0, 3), Row(1, 0, 3)), Row(2, 0, 3)), true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(FixedTest, DiagonalCornersFixAtOnceEvenWithoutTheCellsBetween) {
    BoardScene scene(10, 14);
    // A piece can only hold both by covering the path, but the test itself looks at the corners.
    Piece* p = scene.MakePiece({{IndexAt({0, 0}), {0, 0}}, {IndexAt({13, 9}), {13, 9}}});
    EXPECT_TRUE(p->IsFixed());
}

TEST(FixedTest, ACornerOutOfItsHomeOrTurnedDoesNotCount) {
    BoardScene scene(3, 4);
    // Left column shifted one cell right: the corners hold other tiles' cells.
    Piece* shifted = scene.MakePiece({{0, {1, 2}}, {4, {1, 1}}, {8, {1, 0}}});
    EXPECT_FALSE(shifted->IsFixed());
    BoardScene again(3, 4);
    Piece* column = again.MakePiece({{0, {0, 2}}, {4, {0, 1}}, {8, {0, 0}}});
    // The tile stays in its home corner (0, 2) and only its turn is wrong, which must be enough to
    // discount that corner.
    column->tiles[0]->Rotate90();
    again.Run(20);
    EXPECT_FALSE(column->IsFixed());
}

TEST(FixedTest, CheckFixedNeverUnfixes) {
    BoardScene scene(3, 4);
    // Two tiles from the middle of the top row hold no corner, so only the flag passed in makes
    // this piece fixed.
    Piece* p = scene.MakePiece({{1, {1, 2}}, {2, {2, 2}}}, /*fixed=*/true);
    p->CheckFixed();
    EXPECT_TRUE(p->isFixed);
}

TEST(FixedTest, MergeThatAnchorsTwoCornersFixesThePiece) {
    BoardScene scene(3, 4);
    scene.MakePiece({{0, {0, 2}}, {4, {0, 1}}});
    // Tile 8 completes the left column of a piece that already exists, and this merge tests the
    // piece for fixing.
    scene.Drop(scene.TrayTile(8), {0, 0});
    ASSERT_EQ(scene.board->pieces.size(), 1u);
    EXPECT_TRUE(scene.board->pieces[0]->isFixed);
}

TEST(FixedTest, ANewPieceOfLooseTilesIsNotTestedForFixing) {
    BoardScene scene(3, 4);
    // Tile 4 arrives between loose 0 and 8: a new piece that spans the left column.
    scene.PlaceHome(0);
    scene.PlaceHome(8);
    scene.Drop(scene.TrayTile(4), {0, 1});
    ASSERT_EQ(scene.board->pieces.size(), 1u);
    EXPECT_EQ(scene.board->pieces[0]->tiles.size(), 3u);
    EXPECT_FALSE(scene.board->pieces[0]->isFixed);
    // The members do meet the condition; only the stored flag has not been updated.
    EXPECT_TRUE(scene.board->pieces[0]->IsFixed());
}

TEST(FixedTest, BorderOfAPieceAndOfAnEmptyOne) {
    BoardScene scene(5, 7);
    // Overhanging the left edge (a piece wholly off the board is not restored).
    Piece* p = scene.MakePiece({{8, {-2, 3}}, {9, {-1, 3}}, {10, {0, 3}}, {16, {-1, 2}}});
    float l, r, u, d;
    p->GetBorder(l, r, u, d);
    // The order is left, right, up, down: x runs from -2 to 0, and y from 3 at the top to 2 at the
    // bottom.
    EXPECT_EQ((std::vector<float>{l, r, u, d}), (std::vector<float>{-2, 0, 3, 2}));
    p->tiles.clear();
    // With no members the bounds keep their inverted extremes, left above right and down above up,
    // so callers cannot treat them as a real extent.
    p->GetBorder(l, r, u, d);
    EXPECT_EQ((std::vector<float>{l, r, u, d}),
              (std::vector<float>{2147483648.0f, -2147483648.0f, -2147483648.0f, 2147483648.0f}));
}

}  // namespace
}  // namespace pf
