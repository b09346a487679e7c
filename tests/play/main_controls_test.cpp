/*
 * Plays the main screen through its buttons and a real drag, then reads the outcome from the scene
 * tree, the controller and Prefs. The tests about finishing start from a stored board that lacks
 * one tile, drop that tile home and step the clock past each delay in turn. What they check is
 * therefore as much the order of events as the final state: the result is stored first, then the
 * end of the game, its panel and the photo's finish follow.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "board/level_data.h"
#include "platform/ui/image.h"
#include "play/main_screen_fixture.h"
#include "state/const.h"

namespace pf {
namespace {

using test::MainScreen;

class MainControls : public ::testing::Test, protected MainScreen {
protected:
    // 12 tiles: all but the last one lie at home, the last waits in the tray.
    void OpenOneTileLeft(const std::string& pack = "Cats", const std::string& photo = "c1_s.jpg") {
        // The puzzle is selected before its status and progress are stored, and opened last, so
        // that the opening finds the stored board.
        Select(Difficulty::Puzzle12, false, pack, photo);
        LevelData data;
        // Tiles 0 to 10 go home on 4 columns and 3 rows: tile 0 to (0, 2), tile 10 to (2, 0). Tile
        // 11, whose home is (3, 0), is the one left out.
        for (int i = 0; i < 11; ++i)
            data.tiles.push_back({i, static_cast<float>(i % 4), static_cast<float>(2 - i / 4)});
        Prefs::SetCurrentStatus(Const::STATUS_INPROGRESS);
        Prefs::SetCurrentProgress(data.ToJson());
        OpenSelected();
    }
    // Leaves the tray sideways before heading for the cell, as a drag along the column would
    // scroll it. The cell (3, 0) is the home of tile 11, so this works only after OpenOneTileLeft.
    void DropLastTile() {
        ASSERT_EQ(TrayTiles().size(), 1u);
        Tile* last = TrayTiles()[0];
        Down(Screen(last->Owner()));
        MoveTo(Pointer() + Vec2{-40, 0}, 4);
        MoveTo(CellScreen(3, 0), 8);
        Frames(20);
        Up();
        Frames(12);  // the snap, the join
    }
    // Searches the roots in turn and returns the first match, or null; callers that use the result
    // directly rely on the object being there.
    GameObject* Named(const char* name) const {
        for (GameObject* root : const_cast<Engine&>(engine).Tree().Roots())
            if (GameObject* o = root->FindDescendant(name)) return o;
        return nullptr;
    }
};

TEST_F(MainControls, TheEdgeFilterShowsOnlyBorderTilesAndThenAllAgainInTheirOrder) {
    Open(Difficulty::Puzzle35);
    const std::vector<int> order = TrayOrder();
    Click(FindButton("edge"));
    ASSERT_TRUE(Controller()->enableEdgeTile);
    // On 5 rows of 7 the inner 3 × 5 = 15 tiles must be switched off and the 20 border tiles stay
    // on.
    for (Tile* t : TrayTiles())
        EXPECT_EQ(t->Owner()->ActiveSelf(), t->IsEdgeTile()) << "tile " << t->tileIndex;
    EXPECT_FALSE(Placeholder()->ActiveSelf());
    EXPECT_TRUE(Named("Edge Button")->FindChild("Active")->ActiveSelf());
    EXPECT_FALSE(Named("Edge Button")->FindChild("Normal")->ActiveSelf());
    Click(FindButton("edge"));
    EXPECT_FALSE(Controller()->enableEdgeTile);
    for (Tile* t : TrayTiles()) EXPECT_TRUE(t->Owner()->ActiveSelf());
    // Filtering may only hide tiles: the dealt order must survive switching it on and off.
    EXPECT_EQ(TrayOrder(), order);
    EXPECT_TRUE(Named("Edge Button")->FindChild("Normal")->ActiveSelf());
}

TEST_F(MainControls, ThePreviewShowsTheWholePictureAndItsButtonLightsUp) {
    Open(Difficulty::Puzzle35);
    GameObject* preview = Named("Large Preview");
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->ActiveSelf());
    Click(FindButton("preview"));
    EXPECT_TRUE(preview->ActiveSelf());
    EXPECT_EQ(preview->GetComponent<Image>()->GetSprite(), Controller()->completeSprite);
    EXPECT_TRUE(Named("Preview Button")->FindChild("Active")->ActiveSelf());
    Click(FindButton("preview"));
    EXPECT_FALSE(preview->ActiveSelf());
    EXPECT_TRUE(Named("Preview Button")->FindChild("Normal")->ActiveSelf());
}

TEST_F(MainControls, TheLastTileCompletesThePuzzleAndTheEndOfGameRuns) {
    OpenOneTileLeft();
    const int completedBefore = Prefs::TotalCompletedPuzzles();
    DropLastTile();
    EXPECT_EQ(Prefs::GetCurrentStatus(), Const::STATUS_COMPLETE) << "stored with the last move";
    EXPECT_EQ(Prefs::TotalCompletedPuzzles(), completedBefore + 1);
    EXPECT_FALSE(Controller()->isGameComplete) << "the end of the game waits 0.5 s";
    Seconds(0.55f);
    EXPECT_TRUE(Controller()->isGameComplete);
    // Still one more than before: the delayed end must not count the puzzle a second time.
    EXPECT_EQ(Prefs::TotalCompletedPuzzles(), completedBefore + 1);
    EXPECT_FALSE(Named("Tile Area")->ActiveSelf());
    EXPECT_TRUE(Named("End Picture")->ActiveSelf());
    EXPECT_FALSE(Named("Game End View")->ActiveSelf()) << "the panel comes 0.5 s later";
    Seconds(0.6f);
    EXPECT_TRUE(Named("Game End View")->ActiveSelf());

    // After the end, the preview and the edge filter do nothing, not even a sound.
    const int clicks = CountEffect("button_default");
    Click(FindButton("preview"));
    Click(FindButton("edge"));
    EXPECT_FALSE(Named("Large Preview")->ActiveSelf());
    EXPECT_FALSE(Controller()->enableEdgeTile);
    EXPECT_EQ(CountEffect("button_default"), clicks);
    const int time = Prefs::GameTime();
    Seconds(3);
    EXPECT_EQ(Prefs::GameTime(), time) << "the play time stopped";
}

TEST_F(MainControls, CompletingWhileZoomedZoomsOutFirst) {
    OpenOneTileLeft();
    Click(FindButton("zoom"));
    Frames(5);
    ASSERT_FLOAT_EQ(Zoom()->zoom, 1.5f);
    DropLastTile();
    // Makes sure the drop landed on the enlarged board; otherwise the checks below would say
    // nothing about completion.
    ASSERT_EQ(GetBoard()->boardTiles.size(), 12u);
    Seconds(0.55f);
    // Caught midway: past the 0.5 s wait the zoom is shrinking, and the game may not be complete
    // until it is back at 1.
    EXPECT_LT(Zoom()->zoom, 1.5f) << "zooming out";
    EXPECT_FALSE(Controller()->isGameComplete);
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(Zoom()->zoom, 1.0f);
    EXPECT_EQ(Prefs::GetCurrentStatus(), Const::STATUS_COMPLETE);
    EXPECT_TRUE(Controller()->isGameComplete);
}

struct Finish {
    const char* name;
    const char* pack;
    const char* photo;
    const char* material;  // "" for none
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside that of MainControls.
class MaterialRule : public MainControls, public ::testing::WithParamInterface<Finish> {};

// The material's name joins pack and photo: Animated and dawn_hills_s.jpg give
// Animated_dawn_hills_s. The other two cases change one half each, the photo or the pack, and must
// get none.
INSTANTIATE_TEST_SUITE_P(Photos, MaterialRule,
                         ::testing::Values(Finish{"animated_match", "Animated", "dawn_hills_s.jpg",
                                                  "Animated_dawn_hills_s"},
                                           Finish{"animated_other_photo", "Animated", "cat_s.jpg", ""},
                                           Finish{"other_pack", "Nature", "dawn_hills_s.jpg", ""}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_P(MaterialRule, OnlyAnAnimatedPhotoWithAMaterialOfItsNameGetsItThreeSecondsAfterTheEnd) {
    OpenOneTileLeft(GetParam().pack, GetParam().photo);
    DropLastTile();
    Seconds(0.6f);
    ASSERT_TRUE(Controller()->isGameComplete);
    // The two steps close in on the delay: nothing after 2.8 s, the material after 3.1 s.
    Seconds(2.8f);
    EXPECT_EQ(Controller()->CurrentMaterial(), nullptr) << "not before 3 s";
    Seconds(0.3f);
    const auto* material = Controller()->CurrentMaterial();
    // Tests the first character, so the empty string selects the branch without a material.
    if (*GetParam().material) {
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->name, GetParam().material);
        const Color before = Named("End Picture")->GetComponent<Image>()->color;
        Seconds(0.5f);
        EXPECT_NE(Named("End Picture")->GetComponent<Image>()->color, before) << "the finish shimmers";
    } else {
        EXPECT_EQ(material, nullptr);
        EXPECT_EQ(Named("End Picture")->GetComponent<Image>()->color, Color::White());
    }
}

// Only the last dot starts the extension, so name.v2.png keeps its .v2, and a name without a dot
// comes back whole.
TEST(MainControllerName, ThePhotoNamePartIsTheLastPathComponentWithoutItsExtension) {
    EXPECT_EQ(MainController::PhotoNamePart("Animated_dawn_hills_s.jpg"), "Animated_dawn_hills_s");
    EXPECT_EQ(MainController::PhotoNamePart("pack/sub/name.v2.png"), "name.v2");
    EXPECT_EQ(MainController::PhotoNamePart("noextension"), "noextension");
}

}  // namespace
}  // namespace pf
