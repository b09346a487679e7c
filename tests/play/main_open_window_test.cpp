#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/game_data.h"
#include "platform/background_work.h"
#include "platform/resources.h"
#include "play/main_screen_fixture.h"
#include "play/opening_steps.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

using test::ScopedEnv;

// What an opening of 280 tiles came to, in plain values.
struct Opened {
    std::set<int> tray;
    std::vector<Rect> tileRects;   // each tile's rectangle on its page
    std::vector<Rect> shapeRects;  // each tile's shape on its sheet (none: square)
    std::set<const void*> pages;
    bool uploaded = true;  // every page on the renderer before the tiles show
    std::vector<std::string> warnings;
};

Opened Open280(test::MainScreen& screen, bool window) {
    Opened out;
    screen.engine.GetLog().AddSink([&out](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) out.warnings.emplace_back(text);
    });
    screen.Select(Difficulty::Puzzle280, false);
    screen.picture = test::MainScreen::Picture2000();
    Prefs::CurrentImage = {true, screen.picture};
    screen.engine.Seed(7);
    screen.engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Main));
    // In a window the work off the frame takes real time; headless it is done in the first frame.
    for (int frame = 0; frame < 20000 && !screen.Placeholder(); ++frame) {
        screen.engine.Step();
        if (window) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (Tile* t : screen.TrayTiles()) {
        out.tray.insert(t->tileIndex);
        const auto* art = t->Owner()->FindChild("Image")->FindChild("Picture")->GetComponent<Image>();
        const Sprite* sprite = art->GetSprite().get();
        if (!sprite) continue;
        if (out.tileRects.size() <= static_cast<std::size_t>(t->tileIndex)) {
            out.tileRects.resize(static_cast<std::size_t>(t->tileIndex) + 1);
            out.shapeRects.resize(static_cast<std::size_t>(t->tileIndex) + 1);
        }
        out.tileRects[static_cast<std::size_t>(t->tileIndex)] = sprite->rect;
        const auto& masks = screen.GetBoard()->masks;
        if (static_cast<std::size_t>(t->tileIndex) < masks.size())
            out.shapeRects[static_cast<std::size_t>(t->tileIndex)] =
                masks[static_cast<std::size_t>(t->tileIndex)]->rect;
        out.pages.insert(sprite->texture.get());
        if (window && !sprite->texture->GpuHandle()) out.uploaded = false;
    }
    return out;
}

EngineOptions Window() {
    EngineOptions options = EngineOptions::HeadlessFixedStep();
    options.headless = false;
    return options;
}

bool Warned(const Opened& o, const std::string& part) {
    for (const auto& w : o.warnings)
        if (w.find(part) != std::string::npos) return true;
    return false;
}

// In a window the picture's fit, the shapes and the cut run off the frame and the opening goes
// over frames; it must come to the same puzzle as the opening in one frame headless.
TEST(MainOpenInAWindow, ComesToTheSameTilesAsTheOpeningInOneFrame) {
    ScopedEnv video("SDL_VIDEODRIVER", "offscreen"), audio("SDL_AUDIODRIVER", "dummy");
    Opened once, spread;
    {
        test::MainScreen screen;
        ASSERT_FALSE(OpeningSteps::Spreads(screen.engine));
        once = Open280(screen, false);
    }
    {
        test::MainScreen screen(Window());
        if (!screen.engine.GetWindow())
            GTEST_SKIP() << "no offscreen video driver: " << screen.engine.OpenError();
        ASSERT_TRUE(OpeningSteps::Spreads(screen.engine));
        ASSERT_TRUE(screen.engine.Background().Threaded());
        spread = Open280(screen, true);
    }
    ASSERT_EQ(once.tray.size(), 280u);
    EXPECT_EQ(spread.tray, once.tray);
    EXPECT_EQ(spread.tileRects, once.tileRects);
    EXPECT_EQ(spread.shapeRects, once.shapeRects);
    EXPECT_NE(once.shapeRects.front(), Rect{}) << "cut with their shapes";
    EXPECT_EQ(spread.pages.size(), once.pages.size());
    EXPECT_TRUE(spread.uploaded);
    EXPECT_FALSE(Warned(spread, "Tile masks"));
}

// Shapes that cannot be read leave square tiles and say so, whichever way the opening runs.
TEST(MainOpenInAWindow, UnreadableShapesGiveSquareTilesAndAWarningEitherWay) {
    ScopedEnv video("SDL_VIDEODRIVER", "offscreen"), audio("SDL_AUDIODRIVER", "dummy");
    test::TempFolder folder;
    for (const auto& entry : fs::directory_iterator(PIECEFUL_RESOURCE_DIR))
        if (entry.path().filename() != "masks_3.json")
            fs::create_symlink(entry.path(), folder.Path() / entry.path().filename());
    std::ofstream(folder.Path() / "masks_3.json") << "{\"sheet\": ";
    ScopedEnv resources(Resources::OverrideVariable, folder.Path().string());
    for (bool window : {false, true}) {
        SCOPED_TRACE(window ? "in a window" : "headless");
        test::MainScreen screen(window ? Window() : EngineOptions::HeadlessFixedStep());
        if (window && !screen.engine.GetWindow()) GTEST_SKIP() << "no offscreen video driver";
        const Opened o = Open280(screen, window);
        EXPECT_EQ(o.tray.size(), 280u);
        EXPECT_TRUE(screen.GetBoard()->masks.empty()) << "square tiles";
        EXPECT_TRUE(Warned(o, "Tile masks 3 unavailable")) << "the warning names the shapes";
    }
}

}  // namespace
}  // namespace pf
