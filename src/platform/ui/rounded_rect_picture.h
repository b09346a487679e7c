#pragma once

#include <memory>

#include "platform/color.h"
#include "platform/picture.h"
#include "platform/sprite.h"

namespace pf {

// A filled rounded rectangle with anti-aliased edges (stand-in UI art until the real sprites).
Picture MakeRoundedRectPicture(int width, int height, float radius, Color color);
// The same as a sliced sprite whose borders hold the corners (pixels per unit 100).
std::shared_ptr<Sprite> MakeRoundedRectSprite(int width, int height, float radius, Color color);

}  // namespace pf
