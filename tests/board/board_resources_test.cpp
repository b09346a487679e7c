/*
 * Checks the rectangle data that ships with the program against the board that uses it, and the
 * parser that reads it. For each difficulty the JSON text is loaded by index, parsed by GridTile
 * and put on a board of the matching grid, where each rectangle's centre must snap to its own
 * tile's home. The other tests cover a missing resource folder, which gives a default height and a
 * logged problem, and documents that the parser must refuse.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/grid_tile.h"
#include "board_fixture.h"
#include "platform/resources.h"
#include "state/difficulty_extension.h"

namespace pf {
namespace {

// The built-in rectangles of every difficulty, on a board of the built-in design height: one
// rectangle per tile, and a drop on a rectangle's centre snaps to that tile's home cell.
TEST(BoardResources, EveryDifficultyHasOneRectanglePerTileThatSnapsHome) {
    Resources resources(PIECEFUL_RESOURCE_DIR);
    for (Difficulty d : EnumExtensions::GetValues<Difficulty>()) {
        const auto grid = DifficultyExtension::GetGrid(d).value();
        const int index = DifficultyExtension::GetDifficultyIndex(d);
        auto text = resources.LoadText("tile_rects_" + std::to_string(index));
        ASSERT_TRUE(text) << text.error();
        auto rects = GridTile::FromJson(text.value());
        ASSERT_TRUE(rects) << index;
        // The count is asserted before the loop below indexes the rectangles by tile.
        ASSERT_EQ(rects->tileRects.size(), static_cast<std::size_t>(grid.row * grid.col)) << index;

        test::BoardScene scene(grid.row, grid.col);
        const float height = Board::DesignHeight(resources, scene.engine.GetLog());
        // The scene starts at the fixture's own height, so the board is resized first and the
        // setting loaded again; the step then follows the height from the resources.
        scene.board->Owner()->GetComponent<RectTransform>()->SetSize({2000, height});
        scene.board->LoadSetting(grid.row, grid.col);
        EXPECT_FLOAT_EQ(Board::TileSize(), height / static_cast<float>(grid.row));
        scene.board->tileRects = rects->tileRects;
        // One tile serves for all cells, because the snap depends on where the tile lies and not
        // on which tile it is.
        Tile* t = scene.TrayTile(0);
        t->Owner()->SetParent(scene.tileLayer, true);
        for (int i = 0; i < grid.row * grid.col; ++i) {
            const Vec2 c = rects->tileRects[static_cast<std::size_t>(i)].Center();
            t->Owner()->SetLocalPosition({c.x, c.y, 0});
            ASSERT_EQ(scene.board->FindPosition(*t), test::BoardScene::Home(i)) << index << " tile " << i;
        }
    }
}

TEST(BoardResources, DesignHeightFallsBackToThePictureHeight) {
    Engine engine{[] {
        EngineOptions o;
        o.logToStderr = false;
        return o;
    }()};
    EXPECT_GT(Board::DesignHeight(Resources(PIECEFUL_RESOURCE_DIR), engine.GetLog()), 0);
    // Empties the log, so that the count below covers the fallback alone: exactly one problem for
    // the missing folder.
    engine.GetLog().TakeProblems();
    EXPECT_EQ(Board::DesignHeight(Resources("/nonexistent"), engine.GetLog()), 1440);
    EXPECT_EQ(engine.GetLog().TakeProblems().size(), 1u);
}

struct RectDocCase {
    const char* json;
    bool ok;
};

TEST(BoardResources, RectangleDocumentsOfTheWrongShapeAreRefused) {
    // The nesting sits under a key the format does not use and the rest is valid, so depth alone
    // causes the refusal. The string must outlive the loop, which holds a pointer into it.
    const std::string deep = R"({"tileRects":[],"x":)" + std::string(100, '[') + std::string(100, ']') + "}";
    for (auto c : {RectDocCase{R"({"tileRects":[{"x":1,"y":2,"width":3,"height":4}]})", true},
                   RectDocCase{R"({"tileRects":[]})", true}, RectDocCase{R"({"tileRects":{}})", false},
                   RectDocCase{R"({"tileRects":[{"x":1,"y":2,"width":3}]})", false},
                   RectDocCase{R"([1])", false}, RectDocCase{"{", false},
                   // Finite in JSON, infinite as a float: the board would place tiles at infinity.
                   RectDocCase{R"({"tileRects":[{"x":0,"y":0,"width":1e39,"height":1}]})", false},
                   RectDocCase{R"({"tileRects":[{"x":-1e39,"y":0,"width":1,"height":1}]})", false},
                   RectDocCase{R"({"tileRects":[{"x":0,"y":3.4e38,"width":1,"height":1}]})", true},
                   RectDocCase{deep.c_str(), false}}) {
        EXPECT_EQ(static_cast<bool>(GridTile::FromJson(c.json)), c.ok) << c.json;
    }
    EXPECT_EQ(GridTile::FromJson(R"({"tileRects":[{"x":1,"y":2,"width":3,"height":4}]})")->tileRects[0],
              (Rect{1, 2, 3, 4}));
}

}  // namespace
}  // namespace pf
