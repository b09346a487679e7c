/*
 * Breaks a string into lines, measures them and draws them as one textured quad. LayOut does the
 * breaking and measuring: the preferred sizes call it with the text's own font size, while Lines
 * and Draw first take size and wrapping width from Fitted. The setters here clear both the
 * line-break cache and the fitted size; a resized rectangle is noticed because both also remember
 * the dimensions they were made for. Draw has a separate texture cache that compares the values it
 * was rendered from.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/game_object.h"
#include "platform/scene_tree.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_context.h"
#include "platform/ui/ui_system.h"

namespace pf {

// An equal text returns before the caches are dropped, so setting it again causes no layout pass.
void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    _layoutValid = false;
    _fittedValid = false;
    MarkLayoutDirty();
}

void Text::SetFontSize(int size) {
    if (size == _fontSize) return;
    _fontSize = size;
    _layoutValid = false;
    _fittedValid = false;
    MarkLayoutDirty();
}

void Text::SetStyle(FontStyle style) {
    if (style == _style) return;
    _style = style;
    _layoutValid = false;
    _fittedValid = false;
    MarkLayoutDirty();
}

void Text::SetWrap(bool wrap) {
    if (wrap == _wrap) return;
    _wrap = wrap;
    _layoutValid = false;
    _fittedValid = false;
    MarkLayoutDirty();
}

// Spacing moves no line break, but it changes the measured height and the two-line threshold in
// Fitted.
void Text::SetLineSpacing(float spacing) {
    if (spacing == _lineSpacing) return;
    _lineSpacing = spacing;
    _layoutValid = false;
    _fittedValid = false;
    MarkLayoutDirty();
}

// Null when the tree has no UI system; LayOut then returns an empty layout and Draw adds nothing.
FontCache* Text::Fonts() const {
    if (auto* ui = UiSystem::Find(Tree())) return &ui->Fonts();
    return nullptr;
}

// An infinite maxWidth turns wrapping off. One result is kept at a time, so another width or size
// replaces it; infinity equals itself, so unwrapped layouts hit the cache too.
Text::Layout Text::LayOut(float maxWidth, int fontSize) const {
    if (_layoutValid && _layoutWidth == maxWidth && _layoutFontSize == fontSize) return _layoutCache;
    Layout out;
    FontCache* fonts = Fonts();
    if (!fonts || _text.empty()) return out;
    auto width = [&](const std::string& s) { return fonts->Measure(_style, fontSize, s).x; };
    std::size_t start = 0;
    // The test is <= so that a trailing newline yields an empty last line: for "a\n" the second
    // round starts at 2, the text's size, and adds "".
    while (start <= _text.size()) {
        std::size_t end = _text.find('\n', start);
        if (end == std::string::npos) end = _text.size();
        std::string paragraph = _text.substr(start, end - start);
        if (maxWidth == std::numeric_limits<float>::infinity() || width(paragraph) <= maxWidth) {
            out.lines.push_back(paragraph);
        } else {
            // Greedy word wrap; a word wider than the box gets a line of its own.
            std::string line;
            std::size_t pos = 0;
            while (pos < paragraph.size()) {
                std::size_t space = paragraph.find(' ', pos);
                if (space == std::string::npos) space = paragraph.size();
                std::string word = paragraph.substr(pos, space - pos);
                std::string candidate = line.empty() ? word : line + " " + word;
                // With room for five equal characters, "aa bb cc" gives "aa bb" and then "cc".
                // Testing for an empty line stops an overlong first word from pushing a blank line
                // before itself.
                if (!line.empty() && width(candidate) > maxWidth) {
                    out.lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                pos = space + 1;
            }
            out.lines.push_back(line);
        }
        start = end + 1;
    }
    for (auto& l : out.lines) out.width = std::max(out.width, width(l));
    float lineHeight = static_cast<float>(fonts->LineHeight(_style, fontSize));
    float skip = static_cast<float>(fonts->LineSkip(_style, fontSize)) * _lineSpacing;
    // The last line adds no skip: three lines of height 20 with a skip of 24 give 20 + 24 * 2 =
    // 68.
    out.height = out.lines.empty() ? 0 : lineHeight + skip * static_cast<float>(out.lines.size() - 1);
    _layoutCache = out;
    _layoutWidth = maxWidth;
    _layoutFontSize = fontSize;
    _layoutValid = true;
    return out;
}

float Text::WrapWidth() const {
    return _wrap ? Rect()->LocalRect().width : std::numeric_limits<float>::infinity();
}

Text::Fit Text::Fitted() const {
    const Fit own{_fontSize, WrapWidth()};
    FontCache* fonts = Fonts();
    if (!fonts || _text.empty() || !fonts->StandIn(_style)) return own;
    const ::pf::Rect r = Rect()->LocalRect();
    if (r.width <= 0 || r.height <= 0) return own;  // not laid out yet
    if (_fittedValid && _fittedFor.x == r.width && _fittedFor.y == r.height) return _fitted;
    // A box lower than two lines holds a label: it stays on its lines. A taller one wraps as it
    // would. Lines that did not wrap keep clear of the sides as the designed face does (a rounded
    // button's corners). Half a unit of slack, as measures are whole pixels.
    const float twoLines = static_cast<float>(fonts->LineHeight(_style, _fontSize)) +
                           static_cast<float>(fonts->LineSkip(_style, _fontSize)) * _lineSpacing;
    // With line height 20 and skip 24, two lines take 44: a box 40 high holds a label, as 44 >
    // 40.5, while one 44 high wraps.
    const bool label = twoLines > r.height + 0.5f;
    const auto paragraphs = static_cast<std::size_t>(1 + std::count(_text.begin(), _text.end(), '\n'));
    Fit fit{_fontSize, label ? std::numeric_limits<float>::infinity() : own.wrapWidth};
    const int smallest = std::max(1, _fontSize / 2);
    // Size 32 tries 32 down to 17; if none fits, 16 is used without being measured. A size that
    // fits ends the loop right after its LayOut, so Lines and Draw find that layout in the cache.
    for (; fit.fontSize > smallest; --fit.fontSize) {
        const Layout layout = LayOut(fit.wrapWidth, fit.fontSize);
        const float width = layout.lines.size() <= paragraphs ? r.width * StandInWidthShare : r.width;
        if (layout.width <= width + 0.5f && layout.height <= r.height + 0.5f) break;
    }
    _fitted = fit;
    _fittedFor = {r.width, r.height};
    _fittedValid = true;
    return fit;
}

int Text::DrawnFontSize() const {
    return Fitted().fontSize;
}

float Text::PreferredWidth() const {
    return LayOut(std::numeric_limits<float>::infinity(), _fontSize).width;
}

// With wrap on this depends on the rectangle's current width, so the horizontal layout must be
// settled first. Like the width, it ignores the fitted size, so shrinking does not feed back into
// layout.
float Text::PreferredHeight() const {
    return LayOut(WrapWidth(), _fontSize).height;
}

float Text::PreferredSize(Axis axis) const {
    return axis == Axis::Horizontal ? PreferredWidth() : PreferredHeight();
}

std::vector<std::string> Text::Lines() const {
    const Fit fit = Fitted();
    return LayOut(fit.wrapWidth, fit.fontSize).lines;
}

void Text::Draw(const UiDrawContext& context) {
    Color c = DrawColor();
    if (c.a <= 0 || _text.empty()) return;
    FontCache* fonts = Fonts();
    if (!fonts) return;
    ::pf::Rect r = Rect()->LocalRect();
    const Fit fit = Fitted();
    const float wrapWidth = fit.wrapWidth;
    const int fontSize = fit.fontSize;
    // Size 32 at scale 1.5 renders at 48 pixels; the lower bound keeps a tiny scale from asking
    // for size 0.
    int pixelSize =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * context.pixelScale)));
    bool stale = !_texture || _cachedText != _text || _cachedPixelSize != pixelSize ||
                 _cachedStyle != _style || _cachedWidth != wrapWidth || _cachedLineSpacing != _lineSpacing ||
                 _cachedAlignment != _alignment;
    if (stale) {
        // Lines are broken at the canvas font size and only rendered at the pixel size, so the
        // drawn breaks match Lines().
        Layout layout = LayOut(wrapWidth, fontSize);
        std::vector<Picture> lines;
        int width = 0;
        for (auto& l : layout.lines) {
            lines.push_back(fonts->RenderLine(_style, pixelSize, l));
            width = std::max(width, lines.back().Width());
        }
        int lineHeight = fonts->LineHeight(_style, pixelSize);
        int skip = static_cast<int>(
            std::lround(static_cast<float>(fonts->LineSkip(_style, pixelSize)) * _lineSpacing));
        int height = lines.empty() ? 0 : lineHeight + skip * static_cast<int>(lines.size() - 1);
        _texture.reset();
        if (width > 0 && height > 0) {
            Picture picture(width, height);
            float align = HorizontalFraction(_alignment);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const Picture& line = lines[i];
                // In a picture 100 wide, a centred line of 60 starts at (100 - 60) * 0.5 = 20.
                int x0 = static_cast<int>(std::lround(static_cast<float>(width - line.Width()) * align));
                int y0 = static_cast<int>(i) * skip;
                for (int y = 0; y < line.Height() && y0 + y < height; ++y) {
                    const std::uint8_t* src = line.Row(y);
                    std::uint8_t* dst = picture.Row(y0 + y) + x0 * 4;
                    for (int x = 0; x < line.Width(); ++x) {
                        // Lines may overlap with tight spacing; keep the stronger coverage.
                        for (int k = 0; k < 4; ++k) dst[x * 4 + k] = std::max(dst[x * 4 + k], src[x * 4 + k]);
                    }
                }
            }
            _texture = std::make_shared<Texture>(std::move(picture));
            // Back to canvas units: 96 pixels at scale 1.5 cover 64 units.
            _textureUnits = Vec2{static_cast<float>(width), static_cast<float>(height)} / context.pixelScale;
        }
        _cachedText = _text;
        _cachedPixelSize = pixelSize;
        _cachedStyle = _style;
        _cachedWidth = wrapWidth;
        _cachedLineSpacing = _lineSpacing;
        _cachedAlignment = _alignment;
        ++_renders;
    }
    if (!_texture) return;
    float x = r.x + (r.width - _textureUnits.x) * HorizontalFraction(_alignment);
    // y grows upwards, hence 1 - fraction: upper text with a texture 30 high in a box 100 high
    // starts 70 above the bottom. A texture taller than the box makes the difference negative, so
    // upper text overflows below and middle text on both sides.
    float y = r.y + (r.height - _textureUnits.y) * (1 - FractionFromTop(_alignment));
    // Snap to whole screen pixels so the glyphs stay sharp.
    x = std::round(x * context.pixelScale) / context.pixelScale;
    y = std::round(y * context.pixelScale) / context.pixelScale;
    const GameObject* o = Owner();
    DrawQuad q;
    q.texture = _texture.get();
    q.source = {0, 0, static_cast<float>(_texture->Width()), static_cast<float>(_texture->Height())};
    q.color = c;
    float x1 = x + _textureUnits.x, y1 = y + _textureUnits.y;
    // Bottom-left, top-left, top-right, bottom-right: UiDrawContext::Add relies on this order to
    // detect mirroring and to cut the quad.
    q.corners = {o->TransformPoint({x, y, 0}).xy(), o->TransformPoint({x, y1, 0}).xy(),
                 o->TransformPoint({x1, y1, 0}).xy(), o->TransformPoint({x1, y, 0}).xy()};
    context.Add(q);
}

}  // namespace pf
