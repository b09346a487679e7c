// A cached icon delivered within the step: LoadPicture on a cache hit for a 400 × 288 icon of the
// demo catalogue, next to a bare decode of the same file (the part no cache can save).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "catalogue/picture_cache.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/picture_codec.h"
#include "platform/texture.h"

namespace {

namespace fs = std::filesystem;

// Two benchmarks handle the same icon file: one decodes its bytes from memory, the other asks a
// PictureCache for it after the file has been copied to the path where the cache looks. Their
// difference is the cost of the lookup, file reading, task and texture around the decode.
const fs::path Icon = fs::path(PIECEFUL_RESOURCE_DIR) / "catalogue" / "Nature_50" / "aqua_s.jpg";

// Gives StartTask a component to run on; it has no per-frame work, so it declines updates.
class Host : public pf::Component {
    bool WantsUpdate() const override { return false; }
};

std::vector<std::uint8_t> ReadIcon() {
    std::ifstream in(Icon, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_BareDecodeOfAnIcon(benchmark::State& state) {
    const auto bytes = ReadIcon();
    for (auto _ : state) {
        auto picture = pf::PictureCodec::Decode(bytes);
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_BareDecodeOfAnIcon)->Unit(benchmark::kMicrosecond);

void BM_LoadPictureCacheHit(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("pieceful_bench_cache_" + std::to_string(::getpid()));
    // The library may call this function several times while choosing an iteration count, and
    // copy_file fails if its target exists, so leftovers go first.
    fs::remove_all(dir);
    {
        pf::EngineOptions o = pf::EngineOptions::HeadlessFixedStep();
        o.dataDir = dir.string();
        pf::Engine engine(o);
        pf::PictureCache cache(engine);
        const fs::path file = cache.GetLocalPath("Nature", "aqua_s.jpg").value();
        // copy_file does not create missing directories.
        fs::create_directories(file.parent_path());
        fs::copy_file(Icon, file);
        auto* host = engine.Tree().CreateObject("host")->AddComponent<Host>();
        std::shared_ptr<pf::Texture> got;
        for (auto _ : state) {
            host->StartTask(
                cache.LoadPicture("http://127.0.0.1:9/unused", "Nature", "aqua_s.jpg",
                                  [&got](std::shared_ptr<pf::Texture> t) { got = std::move(t); }));
            // No engine step comes between starting the task and this test, so the callback must
            // have run inside StartTask.
            if (!got) state.SkipWithError("the cached icon was not delivered within the step");
            // Emptied so that this texture cannot pass for the next iteration's delivery.
            got.reset();
        }
    }
    // The inner scope has ended, so the engine and cache are gone before their directory is
    // deleted.
    fs::remove_all(dir);
}
BENCHMARK(BM_LoadPictureCacheHit)->Unit(benchmark::kMicrosecond);

}  // namespace
