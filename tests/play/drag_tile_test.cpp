/*
 * Plays pointer gestures on the puzzle screen and checks how a single tile travels between tray
 * and board. The tile's parent is the main evidence: TrayContent while it rests in the tray,
 * scrollDragRegion while held over the tray, dragRegion while held over the board, tileRegion once
 * it lies there. A test presses, moves over some frames, releases and then runs more frames,
 * because a released tile slides to its place and Tile::IsMoving stays true meanwhile. The
 * placeholder, the effect counts and the saved progress back up what the parent shows.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "board/level_data.h"
#include "board/tile_image.h"
#include "play/main_screen_fixture.h"
#include "state/const.h"

namespace pf {
namespace {

using test::MainScreen;

class DragTile : public ::testing::Test, protected MainScreen {};

struct Gesture {
    const char* name;
    float degrees;  // from straight up, clockwise
    // Expected outcome: true when the move takes the tile out of the tray, false when it scrolls
    // the tray instead.
    bool lifts;
};

class TrayGesture : public DragTile, public ::testing::WithParamInterface<Gesture> {};

// Rows on both sides of each boundary of the 20° scroll angle (written out, so that a changed
// angle fails), a little away from it so that whole pixels of movement cannot cross it.
INSTANTIATE_TEST_SUITE_P(Angles, TrayGesture,
                         ::testing::Values(Gesture{"up", 0, false}, Gesture{"down", 180, false},
                                           Gesture{"nearly_up", 15, false},
                                           Gesture{"nearly_down", 200, false}, Gesture{"diagonal", 45, true},
                                           Gesture{"sideways", 270, true},
                                           Gesture{"inside_up_boundary", 20 - 3, false},
                                           Gesture{"outside_up_boundary", 20 + 3, true},
                                           Gesture{"outside_down_boundary", 180 - 20 - 3, true},
                                           Gesture{"inside_down_boundary", 180 - 20 + 3, false}),
                         [](const auto& c) { return std::string(c.param.name); });

// Each row moves 60 px in its direction over 6 frames. Degrees run clockwise from up, so x takes
// the sine and y the cosine: 270 gives (-60, 0), straight left, and 23 gives about (23, 55), still
// mostly upward but already a lift.
TEST_P(TrayGesture, AMainlyVerticalMoveScrollsTheTrayAndASidewaysOneLiftsTheTile) {
    Open(Difficulty::Puzzle35);
    Tile* tile = MiddleTrayTile();
    GameObject* content = TrayContent();
    // Read before the press: once the tile is lifted, the placeholder holds this index and the
    // tile has another parent.
    const int index = tile->Owner()->SiblingIndex();
    const float contentY = content->Position().y;
    const float rad = GetParam().degrees * 3.14159265f / 180.0f;
    Down(Screen(tile->Owner()));
    MoveTo(Pointer() + Vec2{std::sin(rad), std::cos(rad)} * 60.0f, 6);
    Frames(2);

    if (GetParam().lifts) {
        EXPECT_EQ(tile->Owner()->Parent(), Mono()->scrollDragRegion.Get());
        // Fatal, because the sibling index below says something about the gap only while the
        // placeholder is shown.
        ASSERT_TRUE(Placeholder()->ActiveSelf());
        EXPECT_EQ(Placeholder()->SiblingIndex(), index) << "the gap stays where the tile was";
        EXPECT_EQ(CountEffect("piece_out"), 1);
        EXPECT_FALSE(Mono()->scrollRect->vertical) << "no scrolling while a tile is out";
    } else {
        EXPECT_EQ(tile->Owner()->Parent(), content);
        EXPECT_FALSE(Placeholder()->ActiveSelf());
        EXPECT_EQ(CountEffect("piece_out"), 0);
        EXPECT_NE(content->Position().y, contentY) << "the tray scrolled";
    }
    // After either outcome the tray must scroll again. A lifted tile let go this close to the tray
    // returns to it, so the board stays empty.
    Up();
    Frames(30);
    EXPECT_TRUE(Mono()->scrollRect->vertical);
    EXPECT_TRUE(GetBoard()->boardTiles.empty());
}

// A fast hand leaves the tile in the very first frame of the move: the gesture is still read from
// the movement since the press.
struct Flick {
    const char* name;
    Vec2 perFrame;  // screen pixels a frame
    int frames;
    // Same meaning as in Gesture: whether the move takes the tile out of the tray.
    bool lifts;
};

class TrayFlick : public DragTile, public ::testing::WithParamInterface<Flick> {};

// The total path is perFrame times frames: 135 px, 90 px, about 85 px and 120 px. The second row
// gets a single frame, so the decision has to come from that one movement.
INSTANTIATE_TEST_SUITE_P(Speeds, TrayFlick,
                         ::testing::Values(Flick{"sideways_45_px_a_frame", {-45, 0}, 3, true},
                                           Flick{"sideways_90_px_in_one_frame", {-90, 0}, 1, true},
                                           Flick{"diagonal_60_px_a_frame", {-42, 42}, 2, true},
                                           Flick{"up_60_px_a_frame", {0, 60}, 2, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_P(TrayFlick, AFastMoveIsDecidedLikeASlowOne) {
    Open(Difficulty::Puzzle35);
    Tile* tile = MiddleTrayTile();
    Down(Screen(tile->Owner()));
    const Vec2 start = Pointer();
    // The end point is computed from the press point, and the frame count spreads the way there,
    // which gives the speed named in the row.
    MoveTo(start + GetParam().perFrame * static_cast<float>(GetParam().frames), GetParam().frames);
    Frames(1);
    if (GetParam().lifts) {
        EXPECT_NE(tile->Owner()->Parent(), TrayContent()) << "lifted and following the pointer";
        EXPECT_EQ(CountEffect("piece_out"), 1);
        // Carrying the tile on to cell (2, 2) shows that the lift left a working drag behind, not
        // just a changed parent.
        MoveTo(CellScreen(2, 2), 6);
        Frames(2);
        Up();
        Frames(30);
        EXPECT_TRUE(GetBoard()->IsOnBoard(tile)) << "the flicked tile lands on the board";
    } else {
        EXPECT_EQ(tile->Owner()->Parent(), TrayContent());
        EXPECT_EQ(CountEffect("piece_out"), 0);
        Up();
        Frames(30);
        EXPECT_TRUE(GetBoard()->boardTiles.empty());
    }
}

// The saved progress is searched twice for the tile's index: finding it after the drop is what
// gives its absence at the end a meaning.
TEST_F(DragTile, ATileDroppedOverTheTraySlidesIntoThePlaceholderAndTheBoardForgetsIt) {
    Open(Difficulty::Puzzle35);
    Tile* tile = TrayTiles()[0];
    DropFromTray(tile, 3, 2);
    ASSERT_TRUE(GetBoard()->IsOnBoard(tile));
    ASSERT_NE(Prefs::GetCurrentProgress().find("\"tileIndex\":" + std::to_string(tile->tileIndex)),
              std::string::npos);

    // From the board over the middle of the tray, between two shown tiles.
    Tile* below = MiddleTrayTile();
    // Screen y grows upward, so this point lies 20 px above the middle of the tile below, in its
    // upper part, and the gap opens before that tile rather than after it.
    const Vec2 target = Screen(below->Owner()) + Vec2{0, 20};
    Down(Screen(tile->Owner()));
    MoveTo(target, 12);
    Frames(3);
    ASSERT_TRUE(Placeholder()->ActiveSelf());
    // Kept for the check after the slide: the tile must end at exactly the index the placeholder
    // had at release.
    const int slot = Placeholder()->SiblingIndex();
    EXPECT_EQ(slot, below->Owner()->SiblingIndex() - 1)
        << "the placeholder stands above the tile below the pointer";
    EXPECT_EQ(tile->Owner()->LocalScale().x, GameState::Current().tileScaleInScrollView);
    Up();
    // The slide is sampled twice: 3 frames after the release it must still run, 10 frames later it
    // must be over. A much shorter or longer slide fails one of the two.
    Frames(3);
    EXPECT_TRUE(Tile::IsMoving()) << "sliding";
    Frames(10);
    EXPECT_FALSE(Tile::IsMoving());
    EXPECT_EQ(tile->Owner()->Parent(), TrayContent());
    EXPECT_EQ(tile->Owner()->SiblingIndex(), slot);
    EXPECT_FALSE(Placeholder()->ActiveSelf());
    // The hidden placeholder waits as the last child, so that it does not shift the sibling
    // indices of the tiles in front of it.
    EXPECT_EQ(Placeholder()->SiblingIndex(), TrayContent()->ChildCount() - 1);
    EXPECT_FALSE(GetBoard()->IsOnBoard(tile));
    EXPECT_EQ(CountEffect("piece_in"), 1);
    // Saved at once: a reopened puzzle must not show it on the board.
    EXPECT_EQ(Prefs::GetCurrentProgress().find("\"tileIndex\":" + std::to_string(tile->tileIndex)),
              std::string::npos);
}

TEST_F(DragTile, ADraggedTileTakesTheTrayOrTheZoomedBoardScaleAndShadow) {
    Open(Difficulty::Puzzle70);
    Click(FindButton("zoom"));
    Frames(5);
    ASSERT_FLOAT_EQ(Zoom()->zoom, 1.5f);
    Tile* tile = MiddleTrayTile();
    GameObject* shadow = tile->shadowTr.Get();
    auto shadowAt = [&] { return shadow->GetComponent<RectTransform>()->AnchoredPosition(); };

    // The sideways 30 px lift the tile. The 5 px upward that follow keep it over the tray, where
    // it must have the tray's scale and shadow offset.
    Down(Screen(tile->Owner()));
    MoveTo(Pointer() + Vec2{-30, 0}, 3);
    MoveTo(Pointer() + Vec2{0, 5}, 2);
    EXPECT_FLOAT_EQ(tile->Owner()->LocalScale().x, 0.33f);
    EXPECT_EQ(shadowAt(), (Vec2{9, -9}));

    MoveTo(CellScreen(4, 3), 8);
    // Tiles lying on the board have local scale 1 and grow with the zoomed tileRegion. The drag
    // layer does not grow with the zoom, so here the tile itself carries the factor 1.5.
    EXPECT_EQ(tile->Owner()->Parent(), Mono()->dragRegion.Get());
    EXPECT_FLOAT_EQ(tile->Owner()->LocalScale().x, 1.5f) << "the zoom factor, in the board drag layer";
    EXPECT_EQ(shadowAt(), (Vec2{5, -5}));
    EXPECT_FALSE(Placeholder()->ActiveSelf()) << "over the board the placeholder hides";

    // Going back over the tray must undo all three changes, so layer, scale and shadow depend on
    // where the tile is now and not on where the drag began.
    MoveTo(Screen(MiddleTrayTile()->Owner()), 8);
    EXPECT_EQ(tile->Owner()->Parent(), Mono()->scrollDragRegion.Get());
    EXPECT_FLOAT_EQ(tile->Owner()->LocalScale().x, 0.33f);
    EXPECT_EQ(shadowAt(), (Vec2{9, -9}));
    Up();
    Frames(20);
}

TEST_F(DragTile, APressWhileATileIsStillMovingIsIgnored) {
    Open(Difficulty::Puzzle35);
    Tile* first = TrayTiles()[0];
    Down(Screen(first->Owner()));
    MoveTo(Pointer() + Vec2{-40, 0}, 4);
    MoveTo(CellScreen(2, 2), 6);
    Up();  // the snap runs 0.12 s
    // No frames may run between the release and the second press, or the snap could finish and the
    // press would be a normal one. Tile::IsMoving is static: one moving tile blocks presses on the
    // others too.
    ASSERT_TRUE(Tile::IsMoving());
    Tile* second = MiddleTrayTile();
    Down(Screen(second->Owner()));
    auto* handler = second->Owner()->GetComponent<DragHandler>();
    EXPECT_FALSE(handler->IsHolding());
    // A sideways move of this size would lift a tile whose press had been accepted. The single
    // piece_out counted below belongs to the first tile.
    MoveTo(Pointer() + Vec2{-60, 0}, 6);
    EXPECT_EQ(second->Owner()->Parent(), TrayContent()) << "never lifted";
    EXPECT_EQ(CountEffect("piece_out"), 1);
    Up();
    Frames(20);
}

// A quick tap in rotation mode on a tile just lifted out of the tray: it goes back to its place.
TEST_F(DragTile, AQuickTapOnALiftedTrayTileSendsItBackToItsPlace) {
    // Rotation is on, so the same tap on a board tile would add a quarter turn. Index and turns
    // are noted before the press to show that neither changes.
    Open(Difficulty::Puzzle35, true);
    Tile* tile = MiddleTrayTile();
    const int index = tile->Owner()->SiblingIndex();
    const int turns = tile->QuarterTurns();
    Down(Screen(tile->Owner()));
    MoveTo(Pointer() + Vec2{-15, 0}, 3);  // lifted, but well inside the tap limits
    ASSERT_EQ(tile->Owner()->Parent(), Mono()->scrollDragRegion.Get());
    Up();
    Frames(20);
    EXPECT_EQ(tile->Owner()->Parent(), TrayContent());
    EXPECT_EQ(tile->Owner()->SiblingIndex(), index);
    EXPECT_FALSE(GetBoard()->IsOnBoard(tile));
    EXPECT_EQ(tile->QuarterTurns(), turns) << "a tray tile is never turned";
    EXPECT_FALSE(Placeholder()->ActiveSelf());
    EXPECT_TRUE(GetBoard()->boardTiles.empty());
}

TEST_F(DragTile, APressAfterATrayScrollStartsFromZeroAndLiftsTheTile) {
    Open(Difficulty::Puzzle35);
    Tile* tile = MiddleTrayTile();
    auto* handler = tile->Owner()->GetComponent<DragHandler>();
    Down(Screen(tile->Owner()));
    Frames(12);                          // a while held before moving
    MoveTo(Pointer() + Vec2{0, 40}, 4);  // straight up: a scroll
    Up();
    // Lets the tray come to rest, so that the next press is aimed at where the tile now stands.
    Frames(90);
    ASSERT_EQ(tile->Owner()->Parent(), TrayContent());

    Down(Screen(tile->Owner()));
    // The long hold of the first press must not count towards this one: carried-over time would
    // make a quick gesture look like a long hold.
    EXPECT_EQ(handler->HoldTime(), 0.0f);
    MoveTo(Pointer() + Vec2{-50, 0}, 5);
    EXPECT_EQ(tile->Owner()->Parent(), Mono()->scrollDragRegion.Get()) << "lifted like any other press";
    Up();
    Frames(20);
}

TEST_F(DragTile, AQuickTapThatTurnsABoardTileLeavesItInItsCellEvenWhenThePointerWandered) {
    Open(Difficulty::Puzzle35, true);
    Tile* tile = TrayTiles()[0];
    DropFromTray(tile, 3, 2);
    ASSERT_TRUE(GetBoard()->IsOnBoard(tile));
    const Vec2 cell = tile->position;
    const int turns = tile->QuarterTurns();
    // Pressed 3 px off the middle and then moved by (12, 9), which is 15 px in all: still a tap,
    // yet enough to show if the tile kept any of the movement.
    Down(Screen(tile->Owner()) + Vec2{3, 0});
    MoveTo(Pointer() + Vec2{12, 9}, 3);
    Up();
    Frames(30);
    // Turns wrap around: a tile that starts with 3 quarter turns ends with 0.
    EXPECT_EQ(tile->QuarterTurns(), (turns + 1) % 4);
    EXPECT_EQ(tile->Owner()->Parent(), Mono()->tileRegion.Get());
    EXPECT_EQ(tile->position, cell);
    const Vec2 home = GetBoard()->GetLocalPosition(*tile);
    // Compared exactly, not nearly: the tile must sit on its cell's position with no rest of the
    // pointer's path.
    EXPECT_EQ(tile->Owner()->LocalPosition().xy(), home);
    EXPECT_FLOAT_EQ(tile->Owner()->LocalScale().x, 1.0f);
}

// The counterpart with rotation off: the same kind of tap leaves the turns at 0 and the tile
// returns to cell (3, 2).
TEST_F(DragTile, WithoutRotationAQuickTapOnABoardTileSnapsItBack) {
    Open(Difficulty::Puzzle35, false);
    Tile* tile = TrayTiles()[0];
    DropFromTray(tile, 3, 2);
    Down(Screen(tile->Owner()));
    MoveTo(Pointer() + Vec2{10, 0}, 2);
    Up();
    Frames(20);
    EXPECT_EQ(tile->QuarterTurns(), 0);
    EXPECT_EQ(tile->position, (Vec2{3, 2}));
    EXPECT_EQ(tile->Owner()->LocalPosition().xy(), GetBoard()->GetLocalPosition(*tile));
}

// A tile restored from saved progress plays like one dropped in this session: it is dragged in
// the board drag layer at the zoom's scale and can go back into the tray.
TEST_F(DragTile, ARestoredTileIsDraggedAtTheZoomScaleAndGoesBackIntoTheTray) {
    Select(Difficulty::Puzzle35, false);
    LevelData stored;
    // Tile 0 in column 3, row 2. Status and progress are written after Select and before
    // OpenSelected, which builds the board from them.
    stored.tiles.push_back({0, 3, 2});
    Prefs::SetCurrentStatus(Const::STATUS_INPROGRESS);
    Prefs::SetCurrentProgress(stored.ToJson());
    OpenSelected();
    Tile* tile = FindTile(0);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(GetBoard()->IsOnBoard(tile));
    Click(FindButton("zoom"));
    Frames(5);
    ASSERT_FLOAT_EQ(Zoom()->zoom, 1.5f);

    Down(Screen(tile->Owner()));
    MoveTo(Pointer() + Vec2{30, 20}, 4);
    EXPECT_EQ(tile->Owner()->Parent(), Mono()->dragRegion.Get());
    // Compares world scales, because the two parents differ: the tile's own 1.5 in the drag layer
    // must equal the zoom that tileRegion applies to its tiles.
    EXPECT_NEAR(tile->Owner()->LossyScale().x, Mono()->tileRegion->LossyScale().x, 1e-4f)
        << "drawn at the size of the zoomed board's tiles";

    MoveTo(Screen(MiddleTrayTile()->Owner()), 8);
    Frames(2);
    Up();
    Frames(30);
    EXPECT_EQ(tile->Owner()->Parent(), TrayContent());
    EXPECT_FALSE(GetBoard()->IsOnBoard(tile));
}

TEST_F(DragTile, ABoardTileIsHitByItsShapeATrayTileByItsWholeSlot) {
    Open(Difficulty::Puzzle35);
    // An inner tile in view: blanks or tabs on all four sides, so its rectangle's corners are empty.
    const Rect view = Mono()->scrollRect->ViewRect()->WorldBounds();
    Tile* inner = nullptr;
    for (Tile* t : TrayTiles()) {
        const float y = t->Owner()->Position().y;
        if (!t->IsEdgeTile() && y > view.y + 60 && y < view.y + view.height - 60) {
            inner = t;
            break;
        }
    }
    ASSERT_NE(inner, nullptr);
    GameObject* art = inner->Owner()->FindChild("Image")->FindChild("Picture");
    auto* image = art->GetComponent<TileImage>();
    ASSERT_NE(image, nullptr);
    const Rect r = art->GetComponent<RectTransform>()->LocalRect();
    // Maps a point of the picture's own rectangle to the world, so the same spot can be tested in
    // the tray and on the board although the tile's scale and parent change.
    auto at = [&](float x, float y) { return art->TransformPoint({x, y, 0}); };
    // This point, 3 units in from a corner, is a hit here and a miss once the tile is on the
    // board: the hit rule changes, not the point.
    EXPECT_TRUE(image->HitTest(at(r.x + 3, r.y + 3))) << "in the tray";
    DropFromTray(inner, static_cast<int>(inner->finalPosition.x), static_cast<int>(inner->finalPosition.y));
    ASSERT_TRUE(GetBoard()->IsOnBoard(inner));
    EXPECT_TRUE(image->HitTest(at(r.Center().x, r.Center().y)));
    EXPECT_FALSE(image->HitTest(at(r.x + 3, r.y + 3))) << "the corner beside the tabs";
    EXPECT_FALSE(image->HitTest(at(r.x + r.width - 3, r.y + r.height - 3)));

    // Once drawn, the tile pictures' memory copy is gone; presses still follow the shape.
    const auto dir =
        std::filesystem::temp_directory_path() / ("pf_drawn_" + std::to_string(::getpid()) + ".png");
    // Taking a screenshot forces the tile to be drawn, which drops the pixel copy. The process id
    // in the file name keeps test runs at the same time apart.
    ASSERT_TRUE(engine.Screenshot(dir.string()));
    std::filesystem::remove(dir);
    EXPECT_TRUE(image->GetSprite()->texture->Pixels().Empty());
    EXPECT_TRUE(image->HitTest(at(r.Center().x, r.Center().y)));
    EXPECT_FALSE(image->HitTest(at(r.x + 3, r.y + 3)));
}

}  // namespace
}  // namespace pf
