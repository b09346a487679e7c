#include <gtest/gtest.h>

#include "board_fixture.h"
#include "platform/ui/scroll_rect.h"
#include "state/const.h"

namespace pf {
namespace {

using test::BoardScene;
using Sound = BoardEvents::Sound;

TEST(Joining, LooseTrueNeighbourFormsAPieceWithTheArrivingTileLast) {
    BoardScene scene(3, 4);
    Tile* neighbour = scene.Place(1, {1, 1});  // away from home: the pair only needs to fit together
    Tile* dropped = scene.TrayTile(2);
    scene.Drop(dropped, {2, 1});
    ASSERT_EQ(scene.board->pieces.size(), 1u);
    Piece* p = scene.board->pieces[0].Get();
    EXPECT_EQ(scene.Indices(p), (std::vector<int>{1, 2}));
    EXPECT_EQ(neighbour->piece, p);
    EXPECT_EQ(dropped->Owner()->Parent(), p->Owner());
    EXPECT_FALSE(p->isFixed);
    EXPECT_EQ(scene.events->sounds, (std::vector<Sound>{Sound::PieceConnect}));
    EXPECT_EQ(scene.events->volumes, (std::vector<float>{0.1f}));
    EXPECT_EQ(Prefs::GetCurrentStatus(), Const::STATUS_INPROGRESS);
}

// A board in a run without the event bridge still joins and saves, and says once what it lacks.
TEST(Joining, WithoutBoardEventsTheJoinHappensAndTheLogNamesWhatIsMissing) {
    BoardScene scene(3, 4);
    scene.context.boardEvents = nullptr;
    scene.engine.GetLog().TakeProblems();
    scene.Place(1, {1, 1});
    scene.Drop(scene.TrayTile(2), {2, 1});
    scene.Drop(scene.TrayTile(5), {2, 2});
    EXPECT_EQ(scene.board->pieces.size(), 1u);
    EXPECT_TRUE(scene.events->sounds.empty());
    EXPECT_EQ(Prefs::GetCurrentStatus(), Const::STATUS_INPROGRESS);
    auto problems = scene.engine.GetLog().TakeProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].text.find("board events"), std::string::npos) << problems[0].text;
}

struct NoJoinCase {
    const char* name;
    int neighbour;
    Vec2 neighbourCell;
    int dropped;
    Vec2 droppedCell;
};

class NoJoin : public ::testing::TestWithParam<NoJoinCase> {};

TEST_P(NoJoin, OnlyTheSameRelativePlaceJoins) {
    const auto& c = GetParam();
    BoardScene scene(3, 4);
    scene.Place(c.neighbour, c.neighbourCell);
    scene.Drop(scene.TrayTile(c.dropped), c.droppedCell);
    EXPECT_TRUE(scene.board->pieces.empty());
    EXPECT_TRUE(scene.events->sounds.empty());
    // A join test that found nothing still saves.
    EXPECT_EQ(Prefs::GetCurrentStatus(), Const::STATUS_INPROGRESS);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoJoin,
    ::testing::Values(NoJoinCase{"right_hand_neighbour_lying_left", 2, {0, 1}, 1, {1, 1}},
                      NoJoinCase{"lower_neighbour_lying_above", 5, {1, 2}, 1, {1, 1}},
                      NoJoinCase{"diagonal_neighbour", 5, {2, 0}, 0, {1, 1}},
                      NoJoinCase{"not_neighbours_in_the_picture", 7, {2, 1}, 1, {1, 1}},
                      // 3 and 4 are consecutive indices but 3 ends a row and 4 starts the next.
                      NoJoinCase{"row_wrap", 4, {2, 1}, 3, {1, 1}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(Joining, TurnedNeighbourJoinsOnlyWhenItsOwnTurnEndsUpright) {
    BoardScene scene(3, 4);
    Tile* turned = scene.PlaceHome(0);
    for (int i = 0; i < 3; ++i) {
        turned->Rotate90();
        scene.Run(20);
    }
    ASSERT_FALSE(turned->IsFinalRotation());
    Tile* dropped = scene.TrayTile(1);
    scene.Drop(dropped, BoardScene::Home(1));
    EXPECT_TRUE(scene.board->pieces.empty());

    turned->Rotate90();
    scene.Run(20);
    ASSERT_EQ(scene.board->pieces.size(), 1u);
    // The turned tile is the one that arrived: its match comes first.
    EXPECT_EQ(scene.Indices(scene.board->pieces[0].Get()), (std::vector<int>{1, 0}));
}

TEST(Joining, RotatedSingleTileNeitherJoinsNorSaves) {
    BoardScene scene(3, 4);
    scene.PlaceHome(0);
    Tile* dropped = scene.TrayTile(1);
    dropped->Rotate90();
    scene.Run(20);  // reports while in the tray; not on the board yet, so nothing joins
    Prefs::SetCurrentStatus("untouched");
    scene.Drop(dropped, BoardScene::Home(1));
    EXPECT_TRUE(scene.board->pieces.empty());
    EXPECT_EQ(Prefs::GetCurrentStatus(), "untouched");
    EXPECT_EQ(Prefs::GetCurrentProgress(), "");
    EXPECT_TRUE(scene.board->IsOnBoard(dropped));
}

TEST(Joining, MovedPieceMergesIntoTheLargestItTouches) {
    BoardScene scene(5, 7);
    // Piece of 5 in row 4 columns 0…4 (tiles 0…4) and piece of 3 in row 2 columns 0…2 (14, 15, 16).
    Piece* five = scene.MakePiece({{0, {0, 4}}, {1, {1, 4}}, {2, {2, 4}}, {3, {3, 4}}, {4, {4, 4}}});
    Handle<Piece> three = scene.MakePiece({{14, {0, 2}}, {15, {1, 2}}, {16, {2, 2}}});
    // The moved piece of 3: row 3 columns 0…2 (tiles 7, 8, 9), between the two.
    Handle<Piece> moved = scene.MakePiece({{7, {0, 3}}, {8, {1, 3}}, {9, {2, 3}}});
    scene.events->sounds.clear();
    scene.board->OnTilesRepositionComplete(moved->tiles);

    ASSERT_EQ(scene.board->pieces.size(), 1u);
    EXPECT_EQ(scene.board->pieces[0], five);
    // Five's own members, then the other pieces in the order their tiles were found.
    EXPECT_EQ(scene.Indices(five), (std::vector<int>{0, 1, 2, 3, 4, 14, 15, 16, 7, 8, 9}));
    EXPECT_EQ(scene.events->sounds, (std::vector<Sound>{Sound::PieceConnect3}));
    scene.Run(1);
    EXPECT_FALSE(three);
    EXPECT_FALSE(moved);
}

struct TieCase {
    const char* name;
    int movedSize;
    bool movedSurvives;
};

class EqualSizes : public ::testing::TestWithParam<TieCase> {};

TEST_P(EqualSizes, FirstFoundSurvivesAndTheMovedPieceOnlyWhenStrictlyLarger) {
    BoardScene scene(5, 7);
    // A resting pair in row 4 (tiles 0, 1); a moved piece in row 3 starting under tile 0.
    Piece* resting = scene.MakePiece({{0, {0, 4}}, {1, {1, 4}}});
    std::vector<std::pair<int, Vec2>> members;
    for (int i = 0; i < GetParam().movedSize; ++i) members.push_back({7 + i, {static_cast<float>(i), 3}});
    Piece* moved = scene.MakePiece(members);
    scene.board->OnTilesRepositionComplete(moved->tiles);
    ASSERT_EQ(scene.board->pieces.size(), 1u);
    EXPECT_EQ(scene.board->pieces[0].Get(), GetParam().movedSurvives ? moved : resting);
}

INSTANTIATE_TEST_SUITE_P(Cases, EqualSizes,
                         ::testing::Values(TieCase{"equal", 2, false}, TieCase{"moved_larger", 3, true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(Joining, TwoRestingPiecesOfEqualSizeTheFirstFoundSurvives) {
    BoardScene scene(3, 4);
    Piece* left = scene.MakePiece({{4, {0, 1}}, {0, {0, 2}}});          // found first (left of tile 5)
    Handle<Piece> right = scene.MakePiece({{6, {2, 1}}, {7, {3, 1}}});  // found second
    scene.Drop(scene.TrayTile(5), {1, 1});
    ASSERT_EQ(scene.board->pieces.size(), 1u);
    EXPECT_EQ(scene.board->pieces[0], left);
    EXPECT_EQ(scene.Indices(left), (std::vector<int>{4, 0, 6, 7, 5}));
    scene.Run(1);
    EXPECT_FALSE(right);
}

TEST(Joining, LastAndPreLastJoinsHaveTheirOwnSounds) {
    BoardScene scene(3, 4);
    std::vector<std::pair<int, Vec2>> all;
    for (int i = 0; i < 10; ++i) all.push_back({i, BoardScene::Home(i)});
    scene.MakePiece(all);
    scene.events->sounds.clear();
    scene.Drop(scene.TrayTile(10), BoardScene::Home(10));  // 11 of 12 home
    scene.Drop(scene.TrayTile(11), BoardScene::Home(11));  // all home
    EXPECT_EQ(scene.events->sounds,
              (std::vector<Sound>{Sound::PieceConnectPreLast, Sound::PieceConnectLast}));
}

TEST(Joining, TwoTileMoveGivesTheSecondSound) {
    BoardScene scene(3, 4);
    scene.PlaceHome(0);
    Piece* pair = scene.MakePiece({{1, BoardScene::Home(1)}, {2, BoardScene::Home(2)}});
    scene.board->OnTilesRepositionComplete(pair->tiles);
    EXPECT_EQ(scene.events->sounds, (std::vector<Sound>{Sound::PieceConnect2}));
}

TEST(Joining, OnlyTheFirstJoinOnABoardWithoutPiecesReportsTheFirstLink) {
    BoardScene scene(3, 4);
    scene.PlaceHome(0);
    scene.Drop(scene.TrayTile(1), BoardScene::Home(1));
    scene.PlaceHome(8);
    scene.Drop(scene.TrayTile(9), BoardScene::Home(9));
    scene.Drop(scene.TrayTile(2), BoardScene::Home(2));
    EXPECT_EQ(scene.events->Count("first_2_tiles_linked"), 1);
    EXPECT_EQ(scene.events->calls.front(), "first_2_tiles_linked");  // before the sound
}

TEST(Joining, PiecesDrawSmallerGroupsAboveLargerOnes) {
    BoardScene scene(5, 7);
    scene.PlaceHome(30);  // a loose tile, size 1
    Piece* big = scene.MakePiece({{0, {0, 4}}, {1, {1, 4}}, {2, {2, 4}}});
    Piece* small = scene.MakePiece({{20, {6, 2}}, {27, {6, 1}}});
    auto& children = scene.tileLayer->Children();
    // Scan from the top: the first sibling at least as large decides. Nothing is as large as
    // the piece of 3, so it goes to the bottom; the pair goes just above it, under the loose tile.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], big->Owner());
    EXPECT_EQ(children[1], small->Owner());
    EXPECT_EQ(children[2]->GetComponent<Tile>()->tileIndex, 30);
}

TEST(Joining, RippleFlashesTheArrivingTileThenItsNearestMembersAFrameLater) {
    BoardScene scene(3, 4);
    // Row 2 holds 0 1 2 3 in their cells; 5 arrives under 1.
    scene.MakePiece({{0, {0, 2}}, {1, {1, 2}}, {2, {2, 2}}, {3, {3, 2}}});
    Tile* arriving = scene.TrayTile(5);
    scene.Drop(arriving, {1, 1});
    std::vector<int> order;
    for (auto& t : scene.board->fadedTiles) order.push_back(t->tileIndex);
    // Distances from (1,1): 5 → 0, 1 → 1, 0 and 2 → √2 (in member order), 3 → √5.
    EXPECT_EQ(order, (std::vector<int>{5, 1, 0, 2, 3}));
}

TEST(Joining, RippleTimingFlashesAtMostTwoGroups) {
    BoardScene scene(3, 4);
    Piece* row = scene.MakePiece({{0, {0, 2}}, {1, {1, 2}}, {2, {2, 2}}, {3, {3, 2}}});
    Tile* arriving = scene.TrayTile(5);
    arriving->Owner()->SetParent(scene.tileLayer, true);
    arriving->position = {1, 1};
    scene.board->boardTiles.emplace_back(arriving);
    scene.board->OnTilesRepositionComplete({Handle<Tile>(arriving)});
    auto shown = [&](int index) {
        for (auto& t : row->tiles)
            if (t->tileIndex == index) return t->mask->ActiveSelf();
        return false;
    };
    EXPECT_TRUE(arriving->mask->ActiveSelf());
    EXPECT_FALSE(shown(1));
    scene.Run(1);
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(0));
    scene.Run(3);
    EXPECT_FALSE(shown(0));
    EXPECT_FALSE(shown(2));
    EXPECT_FALSE(shown(3));
}

TEST(Joining, EdgeOnlyTrayWithoutEdgeTilesSwitchesTheFilterOff) {
    BoardScene scene(3, 4);
    scene.controller->edgeOnly = true;
    // The tray: one inner tile, one edge tile and the placeholder.
    scene.TrayTile(5);
    Tile* edge = scene.TrayTile(0);
    scene.engine.Tree().CreateObject("Empty Tile", scene.trayContent);
    auto* sr = scene.engine.Tree().CreateObject("Tray")->AddComponent<ScrollRect>();
    sr->content = RectTransform::Ensure(scene.trayContent);
    scene.mono->scrollRect = sr;

    scene.Drop(edge, {3, 0});  // the tray now holds only tile 5, not an edge tile
    EXPECT_EQ(scene.controller->calls, (std::vector<std::string>{"ToggleEdgeTile"}));
    EXPECT_FALSE(scene.controller->edgeOnly);
}

}  // namespace
}  // namespace pf
