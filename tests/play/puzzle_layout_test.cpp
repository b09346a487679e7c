// The puzzle screen's layout rule for a finger: the controls never smaller than the least side a
// touch screen asks for, still apart and inside; a mouse, or a screen whose controls are already
// that large, keeps the desktop's layout.
#include <gtest/gtest.h>

#include <string>

#include "play/puzzle_layout.h"

namespace pf {
namespace {

struct TouchCase {
    const char* name;
    Vec2 canvas;
    float least;  // canvas units; 0: a mouse
    int rows;
    int perRow;
    float menuWidth;  // the landscape column's, or the bar's (the canvas's width)
};

class PuzzleLayoutForTouch : public ::testing::TestWithParam<TouchCase> {};

TEST_P(PuzzleLayoutForTouch, KeepsEveryControlAFingertipApartAndInside) {
    const TouchCase& c = GetParam();
    const PuzzleLayout l = PuzzleLayout::For(c.canvas, 7, PuzzleLayout::TraySlot, c.least);
    const float drawn = PuzzleLayout::ItemSize * l.ControlScale();
    EXPECT_GE(drawn, c.least - 0.01f);
    EXPECT_EQ(l.menuRows, c.rows);
    EXPECT_EQ(l.itemsPerRow, c.perRow);
    EXPECT_NEAR(l.menu.width, c.menuWidth, 0.01f);
    if (l.shape == PuzzleLayout::Shape::Landscape) {
        // Down the column, in the column's own units: the step leaves a gap, the item its sides.
        EXPECT_GE(PuzzleLayout::ItemStep - PuzzleLayout::ItemSize * l.itemScale,
                  PuzzleLayout::ItemGap - 0.01f);
        EXPECT_LE(drawn, l.menu.width);
        EXPECT_GE(l.board.x, l.menu.width) << "the board starts right of the column";
    } else {
        // Along a row: apart, and the row's last item inside the bar.
        const float size = PuzzleLayout::ItemSize * l.itemScale;
        const float edge = PuzzleLayout::MenuEdge - PuzzleLayout::ItemSize * 0.5f * (1 - l.itemScale);
        EXPECT_GE(l.itemStep, size + PuzzleLayout::ItemGap - 0.01f);
        EXPECT_GE(edge - size / 2, -0.01f) << "the row's first item inside the bar";
        EXPECT_LE(edge + static_cast<float>(c.perRow - 1) * l.itemStep + size / 2, c.canvas.x + 0.01f);
        EXPECT_GE(l.menu.height, static_cast<float>(l.menuRows) * size) << "the rows fit the bar";
    }
    EXPECT_GT(l.board.width, 0);
    EXPECT_GT(l.board.height, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PuzzleLayoutForTouch,
    ::testing::Values(TouchCase{"desktopMouse", {1920, 1080}, 0, 1, 7, 100},
                      // 844 × 390 points: the canvas on the touch floor, 100 units a fingertip.
                      TouchCase{"landscapePhoneWidensTheColumn", {1918, 886}, 100, 1, 7, 120},
                      // 1180 × 820 points: 88 units are 67 points already.
                      TouchCase{"landscapeTabletKeepsTheDesktopColumn", {1553, 1080}, 58, 1, 7, 100},
                      // 390 × 844 points: seven in a row would be 55 units, one short of a fingertip.
                      TouchCase{"portraitPhoneTakesASecondRow", {500, 1080}, 56.4f, 2, 6, 500},
                      TouchCase{"portraitMouseKeepsOneRow", {500, 1080}, 0, 1, 7, 500},
                      TouchCase{"narrowPortraitGrowsTheRow", {880, 1900}, 100, 1, 7, 880}),
    [](const auto& c) { return std::string(c.param.name); });

// A touch screen whose controls are already large enough lays the screen out as a mouse does.
TEST(PuzzleLayoutForTouch, ALeastSideUnderTheDesignChangesNothing) {
    for (const Vec2 canvas : {Vec2{1553, 1080}, Vec2{1920, 1080}, Vec2{880, 1269}, Vec2{2560, 1080}}) {
        const PuzzleLayout mouse = PuzzleLayout::For(canvas);
        const PuzzleLayout touch = PuzzleLayout::For(canvas, 7, PuzzleLayout::TraySlot, 40);
        EXPECT_EQ(touch.menu.width, mouse.menu.width) << canvas.x << "x" << canvas.y;
        EXPECT_EQ(touch.menu.height, mouse.menu.height);
        EXPECT_EQ(touch.board.width, mouse.board.width);
        EXPECT_EQ(touch.itemScale, mouse.itemScale);
        EXPECT_EQ(touch.menuRows, mouse.menuRows);
        EXPECT_EQ(touch.traySlot, mouse.traySlot);
    }
}

}  // namespace
}  // namespace pf
