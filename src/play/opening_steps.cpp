#include "play/opening_steps.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "platform/background_work.h"
#include "platform/engine.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "play/puzzle_opener.h"
#include "play/tile_art.h"
#include "play/tile_dresser.h"

namespace pf {

bool OpeningSteps::Spreads(Engine& engine) {
    const Renderer* r = engine.GetRenderer();
    return engine.GetWindow() && r && !r->IsOffscreen();
}

namespace {

// Waits for a job of the engine's background work (posted headless, it is done already). A
// frame-by-frame poll: a condition holding the job would outlive the wait in the task's state.
template <class T>
Task Await(std::shared_ptr<BackgroundWork::Job<T>> job) {
    while (!job->Ready()) co_await NextFrame();
}

}  // namespace

Task OpeningSteps::Run(Engine& engine, PuzzleOpener& opener, const TileDresser& dresser,
                       std::function<void()> placeBoard,
                       std::function<void(std::shared_ptr<Sprite>)> opened) {
    const bool spread = Spreads(engine);
    BackgroundWork& background = engine.Background();

    // The picture's fit and the shapes' reading go off together; the frame shows what it has.
    std::shared_ptr<BackgroundWork::Job<std::shared_ptr<Texture>>> fit;
    if (std::shared_ptr<Texture> source = PuzzleOpener::PictureToFit())
        fit =
            background.Post<std::shared_ptr<Texture>>([source] { return PuzzleOpener::FitToBoard(*source); });
    const int shapesIndex = PuzzleOpener::ShapesIndex();
    std::shared_ptr<BackgroundWork::Job<Result<DiffMask>>> shapes;
    if (!PuzzleOpener::ShapesLoaded(shapesIndex))
        shapes = background.Post<Result<DiffMask>>(
            [shapesIndex] { return TileArt::LoadMasks(Resources(), shapesIndex); });

    std::shared_ptr<Texture> fitted;
    if (fit) {
        co_await Await(fit);
        fitted = fit->Take();
    }
    std::shared_ptr<Sprite> picture = opener.ShowPicture(std::move(fitted));
    if (spread) co_await NextFrame();
    std::optional<Result<DiffMask>> read;
    if (shapes) {
        co_await Await(shapes);
        read.emplace(shapes->Take());
    }
    opener.LoadShapes(std::move(read));
    if (spread) co_await NextFrame();
    opener.LayOut(placeBoard);
    if (spread) co_await NextFrame();
    // Headless, a page is cut only if something draws it (a screenshot).
    if (spread || !opener.CutWhenDrawn(PageSize)) {
        const PuzzleOpener::CutInput in = opener.TilesToCut(PageSize);
        auto cut = background.Post<TileArt::Tiles>(
            [in] { return TileArt::CutAll(in.picture->Pixels(), in.rects, in.masks, in.pageSize); });
        co_await Await(cut);
        opener.TakeTiles(cut->Take());
    }
    if (spread) {
        // Uploaded before anything draws them: the first frame that shows the tiles would
        // otherwise upload them all.
        // The finished picture is left to its first showing (preview, end of game): uploaded now
        // it would sit in the GL driver's memory the whole game.
        for (const auto& texture : dresser.Textures()) {
            const int rows = std::max(1, UploadBytesPerFrame / std::max(1, texture->Width() * 4));
            bool done = false;
            while (!done) {
                co_await NextFrame();
                Renderer* r = engine.GetRenderer();
                done = !r || r->Upload(*texture, rows);
            }
        }
        co_await NextFrame();
    }
    opener.Restore();
    const int perFrame = spread ? TrayTilesPerFrame : std::numeric_limits<int>::max();
    while (!opener.AddTrayTiles(perFrame)) co_await NextFrame();
    opener.Finish();
    // The opening's big temporary buffers (the cutting, the uploads, the picture) are gone.
    Engine::ReturnFreedMemory();
    if (opened) opened(picture);
}

}  // namespace pf
