/*
 * Follows a game from the board into storage and back, and then to its completion. A drop or
 * SaveProgress turns the board into a LevelData document, kept as JSON text through Prefs;
 * FromJson reads it, LoadPieces and then LoadTiles put the tiles back, and JoinRestored joins
 * neighbours that fit. Restoring must stay silent: no sound, event or save. Prefs is reached
 * through static calls, so it is shared state, and text needed after a second scene is built has
 * to be copied first. The completion tests count frames to check the waits between the last join
 * and the end view.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/level_data.h"
#include "board_fixture.h"
#include "state/const.h"
#include "state/stored_flags.h"

namespace pf {
namespace {

using test::BoardScene;

// Tiles 0 and 1 join when 1 is dropped, while 7 lies at (1, 0) instead of its home (3, 1) and
// stays loose. Two of twelve tiles are home, which gives 0.16666667. The text is compared whole,
// so key order, number format and the lack of spaces all matter.
TEST(SavedProgress, DocumentListsPiecesThenLooseTilesCompactAndInOrder) {
    BoardScene scene(3, 4);
    scene.PlaceHome(0);
    scene.Place(7, {1, 0});  // loose, away from home
    scene.Drop(scene.TrayTile(1), BoardScene::Home(1));
    EXPECT_EQ(Prefs::GetCurrentProgress(),
              R"({"pieces":[{"tiles":[{"tileIndex":0,"positionX":0.0,"positionY":2.0},)"
              R"({"tileIndex":1,"positionX":1.0,"positionY":2.0}],"isFixed":false}],)"
              R"("tiles":[{"tileIndex":7,"positionX":1.0,"positionY":0.0}],"progressDone":0.16666667})");
    EXPECT_EQ(Prefs::GetStatus("Cats_c1s.jpg", Difficulty::Puzzle12), Const::STATUS_INPROGRESS);
    // The storage key contains the picture name; a change to its form would leave games already
    // stored under the old key unfound.
    EXPECT_TRUE(Prefs::Store().HasKey("progress_Cats_c1s.jpg_0"));
}

TEST(SavedProgress, ThreeOfTwelveHomeStoresAQuarter) {
    BoardScene scene(3, 4);
    // Tiles 2 and 3 fit side by side, yet no piece forms: PlaceHome does not run the join test,
    // and the drop of 9 looks only around tile 9. The drop still saves, and loose tiles at home
    // count as done: 3 / 12 = 0.25.
    scene.PlaceHome(2);
    scene.PlaceHome(3);
    scene.Drop(scene.TrayTile(9), BoardScene::Home(9));  // home but alone
    auto doc = LevelData::FromJson(Prefs::GetCurrentProgress());
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->pieces.empty());
    EXPECT_FLOAT_EQ(doc->progressDone, 0.25f);
    scene.board->SaveProgress();
}

TEST(SavedProgress, TheOneTwoPieceOneLooseCaseOfTheDialog) {
    BoardScene scene(3, 4);
    scene.MakePiece({{0, BoardScene::Home(0)}, {1, BoardScene::Home(1)}});
    scene.PlaceHome(11);
    scene.board->SaveProgress();
    auto doc = LevelData::FromJson(Prefs::GetCurrentProgress());
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pieces.size(), 1u);
    EXPECT_EQ(doc->pieces[0].tiles.size(), 2u);
    // The entry reads index, x, y: tile 11 is the bottom right one, at home in (3, 0). Piece
    // members and loose tiles count alike, so 2 + 1 of 12 are done.
    EXPECT_EQ(doc->tiles, (std::vector<TileData>{{11, 3, 0}}));
    EXPECT_FLOAT_EQ(doc->progressDone, 0.25f);
}

struct NumberCase {
    float value;
    const char* text;
};

// Whole numbers get ".0", and minus zero is written without its sign; it still compares equal when
// read back. 1/3 needs eight digits to return to the same float. 1e+20 has an exponent and gets no
// ".0" added.
TEST(SavedProgress, NumbersKeepAFractionAndReadBackExactly) {
    for (auto c : {NumberCase{1, "1.0"}, NumberCase{-2, "-2.0"}, NumberCase{0, "0.0"},
                   NumberCase{-0.0f, "0.0"}, NumberCase{0.25f, "0.25"}, NumberCase{1.0f / 3, "0.33333334"},
                   NumberCase{19, "19.0"}, NumberCase{1e20f, "1e+20"}}) {
        std::string out;
        LevelData::AppendNumber(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
        LevelData d;
        d.progressDone = c.value;
        auto back = LevelData::FromJson(d.ToJson());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->progressDone, c.value);
    }
}

// The whole piece lies one column left of home: tile 7 belongs at (0, 3) and stands at (-1, 3),
// and 8 and 15 are shifted alike. A piece may overhang the grid as long as part of it is on the
// board, so negative cells must survive both the save and the load.
TEST(SavedProgress, OverhangingPieceRestoresWithNegativeCellsUpright) {
    BoardScene scene(5, 7);
    Piece* p = scene.MakePiece({{7, {-1, 3}}, {8, {0, 3}}, {15, {0, 2}}}, /*fixed=*/false);
    Tile* loose = scene.Place(20, {6, 2});
    loose->Rotate90();
    // Lets the turn finish before saving, so that the tile rests turned at its home cell.
    scene.Run(20);
    scene.board->SaveProgress();
    // Held as a string of its own, so that building the second scene cannot change the text to be
    // loaded.
    const std::string saved = Prefs::GetCurrentProgress();
    EXPECT_NE(saved.find(R"({"tileIndex":7,"positionX":-1.0,"positionY":3.0})"), std::string::npos);
    (void)p;

    BoardScene restored(5, 7);
    auto doc = LevelData::FromJson(saved);
    ASSERT_TRUE(doc);
    restored.board->LoadPieces(doc->pieces);
    restored.board->LoadTiles(doc->tiles);
    ASSERT_EQ(restored.board->pieces.size(), 1u);
    Piece* q = restored.board->pieces[0].Get();
    EXPECT_EQ(restored.Indices(q), (std::vector<int>{7, 8, 15}));
    EXPECT_EQ(q->tiles[0]->position, (Vec2{-1, 3}));
    // Placed one cell left of its home: its rectangle's centre shifted by one cell step.
    const Rect r = restored.board->tileRects[7];
    EXPECT_EQ(q->tiles[0]->Owner()->Position().xy(),
              (restored.tileLayer->TransformPoint({r.Center().x - Board::TileSize(), r.Center().y, 0}).xy()));
    // Three piece members come first, because pieces are loaded before loose tiles; the loose tile
    // is therefore at index 3.
    ASSERT_EQ(restored.board->boardTiles.size(), 4u);
    Tile* back = restored.board->boardTiles[3].Get();
    EXPECT_EQ(back->tileIndex, 20);
    EXPECT_TRUE(back->IsFinalRotation());
    // The same document, but for the loose tile at home: saved turned (not done), back upright.
    const LevelData again = restored.board->GetLevelData();
    EXPECT_EQ(again.pieces, doc->pieces);
    EXPECT_EQ(again.tiles, doc->tiles);
    EXPECT_FLOAT_EQ(doc->progressDone, 0);
    // The document stores no rotation, so tile 20 returns upright and now counts: 0 done before, 1
    // of 35 after.
    EXPECT_FLOAT_EQ(again.progressDone, 1.0f / 35);
    // No join, sound or save during a restore.
    EXPECT_TRUE(restored.events->calls.empty());
    EXPECT_EQ(Prefs::GetCurrentStatus(), Const::STATUS_NOTSTARTED);
}

// One document and what must be left of it. Here parses says whether the text is accepted as a
// whole, and warned whether reading or loading logged a problem; a document can parse and still
// lose some of its entries.
struct BadDocCase {
    const char* name;
    const char* json;
    bool parses;
    std::vector<int> boardIndices;  // after LoadPieces + LoadTiles, in boardTiles order
    int pieces;
    bool warned;
};

// A progress document whose unknown key nests 100 arrays.
const char* TooDeep() {
    // Static, because the test case keeps just the pointer, which must stay valid until the test
    // has run.
    static const std::string text =
        R"({"pieces":[],"tiles":[],"x":)" + std::string(100, '[') + std::string(100, ']') + "}";
    return text.c_str();
}

class BadDocuments : public ::testing::TestWithParam<BadDocCase> {};

TEST_P(BadDocuments, InvalidEntriesAreSkippedWithAWarning) {
    const auto& c = GetParam();
    BoardScene scene(3, 4);
    Log& log = scene.engine.GetLog();
    // Drops what building the scene may have logged, so that the final check sees problems from
    // this document alone.
    log.TakeProblems();
    auto doc = LevelData::FromJson(c.json, &log);
    ASSERT_EQ(static_cast<bool>(doc), c.parses);
    if (doc) {
        // Pieces go first and so take precedence: a loose tile that repeats a member's index, or
        // lies on a member's cell, is the one skipped.
        scene.board->LoadPieces(doc->pieces);
        scene.board->LoadTiles(doc->tiles);
    }
    std::vector<int> indices;
    for (auto& t : scene.board->boardTiles) indices.push_back(t->tileIndex);
    EXPECT_EQ(indices, c.boardIndices);
    EXPECT_EQ(static_cast<int>(scene.board->pieces.size()), c.pieces);
    EXPECT_EQ(!log.TakeProblems().empty(), c.warned);
}

// On 3 x 4 the valid indices are 0 to 11, and a loose tile must lie in columns 0 to 3 and rows 0
// to 2. Of two entries with the same index or the same cell, the first stays. One bad entry does
// not spoil its neighbours: a piece loses its unusable member and keeps the rest, even if a single
// tile remains, and is dropped when none is left or it lies wholly off the board. A missing array
// reads as empty without a warning, while one of the wrong type warns.
INSTANTIATE_TEST_SUITE_P(
    Documents, BadDocuments,
    ::testing::Values(
        BadDocCase{
            "valid",
            R"({"pieces":[],"tiles":[{"tileIndex":3,"positionX":1.0,"positionY":2.0}],"progressDone":0.0})",
            true,
            {3},
            0,
            false},
        BadDocCase{"empty_text", "", false, {}, 0, true},
        BadDocCase{"not_json", "progress!", false, {}, 0, true},
        BadDocCase{"truncated", R"({"pieces":[{"tiles":[{"tileIndex":1)", false, {}, 0, true},
        BadDocCase{"array_not_object", "[1,2]", false, {}, 0, true},
        BadDocCase{"nested_too_deep", TooDeep(), false, {}, 0, true},
        BadDocCase{"missing_arrays_read_empty", R"({"progressDone":0.5})", true, {}, 0, false},
        BadDocCase{"index_outside_grid",
                   R"({"tiles":[{"tileIndex":12,"positionX":0,"positionY":0},)"
                   R"({"tileIndex":-1,"positionX":0,"positionY":0},)"
                   R"({"tileIndex":5,"positionX":1,"positionY":1}]})",
                   true,
                   {5},
                   0,
                   true},
        BadDocCase{"same_index_twice_in_tiles",
                   R"({"tiles":[{"tileIndex":4,"positionX":0,"positionY":1},)"
                   R"({"tileIndex":4,"positionX":2,"positionY":2}]})",
                   true,
                   {4},
                   0,
                   true},
        BadDocCase{"same_index_in_piece_and_tiles",
                   R"({"pieces":[{"tiles":[{"tileIndex":0,"positionX":0,"positionY":2},)"
                   R"({"tileIndex":1,"positionX":1,"positionY":2}],"isFixed":false}],)"
                   R"("tiles":[{"tileIndex":1,"positionX":3,"positionY":0}]})",
                   true,
                   {0, 1},
                   1,
                   true},
        BadDocCase{"piece_without_usable_tiles",
                   R"({"pieces":[{"tiles":[{"tileIndex":99,"positionX":0,"positionY":0}]}]})",
                   true,
                   {},
                   0,
                   true},
        BadDocCase{"wrong_types",
                   R"({"pieces":{"a":1},"tiles":[{"tileIndex":"2","positionX":0,"positionY":0},)"
                   R"(7,{"tileIndex":2,"positionX":null,"positionY":0},)"
                   R"({"tileIndex":6,"positionX":2,"positionY":1}]})",
                   true,
                   {6},
                   0,
                   true},
        BadDocCase{"loose_tiles_off_the_grid",
                   R"({"tiles":[{"tileIndex":3,"positionX":4,"positionY":0},)"
                   R"({"tileIndex":5,"positionX":-1,"positionY":1},)"
                   R"({"tileIndex":6,"positionX":2,"positionY":3},)"
                   R"({"tileIndex":7,"positionX":3,"positionY":2}]})",
                   true,
                   {7},
                   0,
                   true},
        BadDocCase{"position_too_large_for_a_float",
                   R"({"tiles":[{"tileIndex":3,"positionX":1e39,"positionY":0},)"
                   R"({"tileIndex":4,"positionX":0,"positionY":-1e39}]})",
                   true,
                   {},
                   0,
                   true},
        BadDocCase{"two_tiles_on_one_cell",
                   R"({"tiles":[{"tileIndex":3,"positionX":1,"positionY":1},)"
                   R"({"tileIndex":5,"positionX":1,"positionY":1}]})",
                   true,
                   {3},
                   0,
                   true},
        BadDocCase{"loose_tile_on_a_piece_cell",
                   R"({"pieces":[{"tiles":[{"tileIndex":0,"positionX":0,"positionY":2},)"
                   R"({"tileIndex":1,"positionX":1,"positionY":2}],"isFixed":false}],)"
                   R"("tiles":[{"tileIndex":6,"positionX":1,"positionY":2}]})",
                   true,
                   {0, 1},
                   1,
                   true},
        BadDocCase{"piece_wholly_off_the_board",
                   R"({"pieces":[{"tiles":[{"tileIndex":0,"positionX":-3,"positionY":5},)"
                   R"({"tileIndex":1,"positionX":-2,"positionY":5}],"isFixed":false}]})",
                   true,
                   {},
                   0,
                   true},
        BadDocCase{"piece_member_far_off_the_board",
                   R"({"pieces":[{"tiles":[{"tileIndex":0,"positionX":0,"positionY":2},)"
                   R"({"tileIndex":1,"positionX":100000,"positionY":2}],"isFixed":false}]})",
                   true,
                   {0},
                   1,
                   true},
        BadDocCase{"between_cells_rounds",
                   R"({"tiles":[{"tileIndex":6,"positionX":2.4,"positionY":0.6}]})",
                   true,
                   {6},
                   0,
                   true}),
    [](const auto& c) { return std::string(c.param.name); });

// The members stand at the given cells, stored is the flag in the document, and restored is the
// flag the board must arrive at.
struct FixedCase {
    const char* name;
    std::vector<TileData> members;
    bool stored;
    bool restored;
};

class RestoredFixedFlag : public ::testing::TestWithParam<FixedCase> {};

// The flag comes from the cells: a stored "fixed" away from the corners would lock the piece for
// good, so the puzzle could never be finished.
TEST_P(RestoredFixedFlag, IsWorkedOutFromTheCells) {
    const FixedCase& c = GetParam();
    BoardScene scene(3, 4);
    scene.board->LoadPieces({PieceData{c.members, c.stored}});
    ASSERT_EQ(scene.board->pieces.size(), 1u);
    EXPECT_EQ(scene.board->pieces[0]->isFixed, c.restored);
    // Writing the board out again gives the computed flag too, so a wrong stored flag does not
    // survive the next save.
    EXPECT_EQ(scene.board->GetLevelData().pieces[0].isFixed, c.restored);
}

// Both directions are covered: a stored true becomes false when the piece is off home, even by one
// column, and a stored false becomes true when the top row, with corner tiles 0 and 3, is at home.
// Tile 4 hanging below the row does not change that.
INSTANTIATE_TEST_SUITE_P(
    Pieces, RestoredFixedFlag,
    ::testing::Values(FixedCase{"stored_fixed_away_from_home", {{0, 1, 1}, {1, 2, 1}}, true, false},
                      FixedCase{
                          "stored_fixed_one_cell_off_home", {{0, 1, 2}, {1, 2, 2}, {2, 3, 2}}, true, false},
                      FixedCase{"top_row_home_stored_loose",
                                {{0, 0, 2}, {1, 1, 2}, {2, 2, 2}, {3, 3, 2}, {4, 0, 1}},
                                false,
                                true},
                      FixedCase{"top_row_home_stored_fixed",
                                {{0, 0, 2}, {1, 1, 2}, {2, 2, 2}, {3, 3, 2}, {4, 0, 1}},
                                true,
                                true}),
    [](const auto& c) { return std::string(c.param.name); });

// Rotation mode: a tile at home but turned is not done yet; it would come back upright.
TEST(SavedProgress, ATileHomeButTurnedIsNotCountedDone) {
    BoardScene scene(3, 4);
    scene.PlaceHome(0);
    // Tiles 0 and 5 touch only diagonally, so no join takes part in the count; the turned tile is
    // the one left out, giving 1 / 12.
    scene.PlaceHome(5)->Rotate90();
    scene.Run(20);
    scene.board->SaveProgress();
    auto doc = LevelData::FromJson(Prefs::GetCurrentProgress());
    ASSERT_TRUE(doc);
    EXPECT_FLOAT_EQ(doc->progressDone, 1.0f / 12);
    EXPECT_EQ(scene.board->GetNumDone(), 1);
}

struct RestoreJoinCase {
    const char* name;
    std::vector<PieceData> pieces;
    std::vector<TileData> tiles;
    std::vector<std::vector<int>> expected;  // each piece's members, sorted
};

class RestoreJoins : public ::testing::TestWithParam<RestoreJoinCase> {};

// On a 3 x 4 grid tile 0 is at (0, 2), 1 at (1, 2), 4 at (0, 1), 5 at (1, 1).
TEST_P(RestoreJoins, TrueNeighboursSideBySideJoinAsOnADrop) {
    const RestoreJoinCase& c = GetParam();
    BoardScene scene(3, 4);
    scene.board->LoadPieces(c.pieces);
    scene.board->LoadTiles(c.tiles);
    // Joining is a step of its own after both loads, because a loose tile may link pieces and all
    // of them must be on the board by then.
    scene.board->JoinRestored();
    std::vector<std::vector<int>> got;
    for (auto& h : scene.board->pieces) {
        // A piece merged into another must leave no empty handle in the list, and each member must
        // point back to the piece that now holds it.
        ASSERT_TRUE(h);
        std::vector<int> members = scene.Indices(h.Get());
        // Member order depends on which piece absorbed which, so both levels are sorted before the
        // comparison.
        std::sort(members.begin(), members.end());
        for (auto& t : h->tiles) EXPECT_EQ(t->piece.Get(), h.Get());
        got.push_back(members);
    }
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.expected);
    // Every tile still stands where the document put it.
    for (const TileData& d : c.tiles) {
        auto it = std::find_if(scene.board->boardTiles.begin(), scene.board->boardTiles.end(),
                               [&](const Handle<Tile>& h) { return h->tileIndex == d.tileIndex; });
        ASSERT_NE(it, scene.board->boardTiles.end());
        EXPECT_EQ((*it)->position, (Vec2{d.positionX, d.positionY}));
    }
    EXPECT_TRUE(scene.events->calls.empty()) << "no sound or event on a restore";
    EXPECT_EQ(Prefs::GetCurrentStatus(), Const::STATUS_NOTSTARTED) << "no save on a restore";
}

// Two tiles join when they are edge neighbours in the picture and displaced from home by the same
// amount. Tile 4 at (1, 0) and tile 5 at (2, 0) are both off by (1, -1), so they join. Swapped,
// tile 0 is off by (1, 0) and tile 1 by (-1, 0), so lying side by side is not enough. Tiles 0 and
// 5 are both at home but meet only at a corner. In the last case tile 1 touches both 0 and 2, and
// one piece of five results.
INSTANTIATE_TEST_SUITE_P(
    Documents, RestoreJoins,
    ::testing::Values(
        RestoreJoinCase{"TwoLooseNeighboursAtHome", {}, {{0, 0, 2}, {1, 1, 2}}, {{0, 1}}},
        RestoreJoinCase{"NeighboursAwayFromHome", {}, {{4, 1, 0}, {5, 2, 0}}, {{4, 5}}},
        RestoreJoinCase{"AboveAndBelow", {}, {{0, 0, 2}, {4, 0, 1}}, {{0, 4}}},
        RestoreJoinCase{"SideBySideButSwapped", {}, {{0, 1, 2}, {1, 0, 2}}, {}},
        RestoreJoinCase{"DiagonalOnly", {}, {{0, 0, 2}, {5, 1, 1}}, {}},
        RestoreJoinCase{
            "ALooseTileBesideAPiece", {PieceData{{{0, 0, 2}, {1, 1, 2}}, false}}, {{2, 2, 2}}, {{0, 1, 2}}},
        RestoreJoinCase{"TwoPiecesThatFit",
                        {PieceData{{{0, 0, 2}, {1, 1, 2}}, false}, PieceData{{{4, 0, 1}, {5, 1, 1}}, false}},
                        {},
                        {{0, 1, 4, 5}}},
        RestoreJoinCase{"ALooseTileBridgingTwoPieces",
                        {PieceData{{{0, 0, 2}, {4, 0, 1}}, false}, PieceData{{{2, 2, 2}, {3, 3, 2}}, false}},
                        {{1, 1, 2}},
                        {{0, 1, 2, 3, 4}}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(SavedProgress, RoundedPositionLandsOnTheCell) {
    BoardScene scene(3, 4);
    // Rounds to the nearest cell: 2.4 becomes 2 and 0.6 becomes 1. Cutting off the fraction would
    // put the tile in row 0.
    scene.board->LoadTiles({{6, 2.4f, 0.6f}});
    EXPECT_EQ(scene.board->boardTiles[0]->position, (Vec2{2, 1}));
}

// ---- completion ----

void FillAllButLast(BoardScene& scene) {
    // Tiles 0 to 10 form one piece at home, so placing tile 11 is both the last join and the end
    // of the puzzle.
    std::vector<std::pair<int, Vec2>> members;
    for (int i = 0; i < 11; ++i) members.push_back({i, BoardScene::Home(i)});
    scene.MakePiece(members);
}

TEST(Completion, TheLastJoinStoresTheCompletionAndTheEndShowsHalfASecondLater) {
    BoardScene scene(3, 4);
    Prefs::SetTotalCompletedPuzzles(4);
    // Set beforehand so that the reset can be seen. Completion stores false and does not remove
    // the key, which is why the key is checked as well as the value.
    StoredFlags::SetIsGameRateDeclined(true);
    GameObject* view = scene.engine.Tree().CreateObject("Complete");
    view->SetActive(false);
    scene.board->completeView = view;
    FillAllButLast(scene);
    scene.Drop(scene.TrayTile(11), BoardScene::Home(11));
    // The final join stores the finished board and its completion together, so that a run
    // ending now leaves a finished puzzle.
    EXPECT_EQ(Prefs::GetCurrentStatus(), Const::STATUS_COMPLETE);
    EXPECT_EQ(LevelData::FromJson(Prefs::GetCurrentProgress())->progressDone, 1.0f);
    EXPECT_EQ(Prefs::TotalCompletedPuzzles(), 5);
    EXPECT_FALSE(StoredFlags::IsGameRateDeclined());
    EXPECT_TRUE(Prefs::Store().HasKey("rate_game_declined"));
    // A reference, not a copy, so the count at the end also sees events added during the later
    // frames.
    const auto& calls = scene.events->calls;
    // Guards the step back of two entries from the end; events from the joins may come before
    // these two.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ((std::vector<std::string>(calls.end() - 2, calls.end())),
              (std::vector<std::string>{"puzzle_completed", "puzzle_time_spent"}));
    scene.Run(20);  // 10 + 20 frames after the drop began: the 0.5 s wait is not over
    EXPECT_FALSE(view->ActiveSelf());
    EXPECT_TRUE(scene.controller->calls.empty());
    scene.Run(10);
    EXPECT_TRUE(view->ActiveSelf());
    EXPECT_EQ(scene.controller->calls, (std::vector<std::string>{"OnComplete:completed"}));
    // Two more seconds at 60 frames a second: the completion must not be counted or reported again
    // while the board goes on running.
    scene.Run(120);
    EXPECT_EQ(Prefs::TotalCompletedPuzzles(), 5);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "puzzle_completed"), 1);
}

TEST(Completion, ZoomedInZoomsOutFirstAndCompletesThreeTenthsLater) {
    BoardScene scene(3, 4);
    FillAllButLast(scene);
    scene.zoom->zoom = 2;
    scene.Run(1);
    Tile* last = scene.TrayTile(11);
    // The tile is placed by hand and reported directly, without Drop, which itself uses up frames.
    // The join thus happens at frame 0 and the loop below counts from it. The tile has to be in
    // boardTiles before the report, or the board would not count it as placed.
    last->Owner()->SetParent(scene.tileLayer, true);
    last->position = BoardScene::Home(11);
    scene.board->boardTiles.emplace_back(last);
    scene.board->OnTilesRepositionComplete({Handle<Tile>(last)});
    // -1 means not seen yet. The loop stops at completion or after 120 frames, and a step that
    // never came keeps -1 and fails the checks below.
    int zoomStarted = -1, zoomDone = -1, completed = -1;
    for (int frame = 1; frame <= 120 && completed < 0; ++frame) {
        scene.Run(1);
        if (zoomStarted < 0 && scene.zoom->zoom < 2) zoomStarted = frame;
        // Compared exactly, so the zoom has to end on 1 itself and not merely close to it.
        if (zoomDone < 0 && scene.zoom->zoom == 1) zoomDone = frame;
        if (!scene.controller->calls.empty()) completed = frame;
    }
    // 0.5 s after the join the zoom-out begins (its first step a frame after it starts)...
    EXPECT_GE(zoomStarted, 31);
    EXPECT_LE(zoomStarted, 33);
    // ... reaches 1 after 0.3 s, and completion follows 0.3 s after the zoom-out began.
    EXPECT_NEAR(zoomDone - zoomStarted, 17, 1);
    // At 60 frames a second 0.3 s is 18 frames; the start is noticed only at the first visible
    // step, one frame late, which leaves 17. Completion may not come before the zoom has reached
    // 1.
    EXPECT_NEAR(completed - zoomStarted, 17, 1);
    EXPECT_GE(completed, zoomDone);
    EXPECT_EQ(scene.controller->calls, (std::vector<std::string>{"OnComplete:completed"}));
}

TEST(Completion, NeedsEveryTileOfTheGridHomeButNotUpright) {
    BoardScene scene(3, 4);
    for (int i = 0; i < 11; ++i) scene.PlaceHome(i);
    // Tiles were placed in index order, so entry 5 is tile 5.
    Tile* turned = scene.board->boardTiles[5].Get();
    turned->Rotate90();
    scene.Run(20);
    scene.Drop(scene.TrayTile(11), BoardScene::Home(11));  // joins 7 and 10, not the turned 5
    scene.Run(40);
    // Completion asks for home cells alone, whereas GetNumDone leaves a turned tile out. The two
    // counts differ on purpose in rotation mode and cannot stand in for each other.
    EXPECT_EQ(Prefs::GetCurrentStatus(), Const::STATUS_COMPLETE);

    BoardScene partial(3, 4);
    for (int i = 0; i < 10; ++i) partial.PlaceHome(i);
    partial.Drop(partial.TrayTile(10), BoardScene::Home(10));
    // Sixty frames is well past the half-second wait, so a completion wrongly started with 11 of
    // 12 tiles home would have shown by now.
    partial.Run(60);
    EXPECT_EQ(Prefs::GetCurrentStatus(), Const::STATUS_INPROGRESS);
}

}  // namespace
}  // namespace pf
