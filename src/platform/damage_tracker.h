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
class DamageTracker {
public:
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
        bool Same(const Entry& o) const;
    };
    void Add(PixelRect r);
    void Merge();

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
    // Scratch, kept to spare allocations per frame.
    std::vector<std::pair<std::uint64_t, int>> _byHash;
    std::vector<char> _used;
    std::vector<int> _match, _tails, _previous;
    std::vector<char> _kept;
};

}  // namespace pf
