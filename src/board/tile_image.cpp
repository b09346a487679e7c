#include "board/tile_image.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/sprite.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace pf {

bool TileImage::HitTest(Vec3 world) const {
    if (!Image::HitTest(world)) return false;
    // In the tray tiles never overlap, and the whole slot stays pressable: a sideways lift that
    // crossed a blank would otherwise leave the tile before it decided to come out.
    for (const GameObject* o = Owner()->Parent(); o; o = o->Parent())
        if (o->GetComponent<ScrollRect>()) return true;
    const Sprite* sprite = shape ? shape.get() : GetSprite().get();
    if (!sprite || !sprite->texture) return true;
    const Picture& pixels = sprite->texture->Pixels();
    if (pixels.Empty()) return true;  // no pixels to read: the rectangle decides
    const ::pf::Rect local = Rect()->LocalRect();
    const Vec3 p = Owner()->InverseTransformPoint(world);
    const float fx = (p.x - local.x) / local.width, fy = (p.y - local.y) / local.height;
    const int x =
        std::clamp(static_cast<int>(sprite->rect.x + fx * sprite->rect.width), 0, pixels.Width() - 1);
    const int y =
        std::clamp(static_cast<int>(sprite->rect.y + fy * sprite->rect.height), 0, pixels.Height() - 1);
    // Sprite rectangles count rows from the bottom, pictures from the top; the alpha is the last
    // byte of a pixel (the only one of an alpha-only shape).
    const int channels = pixels.Channels();
    return pixels.Row(pixels.Height() - 1 - y)[x * channels + channels - 1] >= MinAlpha;
}

}  // namespace pf
