#include <gtest/gtest.h>

#include "board/level_data.h"
#include "platform/ui/canvas_group.h"
#include "play/main_screen_fixture.h"
#include "state/const.h"

namespace pf {
namespace {

using test::MainScreen;

// Opens 35 tiles (5 × 7) with one stored piece lying in its home cells.
class DragPiece : public ::testing::Test, protected MainScreen {
protected:
    Piece* OpenWithPiece(std::vector<int> members, bool fixed) {
        Select(Difficulty::Puzzle35, false);
        LevelData data;
        PieceData piece;
        piece.isFixed = fixed;
        for (int i : members)
            piece.tiles.push_back({i, static_cast<float>(i % 7), static_cast<float>(4 - i / 7)});
        data.pieces.push_back(piece);
        Prefs::SetCurrentStatus(Const::STATUS_INPROGRESS);
        Prefs::SetCurrentProgress(data.ToJson());
        OpenSelected();
        return GetBoard()->pieces.empty() ? nullptr : GetBoard()->pieces[0].Get();
    }
    // One cell step of the tile layer in screen pixels at the current zoom.
    Vec2 CellStep(Vec2 cells) {
        const Vec3 v = Mono()->tileRegion->TransformVector(
            {cells.x * Board::TileSize(), cells.y * Board::TileSize(), 0});
        return v.xy() * engine.MainCamera().Scale();
    }
    void Drag(Tile* member, Vec2 cells) {
        Down(Screen(member->Owner()));
        MoveTo(Pointer() + CellStep(cells), 10);
        Frames(5);
        Up();
        Frames(20);
    }
};

struct Snap {
    const char* name;
    Vec2 cells;      // pointer movement in cell steps
    Vec2 firstCell;  // where the first member (tile 16, home (2, 2)) lands
};

class PieceSnap : public DragPiece, public ::testing::WithParamInterface<Snap> {};

INSTANTIATE_TEST_SUITE_P(
    Moves, PieceSnap,
    ::testing::Values(Snap{"one_right", {1, 0}, {3, 2}}, Snap{"a_third_of_a_cell", {0.3f, 0.2f}, {2, 2}},
                      Snap{"far_left", {-10, 0}, {-2, 2}}, Snap{"far_right", {10, 0}, {6, 2}},
                      Snap{"far_up", {0, 10}, {2, 4}}, Snap{"far_down", {-1, -10}, {1, 0}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_P(PieceSnap, APieceLandsWholeCellsAwayAndNeverLeavesTheBoardEntirely) {
    Piece* piece = OpenWithPiece({16, 17, 18}, false);  // columns 2 … 4 of row 2
    ASSERT_NE(piece, nullptr);
    const Vec3 start = piece->Owner()->LocalPosition();
    Drag(piece->tiles[1].Get(), GetParam().cells);
    ASSERT_FALSE(Piece::IsMoving());
    const Vec2 first = GetParam().firstCell;
    EXPECT_EQ(piece->tiles[0]->position, first);
    EXPECT_EQ(piece->tiles[1]->position, (first + Vec2{1, 0}));
    EXPECT_EQ(piece->tiles[2]->position, (first + Vec2{2, 0}));
    const Vec2 moved = first - Vec2{2, 2};
    const Vec3 expected = start + Vec3{moved.x * Board::TileSize(), moved.y * Board::TileSize(), 0};
    EXPECT_NEAR(piece->Owner()->LocalPosition().x, expected.x, 1e-3);
    EXPECT_NEAR(piece->Owner()->LocalPosition().y, expected.y, 1e-3);
    // Every snap ends in a join test and a save, even one that lands where it started.
    EXPECT_NE(
        Prefs::GetCurrentProgress().find("\"positionX\":" + std::to_string(static_cast<int>(first.x)) + ".0"),
        std::string::npos);
}

TEST_F(DragPiece, AFixedPieceBlinksAtZoomOneAndDoesNotMove) {
    // The bottom row and one tile above it, at home: two corners on one edge fix it.
    Piece* piece = OpenWithPiece({28, 29, 30, 31, 32, 33, 34, 21}, true);
    ASSERT_NE(piece, nullptr);
    auto* group = piece->canvasGroup.Get();
    ASSERT_NE(group, nullptr);
    const Vec3 before = piece->Owner()->Position();
    Down(Screen(piece->tiles[0]->Owner()));
    Frames(8);
    EXPECT_FLOAT_EQ(group->alpha, 0.3f);
    MoveTo(Pointer() + Vec2{120, 80}, 6);
    Up();
    Frames(10);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(piece->Owner()->Position(), before);
    EXPECT_EQ(piece->tiles[0]->position, (Vec2{0, 0}));
}

TEST_F(DragPiece, AFixedPieceOnAZoomedBoardPansTheBoard) {
    // The bottom row and one tile above it, at home: two corners on one edge fix it.
    Piece* piece = OpenWithPiece({28, 29, 30, 31, 32, 33, 34, 21}, true);
    ASSERT_NE(piece, nullptr);
    // Zoomed with the wheel over the corner piece, so the piece stays under the pointer (the
    // zoom button grows the board around its middle, which takes the corner out of the frame).
    const Vec2 at = Screen(piece->tiles[0]->Owner());
    engine.GetInput().Inject({InputEvent::Kind::PointerMove, at});
    engine.GetInput().Inject({InputEvent::Kind::Wheel, {0, 3}});
    Frames(5);
    ASSERT_NE(Zoom()->zoom, 1.0f);
    GameObject* content = Zoom()->transforms[0].Get();
    const Vec3 before = content->Position();
    Down(Screen(piece->tiles[0]->Owner()));
    MoveTo(Pointer() + Vec2{-90, -60}, 6);  // the zoomed board reaches past the frame up and right
    Frames(2);
    const Vec3 after = content->Position();
    EXPECT_NE(after, before) << "the board followed the pointer";
    EXPECT_FLOAT_EQ(piece->canvasGroup->alpha, 1.0f);
    Up();
    Frames(10);
    EXPECT_EQ(piece->tiles[0]->position, (Vec2{0, 0}));
}

// Two fingers on a zoomed board pan it with their middle, also when the first one (the finger that
// drives the pointer too, as on a phone) lands on a loose piece: the piece keeps its cells and the
// board moves once, as far as the fingers.
TEST_F(DragPiece, TwoFingersPanTheZoomedBoardAndLeaveAPieceUnderThemInItsCells) {
    Piece* piece = OpenWithPiece({16, 17, 18}, false);
    ASSERT_NE(piece, nullptr);
    const Vec2 a = Screen(piece->tiles[1]->Owner());
    engine.GetInput().Inject({InputEvent::Kind::PointerMove, a});
    engine.GetInput().Inject({InputEvent::Kind::Wheel, {0, 3}});
    Frames(5);
    ASSERT_NE(Zoom()->zoom, 1.0f);
    const float zoomed = Zoom()->zoom;
    GameObject* content = Zoom()->transforms[0].Get();
    const Vec2 before = Screen(content);
    const Vec2 first = Screen(piece->tiles[1]->Owner()), second = first + Vec2{200, 0};
    Input& input = engine.GetInput();
    input.Inject({InputEvent::Kind::TouchDown, first, 1});
    input.Inject({InputEvent::Kind::TouchDown, second, 2});
    Down(first);
    const Vec2 step{-15, -10};
    for (int i = 1; i <= 6; ++i) {
        const Vec2 moved = step * static_cast<float>(i);
        input.Inject({InputEvent::Kind::TouchMove, first + moved, 1});
        input.Inject({InputEvent::Kind::TouchMove, second + moved, 2});
        MoveTo(first + moved, 1);
    }
    Frames(2);
    const Vec2 panned = Screen(content) - before;
    EXPECT_NEAR(panned.x, -90, 0.5f);
    EXPECT_NEAR(panned.y, -60, 0.5f);
    EXPECT_FLOAT_EQ(Zoom()->zoom, zoomed) << "fingers moving together keep the zoom";
    input.Inject({InputEvent::Kind::TouchUp, first + step * 6.0f, 1});
    input.Inject({InputEvent::Kind::TouchUp, second + step * 6.0f, 2});
    Up();
    Frames(20);
    EXPECT_EQ(piece->tiles[0]->position, (Vec2{2, 2}));
    EXPECT_EQ(piece->tiles[2]->position, (Vec2{4, 2}));
}

}  // namespace
}  // namespace pf
