// Puzzle-screen timings: opening 280 tiles next to a decode-and-copy baseline, one frame of play
// with a piece dragged at 12, 70 and 280 tiles, and a whole `solve` through the driver as a
// separate process at 35 and 280 tiles.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/services/test_context.h"
#include "app/game_scenes.h"
#include "board/board.h"
#include "board/board_events.h"
#include "board/grid_tile.h"
#include "board/mono_utils.h"
#include "board/piece.h"
#include "board/tile.h"
#include "driver/driver_frames.h"
#include "driver/driver_pointer.h"
#include "driver/driver_puzzle_view.h"
#include "driver/script_driver.h"
#include "platform/engine.h"
#include "platform/picture.h"
#include "platform/picture_codec.h"
#include "platform/pref_store.h"
#include "platform/resources.h"
#include "platform/texture.h"
#include "play/tile_art.h"
#include "shell/shell_board_events.h"
#include "state/difficulty_extension.h"
#include "state/prefs.h"
#include "state/scenes.h"

extern char** environ;

namespace pf {
namespace {

const std::string ResourceDir = PIECEFUL_RESOURCE_DIR;
const std::string Photo = ResourceDir + "/catalogue/Patterns_20/bokeh_lights.jpg";  // 2000 × 1440

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<Rect> TileRects280() {
    Resources resources(ResourceDir);
    auto text = resources.LoadText(
        "tile_rects_" + std::to_string(DifficultyExtension::GetDifficultyIndex(Difficulty::Puzzle280)));
    if (!text) return {};
    auto grid = GridTile::FromJson(text.value());
    return grid ? grid->tileRects : std::vector<Rect>{};
}

// Rectangles are measured from the bottom-left, picture rows from the top.
Picture Copy(const Picture& from, const Rect& r) {
    const int x = static_cast<int>(r.x), w = static_cast<int>(r.width), h = static_cast<int>(r.height);
    const int top = from.Height() - static_cast<int>(r.y) - h;
    Picture out(w, h);
    for (int row = 0; row < h; ++row) {
        const int src = std::clamp(top + row, 0, from.Height() - 1);
        const int x0 = std::clamp(x, 0, from.Width()), x1 = std::clamp(x + w, 0, from.Width());
        if (x1 > x0)
            std::memcpy(out.Row(row) + (x0 - x) * 4, from.Row(src) + x0 * 4,
                        static_cast<std::size_t>(x1 - x0) * 4);
    }
    return out;
}

// What any opening must do at least: decode the picture and copy out every tile's rectangle.
void BM_OpenBaseline_DecodeAndCopy280(benchmark::State& state) {
    const auto bytes = ReadFile(Photo);
    const auto rects = TileRects280();
    if (bytes.empty() || rects.size() != 280) {
        state.SkipWithError("demo photo or tile rectangles missing");
        return;
    }
    for (auto _ : state) {
        auto picture = PictureCodec::Decode(bytes);
        std::vector<Picture> tiles;
        tiles.reserve(rects.size());
        for (const Rect& r : rects) tiles.push_back(Copy(picture.value(), r));
        benchmark::DoNotOptimize(tiles.data());
    }
}
BENCHMARK(BM_OpenBaseline_DecodeAndCopy280)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The game with its real scenes, headless, at 1/60 s a frame, drawing nothing but the draw list.
struct Game {
    Engine engine{EngineOptions::HeadlessFixedStep()};
    std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    ShellBoardEvents boardEvents;
    test::TestContext context{*store, &engine};

    Game() {
        context->boardEvents = &boardEvents;
        GameScenes::Register(engine.Tree(), ResourceDir);
        engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Home));
        engine.Step();
    }
    std::string lastError;
    bool Script(const std::string& text) {
        std::istringstream in(text);
        std::ostringstream out, err;
        const bool ok = RunScriptDriver(engine, in, out, err) == 0;
        lastError = err.str();
        return ok;
    }
    bool Opened() const {
        DriverPuzzleView view(const_cast<Engine&>(engine));
        GameObject* content = view.TrayContent();
        return view.GetBoard() && content && content->FindChild(MonoUtils::EmptyTileName);
    }
};

// The whole start sequence as a process's first opening pays it: decode, masks read, layout,
// tiles cut and masked into the tray, ready to draw. A fresh game per iteration (made outside
// the timing), so nothing is cached from the one before.
void BM_OpenPuzzle280(benchmark::State& state) {
    const auto bytes = ReadFile(Photo);
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<Game>();
        Prefs::SetCurrentPackName("Local");
        Prefs::SetCurrentPhotoName("bokeh_lights.jpg");
        Prefs::SetCurrentDifficulty(Difficulty::Puzzle280);
        state.ResumeTiming();
        auto picture = PictureCodec::Decode(bytes);
        Prefs::CurrentImage = {true, std::make_shared<Texture>(std::move(picture).value())};
        game->engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Main));
        int frames = 0;
        while (!game->Opened() && frames++ < 10) game->engine.Step();
        if (!game->Opened()) {
            state.SkipWithError("the puzzle screen did not open");
            return;
        }
        state.PauseTiming();
        game.reset();
        Prefs::CurrentImage = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPuzzle280)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Opening again in the same process: the masks of the difficulty are kept from the first time.
void BM_ReopenPuzzle280(benchmark::State& state) {
    const auto bytes = ReadFile(Photo);
    Game game;
    SceneTree& tree = game.engine.Tree();
    Prefs::SetCurrentPackName("Local");
    Prefs::SetCurrentPhotoName("bokeh_lights.jpg");
    Prefs::SetCurrentDifficulty(Difficulty::Puzzle280);
    for (auto _ : state) {
        state.PauseTiming();
        tree.LoadSceneNow(static_cast<int>(Scenes::Home));
        game.engine.Step();
        state.ResumeTiming();
        auto picture = PictureCodec::Decode(bytes);
        Prefs::CurrentImage = {true, std::make_shared<Texture>(std::move(picture).value())};
        tree.LoadSceneNow(static_cast<int>(Scenes::Main));
        int frames = 0;
        while (!game.Opened() && frames++ < 10) game.engine.Step();
        if (!game.Opened()) {
            state.SkipWithError("the puzzle screen did not open");
            return;
        }
    }
}
BENCHMARK(BM_ReopenPuzzle280)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// VmHWM of a running process, in kB (0 once it is gone).
long PeakResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmHWM:" && status >> value) return value;
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

struct Size {
    int tiles;
    int difficulty;
    int rows;
};
constexpr Size Sizes[] = {{12, 0, 3}, {35, 1, 5}, {70, 2, 7}, {140, 3, 10}, {280, 4, 14}};
const Size* SizeOf(int tiles) {
    for (const Size& s : Sizes)
        if (s.tiles == tiles) return &s;
    return nullptr;
}

// One frame while a two-tile piece follows the pointer across the board; the scene's size
// should not show in it.
void BM_PlayFrameDraggingPiece(benchmark::State& state) {
    const Size* size = SizeOf(static_cast<int>(state.range(0)));
    Game game;
    const std::string top = std::to_string(size->rows - 1);
    if (!game.Script("seed 3\nopen-image " + Photo + " " + std::to_string(size->difficulty) +
                     "\nclick tutorial-close\ndrop 0 0 " + top + "\ndrop 1 1 " + top + "\n")) {
        state.SkipWithError(("could not open the puzzle and join two tiles: " + game.lastError).c_str());
        return;
    }
    DriverFrames frames(game.engine);
    DriverPointer pointer(frames);
    DriverPuzzleView view(game.engine);
    Tile* tile = nullptr;
    for (const auto& h : view.GetBoard()->boardTiles)
        if (h && h->tileIndex == 0) tile = h.Get();
    auto at = tile ? view.PressPoint(*tile) : std::nullopt;
    if (!tile || !tile->piece || !at) {
        state.SkipWithError("no piece to drag");
        return;
    }
    pointer.Press(*at);
    float step = 3;
    int n = 0;
    for (auto _ : state) {
        if (++n % 100 == 0) step = -step;
        pointer.MoveBy({step, step * 0.5f}, 1);  // one frame
    }
    pointer.Release();
    // The game keeps "a piece is moving" process-wide; let the snap end before the next run.
    frames.StepUntil([&] { return view.Settled(); }, 5);
}
BENCHMARK(BM_PlayFrameDraggingPiece)
    ->ArgName("tiles")
    ->Arg(12)
    ->Arg(70)
    ->Arg(280)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// `solve` of a whole puzzle by the game binary as its own process: the child's CPU per tile and
// its peak resident memory.
void BM_SolveProcess(benchmark::State& state) {
    const Size* size = SizeOf(static_cast<int>(state.range(0)));
    const auto bin = std::filesystem::path(ResourceDir).parent_path() / "bin" / "pieceful";
    const auto dir =
        std::filesystem::temp_directory_path() / ("pieceful_solve_" + std::to_string(::getpid()));
    long peakKb = 0;
    double cpuSeconds = 0;
    int runs = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const auto script = dir / "solve.txt";
        std::ofstream(script) << "seed 5\nopen-image " << Photo << " " << size->difficulty
                              << "\nclick tutorial-close\nsolve\ndump status\nquit\n";
        std::string b = bin.string(), d = dir.string(), s = script.string(), out = (dir / "out.txt").string();
        std::vector<char*> argv{b.data(), const_cast<char*>("--headless"), const_cast<char*>("--data-dir"),
                                d.data(), const_cast<char*>("--script"),   s.data(),
                                nullptr};
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, b.c_str(), &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (spawned != 0) {
            state.SkipWithError("cannot start the game binary");
            break;
        }
        // The child's own peak, read while it runs: its rusage would report the benchmark's
        // peak instead, which a spawned process inherits through exec.
        int status = 0;
        rusage usage{};
        long childPeakKb = 0;
        while (wait4(pid, &status, WNOHANG, &usage) == 0) {
            childPeakKb = std::max(childPeakKb, PeakResidentKb(pid));
            ::usleep(5000);
        }
        std::ifstream answers(out);
        std::string text((std::istreambuf_iterator<char>(answers)), std::istreambuf_iterator<char>());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            text.find("status completed") == std::string::npos) {
            state.SkipWithError("the solve script failed");
            break;
        }
        peakKb = std::max(peakKb, childPeakKb);
        auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        cpuSeconds += seconds(usage.ru_utime) + seconds(usage.ru_stime);
        ++runs;
    }
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
    if (runs > 0) state.counters["cpu_ms_per_tile"] = 1000.0 * cpuSeconds / runs / size->tiles;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SolveProcess)
    ->ArgName("tiles")
    ->Arg(35)
    ->Arg(280)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// The masks of 280 tiles from the resources, as every first opening of a process reads them.
void BM_LoadMasks280(benchmark::State& state) {
    Resources resources(ResourceDir);
    const int index = DifficultyExtension::GetDifficultyIndex(Difficulty::Puzzle280);
    for (auto _ : state) {
        auto masks = TileArt::LoadMasks(resources, index);
        if (!masks) {
            state.SkipWithError(masks.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(masks.value().maskes.data());
    }
}
BENCHMARK(BM_LoadMasks280)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace pf
