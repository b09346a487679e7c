// The house banner on the real puzzle screen: inside the space kept for it, clear of the board
// and the tray.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "app/game_scenes.h"
#include "app/game_services.h"
#include "driver/script_driver.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/pref_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "services/ads_controller.h"
#include "services/house_ads.h"
#include "services/service_host.h"
#include "shell/dialog.h"
#include "shell/dialog_controller.h"
#include "shell/fit_in_parent.h"
#include "shell/house_ad_look.h"
#include "state/prefs.h"
#include "state/scenes.h"

namespace pf {
namespace {

Rect Bounds(const GameObject* object) {
    return object->GetComponent<RectTransform>()->WorldBounds();
}

// The half unit of slack absorbs rounding on each side: with an outer right edge at 100, an inner
// edge at 100.4 passes and one at 100.6 fails.
bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float Slack = 0.5f;
    return inner.x >= outer.x - Slack && inner.y >= outer.y - Slack &&
           inner.x + inner.width <= outer.x + outer.width + Slack &&
           inner.y + inner.height <= outer.y + outer.height + Slack;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: with a
// running from 0 to 10 and b starting at 10, the test 10 < 10 is false.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Asks the roots in order and returns the first match, so a name used twice yields the earlier
// one. Callers must check for null, since Bounds dereferences what it is given.
GameObject* Find(SceneTree& tree, const char* name) {
    for (GameObject* root : tree.Roots())
        if (GameObject* found = root->FindDescendant(name)) return found;
    return nullptr;
}

TEST(AdsScreen, TheHouseBannerSitsInItsSpaceAndCoversNeitherBoardNorTray) {
    Engine engine(EngineOptions::HeadlessFixedStep());
    auto store = PrefStore::InMemory();
    {
        // Built on the engine and the store, so it is declared after both and destroyed before
        // them.
        GameServices services(engine, *store, {});
        GameScenes::Register(engine.Tree(), PIECEFUL_RESOURCE_DIR, ServiceHost::AddGameMasterServices);
        engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Home));
        engine.Step();
        std::istringstream script(std::string("open-image ") + PIECEFUL_RESOURCE_DIR +
                                  "/catalogue/Patterns_20/bokeh_lights.jpg 2\nwait 0.5\n");
        std::ostringstream out, err;
        // A failing script stops the test here with the driver's error text, since without an open
        // puzzle the lookups below would mean nothing.
        ASSERT_EQ(RunScriptDriver(engine, script, out, err), 0) << err.str();
        ASSERT_NE(HouseAds::instance.Get(), nullptr);
        EXPECT_EQ(HouseAds::instance->Showing(), "banner-right");
        GameObject* view = Find(engine.Tree(), "HouseBanner");
        GameObject* space = Find(engine.Tree(), "Banner");
        GameObject* board = Find(engine.Tree(), "Board");
        GameObject* tray = Find(engine.Tree(), "Tray");
        ASSERT_TRUE(view && space && board && tray);
        EXPECT_TRUE(view->ActiveInHierarchy());
        // All these bounds are in world units, so they can be compared directly without the
        // camera.
        EXPECT_TRUE(Inside(Bounds(view), Bounds(space)));
        EXPECT_FALSE(Overlap(Bounds(view), Bounds(board)));
        EXPECT_FALSE(Overlap(Bounds(view), Bounds(tray)));
        AdsController::HideBanner();
        engine.Step();
        // The banner is looked up by name again because the earlier pointer may no longer be
        // valid. The space is read through its old pointer: it is expected to stay in the tree,
        // only switched off.
        EXPECT_EQ(Find(engine.Tree(), "HouseBanner"), nullptr);
        EXPECT_FALSE(space->ActiveSelf()) << "the empty space is not left on screen";
    }
}

// Every card stays inside the window with the dialogs' margin, its close button too, and the
// banner keeps clear of the tray, in windows of every shape.
struct WindowCase {
    const char* name;
    int width, height;
};
// GoogleTest finds this by argument lookup and prints a case by its name in failure messages
// instead of as raw bytes.
void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

class CardsInWindows : public ::testing::TestWithParam<WindowCase> {
protected:
    // The members are already built when this body runs. The window gets its size before a test
    // loads a scene, so the layout under test starts out in that shape.
    CardsInWindows() {
        GameScenes::Register(engine.Tree(), PIECEFUL_RESOURCE_DIR, ServiceHost::AddGameMasterServices);
        engine.SetScreenSize(GetParam().width, GetParam().height);
    }
    ~CardsInWindows() override { AdsController::TakeRecord(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
    // An object's rectangle in screen pixels.
    Rect OnScreen(const GameObject* object) {
        const Rect w = Bounds(object);
        // Two opposite corners are mapped separately, so the size picks up the camera's scale as
        // well as the position.
        const Vec2 a = engine.MainCamera().WorldToScreen({w.x, w.y, 0});
        const Vec2 b = engine.MainCamera().WorldToScreen({w.x + w.width, w.y + w.height, 0});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    // Pixels of one canvas unit.
    float Unit(const GameObject* object) {
        Canvas* canvas = Canvas::RootOf(object);
        // The root canvas's width in pixels divided by its width in its own units: 1280 pixels
        // across 640 units gives 2 pixels a unit.
        return OnScreen(canvas->Owner()).width / canvas->Rect()->Size().x;
    }
    // Inside the window with the dialogs' margin (half a pixel of slack for rounding).
    void ExpectWithinMargin(const GameObject* object, const char* what) {
        const Rect r = OnScreen(object);
        // The margin is kept in canvas units and the window is measured in pixels, so it is scaled
        // first: 20 units at 1.5 pixels each would be 30, less the slack 29.5. The near edges must
        // then be at least m and the far edges at most the window's size less m.
        const float m = FitInParent::DialogMargin * Unit(object) - 0.5f;
        const float w = static_cast<float>(engine.ScreenWidth()),
                    h = static_cast<float>(engine.ScreenHeight());
        EXPECT_GE(r.x, m) << what;
        EXPECT_GE(r.y, m) << what;
        EXPECT_LE(r.x + r.width, w - m) << what;
        EXPECT_LE(r.y + r.height, h - m) << what;
    }
    // Null when there is no controller, no dialog of this type or no background, so callers assert
    // on the result before measuring it.
    GameObject* ShownDialogPanel(DialogType type) {
        auto* dialogs = DialogController::instance.Get();
        Dialog* d = dialogs ? DialogController::GetDialog(engine.Tree(), type) : nullptr;
        return d ? d->background.Get() : nullptr;
    }

    // The order of these three matters: services is initialised from engine and *store, so it must
    // come last, which also makes it the first to be destroyed.
    Engine engine{EngineOptions::HeadlessFixedStep()};
    std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    GameServices services{engine, *store, {}};
};

TEST_P(CardsInWindows, TheInterstitialAndTheBannerOfThePuzzleScreen) {
    engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Home));
    engine.Step();
    // An interstitial is refused until a puzzle has been completed, so one completion is recorded
    // up front instead of solving a puzzle here. It has to be set before the script opens the
    // picture.
    Prefs::SetTotalCompletedPuzzles(1);
    // The two-second wait covers the interstitial attempt that comes about 1.5 seconds after the
    // opening.
    std::istringstream script(std::string("open-image ") + PIECEFUL_RESOURCE_DIR +
                              "/catalogue/Patterns_20/bokeh_lights.jpg 1\nclick tutorial-close\nwait 2\n");
    std::ostringstream out, err;
    ASSERT_EQ(RunScriptDriver(engine, script, out, err), 0) << err.str();
    ASSERT_EQ(HouseAds::instance->Showing(), "interstitial");
    GameObject* card = nullptr;
    // The interstitial is a root of its own with the card as its direct child, so only the roots
    // are compared by name.
    for (GameObject* root : engine.Tree().Roots())
        if (root->Name() == "HouseInterstitial") card = root->FindChild("Card");
    ASSERT_NE(card, nullptr);
    ExpectWithinMargin(card, "the interstitial card");

    // At 1/60 s a frame this is about 3.3 seconds of game time.
    Frames(200);  // past the close button's delay
    ASSERT_TRUE(HouseAds::instance->CloseInterstitial().ok());
    Frames(2);
    GameObject* banner = Find(engine.Tree(), "Banner");
    GameObject* tray = Find(engine.Tree(), "Tray");
    ASSERT_TRUE(banner && tray);
    const Rect b = OnScreen(banner), t = OnScreen(tray);
    // The tray and the banner are laid out in one of two ways, and the gap is taken along the axis
    // that separates them. With a tray from 0 to 900 and a banner at 930, strip is true and the
    // gap is 30. Otherwise the gap runs in y from the banner's far edge to the tray's start. The
    // one pixel allows for rounding, and an overlap gives a negative gap, which fails.
    const bool strip = b.x >= t.x + t.width - 1;  // the tray runs along the bottom, the banner at its end
    const float gap = strip ? b.x - (t.x + t.width) : t.y - (b.y + b.height);
    EXPECT_GE(gap, 24.0f) << "the banner keeps clear of the tray";
}

TEST_P(CardsInWindows, TheSettingsAndRatingDialogsWithTheirCloseButtons) {
    engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Home));
    Frames(3);
    for (DialogType type : {DialogType::Settings, DialogType::RateGame}) {
        DialogController::instance->ShowDialog(type, DialogShow::ReplaceCurrent);
        // One second of frames, so that the panel is measured after it has had time to open. The
        // same wait after closing keeps one dialog from running into the next.
        Frames(60);
        GameObject* panel = ShownDialogPanel(type);
        ASSERT_NE(panel, nullptr);
        ExpectWithinMargin(panel, "the panel");
        GameObject* close = panel->FindChild("Close Button");
        ASSERT_NE(close, nullptr);
        ExpectWithinMargin(close, "the close button");
        DialogController::instance->CloseCurrentDialog();
        Frames(60);
    }
}

// Each test above runs once per window, and the lambda puts the case's name into the test's name.
// GoogleTest needs these names to be unique and free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(Sizes, CardsInWindows,
                         ::testing::Values(WindowCase{"hd_16by9", 1280, 720},
                                           WindowCase{"half_screen_portrait", 960, 1080},
                                           WindowCase{"ultrawide_21by9", 2560, 1080},
                                           WindowCase{"narrow", 600, 1000}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pf
