// The tray as a strip along the bottom of a portrait window: it scrolls sideways, and a tile
// comes out upwards.
#include <gtest/gtest.h>

#include <cmath>

#include "play/main_screen_fixture.h"

namespace pf {
namespace {

using test::MainScreen;

class TrayStrip : public ::testing::Test, protected MainScreen {
protected:
    // The size is set before Open so that the tray is built as a strip from the start. The checks
    // sit in SetUp because ASSERT cannot be used in a constructor, and a failure here skips the
    // test body.
    void SetUp() override {
        engine.SetScreenSize(960, 1080);
        Open(Difficulty::Puzzle35);
        ASSERT_TRUE(Mono()->scrollRect->horizontal);
        ASSERT_FALSE(Mono()->scrollRect->vertical);
    }
    // The strip tile nearest the middle of the strip's view.
    Tile* MiddleStripTile() {
        const float middle = Mono()->scrollRect->ViewRect()->WorldBounds().Center().x;
        // Stays null when the tray is empty. Of two tiles equally far from the middle, the earlier
        // one is kept.
        Tile* best = nullptr;
        for (Tile* t : TrayTiles())
            if (!best ||
                std::abs(t->Owner()->Position().x - middle) < std::abs(best->Owner()->Position().x - middle))
                best = t;
        return best;
    }
    // Out of the strip upwards, then onto the board's middle cell.
    void DropFromTrayUpwards(Tile* tile) {
        Down(Screen(tile->Owner()));
        // The first 50 pixels go straight up because the opening direction decides between lifting
        // and scrolling; heading for the cell at once could begin too far sideways.
        MoveTo(Pointer() + Vec2{0, 50}, 4);
        // Columns and rows count from 0, so in a 7 by 5 puzzle column 3 and row 2 are the middle.
        MoveTo(CellScreen(3, 2), 8);
        Frames(5);
        Up();
        Frames(20);
    }
};

struct StripGesture {
    const char* name;
    Vec2 move;
    bool lifts;
};

class StripGestures : public TrayStrip, public ::testing::WithParamInterface<StripGesture> {};

// The rows fix the boundary between the two gestures: an even diagonal of 40 by 40 lifts the tile,
// while 60 along and 10 up still scrolls.
INSTANTIATE_TEST_SUITE_P(Moves, StripGestures,
                         ::testing::Values(StripGesture{"left", {-60, 0}, false},
                                           StripGesture{"right", {60, 0}, false},
                                           StripGesture{"up", {0, 60}, true},
                                           StripGesture{"up_and_right", {40, 40}, true},
                                           StripGesture{"nearly_sideways", {60, 10}, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_P(StripGestures, AlongTheStripScrollsAcrossItLifts) {
    Tile* tile = MiddleStripTile();
    // Noted before the press, because the placeholder must take over exactly this slot once the
    // tile has left.
    const int index = tile->Owner()->SiblingIndex();
    const float contentX = TrayContent()->Position().x;
    Down(Screen(tile->Owner()));
    MoveTo(Pointer() + GetParam().move, 6);
    Frames(2);
    if (GetParam().lifts) {
        EXPECT_NE(tile->Owner()->Parent(), TrayContent());
        EXPECT_TRUE(Placeholder()->ActiveSelf());
        EXPECT_EQ(Placeholder()->SiblingIndex(), index);
        EXPECT_FALSE(Mono()->scrollRect->horizontal) << "no scrolling while a tile is out";
    } else {
        EXPECT_EQ(tile->Owner()->Parent(), TrayContent());
        EXPECT_NE(TrayContent()->Position().x, contentX) << "the strip scrolled";
    }
    // Whichever gesture it was, letting go must leave the strip able to scroll sideways again and
    // never vertically.
    Up();
    Frames(40);
    EXPECT_TRUE(Mono()->scrollRect->horizontal);
    EXPECT_FALSE(Mono()->scrollRect->vertical);
}

TEST_F(TrayStrip, ATileLandsInTheStripWhereThePlaceholderStandsBetweenItsNeighbours) {
    Tile* tile = TrayTiles()[0];
    DropFromTrayUpwards(tile);
    ASSERT_TRUE(GetBoard()->IsOnBoard(tile));
    // Back into the strip, just left of the middle tile.
    Tile* right = MiddleStripTile();
    Down(Screen(tile->Owner()));
    MoveTo(Screen(right->Owner()) + Vec2{-25, 0}, 12);
    Frames(3);
    ASSERT_TRUE(Placeholder()->ActiveSelf());
    // Read while the placeholder is already among the tiles, so its neighbour's index has moved up
    // by one. If that tile was at 5, the placeholder now has 5 and the tile 6, hence the - 1
    // below.
    const int slot = Placeholder()->SiblingIndex();
    EXPECT_EQ(slot, right->Owner()->SiblingIndex() - 1) << "the placeholder stands left of the tile";
    Up();
    Frames(30);
    EXPECT_EQ(tile->Owner()->Parent(), TrayContent());
    // The tile must inherit the placeholder's index, not be appended to the end or put back in its
    // first slot.
    EXPECT_EQ(tile->Owner()->SiblingIndex(), slot);
    EXPECT_FALSE(GetBoard()->IsOnBoard(tile));
}

}  // namespace
}  // namespace pf
