// The gallery drawn headless as a window draws it, only where frames change, each frame drawn in
// part checked against a whole redraw: at rest it draws nothing, and the wheel moves the grid's
// pixels and draws little more than what scrolls into view.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_scenes.h"
#include "catalogue/catalogue_holder_support.h"
#include "catalogue/gallery_data.h"
#include "catalogue/gallery_list_grid_controller.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "platform/pref_store.h"
#include "platform/ui/scroll_rect.h"
#include "services/test_context.h"
#include "shell/c_utils.h"
#include "state/scenes.h"
#include "support/temp_folder.h"

namespace pf {
namespace {

EngineOptions Drawn(const test::TempFolder& dir) {
    EngineOptions options = EngineOptions::HeadlessFixedStep(true);
    options.dataDir = dir.Path().string();
    options.checkDamage = true;
    return options;
}

class GalleryDrawing : public ::testing::Test {
protected:
    GalleryDrawing() {
        CUtils::CloseTutorial();
        GameScenes::Register(engine.Tree(), PIECEFUL_RESOURCE_DIR);
        engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Home));
        ready = test::StepUntilReal(
                    engine, [] { return GalleryData::instance && GalleryData::instance->IsLoaded(); }) &&
                test::CacheEveryPicture(*GalleryData::instance);
        engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Home));
        // The icons from the cache, the fade and the strip's first layout.
        for (int i = 0; i < 120; ++i) engine.Step();
    }
    ScrollRect* Grid() {
        auto* grid = engine.Tree().FindObjectOfType<GalleryListGridController>();
        return grid ? grid->Owner()->GetComponent<ScrollRect>() : nullptr;
    }

    test::TempFolder dataDir{"pieceful_gallery_drawing"};
    Engine engine{Drawn(dataDir)};
    std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    test::TestContext context{*store, &engine};
    bool ready = false;
};

TEST_F(GalleryDrawing, ASettledGalleryDrawsNothing) {
    ASSERT_TRUE(ready);
    const long long drawn = engine.FramesDrawn();
    for (int i = 0; i < 120; ++i) engine.Step();
    EXPECT_EQ(engine.FramesDrawn(), drawn);
}

TEST_F(GalleryDrawing, AWheelScrollMovesTheGridsPixelsAndEqualsWholeRedraws) {
    ASSERT_TRUE(ready);
    ScrollRect* grid = Grid();
    ASSERT_NE(grid, nullptr);
    const Rect view = grid->ViewRect()->WorldBounds();
    const Vec2 inside =
        engine.MainCamera().WorldToScreen({view.x + view.width / 2, view.y + view.height / 2, 0});
    engine.GetInput().Inject({InputEvent::Kind::PointerMove, inside});
    engine.Step();
    const long long checkedBefore = engine.DamageChecks();
    const double viewPixels = static_cast<double>(view.width) * view.height * engine.MainCamera().Scale() *
                              engine.MainCamera().Scale();
    double redrawn = 0;
    int frames = 0;
    for (int notch = 0; notch < 12; ++notch) {
        engine.GetInput().Inject({InputEvent::Kind::Wheel, {0, notch < 6 ? -1.0f : 1.0f}});
        for (int i = 0; i < 2; ++i) {
            engine.Step();
            ++frames;
            for (const PixelRect& r : engine.LastDamage()) redrawn += static_cast<double>(r.Area());
        }
    }
    for (int i = 0; i < 60; ++i) engine.Step();
    EXPECT_GT(engine.DamageChecks(), checkedBefore + 10) << "frames drawn in part";
    EXPECT_EQ(engine.DamageMismatches(), 0);
    // Without moving the pixels every scrolled frame redraws the whole viewport.
    EXPECT_LT(redrawn / frames, viewPixels / 2);
}

}  // namespace
}  // namespace pf
