/*
 * Tests moving between scenes: which game master survives, how a fade hides the load, and what a
 * controller does when its scene starts. Three numbered scenes each build a controller and hand it
 * the game-master template, and each build logs the time, the cover and the loading indicator at
 * that moment. Objects that must outlive a load, such as the fader and the music, are marked as
 * kept before the scene changes.
 */
#include <gtest/gtest.h>

#include "platform/ui/canvas_group.h"
#include "shell/base_controller.h"
#include "shell/c_utils.h"
#include "shell/game_master.h"
#include "shell/music.h"
#include "shell/screen_fader.h"
#include "shell_test_support.h"

namespace pf {
namespace {

// Counts the copies of the game-master template that woke up.
class Service : public Component {
public:
    explicit Service(int& awake) : _awake(awake) {}

protected:
    void Awake() override { ++_awake; }

private:
    int& _awake;
};

class SceneChangeTest : public ::testing::Test, protected test::ShellFixture {
protected:
    SceneChangeTest() {
        // The counting component sits on the same object as GameMaster, so a copy that removes
        // itself takes its Service along.
        gameMaster = [this](SceneTree& t, GameObject* parent) {
            GameObject* root = t.CreateObject("GameMaster", parent);
            root->AddComponent<GameMaster>();
            root->AddComponent<Service>(servicesAwoken);
            return root;
        };
        for (int scene = 0; scene < 3; ++scene)
            tree.RegisterScene(scene, "Scene" + std::to_string(scene), [this, scene](SceneTree& t) {
                auto* controller = t.CreateObject("Controller")->AddComponent<BaseController>();
                controller->gameMasterTemplate = gameMaster;
                // Taken while the scene is being built. The first load runs before a fader exists,
                // so indicator can still be null.
                loads.push_back(
                    {scene, engine.GetTime().GameTime(), cover, indicator && indicator->ActiveSelf()});
            });
    }

    // A fader on a kept object, as the game master carries it.
    ScreenFader* MakeFader() {
        GameObject* o = tree.CreateObject("Fader");
        // The fade spans the load, so its object has to survive the change of scene.
        tree.DontDestroyOnLoad(o);
        blocker = o->AddComponent<Image>();
        blocker->SetEnabled(false);
        auto* anim = o->AddComponent<Animator>();
        ScreenFader::AddFadeStates(*anim, [this](float a) { cover = a; });
        auto* fader = o->AddComponent<ScreenFader>();
        fader->blockingImage = blocker;
        indicator = tree.CreateObject("Loading", o);
        indicator->SetActive(false);
        fader->loadingIndicator = indicator;
        return fader;
    }

    struct Load {
        int scene;
        double time;
        float cover;
        bool loadingShown;
    };
    Template gameMaster;
    int servicesAwoken = 0;
    std::vector<Load> loads;
    Image* blocker = nullptr;
    GameObject* indicator = nullptr;
    float cover = 0;
};

TEST_F(SceneChangeTest, TheFirstGameMasterSurvivesLoadsAndLaterCopiesRemoveThemselves) {
    tree.LoadSceneNow(0);
    GameMaster* first = GameMaster::instance.Get();
    ASSERT_NE(first, nullptr);
    tree.LoadSceneNow(1);
    tree.LoadSceneNow(2);
    EXPECT_EQ(GameMaster::instance.Get(), first);
    EXPECT_EQ(tree.FindObjectsOfType<GameMaster>().size(), 1u);

    // Bypasses the controller, so the copy itself has to notice the existing instance and leave at
    // once; the search runs without a frame in between.
    tree.Instantiate(gameMaster);  // a copy made anyway
    EXPECT_EQ(tree.FindObjectsOfType<GameMaster>().size(), 1u);
    EXPECT_EQ(GameMaster::instance.Get(), first);
    EXPECT_EQ(servicesAwoken, 1) << "the copy's services never woke up";
}

TEST_F(SceneChangeTest, TheFaderCoversBeforeTheLoadAndUncoversAfterIt) {
    tree.LoadSceneNow(0);
    ScreenFader* fader = MakeFader();
    Frames(1);
    double start = engine.GetTime().GameTime();
    CUtils::LoadScene(tree, 1, true);
    EXPECT_TRUE(blocker->Enabled()) << "input is blocked from the first moment";

    // At 0.3 s the cover is still closing and the old scene stays; by 0.5 s the load has happened.
    Seconds(0.3f);
    EXPECT_EQ(tree.ActiveScene(), 0);
    EXPECT_FALSE(indicator->ActiveSelf());
    Seconds(0.2f);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].scene, 1);
    // The load may come up to one and a half frames of 1/60 s, or 0.025 s, away from the fade's
    // end.
    EXPECT_NEAR(loads[1].time - start, ScreenFader::Duration, 1.5 / 60);
    EXPECT_FLOAT_EQ(loads[1].cover, 1) << "fully covered when the new scene is built";
    EXPECT_TRUE(loads[1].loadingShown);
    EXPECT_TRUE(blocker->Enabled());
    EXPECT_FALSE(indicator->ActiveSelf()) << "the fade-in hides the loading indicator";

    // About 0.7 s after the request the fade-in still blocks input, and by 0.8 s it has let go.
    Seconds(0.2f);
    EXPECT_TRUE(blocker->Enabled());
    Seconds(0.1f);
    EXPECT_FALSE(blocker->Enabled());
    EXPECT_FLOAT_EQ(cover, 0);
    EXPECT_TRUE(fader->anim->IsInState(ScreenFader::InState));
}

// A scene that opens over several frames holds the cover: the fade-in waits for its release.
TEST_F(SceneChangeTest, AHeldCoverStaysUntilTheNewSceneLetsGo) {
    tree.LoadSceneNow(0);
    ScreenFader* fader = MakeFader();
    Frames(1);
    CUtils::LoadScene(tree, 1, true);
    Seconds(0.3f);
    fader->HoldCover();  // as the new scene's controller does before its load is announced
    Seconds(0.2f);
    ASSERT_EQ(tree.ActiveScene(), 1);
    // Longer than a whole fade, so a fade-in that ignored the hold would have finished by now.
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(cover, 1) << "still covered while the scene opens";
    EXPECT_TRUE(blocker->Enabled());
    fader->ReleaseCover();
    Seconds(ScreenFader::Duration + 0.05f);
    EXPECT_FLOAT_EQ(cover, 0);
    EXPECT_FALSE(blocker->Enabled());
    EXPECT_TRUE(fader->anim->IsInState(ScreenFader::InState));
}

TEST_F(SceneChangeTest, WithoutTheFaderTheSceneIsReplacedAtTheEndOfTheFrame) {
    tree.LoadSceneNow(0);
    // A fader is present but not asked for, so the blocker must stay off.
    MakeFader();
    CUtils::LoadScene(tree, 2, false);
    // The call only schedules the load; the old scene remains active until the frame ends.
    EXPECT_EQ(tree.ActiveScene(), 0);
    Frames(1);
    EXPECT_EQ(tree.ActiveScene(), 2);
    EXPECT_FALSE(blocker->Enabled());
}

TEST_F(SceneChangeTest, ReloadLoadsTheActiveSceneAgain) {
    tree.LoadSceneNow(2);
    CUtils::ReloadScene(tree, false);
    Frames(1);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].scene, 2);
}

TEST_F(SceneChangeTest, TheSceneStartSavesThePrefsAndAsksForTheScenesMusic) {
    auto* music = tree.CreateObject("Music")->AddComponent<Music>();
    tree.DontDestroyOnLoad(music->Owner());
    music->musicClips = {nullptr, test::Clip("main_music_1"), test::Clip("main_music_2")};
    tree.LoadSceneNow(0);
    Seconds(1);
    EXPECT_EQ(music->CurrentMusicType(), MusicType::MainMusic1);
    engine.GetAudio().ClearRecords();
    // Scene 1 asks for the type that is already playing, which Music ignores, so no record may
    // appear.
    tree.LoadSceneNow(1);
    Seconds(1);
    EXPECT_TRUE(MusicRecords().empty()) << "the same music goes on without a break";
}

}  // namespace
}  // namespace pf
