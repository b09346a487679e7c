// Board timings at 14 × 20: the last drop, a 20-tile piece drop, and a restore.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>

#include "board/board.h"
#include "board/board_events.h"
#include "board/level_data.h"
#include "board/mono_utils.h"
#include "board/piece.h"
#include "board/tile.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/pref_store.h"
#include "platform/ui/rect_transform.h"
#include "state/game_context.h"
#include "state/prefs.h"

namespace pf {
namespace {

// Measures how long the board takes to join dropped tiles and to rebuild itself from saved JSON.
// Each iteration makes a fresh Scene while the timer is paused, runs the board calls with it
// running, and pauses again to destroy the scene. A Scene hangs its board, layers and services
// under one root in an engine shared by the whole process, and the store behind the context is a
// shared file as well. Scene::Home turns a tile index into its cell, so the benchmarks describe a
// board state purely by which indexes are grouped together.
constexpr int kRow = 14, kCol = 20;

// A real file-backed store in a temp directory, shared by every run of the process.
PrefStore& RealStore() {
    // The order of these statics matters: store is built from dir and logHost, and function
    // statics are destroyed in reverse, so the store goes before the engine whose log it was
    // given.
    static Engine logHost{[] {
        EngineOptions o;
        o.logToStderr = false;
        return o;
    }()};
    static std::string dir = [] {
        // The process id in the name keeps two benchmark runs at the same time from sharing one
        // database file.
        auto d = std::filesystem::temp_directory_path() / ("pieceful_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    static std::unique_ptr<PrefStore> store = PrefStore::Open(dir + "/prefs.sqlite", logHost.GetLog());
    return *store;
}

// The engine lives for the whole run, as in the game; each scene builds its board under one
// root and takes it down again, so setup does not flush the caches with a new engine each time.
Engine& SharedEngine() {
    static Engine engine{EngineOptions::HeadlessFixedStep()};
    return engine;
}

// The board alone is measured: its outward events go nowhere.
struct SilentEvents : BoardEvents {
    void PlaySound(Sound, float) override {}
    void PlayButtonSound() override {}
    void LogFirstTilesLinked() override {}
    void FirstTileHold() override {}
    void LogPuzzleCompleted() override {}
    void LogTimeSpentForPuzzle() override {}
};

// The run's context, over the shared engine and the real store.
GameContext& SharedContext() {
    // Declared before context so that it is destroyed after it; the context keeps a raw pointer to
    // these events.
    static SilentEvents events;
    static GameContext context(RealStore(), &SharedEngine());
    context.boardEvents = &events;
    return context;
}

struct Scene {
    Engine& engine = SharedEngine();
    Board* board = nullptr;
    GameObject* root = nullptr;
    GameObject* tileLayer = nullptr;

    Scene() {
        // Runs before the Prefs calls, so the shared context already exists with its event sink
        // set.
        SharedContext();
        Prefs::SetCurrentPackName("Bench");
        Prefs::SetCurrentPhotoName("p.jpg");
        SceneTree& tree = engine.Tree();
        root = tree.CreateObject("BenchRoot");
        auto* rect = RectTransform::Create(tree, "Board", root);
        rect->SetPivot({0, 0});
        rect->SetSize({2000, 1440});
        board = rect->Owner()->AddComponent<Board>();
        tileLayer = tree.CreateObject("Tiles", rect->Owner());
        GameObject* services = tree.CreateObject("Services", root);
        auto* mono = services->AddComponent<MonoUtils>();
        mono->tileRegion = tileLayer;
        mono->shadowRegion = tree.CreateObject("Shadows", rect->Owner());
        board->LoadSetting(kRow, kCol);
        const float w = 2000.0f / kCol, h = 1440.0f / kRow;
        // Fills one rectangle per tile, row by row from the top, with y measured from the bottom.
        // Cells are 100 wide and about 102.86 high: index 25 is column 5 of the second row, so its
        // rectangle starts at x 500, y 12 × 102.86 ≈ 1234.3.
        for (int i = 0; i < kRow * kCol; ++i)
            board->tileRects.emplace_back(static_cast<float>(i % kCol) * w,
                                          static_cast<float>((kRow - 1) - i / kCol) * h, w, h);
    }
    ~Scene() {
        // The board, its layers and the services all sit under root, so this one call takes down
        // the whole scene and leaves the shared engine running.
        engine.Tree().DestroyImmediate(root);
        engine.Step();  // frees the objects and the stopped tasks
    }

    // Gives the solved cell of tile i in grid units, matching the order of tileRects: index 0 is
    // (0, 13) at the top left and index 279 is (19, 0) at the bottom right.
    static TileData Home(int i) {
        return {i, static_cast<float>(i % kCol), static_cast<float>((kRow - 1) - i / kCol)};
    }
};

void BM_DropLastTile(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        PieceData all;
        // Stops one short: tiles 0 to 278 form a single piece, and 279 is loaded separately as the
        // tile to drop.
        for (int i = 0; i < kRow * kCol - 1; ++i) all.tiles.push_back(Scene::Home(i));
        scene->board->LoadPieces({all});
        Tile* last = scene->board->LoadTiles({Scene::Home(kRow * kCol - 1)})[0].Get();
        scene->board->boardTiles.pop_back();  // it arrives from the tray
        state.ResumeTiming();

        scene->board->OnTileRepositionComplete(last);
        // Kept inside the timed part, so the store's end-of-frame work counts as part of the drop.
        RealStore().EndFrame();

        state.PauseTiming();
        // Guards the measurement: all 280 tiles must now be in the first piece, otherwise a drop
        // that joined nothing would be reported as a fast one.
        if (scene->board->pieces[0]->tiles.size() != static_cast<std::size_t>(kRow * kCol))
            state.SkipWithError("the last tile did not join");
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DropLastTile)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DropTwentyTilePiece(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        // The rest: loose tiles and small pieces, as a half-done board has them.
        std::vector<PieceData> pieces;
        std::vector<TileData> loose;
        // Covers the 260 tiles above the bottom row in groups of four: two joined, two loose. That
        // makes 65 pairs and 130 loose tiles. Since 20 divides by 4, no pair straddles two rows.
        for (int i = 0; i < kCol * (kRow - 1); i += 4) {
            PieceData pair;
            pair.tiles = {Scene::Home(i), Scene::Home(i + 1)};
            pieces.push_back(pair);
            loose.push_back(Scene::Home(i + 2));
            loose.push_back(Scene::Home(i + 3));
        }
        PieceData bottom;
        for (int i = kCol * (kRow - 1); i < kRow * kCol; ++i) bottom.tiles.push_back(Scene::Home(i));
        pieces.push_back(bottom);
        scene->board->LoadPieces(pieces);
        scene->board->LoadTiles(loose);
        // The bottom row, tiles 260 to 279, was pushed last, so it is taken from the back of the
        // board's pieces. Adding another piece after it would change what is dropped.
        Piece* moved = scene->board->pieces.back().Get();
        state.ResumeTiming();

        scene->board->OnTilesRepositionComplete(moved->tiles);
        RealStore().EndFrame();

        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DropTwentyTilePiece)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Restore280(benchmark::State& state) {
    LevelData doc;
    // Ten pieces of one full row each take tiles 0 to 199; the loop below adds the other 80 as
    // loose tiles, so each index appears once.
    for (int p = 0; p < 10; ++p) {
        PieceData piece;
        for (int i = p * 20; i < p * 20 + 20; ++i) piece.tiles.push_back(Scene::Home(i));
        doc.pieces.push_back(piece);
    }
    for (int i = 200; i < kRow * kCol; ++i) doc.tiles.push_back(Scene::Home(i));
    doc.progressDone = 1;
    const std::string text = doc.ToJson();
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        state.ResumeTiming();

        // Parsing is timed together with the loading, while ToJson ran once before the loop and is
        // not.
        auto parsed = LevelData::FromJson(text);
        scene->board->LoadPieces(parsed->pieces);
        scene->board->LoadTiles(parsed->tiles);

        state.PauseTiming();
        if (scene->board->boardTiles.size() != static_cast<std::size_t>(kRow * kCol))
            state.SkipWithError("restore lost tiles");
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Restore280)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace pf
