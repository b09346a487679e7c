#pragma once

#include "platform/task.h"
#include "shell/base_controller.h"

namespace pf {

class Engine;
class GalleryData;

// The splash scene's controller: reports the scene, then waits until the catalogue holder has
// packs and moves on to Home, leaving the icon pre-loading running on the holder.
class SplashController : public BaseController {
public:
    static constexpr int FrameRate = 60;
    static constexpr float PollSeconds = 0.1f;
    static constexpr float ToastSeconds = 2.0f;

    // The waiting task; it runs on the catalogue holder, so that it outlives the splash.
    static Task ProcessSplashLoading(Engine& engine, GalleryData& holder);

protected:
    void Awake() override;
    void Start() override;  // replaces the base start: the splash neither saves there nor plays music
};

}  // namespace pf
