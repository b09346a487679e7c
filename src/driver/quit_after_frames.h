#pragma once

#include "platform/component.h"

namespace pf {

// Ends the run after a number of frames (headless checks).
class QuitAfterFrames : public Component {
public:
    explicit QuitAfterFrames(int frames) : _frames(frames) {}

protected:
    void Update() override;

private:
    int _frames;
    int _seen = 0;
};

}  // namespace pf
