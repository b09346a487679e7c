// A hint scrolls the tray to its tile: the tile whole in view and the tray within its ends, so
// that it rests at once instead of springing back (a tray that kept moving after a hint left a
// window's test status unsettled).
#include <gtest/gtest.h>

#include "platform/input_event.h"
#include "play/hint_guide.h"
#include "play/main_screen_fixture.h"
#include "play/tray_focus.h"

namespace pf {
namespace {

using test::MainScreen;

struct HintCase {
    const char* name;
    int width, height;  // a landscape window has the tray as a column, a portrait one as a strip
    Difficulty difficulty;
    int leftInTray;  // tiles dropped home first until this many are left
    friend void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }
};

class HintTray : public ::testing::TestWithParam<HintCase>, protected MainScreen {
protected:
    void Press(Key key) {
        InputEvent e{InputEvent::Kind::Key, {}};
        e.key = key;
        engine.GetInput().Inject(e);
        Frames(2);
    }
    // The tile's slot in the tray (its rectangle at the tray's scale, not the tile's own smaller
    // one) against the view, along the tray, in world units.
    bool WholeInView(const Tile& tile) const {
        const Rect view = Mono()->scrollRect->ViewRect()->WorldBounds();
        const auto* rt = tile.Owner()->GetComponent<RectTransform>();
        const Vec3 scale = tile.Owner()->Parent()->LossyScale();
        const Rect r =
            Rect::FromCenter(rt->WorldBounds().Center(), {rt->Size().x * scale.x, rt->Size().y * scale.y});
        const float slack = 0.01f;
        return Mono()->scrollRect->vertical
                   ? r.y >= view.y - slack && r.y + r.height <= view.y + view.height + slack
                   : r.x >= view.x - slack && r.x + r.width <= view.x + view.width + slack;
    }
    void DropHomeUntil(int left) {
        while (static_cast<int>(TrayTiles().size()) > left) {
            Tile* t = TrayTiles().back();
            ASSERT_TRUE(Mono()->scrollRect);
            // The last tile sits at the far end of the tray: bring it into view first.
            Mono()->scrollRect->SetNormalizedPosition(Mono()->scrollRect->vertical ? Vec2{0, 0} : Vec2{1, 0});
            Frames(2);
            const Vec2 home = t->finalPosition;
            const std::size_t before = TrayTiles().size();
            // Out of the tray across its scrolling (sideways from a column, up from a strip).
            Down(Screen(t->Owner()));
            MoveTo(Pointer() + (Mono()->scrollRect->vertical ? Vec2{-40, 0} : Vec2{0, 50}), 4);
            MoveTo(CellScreen(static_cast<int>(home.x), static_cast<int>(home.y)), 8);
            Frames(20);
            Up();
            Frames(20);
            ASSERT_LT(TrayTiles().size(), before) << "tile " << t->tileIndex << " stayed in the tray";
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Trays, HintTray,
                         ::testing::Values(HintCase{"ColumnFull", 1920, 1080, Difficulty::Puzzle35, 35},
                                           HintCase{"ColumnLastTile", 1920, 1080, Difficulty::Puzzle12, 1},
                                           HintCase{"ColumnFewTiles", 1920, 1080, Difficulty::Puzzle12, 3},
                                           HintCase{"StripFull", 960, 1080, Difficulty::Puzzle35, 35},
                                           HintCase{"StripLastTile", 960, 1080, Difficulty::Puzzle12, 1}),
                         [](const auto& c) { return std::string(c.param.name); });

// Press after press, each hint picks the next tile, wherever it lies in the tray.
TEST_P(HintTray, EachHintShowsItsTileWithTheTrayWithinItsEndsAndAtRest) {
    const HintCase& c = GetParam();
    engine.SetScreenSize(c.width, c.height);
    Open(c.difficulty);
    DropHomeUntil(c.leftInTray);
    Seconds(1);
    ScrollRect* tray = Mono()->scrollRect.Get();
    ASSERT_TRUE(tray);
    const int presses = c.leftInTray == 1 ? 1 : 12;
    for (int press = 0; press < presses; ++press) {
        Click(FindButton("hint"));
        ASSERT_TRUE(HintGuide::instance);
        const std::optional<int> shown = HintGuide::instance->Showing();
        ASSERT_TRUE(shown);
        Tile* tile = FindTile(*shown);
        ASSERT_TRUE(tile);
        ASSERT_EQ(tile->Owner()->Parent(), TrayContent()) << "tile " << *shown;
        EXPECT_TRUE(WholeInView(*tile)) << "press " << press << ": tile " << *shown;
        const Vec2 offset = tray->CalculateOffset();
        EXPECT_NEAR(offset.x, 0, 0.01f) << "press " << press << ": past an end";
        EXPECT_NEAR(offset.y, 0, 0.01f) << "press " << press << ": past an end";
        const Vec2 at = tray->content->AnchoredPosition();
        Frames(20);
        const Vec2 after = tray->content->AnchoredPosition();
        EXPECT_TRUE(after == at) << "press " << press << ": the tray moved on from " << at.x << ", " << at.y
                                 << " to " << after.x << ", " << after.y;
    }
}

// The key H as the first key of a puzzle: the tray takes the focus on the hinted tile, instead
// of scrolling back to its first one, and Enter lifts that tile.
class HintKey : public HintTray {};

INSTANTIATE_TEST_SUITE_P(FullTrays, HintKey,
                         ::testing::Values(HintCase{"Column", 1920, 1080, Difficulty::Puzzle35, 35},
                                           HintCase{"Strip", 960, 1080, Difficulty::Puzzle35, 35}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_P(HintKey, TheFirstKeyHintKeepsItsTileInViewAndFocused) {
    const HintCase& c = GetParam();
    engine.SetScreenSize(c.width, c.height);
    Open(c.difficulty);
    DropHomeUntil(c.leftInTray);
    Seconds(1);
    Press(Key::H);
    Frames(2);
    ASSERT_TRUE(HintGuide::instance);
    const std::optional<int> shown = HintGuide::instance->Showing();
    ASSERT_TRUE(shown);
    Tile* tile = FindTile(*shown);
    ASSERT_TRUE(tile);
    EXPECT_TRUE(WholeInView(*tile)) << "tile " << *shown;
    auto* focus = Mono()->scrollRect->Owner()->GetComponent<TrayFocus>();
    ASSERT_TRUE(focus);
    ASSERT_TRUE(focus->Focused());
    EXPECT_EQ(focus->Focused()->tileIndex, *shown);
}

// On a board zoomed in, the hinted tile's home cell may lie outside the board's frame: the board
// pans so that its outline shows whole, whichever corner it is in.
TEST_P(HintKey, AZoomedBoardPansToShowTheHintedCell) {
    const HintCase& c = GetParam();
    engine.SetScreenSize(c.width, c.height);
    Open(c.difficulty);
    Seconds(1);
    Board* board = GetBoard();
    ASSERT_TRUE(board);
    for (int press = 0; press < 8; ++press) {
        Press(Key::Plus);
        Press(Key::Plus);
        Frames(30);
        ASSERT_TRUE(Zoom()->zoom > 1);
        Click(FindButton("hint"));
        ASSERT_TRUE(HintGuide::instance && HintGuide::instance->Showing());
        GameObject* outline = nullptr;
        for (GameObject* child : Mono()->tileRegion->Children())
            if (child->Name() == "Hint Outline" && !child->IsDestroyed()) outline = child;
        ASSERT_TRUE(outline);
        const Rect cell = outline->GetComponent<RectTransform>()->WorldBounds();
        const Vec3 corner = board->bottomLeftCorner;
        // The outline may reach past the frame by a sliver of its stroke where the board's pan stops.
        const float slack = cell.width * 0.02f;
        EXPECT_TRUE(cell.x >= corner.x - slack && cell.y >= corner.y - slack &&
                    cell.x + cell.width <= corner.x + board->worldWidth + slack &&
                    cell.y + cell.height <= corner.y + board->worldHeight + slack)
            << "press " << press << ": the cell of tile " << *HintGuide::instance->Showing()
            << " lies outside the board's frame"
            << " zoom " << Zoom()->zoom << " cell " << cell.x << "," << cell.y << " " << cell.width << "x"
            << cell.height << " board " << corner.x << "," << corner.y << " " << board->worldWidth << "x"
            << board->worldHeight;
        Press(Key::Minus);
        Press(Key::Minus);
        Frames(30);
    }
}

}  // namespace
}  // namespace pf
