#pragma once

#include <string>

#include "platform/component.h"

namespace pf {

// Writes a screenshot of the first settled frame, then ends the run: once no scene fade, tween or
// tile move runs (or, with a warning, after MaxWait seconds of game time when something never
// stops). status becomes 0 when the file was written, 1 otherwise.
class ScreenshotAndQuit : public Component {
public:
    static constexpr float MaxWait = 10;
    // Frames the scene gets before the first look, for its opening and first layout.
    static constexpr int FirstFrames = 3;

    ScreenshotAndQuit(std::string path, int* status) : _path(std::move(path)), _status(status) {}

    // Nothing on screen is still changing by itself.
    static bool Settled(Engine& engine);

protected:
    void Start() override;
    bool WantsUpdate() const override { return false; }

private:
    Task Capture();

    std::string _path;
    int* _status;
};

}  // namespace pf
