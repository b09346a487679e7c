#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/task.h"

namespace pf {

class Engine;
class PuzzleOpener;
class TileDresser;
struct Sprite;

// Opens the puzzle screen through the opener's steps. In a window the steps go one or a few a
// frame: the picture's fit, the shapes' reading and the tiles' cut run off the frame (the engine's
// background work) while frames go on, and the new textures go up a slice of rows a frame, so no
// frame freezes while the screen is covered. Headless (or offscreen) it all runs at once, in the
// frame it starts.
class OpeningSteps {
public:
    static constexpr int PageSize = 4096;  // the widest atlas page
    // What software GL takes in well under a frame's budget, with the page's making (SDL clears
    // a new texture's memory).
    static constexpr int UploadBytesPerFrame = 4 << 20;
    static constexpr int TrayTilesPerFrame = 40;

    // True when the opening would be spread over frames on this engine.
    static bool Spreads(Engine& engine);

    // opened gets the finished picture's sprite once the placeholder closes the tray.
    static Task Run(Engine& engine, PuzzleOpener& opener, const TileDresser& dresser,
                    std::function<void()> placeBoard, std::function<void(std::shared_ptr<Sprite>)> opened);
};

}  // namespace pf
