/*
 * Loads one picture through the cache in an engine that has a window, and checks that the pixels
 * arrive unchanged. Each case leaves the cache file whole, cut in half or absent, starts the load
 * as a task on a component, and steps the engine until the callback fires. The server's request
 * count then tells which road was taken, and the file size shows that the cache ends up with the
 * full PNG.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "catalogue/picture_cache.h"
#include "platform/background_work.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/http_client.h"
#include "platform/picture_codec.h"
#include "platform/texture.h"
#include "support/local_web_server.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

class Host : public Component {};

using test::ScopedEnv;

// A picture whose every pixel differs from its neighbours, as PNG bytes.
std::string Patterned(Picture& picture) {
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            std::uint8_t* px = picture.Row(y) + x * 4;
            // In the 40 x 30 picture used here no channel wraps: x * 5 ends at 195 and y * 7 at
            // 203. A shifted, swapped or repeated row or column therefore shows up in the byte
            // comparison.
            px[0] = static_cast<std::uint8_t>(x * 5);
            px[1] = static_cast<std::uint8_t>(y * 7);
            px[2] = static_cast<std::uint8_t>(x + y);
            px[3] = 255;
        }
    auto bytes = PictureCodec::EncodePng(picture).value();
    return std::string(bytes.begin(), bytes.end());
}

struct Case {
    const char* name;
    bool cached;
    bool damaged;  // the cache file is half written: deleted and fetched again
    // Exact count the server must see: 0 when the cache file serves the picture, 1 when it has to
    // be fetched.
    int requests;
};

class PictureCacheInAWindow : public ::testing::TestWithParam<Case> {};

INSTANTIATE_TEST_SUITE_P(Roads, PictureCacheInAWindow,
                         ::testing::Values(Case{"hit", true, false, 0}, Case{"damagedHit", true, true, 1},
                                           Case{"miss", false, false, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

// In a window a full-size picture is decoded on the background thread and arrives some frames
// later (headless it comes before StartTask returns), with the same pixels and the same cache
// rules on every road.
TEST_P(PictureCacheInAWindow, AFullSizePictureIsDecodedOffTheFrameWithTheSamePixels) {
    // Declared before the engine, so the drivers are set when SDL starts and are put back only
    // after the engine is gone.
    ScopedEnv video("SDL_VIDEODRIVER", "offscreen"), audio("SDL_AUDIODRIVER", "dummy");
    test::TempFolder folder{"pieceful_cache_window"};
    EngineOptions options = EngineOptions::HeadlessFixedStep();
    options.headless = false;
    options.dataDir = folder.Path().string();
    Engine engine(options);
    if (!engine.GetWindow()) GTEST_SKIP() << "no offscreen video driver: " << engine.OpenError();
    // Without a background thread the picture would arrive inside StartTask, and the check that it
    // has not yet arrived would fail for the wrong reason.
    ASSERT_TRUE(engine.Background().Threaded());
    engine.GetHttp().ForceNetwork(true);
    Host* host = engine.Tree().CreateObject("host")->AddComponent<Host>();
    PictureCache cache(engine);

    Picture source(40, 30);
    const std::string png = Patterned(source);
    test::LocalWebServer server;
    server.Set("/Cats_7/c1.jpg", test::LocalWebServer::Body(png));
    const fs::path file = cache.GetLocalPath("Cats", "c1.jpg").value();
    if (GetParam().cached) {
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the load starts.
        std::ofstream(file, std::ios::binary) << (GetParam().damaged ? png.substr(0, png.size() / 2) : png);
    }

    std::shared_ptr<Texture> got;
    // Kept apart from the texture: a load that delivers null ends the loop at once and fails on
    // the texture check, instead of waiting out the 30 seconds.
    bool delivered = false;
    host->StartTask(cache.LoadPicture(server.Url("/Cats_7/c1.jpg"), "Cats", "c1.jpg", [&](auto t) {
        got = t;
        delivered = true;
    }));
    EXPECT_FALSE(delivered) << "decoded off the frame, not in it";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!delivered && std::chrono::steady_clock::now() < end) {
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(got);
    ASSERT_EQ(got->Width(), 40);
    ASSERT_EQ(got->Height(), 30);
    // The sizes are asserted first, so both buffers describe the same 40 x 30 pixels when they are
    // compared.
    EXPECT_EQ(std::memcmp(got->Pixels().Data(), source.Data(), source.ByteSize()), 0);
    EXPECT_EQ(server.Requests("/Cats_7/c1.jpg"), GetParam().requests);
    EXPECT_EQ(fs::file_size(file), png.size()) << "the whole picture is in the cache";
}

}  // namespace
}  // namespace pf
