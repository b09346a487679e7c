// The gallery's two player-facing waits, each next to the bare decode of the same picture: a tap
// on a cached photo until the difficulty dialog is up, and start until the puzzle screen is
// open at 280 tiles from a cached full-size picture.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../tests/catalogue/catalogue_holder_support.h"
#include "../tests/services/test_context.h"
#include "../tests/support/temp_folder.h"
#include "app/game_scenes.h"
#include "catalogue/difficulty_dialog.h"
#include "catalogue/gallery_data.h"
#include "catalogue/gallery_list_grid_controller.h"
#include "catalogue/gallery_manager.h"
#include "catalogue/gallery_pack.h"
#include "catalogue/gallery_photo.h"
#include "driver/driver_puzzle_view.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/picture_codec.h"
#include "platform/pref_store.h"
#include "platform/resources.h"
#include "shell/c_utils.h"
#include "shell/dialog_controller.h"
#include "state/pack.h"
#include "state/prefs.h"
#include "state/scenes.h"

namespace pf {
namespace {

// Plays the gallery through its real scenes without a window and times how long a player's action
// takes to show its result. GalleryGame loads Home, waits for the catalogue and fills the picture
// cache, then sets ready; the benchmarks that use it skip themselves if that failed. An action
// starts with a button click or an injected file drop, after which the engine is stepped until a
// condition on the screen holds or a frame limit runs out. The baselines only decode the same kind
// of picture from memory, which shows how much of each wait is decoding.
const std::string ResourceDir = PIECEFUL_RESOURCE_DIR;
// The built-in catalogue's pictures, as read for the baselines.
const std::string Folder = ResourceDir + "/catalogue/Nature_50/";

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector, not an
// error.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lets GalleryGame set up its engine in a member initializer, with the data directory already in
// the options when the engine is constructed.
EngineOptions WithDataDir(const test::TempFolder& dir) {
    EngineOptions options = EngineOptions::HeadlessFixedStep();
    options.dataDir = dir.Path().string();
    return options;
}

// Home with the gallery over the built-in catalogue, read by the catalogue holder, every picture
// in its cache as after an earlier run; headless at 1/60 s a frame.
struct GalleryGame {
    // Member order is part of the design: the engine needs the folder's path, and the context
    // needs the store and the engine. Destruction runs the other way, so the folder outlives
    // everything that may use it.
    test::TempFolder dataDir{"pieceful_bench_gallery"};
    Engine engine{WithDataDir(dataDir)};
    std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    test::TestContext context{*store, &engine};
    bool ready = false;

    GalleryGame() {
        CUtils::CloseTutorial();
        GameScenes::Register(engine.Tree(), ResourceDir);
        engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Home));
        // The && keeps the order: GalleryData::instance is dereferenced for caching only once the
        // wait has seen it exist and be loaded. If either step fails, ready stays false.
        ready = test::StepUntilReal(
                    engine, [] { return GalleryData::instance && GalleryData::instance->IsLoaded(); }) &&
                test::CacheEveryPicture(*GalleryData::instance);
        // Home is loaded a second time so that its cells are built with the cache already filled.
        ShowHome();
    }
    void ShowHome() {
        engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Home));
        // Gives the newly loaded scene a few frames before a caller looks for its cells.
        for (int i = 0; i < 4; ++i) engine.Step();
    }
    // Returns null when there is no grid or it has no live cells. The benchmarks look the cell up
    // again in each iteration and do not keep the pointer across a scene load.
    GalleryPhoto* FirstCell() {
        auto* grid = engine.Tree().FindObjectOfType<GalleryListGridController>();
        return grid && !grid->ActiveElements.empty() ? grid->ActiveElements.front()->Item() : nullptr;
    }
    DifficultyDialog* Dialog() {
        return dynamic_cast<DifficultyDialog*>(
            DialogController::GetDialog(engine.Tree(), DialogType::Difficulty));
    }
    // Checks before each step, so a condition that already holds costs no frame, and once more at
    // the end, so the last permitted step still counts. A condition that succeeds is therefore
    // called twice and must have no side effects. At 1/60 s a frame, a limit of 120 is two seconds
    // of game time.
    bool StepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) engine.Step();
        return done();
    }
    // Open means more than the scene being active: the board exists, the tray has its content, and
    // the fader no longer covers the screen. The time measured up to this point therefore includes
    // the fade. The content test comes before FindChild because TrayContent may give null.
    bool PuzzleOpen() {
        DriverPuzzleView view(engine);
        GameObject* content = view.TrayContent();
        return engine.Tree().ActiveScene() == static_cast<int>(Scenes::Main) && view.GetBoard() && content &&
               content->FindChild("Empty Tile") && !view.FaderCovering();
    }
};

void BM_TapCachedPhotoToDialogShown(benchmark::State& state) {
    GalleryGame game;
    if (!game.ready) {
        state.SkipWithError("the built-in catalogue was not read and cached");
        return;
    }
    for (auto _ : state) {
        GalleryPhoto* cell = game.FirstCell();
        // The case being timed is a photo whose icon is already on screen. A cell in any other
        // state would measure something else, so the run is abandoned.
        if (!cell || cell->Showing() != GalleryPhoto::Shows::Icon) {
            state.SkipWithError("the first photo's icon is not shown");
            return;
        }
        cell->button->onClick.Invoke();
        // Waits for the dialog to be up but does not ask whether it is still loading, unlike the
        // setup in BM_StartToPuzzleOpen280.
        if (!game.StepUntil([&] { return game.Dialog()->isShowing; }, 120)) {
            state.SkipWithError("the dialog did not open");
            return;
        }
        state.PauseTiming();
        game.Dialog()->Close();
        // Closing may take several frames, so they are stepped with the timer paused; the next tap
        // then starts with no dialog showing.
        game.StepUntil([&] { return !DialogController::instance->IsDialogShowing(); }, 120);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TapCachedPhotoToDialogShown)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TapBaseline_DecodeIconAndPicture(benchmark::State& state) {
    // Both files are read before the loop, so disk access stays out of the baseline.
    const auto icon = ReadFile(Folder + "aqua_s.jpg"), picture = ReadFile(Folder + "aqua.jpg");
    for (auto _ : state) {
        // The tap decodes the icon for the dialog, and the dialog the full-size picture.
        auto a = PictureCodec::Decode(icon);
        auto b = PictureCodec::Decode(picture);
        benchmark::DoNotOptimize(a.ok() && b.ok());
    }
}
BENCHMARK(BM_TapBaseline_DecodeIconAndPicture)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_StartToPuzzleOpen280(benchmark::State& state) {
    GalleryGame game;
    if (!game.ready) {
        state.SkipWithError("the built-in catalogue was not read and cached");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The previous iteration ended on the puzzle screen, so each one first goes back to Home,
        // untimed.
        game.ShowHome();
        GalleryPhoto* cell = game.FirstCell();
        if (!cell) {
            state.SkipWithError("no photo in the gallery");
            return;
        }
        cell->button->onClick.Invoke();
        // Waiting for the loading to end keeps the dialog's own work out of the timed start.
        game.StepUntil([&] { return game.Dialog()->isShowing && !game.Dialog()->IsLoading(); }, 120);
        game.Dialog()->SelectDiff(static_cast<int>(Difficulty::Puzzle280));
        state.ResumeTiming();
        // The timed part begins with this click and runs until PuzzleOpen holds, for at most 600
        // frames, or ten seconds of game time.
        game.Dialog()->OnButtonClick();
        if (!game.StepUntil([&] { return game.PuzzleOpen(); }, 600)) {
            state.SkipWithError("the puzzle screen did not open");
            return;
        }
    }
}
BENCHMARK(BM_StartToPuzzleOpen280)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StartBaseline_DecodePicture(benchmark::State& state) {
    const auto picture = ReadFile(Folder + "aqua.jpg");
    for (auto _ : state) benchmark::DoNotOptimize(PictureCodec::Decode(picture).ok());
}
BENCHMARK(BM_StartBaseline_DecodePicture)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A camera-sized JPEG of 4000 x 3000 with detail everywhere, as a phone's photo has.
std::vector<std::uint8_t> CameraJpeg() {
    Picture p(4000, 3000);
    // A fixed seed makes the same picture on each call, so the add benchmark and its baseline work
    // on equal bytes.
    std::uint32_t noise = 12345;
    for (int y = 0; y < 3000; ++y) {
        std::uint8_t* row = p.Row(y);
        for (int x = 0; x < 4000; ++x) {
            // One step of a linear congruential generator; unsigned overflow wraps by definition.
            // The shifts below take the high bits because the low bits of such a generator repeat
            // quickly.
            noise = noise * 1664525u + 1013904223u;
            // Red is a ramp across the width plus noise of 0 to 15, and green a ramp down the
            // height plus 0 to 63. The mask wraps sums past 255: at x = 3999 the ramp is 249, and
            // with noise 15 the sum 264 becomes 8.
            row[x * 4] = static_cast<std::uint8_t>((x / 16 + (noise >> 28)) & 0xFF);
            row[x * 4 + 1] = static_cast<std::uint8_t>((y / 12 + (noise >> 26)) & 0xFF);
            row[x * 4 + 2] = static_cast<std::uint8_t>(((x + y) / 20) & 0xFF);
            row[x * 4 + 3] = 255;
        }
    }
    return PictureCodec::EncodeJpeg(p, 90).value();
}

void BM_AddPhoto4000x3000UntilItsCellShows(benchmark::State& state) {
    GalleryGame game;
    if (!game.ready) {
        state.SkipWithError("the built-in catalogue was not read and cached");
        return;
    }
    const auto bytes = CameraJpeg();
    const std::filesystem::path file = game.dataDir.Path() / "camera.jpg";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the game is asked to read the file.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto* gallery = game.engine.Tree().FindObjectOfType<GalleryManager>();
    // Without a gallery manager the loop runs over an empty vector, and the check after the steps
    // reports the failure.
    for (GalleryPack* pack : gallery ? gallery->PackButtons() : std::vector<GalleryPack*>())
        if (pack->PackName() == Const::MyPhotosPack) pack->Click();
    for (int i = 0; i < 4; ++i) game.engine.Step();
    if (!gallery || !gallery->CurrentPack() || gallery->CurrentPack()->Name != Const::MyPhotosPack) {
        state.SkipWithError("My Photos is not shown");
        return;
    }
    GalleryData& data = *GalleryData::instance;
    for (auto _ : state) {
        // Read afresh in each iteration, so that an earlier add cannot satisfy the condition
        // below.
        const int before = data.AddCount();
        InputEvent drop;
        drop.kind = InputEvent::Kind::Drop;
        drop.path = file.string();
        game.engine.GetInput().Inject(drop);
        auto shown = [&] {
            // Waits until a new add has been counted. One that added no photo also keeps this
            // false, so the run ends at the frame limit with an error.
            if (data.AddCount() == before || data.LastAdd().added.empty()) return false;
            const std::string& icon = data.LastAdd().added.front().iconName;
            auto* grid = game.engine.Tree().FindObjectOfType<GalleryListGridController>();
            for (auto& element : grid ? grid->ActiveElements : decltype(grid->ActiveElements){}) {
                GalleryPhoto* cell = element ? element->Item() : nullptr;
                // The new photo is recognised by its icon name. Finding its cell is not enough, as
                // a cell can be in the grid before it shows its icon.
                if (cell && cell->Data() && cell->Data()->IconName == icon)
                    return cell->Showing() == GalleryPhoto::Shows::Icon;
            }
            return false;
        };
        if (!game.StepUntil(shown, 120)) {
            state.SkipWithError("the added photo's cell did not show");
            return;
        }
        state.PauseTiming();
        // The same file again next time: it is no duplicate once removed.
        data.RemovePhoto(data.LastAdd().added.front().fullName);
        // Two untimed frames follow the removal, so their work is not charged to the next add.
        for (int i = 0; i < 2; ++i) game.engine.Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddPhoto4000x3000UntilItsCellShows)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_AddBaseline_Decode4000x3000(benchmark::State& state) {
    // Encoding happens once, outside the loop; only the decode is timed.
    const auto bytes = CameraJpeg();
    for (auto _ : state) benchmark::DoNotOptimize(PictureCodec::Decode(bytes).ok());
}
BENCHMARK(BM_AddBaseline_Decode4000x3000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace pf
