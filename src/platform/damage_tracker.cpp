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

PixelRect Shifted(const PixelRect& r, int dx, int dy) {
    return r.Empty() ? r : PixelRect{r.x + dx, r.y + dy, r.w, r.h};
}

// The parts of r outside d: up to four bands.
void Subtract(const PixelRect& r, const PixelRect& d, std::vector<PixelRect>& out) {
    if (!r.Intersects(d)) {
        out.push_back(r);
        return;
    }
    if (d.y > r.y) out.push_back({r.x, r.y, r.w, d.y - r.y});
    if (d.Bottom() < r.Bottom()) out.push_back({r.x, d.Bottom(), r.w, r.Bottom() - d.Bottom()});
    const int y0 = std::max(r.y, d.y), y1 = std::min(r.Bottom(), d.Bottom());
    if (d.x > r.x) out.push_back({r.x, y0, d.x - r.x, y1 - y0});
    if (d.Right() < r.Right()) out.push_back({d.Right(), y0, r.Right() - d.Right(), y1 - y0});
}

// A scroll's move counts as whole pixels when it is this close to them.
constexpr float MaxPixelSlip = 0.01f;

// Merging two rectangles is worth it while their union adds no more than this many pixels.
constexpr long long MergeSlack = 64 * 64;
// Past this many rectangles, the closest are drawn as one.
constexpr std::size_t MaxRects = 16;

}  // namespace

bool DamageTracker::Entry::Same(const Entry& o) const {
    return texture == o.texture && version == o.version && source == o.source && corners == o.corners &&
           color == o.color;
}

bool DamageTracker::Entry::SameShifted(const Entry& o, int dx, int dy) const {
    return !drawn.Empty() && texture == o.texture && version == o.version && source == o.source &&
           color == o.color && drawn == Shifted(o.drawn, dx, dy);
}

namespace {

// The look of a quad and the pixels it fills: equal for quads that draw the same pixels.
std::uint64_t LookHash(const Texture* texture, std::uint64_t version, const Rect& source, const Color& color,
                       const PixelRect& drawn) {
    std::uint64_t h = Mix(reinterpret_cast<std::uintptr_t>(texture), version);
    for (float f : {source.x, source.y, source.width, source.height, color.r, color.g, color.b, color.a})
        h = Mix(h, Bits(f));
    for (int v : {drawn.x, drawn.y, drawn.w, drawn.h}) h = Mix(h, static_cast<std::uint32_t>(v));
    return h;
}

// The pixels an upright quad fills, its edges rounded as the renderer rounds them; empty for a
// turned or mirrored one.
PixelRect Drawn(const DrawQuad& q, float scale, Vec2 offset, int height) {
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 s = q.corners[static_cast<std::size_t>(i)] * scale + offset;
        p[i] = {s.x, static_cast<float>(height) - s.y};
    }
    const bool upright = p[0].x == p[1].x && p[2].x == p[3].x && p[1].y == p[2].y && p[0].y == p[3].y &&
                         p[2].x > p[1].x && p[0].y > p[1].y;
    if (!upright) return {};
    const int x0 = static_cast<int>(std::lround(p[1].x)), x1 = static_cast<int>(std::lround(p[2].x));
    const int y0 = static_cast<int>(std::lround(p[1].y)), y1 = static_cast<int>(std::lround(p[0].y));
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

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
    _move = {};
    _next.clear();
    _nextScale = camera.Scale();
    _nextOffset = camera.Offset();
    _nextClear = clear;
    _nextWidth = width;
    _nextHeight = height;
    for (const DrawQuad& q : list.Quads()) {
        if (q.color.a <= 0) continue;  // draws nothing
        Entry e{q.texture, q.texture ? q.texture->Version() : 0, q.source, q.corners, q.color, 0, {}, {}};
        e.bounds = Bounds(q, _nextScale, _nextOffset, width, height);
        if (e.bounds.Empty()) continue;
        std::uint64_t h = Mix(reinterpret_cast<std::uintptr_t>(e.texture), e.version);
        for (float f : {q.source.x, q.source.y, q.source.width, q.source.height, q.color.r, q.color.g,
                        q.color.b, q.color.a})
            h = Mix(h, Bits(f));
        for (const Vec2& c : q.corners) h = Mix(Mix(h, Bits(c.x)), Bits(c.y));
        e.hash = h;
        e.drawn = Drawn(q, _nextScale, _nextOffset, height);
        _next.push_back(e);
    }
    _nextAreas.clear();
    const PixelRect screen{0, 0, width, height};
    for (const ScrollArea& a : list.Scrolls()) {
        const Vec2 lo = a.viewport.Min() * _nextScale + _nextOffset,
                   hi = a.viewport.Max() * _nextScale + _nextOffset;
        const int x0 = static_cast<int>(std::lround(lo.x)), x1 = static_cast<int>(std::lround(hi.x));
        const int y0 = static_cast<int>(std::lround(static_cast<float>(height) - hi.y));
        const int y1 = static_cast<int>(std::lround(static_cast<float>(height) - lo.y));
        if (x1 <= x0 || y1 <= y0) continue;
        const Vec2 o = a.origin * _nextScale + _nextOffset;
        _nextAreas.push_back({PixelRect{x0, y0, x1 - x0, y1 - y0}.Intersection(screen),
                              {o.x, static_cast<float>(height) - o.y}});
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
    KeepOrder();
    for (std::size_t i = 0; i < _next.size(); ++i)
        if (!_kept[i]) Add(_next[i].bounds);
    for (std::size_t i = 0; i < _shown.size(); ++i)
        if (!_used[i]) Add(_shown[i].bounds);

    if (FindMove()) {
        // Outside the moved pixels the frame is compared as it stood; inside, with itself moved.
        _outside.clear();
        for (const PixelRect& d : _damage) Subtract(d, _move.to, _outside);
        _inside.clear();
        DamageInside(_move.to, _move.dx, _move.dy, _inside);
        _damage.clear();
        for (const PixelRect& r : _outside) Add(r);
        for (const PixelRect& r : _inside) Add(r);
    }
    Merge();
    // Drawn again all over, the moved pixels need no moving.
    for (const PixelRect& d : _damage)
        if (!_move.Empty() && d.Contains(_move.to)) _move = {};
    return _damage;
}

// The matched quads that keep their stacking order among themselves: the longest run whose old
// indices rise. Any other one changed places with a neighbour and is redrawn where it lies.
void DamageTracker::KeepOrder() {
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
}

bool DamageTracker::FindMove() {
    for (const Area& a : _nextAreas) {
        if (a.viewport.Empty()) continue;
        for (const Area& b : _shownAreas) {
            if (!(b.viewport == a.viewport)) continue;
            const Vec2 d = a.origin - b.origin;
            const float rx = std::round(d.x), ry = std::round(d.y);
            if ((rx == 0 && ry == 0) || std::fabs(d.x - rx) > MaxPixelSlip ||
                std::fabs(d.y - ry) > MaxPixelSlip)
                continue;
            const int dx = static_cast<int>(rx), dy = static_cast<int>(ry);
            const PixelRect to = a.viewport.Intersection(Shifted(a.viewport, dx, dy));
            if (to.Empty()) continue;
            _move = {to, dx, dy};
            return true;
        }
    }
    return false;
}

// Inside the moved pixels the screen will show the last frame shifted by (dx, dy): what differs
// from that is a quad reaching in that does not match one of the last frame drawing the same
// pixels so much further (or one that changed places in the order), and each such quad's old
// place, shifted. A flat colour that stood still over the whole viewport and its shifted source
// looks the same either way.
void DamageTracker::DamageInside(const PixelRect& to, int dx, int dy, std::vector<PixelRect>& out) {
    const PixelRect from = Shifted(to, -dx, -dy);
    const PixelRect screen{0, 0, _nextWidth, _nextHeight};
    const std::vector<int> still = _match;  // the matches in place, for the flat colours
    _byHash.clear();
    for (int j = 0; j < static_cast<int>(_shown.size()); ++j) {
        const Entry& o = _shown[static_cast<std::size_t>(j)];
        if (o.drawn.Empty() || !Shifted(o.bounds, dx, dy).Intersects(to)) continue;
        _byHash.emplace_back(LookHash(o.texture, o.version, o.source, o.color, Shifted(o.drawn, dx, dy)), j);
    }
    std::sort(_byHash.begin(), _byHash.end());
    _used.assign(_shown.size(), 0);
    _match.assign(_next.size(), -1);
    _near.clear();
    for (int i = 0; i < static_cast<int>(_next.size()); ++i) {
        const Entry& n = _next[static_cast<std::size_t>(i)];
        if (!n.bounds.Intersects(to)) continue;
        _near.push_back(i);
        int m = -1;
        // Partly off the screen, a stretched quad is drawn otherwise: only whole ones are moved.
        if (!n.drawn.Empty() && screen.Contains(n.drawn)) {
            const std::uint64_t h = LookHash(n.texture, n.version, n.source, n.color, n.drawn);
            for (auto it =
                     std::lower_bound(_byHash.begin(), _byHash.end(), std::pair<std::uint64_t, int>{h, -1});
                 it != _byHash.end() && it->first == h; ++it) {
                const auto j = static_cast<std::size_t>(it->second);
                if (_used[j] || !n.SameShifted(_shown[j], dx, dy) || !screen.Contains(_shown[j].drawn))
                    continue;
                m = it->second;
                break;
            }
        }
        if (m < 0 && !n.texture && n.drawn.Contains(to) && n.drawn.Contains(from)) {
            const int j = still[static_cast<std::size_t>(i)];
            if (j >= 0 && !_used[static_cast<std::size_t>(j)]) m = j;
        }
        if (m < 0) continue;
        _used[static_cast<std::size_t>(m)] = 1;
        _match[static_cast<std::size_t>(i)] = m;
    }
    KeepOrder();
    for (int i : _near)
        if (!_kept[static_cast<std::size_t>(i)])
            out.push_back(_next[static_cast<std::size_t>(i)].bounds.Intersection(to));
    for (std::size_t j = 0; j < _shown.size(); ++j) {
        const PixelRect moved = Shifted(_shown[j].bounds, dx, dy);
        if (!_used[j] && moved.Intersects(to)) out.push_back(moved.Intersection(to));
    }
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
    // Too many: the two whose union adds least become one, until few enough are left.
    while (_damage.size() > MaxRects) {
        std::size_t bi = 0, bj = 1;
        long long best = -1;
        for (std::size_t i = 0; i < _damage.size(); ++i)
            for (std::size_t j = i + 1; j < _damage.size(); ++j) {
                const long long added =
                    _damage[i].Union(_damage[j]).Area() - _damage[i].Area() - _damage[j].Area();
                if (best < 0 || added < best) best = added, bi = i, bj = j;
            }
        _damage[bi] = _damage[bi].Union(_damage[bj]);
        _damage.erase(_damage.begin() + static_cast<std::ptrdiff_t>(bj));
    }
    long long area = 0;
    PixelRect all;
    for (const PixelRect& d : _damage) {
        area += d.Area();
        all = all.Union(d);
    }
    if (area * 2 > static_cast<long long>(_nextWidth) * _nextHeight) {
        _damage.assign(1, all);
        _full = all.Area() == static_cast<long long>(_nextWidth) * _nextHeight;
    }
}

void DamageTracker::Commit() {
    std::swap(_shown, _next);
    std::swap(_shownAreas, _nextAreas);
    _width = _nextWidth;
    _height = _nextHeight;
    _scale = _nextScale;
    _offset = _nextOffset;
    _clear = _nextClear;
    _valid = true;
}

}  // namespace pf
