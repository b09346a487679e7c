// A full-window advert over the puzzle screen is modal: Escape and the game's keys reach nothing
// under it, the end card stays whole, and the play time stops under it as under the tutorial, a
// dialog and a hidden window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "play/main_screen_fixture.h"
#include "services/ads_controller.h"
#include "services/house_ads.h"
#include "services/service_host.h"
#include "shell/dialog_controller.h"
#include "shell/escape_closer.h"
#include "shell/house_ad_look.h"

namespace pf {
namespace {

// The puzzle screen with the run's real advert services on the game-master object.
class AdvertCover : public ::testing::Test, protected test::MainScreen {
public:
    AdvertCover() {
        context->houseAdView = &look;
        RegisterScenes(engine.Tree(),
                       test::DefaultGameMaster(PIECEFUL_RESOURCE_DIR, ServiceHost::AddGameMasterServices));
    }
    ~AdvertCover() override { AdsController::TakeRecord(); }

    void Press(InputEvent event) {
        engine.GetInput().Inject(event);
        Frames(2);
    }
    void PressEscape() { Press({InputEvent::Kind::BackKey, {}}); }
    void PressKey(Key key) {
        InputEvent e{InputEvent::Kind::Key, {}};
        e.key = key;
        Press(e);
    }
    void SetWindowShown(bool shown) {
        InputEvent e{InputEvent::Kind::Shown, {}};
        e.shown = shown;
        Press(e);
    }
    std::string Showing() { return HouseAds::instance ? HouseAds::instance->Showing() : "no service"; }
    EscapeCloser* Closer() { return engine.Tree().FindObjectOfType<EscapeCloser>(); }
    // Opens a puzzle after one completed before, so the interstitial tried 1.5 s in is shown.
    void OpenUnderAnInterstitial() {
        Prefs::SetTotalCompletedPuzzles(1);
        Open(Difficulty::Puzzle35);
        Seconds(1.6f);
        ASSERT_EQ(Showing(), "interstitial");
    }

    HouseAdLook look;
    ServiceHost host{engine, context.Context(), {}};
};

TEST_F(AdvertCover, EscapeUnderAnInterstitialLeavesTheEndCardWhole) {
    Prefs::SetTotalCompletedPuzzles(1);
    Open(Difficulty::Puzzle12);
    Controller()->OnComplete();
    Seconds(1.1f);
    ASSERT_EQ(Showing(), "interstitial") << "tried 1 s after the completion";
    ASSERT_EQ(Closer()->Topmost(), "end-of-game");

    // Before its close button shows, Escape does nothing at all.
    PressEscape();
    EXPECT_EQ(Showing(), "interstitial");
    EXPECT_EQ(Closer()->Topmost(), "end-of-game");

    // Once it shows, Escape closes the advert alone.
    Seconds(HouseAds::CloseButtonDelay);
    ASSERT_TRUE(HouseAds::instance->CloseButtonShown());
    PressEscape();
    Frames(30);
    EXPECT_EQ(Showing(), "banner-right");
    EXPECT_EQ(Closer()->Topmost(), "end-of-game");

    // The end card's buttons still work: home leaves for Home.
    Click(FindButton("home"));
    Seconds(1.5f);
    EXPECT_EQ(engine.Tree().ActiveScene(), static_cast<int>(Scenes::Home));
}

TEST_F(AdvertCover, EscapeUnderAnInterstitialDoesNotCloseTheDialogBelowIt) {
    Prefs::SetTotalCompletedPuzzles(1);
    Open(Difficulty::Puzzle35);
    DialogController::instance->ShowDialog(DialogType::Settings, DialogShow::OverCurrent);
    Seconds(1.6f);
    ASSERT_EQ(Showing(), "interstitial");
    ASSERT_TRUE(DialogController::instance->IsDialogShowing(DialogType::Settings));
    PressEscape();
    Seconds(1);
    EXPECT_TRUE(DialogController::instance->IsDialogShowing(DialogType::Settings));
    EXPECT_EQ(Showing(), "interstitial");
}

TEST_F(AdvertCover, TheGamesKeysDoNotReachTheBoardUnderAnInterstitial) {
    OpenUnderAnInterstitial();
    GameObject* preview = FindButton("preview")->Owner()->FindChild("Active");
    ASSERT_NE(preview, nullptr);
    for (Key key : {Key::E, Key::Plus, Key::Space}) PressKey(key);
    Seconds(0.5f);
    EXPECT_FALSE(Controller()->enableEdgeTile);
    EXPECT_EQ(Zoom()->zoom, 1);
    EXPECT_FALSE(preview->ActiveSelf());
    EXPECT_EQ(Showing(), "interstitial") << "no key closes it before its button shows";

    // Closed, the same keys work again.
    Seconds(HouseAds::CloseButtonDelay);
    ASSERT_TRUE(HouseAds::instance->CloseInterstitial().ok());
    Frames(2);
    PressKey(Key::E);
    EXPECT_TRUE(Controller()->enableEdgeTile);
}

// Each cover stops the play time for as long as it lasts; uncovered, it runs on.
struct CoverCase {
    const char* name;
    std::function<void(AdvertCover&)> cover;
    std::function<void(AdvertCover&)> uncover;
};

class PlayTimeUnderACover : public AdvertCover, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(PlayTimeUnderACover, StopsWhileCoveredAndRunsOnAfter) {
    Open(Difficulty::Puzzle35);
    Seconds(2.5f);
    const int before = Prefs::GameTime();
    EXPECT_EQ(before, 3) << "the first second counts at once";
    GetParam().cover(*this);
    Seconds(20);
    EXPECT_EQ(Prefs::GameTime(), before) << "nothing counts under the cover";
    GetParam().uncover(*this);
    Seconds(3);
    EXPECT_GE(Prefs::GameTime(), before + 2);
    EXPECT_LE(Prefs::GameTime(), before + 3);
}

INSTANTIATE_TEST_SUITE_P(
    Covers, PlayTimeUnderACover,
    ::testing::Values(
        CoverCase{"Interstitial",
                  [](AdvertCover&) {
                      Prefs::SetTotalCompletedPuzzles(1);
                      AdsController::ShowInterstitial();
                  },
                  [](AdvertCover&) { ASSERT_TRUE(HouseAds::instance->CloseInterstitial().ok()); }},
        CoverCase{"Dialog",
                  [](AdvertCover&) { DialogController::instance->ShowDialog(DialogType::Settings); },
                  [](AdvertCover&) { DialogController::instance->CloseCurrentDialog(); }},
        CoverCase{"HiddenWindow", [](AdvertCover& screen) { screen.SetWindowShown(false); },
                  [](AdvertCover& screen) { screen.SetWindowShown(true); }}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(AdvertCover, PlayTimeWaitsUnderTheTutorialOfTheFirstPuzzle) {
    store->SetInt("tutorial_closed", 0);
    Open(Difficulty::Puzzle35);
    Seconds(20);
    EXPECT_EQ(Prefs::GameTime(), 1);
    Click(FindButton("tutorial-close"));
    Seconds(3);
    EXPECT_GE(Prefs::GameTime(), 3);
    EXPECT_LE(Prefs::GameTime(), 4);
}

}  // namespace
}  // namespace pf
