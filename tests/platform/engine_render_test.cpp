#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine_test_support.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/window.h"
#include "support/temp_folder.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

struct Decoded {
    int width = 0, height = 0;
    std::uint32_t bottomLeft = 0;  // 0xRRGGBB
};

// Decodes with SDL_image, independent of the code that wrote the file.
Decoded ReadPng(const std::string& path) {
    Decoded d;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return d;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    d.width = s->w;
    d.height = s->h;
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + (s->h - 1) * s->pitch;
    d.bottomLeft = static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    SDL_FreeSurface(s);
    return d;
}

// Fills the bottom-left 10 × 10 pixels with a colour that changes every frame, and can ask for
// a screenshot from its Update, before the frame is drawn.
class FrameColour : public Component {
public:
    std::string screenshotAt;
    long long screenshotFrame = -1;
    static std::uint32_t ColourOf(long long frame) {
        return static_cast<std::uint32_t>(0x100000 * (frame % 8) + 0x40);
    }

protected:
    void Awake() override {
        _hook = GetEngine().render.Add([this] {
            Color c = Color::Hex(ColourOf(GetEngine().GetTime().FrameCount()));
            GetEngine().Draws().Add({nullptr, {}, {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}}, c});
        });
    }
    void Update() override {
        if (GetEngine().GetTime().FrameCount() == screenshotFrame) {
            EXPECT_TRUE(GetEngine().Screenshot(screenshotAt));
        }
    }
    void OnDestroy() override { GetEngine().render.Remove(_hook); }

private:
    Event<>::Id _hook = 0;
};

class EngineRenderTest : public ::testing::Test {
protected:
    void SetUp() override { dir = _folder.Path(); }
    std::string PathOf(const char* name) const { return (dir / name).string(); }
    test::TempFolder _folder{"pf_render"};
    fs::path dir;
};

TEST_F(EngineRenderTest, HeadlessScreenshotIsAPngOfTheFrameSize) {
    auto options = test::FixedStepOptions();
    options.width = 320;
    options.height = 200;
    Engine engine(options);
    auto* colour = engine.Tree().CreateObject("c")->AddComponent<FrameColour>();
    (void)colour;
    test::RunFrames(engine, 3);
    ASSERT_TRUE(engine.Screenshot(PathOf("a.png")));
    Decoded d = ReadPng(PathOf("a.png"));
    EXPECT_EQ(d.width, 320);
    EXPECT_EQ(d.height, 200);
    EXPECT_EQ(d.bottomLeft, FrameColour::ColourOf(3));
}

TEST_F(EngineRenderTest, ScreenshotAskedForDuringAFrameShowsThatFrame) {
    Engine engine(test::FixedStepOptions());
    auto* colour = engine.Tree().CreateObject("c")->AddComponent<FrameColour>();
    colour->screenshotAt = PathOf("mid.png");
    colour->screenshotFrame = 4;
    test::RunFrames(engine, 4);
    // Not the frame before (what the target held when it was asked for) but frame 4 itself.
    EXPECT_EQ(ReadPng(PathOf("mid.png")).bottomLeft, FrameColour::ColourOf(4));
}

TEST_F(EngineRenderTest, HeadlessResizeEventResizesTheFrame) {
    Engine engine(test::FixedStepOptions());
    engine.GetInput().Inject({InputEvent::Kind::Resize, {}, 0, 500, 260});
    engine.Step();
    EXPECT_EQ(engine.ScreenWidth(), 500);
    ASSERT_TRUE(engine.Screenshot(PathOf("r.png")));
    Decoded d = ReadPng(PathOf("r.png"));
    EXPECT_EQ(d.width, 500);
    EXPECT_EQ(d.height, 260);
}

TEST_F(EngineRenderTest, HeadlessHasNoWindowAndRecordsSound) {
    Engine engine(test::FixedStepOptions());
    EXPECT_EQ(engine.GetWindow(), nullptr);
    ASSERT_NE(engine.GetRenderer(), nullptr);
    EXPECT_TRUE(engine.GetRenderer()->IsOffscreen());
    EXPECT_TRUE(engine.GetAudio().IsRecording());
    EXPECT_TRUE(engine.OpenError().empty());
}

TEST_F(EngineRenderTest, WithDrawingOffAScreenshotStillShowsTheLatestFrame) {
    auto options = test::FixedStepOptions();
    options.drawHeadless = false;
    Engine engine(options);
    auto* colour = engine.Tree().CreateObject("c")->AddComponent<FrameColour>();
    engine.Step();
    engine.Step();
    // Between frames: the last frame's quads are drawn on demand.
    ASSERT_TRUE(engine.Screenshot(PathOf("after.png")));
    EXPECT_EQ(ReadPng(PathOf("after.png")).bottomLeft, FrameColour::ColourOf(2));
    // Asked for during a frame: that frame is drawn although drawing is off.
    colour->screenshotAt = PathOf("mid.png");
    colour->screenshotFrame = 4;
    engine.Step();
    engine.Step();
    EXPECT_EQ(ReadPng(PathOf("mid.png")).bottomLeft, FrameColour::ColourOf(4));
    // Asked for at the end of a frame, after its drawing phase: drawn and written at once.
    std::string late = PathOf("late.png");
    bool written = false;
    colour->StartTask([](Engine& e, std::string path, bool& ok) -> Task {
        co_await EndOfFrame();
        ok = e.Screenshot(path);
    }(engine, late, written));
    engine.Step();
    EXPECT_TRUE(written);
    EXPECT_EQ(ReadPng(late).bottomLeft, FrameColour::ColourOf(5));
    EXPECT_TRUE(engine.GetLog().TakeProblems().empty());
}

// Sets an environment variable for one test.
using test::ScopedEnv;

TEST_F(EngineRenderTest, AWindowThatCannotOpenIsReportedAndTheEngineRunsOffscreen) {
    ScopedEnv video("SDL_VIDEODRIVER", "no-such-driver");
    auto options = test::FixedStepOptions();
    options.headless = false;
    Engine engine(options);
    EXPECT_FALSE(engine.OpenError().empty());
    EXPECT_EQ(engine.GetWindow(), nullptr);
    engine.Step();
    EXPECT_TRUE(engine.Screenshot(PathOf("fallback.png")));
}

// A 640 × 400 window, for SDL's offscreen video driver.
EngineOptions OffscreenWindow() {
    auto options = test::FixedStepOptions();
    options.headless = false;
    options.width = 640;
    options.height = 400;
    return options;
}

// SDL's offscreen video driver gives a real window and renderer without a display, which is
// enough to check the windowed frame order: drawn, readable, then presented.
TEST_F(EngineRenderTest, WindowedFrameIsReadableUntilPresented) {
    ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    Engine engine(OffscreenWindow());
    if (!engine.GetWindow()) GTEST_SKIP() << "no offscreen video driver: " << engine.OpenError();
    EXPECT_EQ(engine.ScreenWidth(), 640);
    EXPECT_EQ(engine.ScreenHeight(), 400);
    engine.Tree().CreateObject("c")->AddComponent<FrameColour>();
    test::RunFrames(engine, 2);
    ASSERT_TRUE(engine.Screenshot(PathOf("w.png")));
    Decoded d = ReadPng(PathOf("w.png"));
    EXPECT_EQ(d.width, 640);
    EXPECT_EQ(d.bottomLeft, FrameColour::ColourOf(2));
    engine.GetRenderer()->Present();
    EXPECT_FALSE(engine.GetRenderer()->HasFrame());
    EXPECT_FALSE(engine.Screenshot(PathOf("late.png")));
}

// Events in SDL's queue reach Input at the start of the next frame, flipped to our origin.
TEST_F(EngineRenderTest, WindowedEnginePollsSdlEvents) {
    ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    Engine engine(OffscreenWindow());
    if (!engine.GetWindow()) GTEST_SKIP() << "no offscreen video driver: " << engine.OpenError();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    SDL_PushEvent(&e);
    engine.Step();
    EXPECT_TRUE(engine.GetInput().GetPointerDown());
    EXPECT_EQ(engine.GetInput().PointerPosition(), (Vec2{10.5f, 379.5f}));
    EXPECT_FALSE(engine.QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    engine.Step();
    EXPECT_TRUE(engine.QuitRequested());
}

// A file dropped onto the window: its name reaches Input, once, and SDL's copy is freed.
TEST_F(EngineRenderTest, AFileDroppedOntoTheWindowReachesInputOnce) {
    ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    Engine engine(OffscreenWindow());
    if (!engine.GetWindow()) GTEST_SKIP() << "no offscreen video driver: " << engine.OpenError();
    for (const char* path : {"/home/me/My Pictures/cat 1.jpg", "/home/me/album"}) {
        SDL_Event e{};
        e.type = SDL_DROPFILE;
        e.drop.file = SDL_strdup(path);
        SDL_PushEvent(&e);
    }
    engine.Step();
    EXPECT_TRUE(engine.GetInput().HasDrops());
    EXPECT_EQ(engine.GetInput().TakeDrops(),
              (std::vector<std::string>{"/home/me/My Pictures/cat 1.jpg", "/home/me/album"}));
    engine.Step();
    EXPECT_FALSE(engine.GetInput().HasDrops());
}

// F11 switches the window to full screen and back, in any scene.
TEST_F(EngineRenderTest, F11TogglesFullScreen) {
    ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    Engine engine(OffscreenWindow());
    if (!engine.GetWindow()) GTEST_SKIP() << "no offscreen video driver: " << engine.OpenError();
    auto pressF11 = [&] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&e);
        engine.Step();
    };
    EXPECT_FALSE(engine.GetWindow()->IsFullscreen());
    pressF11();
    EXPECT_TRUE(engine.GetWindow()->IsFullscreen());
    pressF11();
    EXPECT_FALSE(engine.GetWindow()->IsFullscreen());
}

}  // namespace
}  // namespace pf
