#pragma once

#include <cstdint>
#include <vector>

#include "platform/color.h"
#include "platform/draw_list.h"
#include "platform/pixel_rect.h"

namespace pf {

class Camera;

// Finds what a frame changes on the screen against the frame last drawn: the pixel rectangles,
// old and new place, of every quad that came, went, changed its look or place, or changed its
// place in the stacking order. Everything outside them would be drawn exactly as it stands, so a
// renderer whose target keeps its pixels redraws only these (and nothing when there are none).
//
// A scroll area of the list whose content moved by whole pixels may be moved instead: the
// viewport's pixels shift by that much (Moved) and the damage inside the moved part is what
// differs from the last frame shifted — the part scrolled into view, quads the viewport's edge
// cuts anew, and whatever does not move with the content (an unchanged flat colour over all of
// it excepted).
class DamageTracker {
public:
    // The pixels to move before the damage is drawn: those of `to` shifted back by (dx, dy) go to
    // `to` (y down). Empty when the frame moves nothing.
    struct Move {
        PixelRect to;
        int dx = 0, dy = 0;
        bool Empty() const { return to.Empty(); }
    };

    // Compares the list, as the camera puts it on a screen of width × height pixels, with the
    // frame last committed. The whole screen when nothing was committed yet or the size, camera
    // or clear colour changed; empty when nothing changed.
    const std::vector<PixelRect>& Collect(const DrawList& list, const Camera& camera, int width, int height,
                                          Color clear);
    // The collected frame is what the target shows now.
    void Commit();
    // The target's pixels are lost (uncovered, resized, drawn by someone else): the next frame
    // is drawn whole.
    void Invalidate() { _valid = false; }

    const std::vector<PixelRect>& Damage() const { return _damage; }
    const Move& Moved() const { return _move; }
    // Whether the last Collect damaged the whole screen.
    bool Full() const { return _full; }
    // A quad's screen pixels (a margin included for its rounded edges): what it may touch.
    static PixelRect Bounds(const DrawQuad& quad, float scale, Vec2 offset, int width, int height);

private:
    struct Entry {
        const Texture* texture;
        std::uint64_t version;
        Rect source;
        std::array<Vec2, 4> corners;
        Color color;
        std::uint64_t hash;
        PixelRect bounds;
        PixelRect drawn;  // the pixels an upright quad fills, its edges rounded; empty when turned
        bool Same(const Entry& o) const;
        // The same look, drawn by so many pixels further.
        bool SameShifted(const Entry& o, int dx, int dy) const;
    };
    struct Area {
        PixelRect viewport;
        Vec2 origin;  // the content's, in pixels (y down)
    };
    void Add(PixelRect r);
    void Merge();
    // The move of the first scroll area whose content moved by whole pixels, and the damage
    // inside it; false when there is none.
    bool FindMove();
    void KeepOrder();
    void DamageInside(const PixelRect& to, int dx, int dy, std::vector<PixelRect>& out);

    std::vector<Entry> _shown, _next;
    bool _valid = false;
    int _width = 0, _height = 0;
    float _scale = 0;
    Vec2 _offset;
    Color _clear;
    float _nextScale = 0;
    Vec2 _nextOffset;
    Color _nextClear;
    int _nextWidth = 0, _nextHeight = 0;
    std::vector<PixelRect> _damage;
    bool _full = false;
    std::vector<Area> _shownAreas, _nextAreas;
    Move _move;
    // Scratch, kept to spare allocations per frame.
    std::vector<std::pair<std::uint64_t, int>> _byHash;
    std::vector<char> _used;
    std::vector<int> _match, _tails, _previous;
    std::vector<char> _kept;
    std::vector<PixelRect> _outside, _inside;
    std::vector<int> _near;
};

}  // namespace pf
