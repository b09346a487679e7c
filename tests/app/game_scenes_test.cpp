/*
 * Drives the registered game scenes in-process and checks the way from Splash through Home to the
 * puzzle and back, the pause dialog, and the sounds sent to the audio engine. The fixture
 * registers the scenes, connects the board's events and loads Splash before each test. Tests then
 * advance the game with Frames or Seconds and tap at points that the ScreenPointOf overloads work
 * out from the objects' places under the main camera. Where an HTTP thread has to answer, they
 * poll frame by frame against a real-time limit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/game_scenes.h"
#include "catalogue/difficulty_dialog.h"
#include "catalogue/gallery_data.h"
#include "catalogue/gallery_list_grid_controller.h"
#include "catalogue/gallery_photo.h"
#include "platform/ui/button.h"
#include "platform/ui/script_name.h"
#include "platform/ui/text.h"
#include "play/main_controller.h"
#include "shell/c_utils.h"
#include "shell/dialog_controller.h"
#include "shell/game_master.h"
#include "shell/pause_dialog.h"
#include "shell/screen_fader.h"
#include "shell/shell_board_events.h"
#include "shell/shell_test_support.h"
#include "state/scenes.h"

namespace pf {
namespace {

class GameScenesTest : public ::testing::Test, protected test::ShellFixture {
protected:
    GameScenesTest() {
        context->boardEvents = &boardEvents;
        GameScenes::Register(tree, PIECEFUL_RESOURCE_DIR);
        tree.LoadSceneNow(static_cast<int>(Scenes::Splash));
    }
    // boardEvents is a member of this class and is destroyed before the ShellFixture base, so the
    // context must let go of its address first.
    ~GameScenesTest() override { context->boardEvents = nullptr; }
    ShellBoardEvents boardEvents;
    Vec2 ScreenPointOf(const GameObject* object) {
        // Taps need screen coordinates, so the centre of the object's bounds is converted from
        // world space. The object must have a RectTransform.
        return engine.MainCamera().WorldToScreen(
            object->GetComponent<RectTransform>()->WorldBounds().Center());
    }
    int Scene() const { return tree.ActiveScene(); }
    // Where a button of the puzzle screen shows on the screen.
    Vec2 ScreenPointOf(std::string_view button) {
        GameObject* named = ScriptName::Find(tree, button);
        Button* b = named ? named->GetComponent<Button>() : nullptr;
        // ASSERT macros return without a value and can't be used in a function that returns one.
        // The failure is recorded and the test goes on with an empty point.
        if (!b) {
            ADD_FAILURE() << "no button " << button;
            return {};
        }
        return engine.MainCamera().WorldToScreen(b->Owner()->Position());
    }
};

TEST_F(GameScenesTest, TheAppRunsThroughTheScenesWithFades) {
    CUtils::CloseTutorial();  // the hints would cover the first puzzle's buttons
    GameMaster* master = GameMaster::instance.Get();
    ASSERT_NE(master, nullptr);
    ASSERT_NE(GalleryData::instance.Get(), nullptr) << "the catalogue holder comes with the game master";
    EXPECT_EQ(Scene(), static_cast<int>(Scenes::Splash));
    // The splash stays until the bundled catalogue is read (on the HTTP client's thread), then fades.
    // Bounded by real time, not frames: a loaded machine may take a while to answer.
    const auto until = [] { return std::chrono::steady_clock::now() + std::chrono::seconds(30); };
    // Frames(1) moves the game on and the short sleep gives the other thread time to work. Running
    // out of time isn't a failure here; the scene check after the loop reports it.
    for (auto end = until();
         std::chrono::steady_clock::now() < end && Scene() == static_cast<int>(Scenes::Splash);) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Scene(), static_cast<int>(Scenes::Home));
    EXPECT_TRUE(GalleryData::instance->IsLoaded());
    Seconds(0.5f);  // fade in over
    ASSERT_TRUE(ScriptName::Find(tree, "consent-accept")) << "the consent panel is on Home";
    ScriptName::Find(tree, "consent-accept")->GetComponent<Button>()->onClick.Invoke();

    // The first photo of the gallery, then start in the difficulty dialog.
    auto* grid = tree.FindObjectOfType<GalleryListGridController>();
    ASSERT_TRUE(grid && !grid->ActiveElements.empty());
    // Its icon comes through the picture cache, on the HTTP client's thread.
    GalleryPhoto* first = grid->ActiveElements.front()->Item();
    for (auto end = until();
         std::chrono::steady_clock::now() < end && first->Showing() != GalleryPhoto::Shows::Icon;) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Press(ScreenPointOf(grid->ActiveElements.front()->Item()->button->Owner()));
    Seconds(0.5f);
    // The cast gives null both for no dialog and for a dialog of another type, so the next line
    // covers both cases.
    auto* dialog = dynamic_cast<DifficultyDialog*>(DialogController::GetDialog(tree, DialogType::Difficulty));
    ASSERT_TRUE(dialog && dialog->isShowing);
    Press(ScreenPointOf(dialog->buttonText->Owner()));
    Seconds(0.2f);
    EXPECT_EQ(Scene(), static_cast<int>(Scenes::Home)) << "fading out first";
    // The full-size picture may still be on the HTTP client's thread.
    for (auto end = until();
         std::chrono::steady_clock::now() < end && Scene() != static_cast<int>(Scenes::Main);) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(Scene(), static_cast<int>(Scenes::Main));
    Seconds(0.5f);

    Press(ScreenPointOf("exit"));
    // One second has to cover the whole change back to Home, the fade included.
    Seconds(1);
    EXPECT_EQ(Scene(), static_cast<int>(Scenes::Home));
    EXPECT_EQ(GameMaster::instance.Get(), master);
    // Home has now been loaded twice in this run. The same pointer and a count of one show that
    // the second load left no second game master behind.
    EXPECT_EQ(tree.FindObjectsOfType<GameMaster>().size(), 1u);
}

TEST_F(GameScenesTest, ThePauseDialogOpensOverThePuzzleAndATapOutsideClosesIt) {
    CUtils::CloseTutorial();
    // Goes straight to the puzzle scene, without choosing a photo in the gallery first.
    tree.LoadSceneNow(static_cast<int>(Scenes::Main));
    Seconds(0.5f);
    auto* controller = DialogController::instance.Get();
    ASSERT_NE(controller, nullptr);
    controller->ShowDialog(DialogType::Pause, DialogShow::ReplaceCurrent);
    Seconds(0.5f);
    EXPECT_TRUE(controller->IsDialogShowing(DialogType::Pause));
    EXPECT_TRUE(controller->current->isShowing);
    Press({40, 40});  // outside the panel
    Seconds(0.5f);
    // Without an argument the question is whether any dialog shows, so this also rules out another
    // one having taken the pause dialog's place.
    EXPECT_FALSE(controller->IsDialogShowing());
}

TEST_F(GameScenesTest, TheBoardsSoundsPlayThroughTheSoundPlayer) {
    Frames(1);
    ShellBoardEvents events;
    events.PlaySound(BoardEvents::Sound::PieceConnect2, 0.1f);
    events.PlayButtonSound();
    auto records = engine.GetAudio().Records();
    ASSERT_GE(records.size(), 2u);
    // The scene may have played sounds of its own before, so the last two records are taken:
    // last[0] is the piece sound, last[1] the button sound played after it.
    auto last = records.end() - 2;
    EXPECT_NE(last[0].clip.find("piece_connect2"), std::string::npos);
    EXPECT_NE(last[1].clip.find("button_default"), std::string::npos);
    // PlayButtonSound is given no volume, so this 0.1 comes from the code behind the call, not
    // from the argument passed to PlaySound above.
    EXPECT_NEAR(last[1].volume, 0.1f, 1e-6);
}

}  // namespace
}  // namespace pf
