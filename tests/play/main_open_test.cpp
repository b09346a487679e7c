/*
 * Opens puzzles in the main scene and checks what an opening deals, restores, stores and draws.
 * The usual path is to select a puzzle, store its status and progress in Prefs, open it, and
 * compare the tray and the board with what was stored. Prefs outlives a scene, so several tests
 * open twice to see what is kept, such as the play time, and what is dealt anew. Logs and ad calls
 * are drained before the step under test, so that later reads cover that step alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "board/game_data.h"
#include "board/grid_tile.h"
#include "board/level_data.h"
#include "platform/picture_codec.h"
#include "platform/resources.h"
#include "play/main_screen_fixture.h"
#include "play/puzzle_launcher.h"
#include "play/tile_art.h"
#include "services/ads_controller.h"
#include "state/const.h"

namespace pf {
namespace {

using test::MainScreen;

class MainOpen : public ::testing::Test, protected MainScreen {
protected:
    // Stores a board of loose tiles lying in their home cells.
    void StoreLooseAtHome(Difficulty d, const std::vector<int>& indices) {
        // Turns an index into its home cell by the grid of the difficulty, with rows counted from
        // the bottom. For 35 tiles on 5 rows of 7, tile 10 goes to x = 10 % 7 = 3 and y = 4 - 10 /
        // 7 = 3.
        const auto grid = DifficultyExtension::GetGrid(d);
        LevelData data;
        for (int i : indices)
            data.tiles.push_back(
                {i, static_cast<float>(i % grid->col), static_cast<float>((grid->row - 1) - i / grid->col)});
        // The status is set along with the board because a completed puzzle is dealt afresh; a
        // test that wants another status must set it after this call.
        Prefs::SetCurrentStatus(Const::STATUS_INPROGRESS);
        Prefs::SetCurrentProgress(data.ToJson());
    }
};

// What one difficulty should produce. index is the number in the name of its tile_rects_ resource
// and does not follow the size: 12 tiles use 4, 35 tiles use 0.
struct Table {
    Difficulty difficulty;
    int index, row, col;
    float trayScale, trayShadow, boardShadow;
};

class MainOpenTable : public MainOpen, public ::testing::WithParamInterface<Table> {};

INSTANTIATE_TEST_SUITE_P(Difficulties, MainOpenTable,
                         ::testing::Values(Table{Difficulty::Puzzle12, 4, 3, 4, 0.13f, 18, 7},
                                           Table{Difficulty::Puzzle35, 0, 5, 7, 0.24f, 12, 6},
                                           Table{Difficulty::Puzzle280, 3, 14, 20, 0.65f, 4, 4}),
                         [](const auto& c) { return "Puzzle" + std::to_string(c.param.row * c.param.col); });

TEST_P(MainOpenTable, OpeningLaysOutTheGridTheTrayAndThePlaceholderOfTheDifficulty) {
    const Table& t = GetParam();
    Open(t.difficulty);
    EXPECT_EQ(Board::Row(), t.row);
    EXPECT_EQ(Board::Col(), t.col);
    EXPECT_FLOAT_EQ(GameState::Current().tileScaleInScrollView, t.trayScale);
    EXPECT_FLOAT_EQ(GameState::Current().shadowOffset, t.trayShadow);
    EXPECT_FLOAT_EQ(GameState::Current().shadowOffsetInBoard, t.boardShadow);
    // The board's rectangles are compared with the resource itself, so a wrong index shows up even
    // when row and column are right.
    auto resource = Resources().LoadText("tile_rects_" + std::to_string(t.index));
    ASSERT_TRUE(resource.ok());
    EXPECT_EQ(GetBoard()->tileRects, GridTile::FromJson(resource.value())->tileRects);

    std::vector<int> order = TrayOrder();
    ASSERT_EQ(static_cast<int>(order.size()), t.row * t.col);
    // Sorted, the shuffled tray must read 0, 1, 2 and so on, which rules out a missing tile and a
    // duplicate at once.
    std::sort(order.begin(), order.end());
    for (int i = 0; i < t.row * t.col; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    for (Tile* tile : TrayTiles()) EXPECT_FLOAT_EQ(tile->Owner()->LocalScale().x, t.trayScale);

    GameObject* content = TrayContent();
    ASSERT_NE(Placeholder(), nullptr);
    EXPECT_EQ(Placeholder()->Name(), "Empty Tile");
    // The placeholder comes after the tiles among the tray's children and starts hidden.
    EXPECT_EQ(content->Child(content->ChildCount() - 1), Placeholder());
    EXPECT_FALSE(Placeholder()->ActiveSelf());
}

TEST_F(MainOpen, APuzzleInProgressReopensWithExactlyTheOtherTilesInTheTray) {
    Select(Difficulty::Puzzle35, false);
    std::vector<int> placed;
    // Leaving out column 3 splits the board in two: 30 tiles lie at home and 3, 10, 17, 24 and 31
    // remain for the tray.
    for (int i = 0; i < 35; ++i)
        if (i % 7 != 3) placed.push_back(i);  // all but column 3
    StoreLooseAtHome(Difficulty::Puzzle35, placed);
    OpenSelected();
    std::vector<int> tray = TrayOrder();
    std::sort(tray.begin(), tray.end());
    EXPECT_EQ(tray, (std::vector<int>{3, 10, 17, 24, 31}));
    EXPECT_EQ(GetBoard()->boardTiles.size(), placed.size());
    for (auto& h : GetBoard()->boardTiles) {
        EXPECT_EQ(h->position, h->finalPosition);
        EXPECT_TRUE(h->IsFinalRotation());
        // Side by side at home they join on the way back: columns 0-2 and 4-6.
        ASSERT_TRUE(h->piece);
        // A joined tile hangs under its piece and the piece under the tile region, so a tile's own
        // parent is no longer the region.
        EXPECT_EQ(h->Owner()->Parent(), h->piece->Owner());
        EXPECT_EQ(h->piece->Owner()->Parent(), Mono()->tileRegion.Get());
    }
    // The empty column keeps the halves apart: one piece of 5 × 3 tiles on each side.
    EXPECT_EQ(GetBoard()->pieces.size(), 2u);
}

TEST_F(MainOpen, ACompletedPuzzleOpensAfreshWithAFullTrayAndTheTimeReset) {
    Select(Difficulty::Puzzle12, false);
    StoreLooseAtHome(Difficulty::Puzzle12, {0, 1, 2});
    // Overrides the in-progress status that StoreLooseAtHome has just written, so it has to come
    // after it. The three stored tiles must then be ignored.
    Prefs::SetCurrentStatus(Const::STATUS_COMPLETE);
    Prefs::SetGameTime(500);
    OpenSelected();
    EXPECT_EQ(TrayTiles().size(), 12u);
    EXPECT_TRUE(GetBoard()->boardTiles.empty());
    EXPECT_EQ(Prefs::GameTime(), 1) << "reset, then the first second of this opening";
    // Opening a finished puzzle again does not take its completion away.
    EXPECT_EQ(Prefs::GetCurrentStatus(), Const::STATUS_COMPLETE);
}

// A run killed between the last tile and its completion left the puzzle "in.progress" with
// every tile home: it is finished when it opens, once.
struct LeftCase {
    const char* name;
    int tilesHome;
    bool completes;
};

// The board with 11 tiles is the counterpart: it is stored and opened the same way but must stay
// in progress, with the count untouched.
class MainOpenLeft : public MainOpen, public ::testing::WithParamInterface<LeftCase> {};

TEST_P(MainOpenLeft, ABoardStoredWithEveryTileHomeIsCompletedOnOpening) {
    Select(Difficulty::Puzzle12, false);
    std::vector<int> home;
    for (int i = 0; i < GetParam().tilesHome; ++i) home.push_back(i);
    StoreLooseAtHome(Difficulty::Puzzle12, home);
    // Starting from 2 tells a single completion, 3, from one counted twice, 4.
    Prefs::SetTotalCompletedPuzzles(2);
    OpenSelected();
    const bool completes = GetParam().completes;
    EXPECT_EQ(Prefs::GetCurrentStatus(), completes ? Const::STATUS_COMPLETE : Const::STATUS_INPROGRESS);
    EXPECT_EQ(Prefs::TotalCompletedPuzzles(), completes ? 3 : 2);
    // Long enough for the delayed end of the game to run, which must set the flag without adding
    // to the count again.
    Seconds(1.5f);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Controller()->isGameComplete, completes) << "the end card follows";
    EXPECT_EQ(Prefs::TotalCompletedPuzzles(), completes ? 3 : 2) << "counted once";
}

INSTANTIATE_TEST_SUITE_P(Boards, MainOpenLeft,
                         ::testing::Values(LeftCase{"every_tile_home", 12, true},
                                           LeftCase{"one_tile_in_the_tray", 11, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(MainOpen, ABrokenProgressDocumentIsLoggedAndTheWholeTrayIsDealt) {
    Select(Difficulty::Puzzle12, false);
    Prefs::SetCurrentStatus(Const::STATUS_INPROGRESS);
    Prefs::SetCurrentProgress("{\"pieces\":[{\"til");
    // Takes out what was logged earlier, so that the check below can only be met by a problem from
    // this opening.
    engine.GetLog().TakeProblems();
    OpenSelected();
    EXPECT_EQ(TrayTiles().size(), 12u);
    EXPECT_FALSE(engine.GetLog().TakeProblems().empty());
    EXPECT_EQ(Prefs::GetCurrentProgress(), "{\"pieces\":[{\"til") << "the stored progress is left alone";
}

TEST_F(MainOpen, TheTrayOrderFollowsTheSeed) {
    Open(Difficulty::Puzzle35, false, 11);  // the once-per-run services draw their numbers first
    // The same seed has to give the same order twice running, and another seed a different one;
    // without the second half a fixed order would pass.
    OpenSelected(11);
    const std::vector<int> first = TrayOrder();
    OpenSelected(11);
    EXPECT_EQ(TrayOrder(), first);
    OpenSelected(12);
    EXPECT_NE(TrayOrder(), first);
}

TEST_F(MainOpen, RotationModeTurnsTrayTilesByRandomQuarterTurns) {
    Open(Difficulty::Puzzle70, true, 5);
    std::set<int> turns;
    for (Tile* t : TrayTiles()) {
        // The set keeps distinct turns only, so a size of 4 means that each quarter turn occurred.
        // The fixed seed 5 makes the draw repeatable.
        turns.insert(t->QuarterTurns());
        // The stored turn and the visible angle must agree: 3 quarter turns show as 270 degrees.
        EXPECT_FLOAT_EQ(t->Owner()->LocalEulerAngles().z, 90.0f * static_cast<float>(t->QuarterTurns()));
    }
    EXPECT_EQ(turns.size(), 4u) << "70 tiles show every quarter turn";
}

// A few pages, not one texture a tile; each small enough to make and upload within one frame of
// an opening in a window.
TEST_F(MainOpen, AllTilesOfABigPuzzleDrawFromAFewAtlasPagesWithinThePageBudget) {
    Open(Difficulty::Puzzle280);
    // Collects texture pointers, so tiles that share a page count once. With at most 10 pages, 280
    // tiles come to 28 or more a page on average, while all the shadows share a single texture.
    std::set<const Texture*> pages, shadows;
    for (Tile* t : TrayTiles()) {
        GameObject* art = t->Owner()->FindChild("Image")->FindChild("Picture");
        pages.insert(art->GetComponent<Image>()->GetSprite()->texture.get());
        shadows.insert(t->shadowTr->GetComponent<Image>()->GetSprite()->texture.get());
    }
    EXPECT_GE(pages.size(), 2u);
    EXPECT_LE(pages.size(), 10u);
    // The width is widened before multiplying, so the pixel count cannot overflow an int.
    for (const Texture* page : pages)
        EXPECT_LE(static_cast<long long>(page->Width()) * page->Height(), TileArt::MaxPagePixels);
    EXPECT_EQ(shadows.size(), 1u);
}

TEST_F(MainOpen, TheBannerShowsAtOnceAndAnInterstitialIsTriedAfterOneAndAHalfSeconds) {
    // Empties the record first; each later TakeRecord then returns just the calls made since the
    // one before.
    AdsController::TakeRecord();
    Open(Difficulty::Puzzle12);
    auto calls = AdsController::TakeRecord();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("ShowBannerRight")), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("ShowInterstitial")), 0);
    Seconds(1.6f);
    calls = AdsController::TakeRecord();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("ShowInterstitial")), 1);

    // The second opening is left after 1 s, and another second carries the clock past the 1.5 s
    // mark. The pending interstitial must have gone with the scene.
    OpenSelected();
    AdsController::TakeRecord();
    Seconds(1);
    engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Home));
    Seconds(1);
    calls = AdsController::TakeRecord();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("ShowInterstitial")), 0) << "left before";
}

TEST_F(MainOpen, PlayTimeCountsFromTheOpeningAndContinuesOnReopening) {
    Open(Difficulty::Puzzle12);
    EXPECT_EQ(Prefs::GameTime(), 1) << "the first second counts at once";
    Seconds(10);
    EXPECT_EQ(Prefs::GameTime(), 11);
    // Reopening keeps the 11 seconds and counts its own first one at once, which makes 12.
    OpenSelected();
    EXPECT_EQ(Prefs::GameTime(), 12);
}

TEST_F(MainOpen, ThePuzzleLauncherOpensAPictureFileAsALocalPhoto) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const auto dir = std::filesystem::temp_directory_path() / ("pf_launch_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Picture small(100, 50);  // not the board's size: it is scaled to cover the picture frame
    for (std::size_t i = 0; i < small.ByteSize(); ++i) small.Data()[i] = static_cast<std::uint8_t>(i * 31);
    const auto png = PictureCodec::EncodePng(small);
    ASSERT_TRUE(png.ok());
    const std::string good = (dir / "garden.png").string();
    std::ofstream(good, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.value().data()),
               static_cast<std::streamsize>(png.value().size()));
    // The extension promises a picture but the content is text, so the failure has to come from
    // decoding, not from the name or a missing file.
    const std::string bad = (dir / "broken.jpg").string();
    std::ofstream(bad) << "not a picture";

    engine.GetLog().TakeProblems();
    EXPECT_FALSE(PuzzleLauncher::OpenImage(engine.Tree(), bad, Difficulty::Puzzle70, true).ok());
    EXPECT_FALSE(engine.GetLog().TakeProblems().empty()) << "logged";
    EXPECT_FALSE(
        PuzzleLauncher::OpenImage(engine.Tree(), (dir / "missing.png").string(), Difficulty::Puzzle70, true)
            .ok());
    // Neither failure may leave the player in the main scene.
    EXPECT_NE(engine.Tree().ActiveScene(), static_cast<int>(Scenes::Main));

    ASSERT_TRUE(PuzzleLauncher::OpenImage(engine.Tree(), good, Difficulty::Puzzle70, true).ok());
    EXPECT_EQ(Prefs::CurrentPackName().value_or(""), "Local");
    EXPECT_EQ(Prefs::CurrentPhotoName(), "garden.png");
    EXPECT_EQ(Prefs::CurrentDifficulty(), Difficulty::Puzzle70);
    EXPECT_TRUE(Prefs::IsRotationEnabled());
    // The selection is already in Prefs when OpenImage returns, but the scene needs time to come
    // up.
    Seconds(1.5f);
    ASSERT_EQ(engine.Tree().ActiveScene(), static_cast<int>(Scenes::Main));
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Controller()->completeSprite->texture->Width(), 2000);
    EXPECT_EQ(Controller()->completeSprite->texture->Height(), 1440);
    EXPECT_EQ(TrayTiles().size(), 70u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// Alpha of the tile picture's corner farthest from the picture's edges: outside every jigsaw
// shape, so transparent when the tile was cut with its mask.
int InnerCornerAlpha(Tile* tile) {
    const Sprite* s =
        tile->Owner()->FindChild("Image")->FindChild("Picture")->GetComponent<Image>()->GetSprite().get();
    // Without a window a page is cut when first drawn; here, when first read.
    EXPECT_TRUE(s->texture->RemakePixels().ok());
    const Picture& page = s->texture->Pixels();
    // A sprite's rectangle counts y from the bottom of the page while picture rows count from the
    // top. On a page 1024 high, a rectangle at x 50, y 100 and 200 wide gives column 249 and row
    // 923, its bottom right pixel; alpha is the last of the four bytes.
    const int x = static_cast<int>(s->rect.x + s->rect.width) - 1;
    const int row = page.Height() - 1 - static_cast<int>(s->rect.y);
    return page.Row(row)[x * 4 + 3];
}

// The shapes are read once per run and kept; the second opening cuts with the same ones.
TEST_F(MainOpen, ASecondOpeningOfTheSameDifficultyStillCutsTheShapes) {
    // Both rounds must find a transparent corner. Shapes used up or altered by the first cut would
    // show only in the second round.
    for (int opening = 0; opening < 2; ++opening) {
        Open(Difficulty::Puzzle12);
        // Tile 0 lies at the top left of the picture, so its bottom right corner is the inner one
        // that InnerCornerAlpha reads.
        Tile* topLeft = FindTile(0);
        ASSERT_NE(topLeft, nullptr);
        EXPECT_EQ(InnerCornerAlpha(topLeft), 0) << "opening " << opening;
    }
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// A photo of another size is fitted to the board once: the original is let go, and opening again
// (as the replay button does) starts from the fitted copy with every tile in the tray.
TEST_F(MainOpen, APhotoOfAnotherSizeIsKeptOnlyAsItsFittedCopy) {
    // The same shape as the 2000 × 1440 board picture at half the size each way, so fitting only
    // has to scale it.
    Picture small(1000, 720);
    for (int y = 0; y < small.Height(); ++y)
        for (int x = 0; x < small.Width(); ++x) {
            std::uint8_t* px = small.Row(y) + x * 4;
            px[0] = static_cast<std::uint8_t>(x);
            px[1] = static_cast<std::uint8_t>(y);
            px[2] = 90;
            px[3] = 255;
        }
    picture = std::make_shared<Texture>(std::move(small));
    // A weak pointer watches the photo without keeping it alive, so it can tell when the last
    // owner has let go.
    std::weak_ptr<Texture> original = picture;
    Open(Difficulty::Puzzle12);
    ASSERT_NE(Prefs::CurrentImage.picture, nullptr);
    EXPECT_EQ(Prefs::CurrentImage.picture->Width(), Const::ImageSize.x);
    EXPECT_EQ(Prefs::CurrentImage.picture->Height(), Const::ImageSize.y);
    // The fixture holds a reference of its own; until that is dropped the photo could not expire,
    // whatever the game did.
    picture.reset();
    EXPECT_TRUE(original.expired()) << "nothing keeps the photo as it came";

    const std::shared_ptr<Texture> fitted = Prefs::CurrentImage.picture;
    // The scene is loaded directly, without selecting again, so it starts from the fitted copy the
    // first opening left in CurrentImage.
    engine.Seed(7);
    engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Main));
    Frames(3);
    // Compares the pointers: an equal picture made anew would fail here.
    EXPECT_EQ(Prefs::CurrentImage.picture, fitted) << "no second fitting";
    std::vector<int> tray = TrayOrder();
    std::sort(tray.begin(), tray.end());
    EXPECT_EQ(tray, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

}  // namespace
}  // namespace pf
