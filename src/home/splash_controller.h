#pragma once

#include "platform/task.h"
#include "shell/base_controller.h"

namespace pf {

// The splash scene's controller. Until the start-up chain arrives it waits a moment and moves
// on to Home with the fader.
class SplashController : public BaseController {
public:
    static constexpr float Wait = 1.0f;

protected:
    void Start() override;  // replaces the base start: the splash neither saves nor plays music

private:
    Task ProcessSplashLoading();
};

}  // namespace pf
