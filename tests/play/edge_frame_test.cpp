// The light frame along the picture's outer edge: each edge tile's bar lies on its flat side and
// ends where that side does, in the tray and on the board, turned or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "play/main_screen_fixture.h"
#include "state/const.h"

namespace pf {
namespace {

using test::MainScreen;

class EdgeFrame : public ::testing::Test, protected MainScreen {
protected:
    // An object's rectangle in screen pixels (axis-aligned: tiles turn by quarter turns).
    Rect ScreenBox(const GameObject* object) {
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (const Vec3& w : object->GetComponent<RectTransform>()->GetWorldCorners()) {
            const Vec2 s = Screen(w);
            lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
            hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
        }
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    // Every shown bar of the tile: its outer line on the picture's edge, its length the cell's.
    void CheckBars(Tile* tile, const std::string& where) {
        GameObject* border = tile->border.Get();
        ASSERT_NE(border, nullptr);
        GameObject* pictureObject = tile->Owner()->FindChild("Image")->FindChild("Picture");
        const Rect pic = ScreenBox(pictureObject);
        const Rect shape = GetBoard()->tileRects[static_cast<std::size_t>(tile->tileIndex)];
        const float turnedQuarter = static_cast<float>(tile->QuarterTurns() % 2);
        // Screen pixels per picture pixel.
        const float scale = (turnedQuarter == 0 ? pic.width : pic.height) / shape.width;
        const Vec2 cell{static_cast<float>(Const::ImageSize.x) / static_cast<float>(Board::Col()),
                        static_cast<float>(Const::ImageSize.y) / static_cast<float>(Board::Row())};
        int shown = 0;
        for (const char* name : {"Left", "Right", "Top", "Bottom"}) {
            GameObject* bar = border->FindChild(name);
            if (!bar || !bar->ActiveInHierarchy()) continue;
            ++shown;
            SCOPED_TRACE(where + " tile " + std::to_string(tile->tileIndex) + " turns " +
                         std::to_string(tile->QuarterTurns()) + " bar " + name);
            const Rect b = ScreenBox(bar);
            const bool upright = b.height > b.width;  // runs up the screen
            // The picture's side nearest the bar.
            const float dLeft = std::abs(b.x - pic.x), dRight = std::abs(b.x + b.width - (pic.x + pic.width));
            const float dBottom = std::abs(b.y - pic.y),
                        dTop = std::abs(b.y + b.height - (pic.y + pic.height));
            const float off = upright ? std::min(dLeft, dRight) : std::min(dBottom, dTop);
            EXPECT_LT(off, 0.5f) << "the bar stands off the flat edge by " << off << " px";
            // Which picture side the bar runs along, turned as the tile is.
            const bool alongPictureX = (std::string(name) == "Top" || std::string(name) == "Bottom");
            const float side = (alongPictureX ? cell.x : cell.y) * scale;
            EXPECT_NEAR(upright ? b.height : b.width, side, 1.5f) << "the bar runs past the flat side's ends";
        }
        EXPECT_GT(shown, 0) << where << " tile " << tile->tileIndex << " is an edge tile";
    }
};

TEST_F(EdgeFrame, BarsLieOnTheFlatSideAndEndWithItInTheTrayAndOnTheBoard) {
    Open(Difficulty::Puzzle35, true);
    int checked = 0;
    for (Tile* t : TrayTiles())
        if (t->IsEdgeTile()) {
            CheckBars(t, "tray");
            ++checked;
        }
    EXPECT_GT(checked, 5);
    // Two corners and a side tile onto the board, each at its home.
    const std::vector<int> onBoard{0, 3, 6};
    for (int index : onBoard) {
        Tile* tile = FindTile(index);
        DropFromTray(tile, static_cast<int>(tile->finalPosition.x), static_cast<int>(tile->finalPosition.y));
    }
    for (int index : onBoard) CheckBars(FindTile(index), "board");
    // Held up: the raised look grows the tile, its frame with it.
    Tile* held = FindTile(3);
    Down(Screen(held->Owner()));
    MoveTo(Pointer() + Vec2{40, -60}, 6);
    Frames(10);
    CheckBars(held, "held");
    Up();
}

}  // namespace
}  // namespace pf
