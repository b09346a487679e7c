#pragma once

#include <optional>

#include "platform/input_event.h"
#include "platform/vec2.h"

union SDL_Event;

namespace pf {

// Turns SDL events into our InputEvents. SDL reports the mouse in window points from the
// top-left corner and fingers in 0..1 of the window; we want drawable pixels from the
// bottom-left corner, which differ from points on high-DPI screens.
class SdlInput {
public:
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    int PixelWidth() const { return _pixelW; }
    int PixelHeight() const { return _pixelH; }

    // Nothing for events the game does not care about.
    std::optional<InputEvent> Translate(const SDL_Event& event) const;

private:
    Vec2 FromPoints(int x, int y) const;
    Vec2 FromNormalised(float x, float y) const;

    int _windowW = 1, _windowH = 1;
    int _pixelW = 1, _pixelH = 1;
};

}  // namespace pf
