/*
 * Checks a single tile's look and motion: its shadow, its border, its quarter turns, what a join
 * does to its shadow, and the flash of a match. Each test builds its own BoardScene of rows by
 * columns, takes a tile by index and calls it directly. Turns and flashes take time, so those
 * tests step frames with Run before reading the result. Indices run row by row from the top left:
 * in a 3 by 4 grid, tile 5 is row 1, column 1, counting from 0.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "platform/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace pf {
namespace {

using test::BoardScene;

// One positive distance gives both parts of the offset: it is kept for x and negated for y, so 7
// becomes (7, -7).
TEST(TileTest, ShadowGoesDownAndRight) {
    BoardScene scene(3, 4);
    Tile* t = scene.TrayTile(0);
    t->UpdateShadow(7);
    EXPECT_EQ(t->shadowTr->GetComponent<RectTransform>()->AnchoredPosition(), (Vec2{7, -7}));
}

// The tray offset is twice the board's while the tray scale is half, so offset times scale comes
// to 6 in both: 12 x 0.5 and 6 x 1.
TEST(TileTest, DressingForTheTrayAndForTheBoardPicksScaleAndShadow) {
    BoardScene scene(3, 4);
    Tile* tray = scene.TrayTile(3);
    EXPECT_EQ(tray->Owner()->LocalScale(), (Vec3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(tray->shadowTr->GetComponent<RectTransform>()->AnchoredPosition(), (Vec2{12, -12}));
    Tile* onBoard = scene.PlaceHome(4);
    EXPECT_EQ(onBoard->Owner()->LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(onBoard->shadowTr->GetComponent<RectTransform>()->AnchoredPosition(), (Vec2{6, -6}));
}

// min holds the left and bottom offsets and max the right and top ones, so growth is negative in
// min and positive in max. The top-left tile has {0, -10} and {10, 0}: flush left and top, 10
// further down and right.
struct BorderCase {
    int row, col, index;
    bool shown;
    Vec2 min, max;
};

class Border : public ::testing::TestWithParam<BorderCase> {};

TEST_P(Border, FlushOnTheOuterEdgeAndTenPastTheInnerSides) {
    const auto& c = GetParam();
    BoardScene scene(c.row, c.col);
    Tile* t = scene.TrayTile(c.index);
    EXPECT_EQ(t->border->ActiveSelf(), c.shown);
    // Inner tiles have no frame to measure; the empty offsets in their rows are not compared.
    if (!c.shown) return;
    EXPECT_EQ(t->BorderOffsetMin(), c.min);
    EXPECT_EQ(t->BorderOffsetMax(), c.max);
    // The frame's rectangle is the tile's grown by those offsets.
    auto* rt = t->border->GetComponent<RectTransform>();
    const Rect tileRect = t->Owner()->GetComponent<RectTransform>()->LocalRect();
    const Rect r = rt->LocalRect();
    // LocalRect is relative to the frame's own origin, so its local position is added before
    // comparing it with the tile's rectangle.
    const Vec2 origin = Vec2{rt->Owner()->LocalPosition().x, rt->Owner()->LocalPosition().y};
    EXPECT_NEAR(r.x + origin.x, tileRect.x + c.min.x, 1e-3);
    EXPECT_NEAR(r.y + origin.y, tileRect.y + c.min.y, 1e-3);
    EXPECT_NEAR(r.x + r.width + origin.x, tileRect.x + tileRect.width + c.max.x, 1e-3);
    EXPECT_NEAR(r.y + r.height + origin.y, tileRect.y + tileRect.height + c.max.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Grids, Border,
                         ::testing::Values(BorderCase{3, 4, 0, true, {0, -10}, {10, 0}},   // top-left
                                           BorderCase{3, 4, 11, true, {-10, 0}, {0, 10}},  // bottom-right
                                           BorderCase{14, 20, 0, true, {0, -10}, {10, 0}},
                                           BorderCase{14, 20, 279, true, {-10, 0}, {0, 10}},
                                           BorderCase{5, 7, 3, true, {-10, -10}, {10, 0}},   // top middle
                                           BorderCase{5, 7, 13, true, {-10, -10}, {0, 10}},  // right middle
                                           BorderCase{3, 4, 5, false, {}, {}},               // inner
                                           BorderCase{10, 14, 15, false, {}, {}}),
                         [](const auto& c) {
                             return "Grid" + std::to_string(c.param.row) + "x" + std::to_string(c.param.col) +
                                    "Tile" + std::to_string(c.param.index);
                         });

TEST(TileTest, QuarterTurnsCountModuloFour) {
    BoardScene scene(3, 4);
    Tile* t = scene.Place(0, {2, 0});  // away from home: turns report but never join
    for (int turns = 1; turns <= 4; ++turns) {
        t->Rotate90();
        scene.Run(20);  // 0.3 s and a little
        EXPECT_FALSE(t->IsRotating());
        EXPECT_EQ(t->QuarterTurns(), turns % 4);
        EXPECT_EQ(t->IsFinalRotation(), turns == 4) << turns;
        EXPECT_EQ(t->Owner()->LocalEulerAngles().z, 90.0f * static_cast<float>(turns % 4));
    }
}

TEST(TileTest, ASecondTurnBeforeTheFirstEndsIsIgnored) {
    BoardScene scene(3, 4);
    Tile* t = scene.Place(0, {2, 0});
    t->Rotate90();
    scene.Run(5);
    EXPECT_TRUE(t->IsRotating());
    t->Rotate90();
    // 45 frames in all are 0.75 s, enough for two turns of 0.3 s, so a second turn that was queued
    // instead of dropped would show here as 180 degrees.
    scene.Run(40);
    EXPECT_EQ(t->QuarterTurns(), 1);
    EXPECT_EQ(t->Owner()->LocalEulerAngles().z, 90);
}

TEST(TileTest, RandomTurnIsAWholeQuarterAtOnce) {
    BoardScene scene(3, 4);
    scene.engine.Seed(7);
    std::vector<int> seen(4, 0);
    for (int i = 0; i < 40; ++i) {
        Tile* t = scene.TrayTile(i % 12);
        // No frame runs between this call and the checks, so a turn that was animated would fail
        // the angle check.
        t->RotateRandom();
        ASSERT_GE(t->QuarterTurns(), 0);
        ASSERT_LT(t->QuarterTurns(), 4);
        EXPECT_EQ(t->Owner()->LocalEulerAngles().z, 90.0f * static_cast<float>(t->QuarterTurns()));
        ++seen[static_cast<std::size_t>(t->QuarterTurns())];
    }
    for (int n : seen) EXPECT_GT(n, 0);
}

TEST(TileTest, JoinedTileKeepsTheShadowOffsetOfItsFirstJoin) {
    BoardScene scene(3, 4);
    Tile* a = scene.PlaceHome(0);
    Tile* b = scene.TrayTile(1);
    scene.Drop(b, BoardScene::Home(1));
    ASSERT_TRUE(a->piece);
    // A copy, so that a later change to the tile's own offset shows up against it.
    const Vec3 first = a->shadowOffset;
    EXPECT_EQ(first, (Vec3{6, -6, 0}));
    EXPECT_EQ(a->shadowTr->Parent(), scene.shadowLayer);

    // A bigger piece elsewhere absorbs a's piece; the offset stays.
    scene.MakePiece({{6, BoardScene::Home(6)}, {7, BoardScene::Home(7)}, {10, BoardScene::Home(10)}});
    a->UpdateShadow(30);  // no effect on a joined tile's captured offset
    Tile* c = scene.TrayTile(5);
    scene.Drop(c, BoardScene::Home(5));  // links 1 (above) and 6 (right)
    // Tile 5 bridges {0, 1} and {6, 7, 10}, so all six tiles must end in one piece.
    ASSERT_EQ(scene.board->pieces.size(), 1u);
    EXPECT_EQ(a->shadowOffset, first);
    scene.Run(1);
    EXPECT_EQ(a->shadowTr->Position(), a->Owner()->Position() + first);
}

TEST(TileTest, MatchFlashShowsTheMaskAndFadesItOut) {
    BoardScene scene(3, 4);
    Tile* t = scene.PlaceHome(0);
    t->DoMatchAnimation();
    EXPECT_TRUE(t->mask->ActiveSelf());
    EXPECT_FLOAT_EQ(t->MaskAlpha(), 0.6f);
    EXPECT_FLOAT_EQ(t->mask->GetComponent<Image>()->color.a, 0.6f);
    scene.Run(8);  // past 0.15 s: the second fade has begun below 0.6
    EXPECT_LT(t->MaskAlpha(), 0.6f);
    EXPECT_GT(t->MaskAlpha(), 0.0f);
    scene.Run(40);
    // The end of the fade must switch the mask object off, not just leave it transparent.
    EXPECT_FALSE(t->mask->ActiveSelf());
    EXPECT_FLOAT_EQ(t->MaskAlpha(), 0.0f);
}

// A second join reaches a tile mid-flash while the tile is hidden: no new flash can start on it,
// and the mask of the first must not stay up, half faded, for when the tile shows again.
TEST(TileTest, AFlashCutShortOnAHiddenTileLeavesNoMaskUp) {
    BoardScene scene(3, 4);
    Tile* t = scene.PlaceHome(0);
    t->DoMatchAnimation();
    scene.Run(4);  // in the first fade, from 0.6 towards 0.3
    ASSERT_TRUE(t->mask->ActiveSelf());
    t->Owner()->SetActive(false);
    t->DoMatchAnimation();
    scene.Run(60);
    t->Owner()->SetActive(true);
    scene.Run(1);
    EXPECT_FALSE(t->IsFlashing());
    EXPECT_FALSE(t->mask->ActiveSelf());
    EXPECT_FLOAT_EQ(t->MaskAlpha(), 0.0f);
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

TEST(TileTest, WithMotionReducedAJoinDoesNotFlash) {
    BoardScene scene(3, 4);
    Tile* t = scene.PlaceHome(0);
    t->GetEngine().GetTweens().SetReducedMotion(true);
    t->DoMatchAnimation();
    // The check comes before Run, so frame 0 catches a mask put up by the call itself, as happens
    // in an ordinary flash.
    for (int frame = 0; frame < 20; ++frame) {
        EXPECT_FALSE(t->mask->ActiveSelf()) << frame;
        scene.Run(1);
    }
}

}  // namespace
}  // namespace pf
