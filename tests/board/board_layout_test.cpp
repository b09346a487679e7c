/*
 * Checks where tiles belong and where they land: the home cell derived from an index, the cell
 * step, a tile's local position on its rectangle, the snap from a dropped position back to a cell,
 * and the scale that fits the picture to the screen. BoardScene builds a board of the given rows
 * and columns; the tests then move tiles or set board fields directly and read the result. Cells
 * are (column, row) with row 0 at the bottom, while indices run from the top left.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "platform/ui/rect_transform.h"

namespace pf {
namespace {

using test::BoardScene;

struct HomeCase {
    int row, col, index;
    Vec2 home;
};

class HomeCell : public ::testing::TestWithParam<HomeCase> {};

// The home is x = index % columns and y = rows - 1 - index / columns. On 14 x 20, index 20 starts
// the second row from the top: x = 0, y = 14 - 1 - 1 = 12.
TEST_P(HomeCell, CountsRowsFromTheBottomAndIndicesFromTheTopLeft) {
    const auto& c = GetParam();
    BoardScene scene(c.row, c.col);
    Tile* t = scene.TrayTile(c.index);
    EXPECT_EQ(t->finalPosition, c.home);
}

INSTANTIATE_TEST_SUITE_P(Grids, HomeCell,
                         ::testing::Values(HomeCase{5, 7, 0, {0, 4}}, HomeCase{5, 7, 34, {6, 0}},
                                           HomeCase{5, 7, 7, {0, 3}}, HomeCase{3, 4, 11, {3, 0}},
                                           HomeCase{14, 20, 279, {19, 0}}, HomeCase{14, 20, 20, {0, 12}}),
                         [](const auto& c) {
                             return "Grid" + std::to_string(c.param.row) + "x" + std::to_string(c.param.col) +
                                    "Tile" + std::to_string(c.param.index);
                         });

TEST(BoardLayout, TileSizeIsTheDesignHeightOverTheRows) {
    BoardScene scene(14, 20);
    EXPECT_FLOAT_EQ(Board::TileSize(), BoardScene::kDesignHeight / 14);
    // Loading another grid on the same board must replace the step: 1440 / 3 = 480.
    scene.board->LoadSetting(3, 4);
    EXPECT_FLOAT_EQ(Board::TileSize(), 480);
}

TEST(BoardLayout, EdgeTilesOfA3x4GridAreAllButTheTwoMiddleOnes) {
    BoardScene scene(3, 4);
    std::vector<Vec2> inner;
    for (int i = 0; i < 12; ++i)
        if (Tile* t = scene.TrayTile(i); !t->IsEdgeTile()) inner.push_back(t->finalPosition);
    EXPECT_EQ(inner, (std::vector<Vec2>{{1, 1}, {2, 1}}));
}

TEST(BoardLayout, HomeTileSitsOnItsRectCentreWhateverTheCellStep) {
    BoardScene scene(3, 4);
    // Irregular rectangles, as the jigsaw tabs make them.
    scene.board->tileRects[5] = Rect{480, 470, 560, 530};
    Tile* t = scene.Place(5, BoardScene::Home(5));
    for (float step : {480.0f, 100.0f, 13.5f}) {
        scene.board->tileSize = step;
        EXPECT_EQ(scene.board->GetLocalPosition(*t), (Vec2{760, 735})) << step;
    }
    // Away from home the step counts: the centre plus the cell offset times the step, 760 - 100 =
    // 660 and 735 + 2 * 100 = 935.
    t->position = t->finalPosition + Vec2{-1, 2};
    scene.board->tileSize = 100;
    EXPECT_EQ(scene.board->GetLocalPosition(*t), (Vec2{660, 935}));
}

struct SnapCase {
    const char* name;
    Vec2 local;
    Vec2 cell;
};

class Snapping : public ::testing::TestWithParam<SnapCase> {};

TEST_P(Snapping, NearestRectCentreWinsAndTheLowerIndexBreaksTies) {
    BoardScene scene(3, 4);  // cells 500 × 480; centres at x 250, 750 …, y 1200, 720, 240
    Tile* t = scene.TrayTile(0);
    // Reparented first, so that the local position set next is read in the tile layer, the space
    // of the rectangle centres.
    t->Owner()->SetParent(scene.tileLayer, true);
    t->Owner()->SetLocalPosition({GetParam().local.x, GetParam().local.y, 0});
    EXPECT_EQ(scene.board->FindPosition(*t), GetParam().cell);
}

// The two far drops show that distance has no limit: a tile let go well outside the grid still
// gets the nearest corner cell.
INSTANTIATE_TEST_SUITE_P(Drops, Snapping,
                         ::testing::Values(SnapCase{"inside", {760, 700}, {1, 1}},
                                           // Equidistant from tile 4 (0,1) and tile 5 (1,1): index 4 wins.
                                           SnapCase{"tie between columns", {500, 720}, {0, 1}},
                                           // Equidistant from tiles 1, 2, 5, 6: index 1 wins.
                                           SnapCase{"tie of four", {1000, 960}, {1, 2}},
                                           SnapCase{"far left below", {-3000, -900}, {0, 0}},
                                           SnapCase{"far right above", {9000, 5000}, {3, 2}}),
                         [](const auto& c) {
                             // googletest allows only letters, digits and underscores in these
                             // names, so spaces are replaced.
                             std::string n = c.param.name;
                             for (auto& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

// Tiles 2 and 9 are not neighbours in the picture, so no join interferes. An occupied cell neither
// refuses the newcomer nor pushes the first tile away.
TEST(BoardLayout, ADropOnAnOccupiedCellSharesTheCell) {
    BoardScene scene(3, 4);
    Tile* a = scene.Place(2, {1, 1});
    Tile* b = scene.TrayTile(9);
    scene.Drop(b, {1, 1});
    EXPECT_EQ(a->position, (Vec2{1, 1}));
    EXPECT_EQ(b->position, (Vec2{1, 1}));
    EXPECT_EQ(scene.board->boardTiles.size(), 2u);
}

struct FitCase {
    const char* name;
    Vec2 canvas;
    Vec2 area;  // the room the screen's layout leaves; {0, 0}: none, the whole canvas
    float scale;
};

class Fitting : public ::testing::TestWithParam<FitCase> {};

// The scale is the smaller of width / 2000 and height / 1440, so that the whole picture fits. A
// room of 700 x 590 gives min(0.35, 0.41) = 0.35.
TEST_P(Fitting, ScalesThePictureIntoTheRoomTheLayoutLeaves) {
    const auto& c = GetParam();
    BoardScene scene(3, 4);
    SceneTree& tree = scene.engine.Tree();
    auto* canvas = RectTransform::Create(tree, "Canvas");
    canvas->SetSize(c.canvas);
    if (c.area.x > 0) {
        auto* area = RectTransform::Create(tree, "Fit", canvas->Owner());
        area->SetSize(c.area);
        scene.board->fitArea = area;
    }
    GameObject* drag = tree.CreateObject("Drag");
    GameObject* end = tree.CreateObject("End");
    // The depth of -7 makes it visible that LoadSize resets z to 0 and leaves x and y alone.
    end->SetLocalPosition({4, 5, -7});
    scene.board->rootCanvas = canvas;
    scene.board->dragRegion = drag;
    scene.board->gameEndView = end;
    scene.board->LoadSize(Const::ImageSize);

    EXPECT_FLOAT_EQ(scene.board->Owner()->LocalScale().x, c.scale);
    EXPECT_FLOAT_EQ(drag->LocalScale().y, c.scale);
    EXPECT_EQ(end->LocalPosition(), (Vec3{4, 5, 0}));
    EXPECT_NEAR(scene.board->worldWidth, 2000 * c.scale, 1e-3);
    EXPECT_NEAR(scene.board->worldHeight, 1440 * c.scale, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Screens, Fitting,
                         ::testing::Values(
                             // 2000/1440 > 700/590: the width decides.
                             FitCase{"width_decides", {1050, 600}, {700, 590}, 700.0f / 2000},
                             // 2000/1440 < 1000/600: the height decides.
                             FitCase{"height_decides", {1049, 700}, {1000, 600}, 600.0f / 1440},
                             // The area, not the canvas around it.
                             FitCase{"area_not_canvas", {3000, 3000}, {1000, 1440}, 0.5f},
                             FitCase{"no_area_fits_the_canvas", {4000, 1440}, {0, 0}, 1.0f}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pf
