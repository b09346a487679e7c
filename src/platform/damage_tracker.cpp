#include "platform/damage_tracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/camera.h"
#include "platform/texture.h"

namespace pf {

namespace {

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// memcpy rather than std::bit_cast, which the browser toolchain's library lacks.
std::uint64_t Bits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Merging two rectangles is worth it while their union adds no more than this many pixels.
constexpr long long MergeSlack = 64 * 64;
// Past this many rectangles, one pass over their bounding box is cheaper than many.
constexpr std::size_t MaxRects = 16;

}  // namespace

bool DamageTracker::Entry::Same(const Entry& o) const {
    return texture == o.texture && version == o.version && source == o.source && corners == o.corners &&
           color == o.color;
}

PixelRect DamageTracker::Bounds(const DrawQuad& q, float scale, Vec2 offset, int width, int height) {
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (const Vec2& c : q.corners) {
        const Vec2 s = c * scale + offset;
        const float y = static_cast<float>(height) - s.y;
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    if (!(maxX > 0 && maxY > 0 && minX < static_cast<float>(width) && minY < static_cast<float>(height)))
        return {};
    // A pixel more on each side of an upright quad, whose edges are rounded to the nearest pixel;
    // a turned one SDL may draw as a turned blit, whose box it rounds outwards by more.
    const auto& c = q.corners;
    const bool upright = c[0].x == c[1].x && c[2].x == c[3].x && c[1].y == c[2].y && c[0].y == c[3].y &&
                         c[2].x > c[1].x && c[1].y > c[0].y;
    const int margin = upright ? 1 : 3;
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)) - margin);
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)) - margin);
    const int x1 = std::min(width, static_cast<int>(std::ceil(maxX)) + margin);
    const int y1 = std::min(height, static_cast<int>(std::ceil(maxY)) + margin);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

const std::vector<PixelRect>& DamageTracker::Collect(const DrawList& list, const Camera& camera, int width,
                                                     int height, Color clear) {
    _damage.clear();
    _full = false;
    _next.clear();
    _nextScale = camera.Scale();
    _nextOffset = camera.Offset();
    _nextClear = clear;
    _nextWidth = width;
    _nextHeight = height;
    for (const DrawQuad& q : list.Quads()) {
        if (q.color.a <= 0) continue;  // draws nothing
        Entry e{q.texture, q.texture ? q.texture->Version() : 0, q.source, q.corners, q.color, 0, {}};
        e.bounds = Bounds(q, _nextScale, _nextOffset, width, height);
        if (e.bounds.Empty()) continue;
        std::uint64_t h = Mix(reinterpret_cast<std::uintptr_t>(e.texture), e.version);
        for (float f : {q.source.x, q.source.y, q.source.width, q.source.height, q.color.r, q.color.g,
                        q.color.b, q.color.a})
            h = Mix(h, Bits(f));
        for (const Vec2& c : q.corners) h = Mix(Mix(h, Bits(c.x)), Bits(c.y));
        e.hash = h;
        _next.push_back(e);
    }
    if (!_valid || width != _width || height != _height || _nextScale != _scale || _nextOffset != _offset ||
        !(clear == _clear)) {
        _full = true;
        if (width > 0 && height > 0) _damage.push_back({0, 0, width, height});
        return _damage;
    }

    // Match each new quad with the first unused old one that looks the same.
    _byHash.clear();
    for (int i = 0; i < static_cast<int>(_shown.size()); ++i) _byHash.emplace_back(_shown[i].hash, i);
    std::sort(_byHash.begin(), _byHash.end());
    _used.assign(_shown.size(), 0);
    _match.assign(_next.size(), -1);
    for (std::size_t i = 0; i < _next.size(); ++i) {
        auto it = std::lower_bound(_byHash.begin(), _byHash.end(),
                                   std::pair<std::uint64_t, int>{_next[i].hash, -1});
        for (; it != _byHash.end() && it->first == _next[i].hash; ++it) {
            if (_used[static_cast<std::size_t>(it->second)] ||
                !_shown[static_cast<std::size_t>(it->second)].Same(_next[i]))
                continue;
            _used[static_cast<std::size_t>(it->second)] = 1;
            _match[i] = it->second;
            break;
        }
    }
    // The matched quads that keep their stacking order among themselves: the longest run whose old
    // indices rise. Any other one changed places with a neighbour and is redrawn where it lies.
    _tails.clear();
    _previous.assign(_next.size(), -1);
    for (int i = 0; i < static_cast<int>(_next.size()); ++i) {
        const int m = _match[static_cast<std::size_t>(i)];
        if (m < 0) continue;
        auto it = std::lower_bound(_tails.begin(), _tails.end(), m, [this](int newIndex, int old) {
            return _match[static_cast<std::size_t>(newIndex)] < old;
        });
        if (it != _tails.begin()) _previous[static_cast<std::size_t>(i)] = *(it - 1);
        if (it == _tails.end())
            _tails.push_back(i);
        else
            *it = i;
    }
    _kept.assign(_next.size(), 0);
    for (int i = _tails.empty() ? -1 : _tails.back(); i >= 0; i = _previous[static_cast<std::size_t>(i)])
        _kept[static_cast<std::size_t>(i)] = 1;

    for (std::size_t i = 0; i < _next.size(); ++i)
        if (!_kept[i]) Add(_next[i].bounds);
    for (std::size_t i = 0; i < _shown.size(); ++i)
        if (!_used[i]) Add(_shown[i].bounds);
    Merge();
    return _damage;
}

void DamageTracker::Add(PixelRect r) {
    if (r.Empty()) return;
    for (const PixelRect& d : _damage)
        if (d.Contains(r)) return;
    _damage.push_back(r);
}

void DamageTracker::Merge() {
    bool merged = true;
    while (merged && _damage.size() > 1) {
        merged = false;
        for (std::size_t i = 0; i < _damage.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < _damage.size(); ++j) {
                const PixelRect u = _damage[i].Union(_damage[j]);
                if (u.Area() > _damage[i].Area() + _damage[j].Area() + MergeSlack &&
                    !_damage[i].Intersects(_damage[j]))
                    continue;
                _damage[i] = u;
                _damage.erase(_damage.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                break;
            }
        }
    }
    long long area = 0;
    PixelRect all;
    for (const PixelRect& d : _damage) {
        area += d.Area();
        all = all.Union(d);
    }
    if (_damage.size() > MaxRects || area * 2 > static_cast<long long>(_nextWidth) * _nextHeight) {
        _damage.assign(1, all);
        _full = all.Area() == static_cast<long long>(_nextWidth) * _nextHeight;
    }
}

void DamageTracker::Commit() {
    std::swap(_shown, _next);
    _width = _nextWidth;
    _height = _nextHeight;
    _scale = _nextScale;
    _offset = _nextOffset;
    _clear = _nextClear;
    _valid = true;
}

}  // namespace pf
