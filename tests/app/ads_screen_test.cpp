// The house banner on the real puzzle screen: inside the space kept for it, clear of the board
// and the tray.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "app/game_scenes.h"
#include "app/script_driver.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/pref_store.h"
#include "platform/ui/rect_transform.h"
#include "services/ads_controller.h"
#include "services/house_ads.h"
#include "services/service_host.h"
#include "shell/house_ad_look.h"
#include "state/prefs.h"
#include "state/scenes.h"

namespace pf {
namespace {

// The object must exist and carry a RectTransform, since the component is used without a check;
// the test asserts its four objects before the first call.
Rect Bounds(const GameObject* object) {
    return object->GetComponent<RectTransform>()->WorldBounds();
}

// Half a unit of slack on each side absorbs layout rounding: with outer starting at x = 10, an
// inner edge at 9.6 still counts as inside and one at 9.4 does not.
bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float Slack = 0.5f;
    return inner.x >= outer.x - Slack && inner.y >= outer.y - Slack &&
           inner.x + inner.width <= outer.x + outer.width + Slack &&
           inner.y + inner.height <= outer.y + outer.height + Slack;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one spanning 0
// to 10 and one starting at 10 are clear of each other.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Goes through the roots in order and returns the first match. Null means no root has such a
// descendant, which is how the test sees that the banner's view is gone.
GameObject* Find(SceneTree& tree, const char* name) {
    for (GameObject* root : tree.Roots())
        if (GameObject* found = root->FindDescendant(name)) return found;
    return nullptr;
}

TEST(AdsScreen, TheHouseBannerSitsInItsSpaceAndCoversNeitherBoardNorTray) {
    Engine engine(EngineOptions::HeadlessFixedStep());
    auto store = PrefStore::InMemory();
    // Prefs gets a bare pointer while the unique_ptr here keeps ownership, so the pointer is taken
    // out again at the end, before the store is destroyed.
    Prefs::SetStore(store.get());
    {
        // The inner block ends the host's life while the engine and the preference store still
        // exist.
        ServiceHost host(engine, {});
        HouseAds::SetView(std::make_shared<HouseAdLook>());
        GameScenes::Register(engine.Tree(), PIECEFUL_RESOURCE_DIR, ServiceHost::AddGameMasterServices);
        engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Home));
        engine.Step();
        std::istringstream script(std::string("open-image ") + PIECEFUL_RESOURCE_DIR +
                                  "/catalogue/Patterns_20/bokeh_lights.jpg 2\nwait 0.5\n");
        std::ostringstream out, err;
        // The script has to finish without an error first, as the lookups below need the puzzle
        // screen it opens.
        ASSERT_EQ(RunScriptDriver(engine, script, out, err), 0) << err.str();
        ASSERT_NE(HouseAds::instance.Get(), nullptr);
        EXPECT_EQ(HouseAds::instance->Showing(), "banner-right");
        GameObject* view = Find(engine.Tree(), "HouseBanner");
        GameObject* space = Find(engine.Tree(), "Banner");
        GameObject* board = Find(engine.Tree(), "Board");
        GameObject* tray = Find(engine.Tree(), "Tray");
        ASSERT_TRUE(view && space && board && tray);
        EXPECT_TRUE(view->ActiveInHierarchy());
        EXPECT_TRUE(Inside(Bounds(view), Bounds(space)));
        EXPECT_FALSE(Overlap(Bounds(view), Bounds(board)));
        EXPECT_FALSE(Overlap(Bounds(view), Bounds(tray)));
        AdsController::HideBanner();
        engine.Step();
        EXPECT_EQ(Find(engine.Tree(), "HouseBanner"), nullptr);
        // The view must be gone from the tree, but the space must only be switched off: the
        // pointer found before HideBanner is used again here.
        EXPECT_FALSE(space->ActiveSelf()) << "the empty space is not left on screen";
        HouseAds::SetView(nullptr);
    }
    Prefs::SetStore(nullptr);
}

}  // namespace
}  // namespace pf
