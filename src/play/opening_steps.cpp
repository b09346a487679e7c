#include "play/opening_steps.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/engine.h"
#include "platform/renderer.h"
#include "platform/sprite.h"
#include "platform/texture.h"
#include "play/puzzle_opener.h"
#include "play/tile_dresser.h"

namespace pf {

bool OpeningSteps::Spreads(Engine& engine) {
    const Renderer* r = engine.GetRenderer();
    return engine.GetWindow() && r && !r->IsOffscreen();
}

Task OpeningSteps::Run(Engine& engine, PuzzleOpener& opener, const TileDresser& dresser,
                       std::function<void()> placeBoard,
                       std::function<void(std::shared_ptr<Sprite>)> opened) {
    const bool spread = Spreads(engine);
    std::shared_ptr<Sprite> picture = opener.ShowPicture();
    if (spread) co_await NextFrame();
    opener.LoadShapes();
    if (spread) co_await NextFrame();
    opener.LayOut(placeBoard);
    if (spread) co_await NextFrame();
    if (spread) {
        // Cut a few dozen tiles a frame: all 280 at once would hold one frame for tens of ms.
        while (!opener.CutTiles(PageSize, TilesCutPerFrame)) co_await NextFrame();
    } else {
        opener.CutTiles(PageSize);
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
