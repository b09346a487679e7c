#pragma once

#include <memory>

#include "platform/sprite.h"
#include "platform/ui/graphic.h"

namespace pf {

// A sprite (or, without one, a flat colour) in the element's rectangle.
// Simple stretches the sprite over the rectangle (or fits it, keeping its aspect, with
// preserveAspect); Sliced draws it as a nine-patch from Sprite::border, with the corners at
// their pixel size (÷ pixelsPerUnit/100 and ÷ pixelsPerUnitMultiplier), scaled down together
// when the rectangle is smaller than the borders.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced };

    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);  // marks the layout dirty (preferred size)
    Type GetType() const { return _type; }
    void SetType(Type type) { _type = type; }
    bool preserveAspect = false;
    bool fillCenter = true;  // sliced: draw the middle patch
    float pixelsPerUnitMultiplier = 1;

    // Sizes a sprite's pixels at (pixels × 100 / pixelsPerUnit) canvas units.
    void SetNativeSize();
    float PreferredSize(Axis axis) const override;
    void Draw(const UiDrawContext& context) override;

private:
    std::shared_ptr<Sprite> _sprite;
    Type _type = Type::Simple;
};

}  // namespace pf
