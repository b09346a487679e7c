// Puzzle-screen timings at 280 tiles: opening next to a decode-and-copy baseline, one frame of
// play with a piece dragged, and a whole `solve` through the driver as a separate process.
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

#include "app/driver_frames.h"
#include "app/driver_pointer.h"
#include "app/driver_puzzle_view.h"
#include "app/game_scenes.h"
#include "app/script_driver.h"
#include "app/shell_board_events.h"
#include "board/board.h"
#include "board/board_events.h"
#include "board/grid_tile.h"
#include "board/mono_utils.h"
#include "board/piece.h"
#include "board/tile.h"
#include "platform/engine.h"
#include "platform/picture.h"
#include "platform/picture_codec.h"
#include "platform/pref_store.h"
#include "platform/resources.h"
#include "platform/texture.h"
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

    Game() {
        Prefs::SetStore(store.get());
        BoardEvents::Install(std::make_shared<ShellBoardEvents>());
        GameScenes::Register(engine.Tree(), ResourceDir);
        engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Home));
        engine.Step();
    }
    ~Game() {
        BoardEvents::Install(nullptr);
        Prefs::SetStore(nullptr);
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

// The whole start sequence: decode, layout, tiles cut and masked into the tray, ready to draw.
void BM_OpenPuzzle280(benchmark::State& state) {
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
BENCHMARK(BM_OpenPuzzle280)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One frame while a two-tile piece follows the pointer across the board.
void BM_PlayFrameDraggingPiece280(benchmark::State& state) {
    Game game;
    if (!game.Script("seed 3\nopen-image " + Photo +
                     " 4\nclick tutorial-close\ndrop 0 0 13\ndrop 1 1 13\n")) {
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
BENCHMARK(BM_PlayFrameDraggingPiece280)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// `solve` of a 280-tile puzzle by the game binary, with the child's peak resident memory.
void BM_SolveProcess280(benchmark::State& state) {
    const auto bin = std::filesystem::path(ResourceDir).parent_path() / "bin" / "pieceful";
    const auto dir =
        std::filesystem::temp_directory_path() / ("pieceful_solve_" + std::to_string(::getpid()));
    long peakKb = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const auto script = dir / "solve.txt";
        std::ofstream(script) << "seed 5\nopen-image " << Photo
                              << " 4\nclick tutorial-close\nsolve\ndump status\nquit\n";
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
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        std::ifstream answers(out);
        std::string text((std::istreambuf_iterator<char>(answers)), std::istreambuf_iterator<char>());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            text.find("status completed") == std::string::npos) {
            state.SkipWithError("the solve script failed");
            break;
        }
        peakKb = std::max(peakKb, usage.ru_maxrss);
    }
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SolveProcess280)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace pf
