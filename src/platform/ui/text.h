#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/texture.h"
#include "platform/ui/font_cache.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_anchor.h"

namespace pf {

// A text label. Lines break at '\n' and, with wrap on, at spaces to fit the rectangle's width.
// The text is placed in the rectangle by alignment (lines aligned within it too) and may overflow
// it vertically. It is rendered in white to a texture at the canvas-to-screen scale and tinted by
// the colour; the texture is cached until the text, size, style, wrapping width or scale changes.
// Setters that change the size mark the layout dirty. When a stand-in face is drawn (the UI's own
// is missing; the stand-in is wider), the text shrinks until it fits its rectangle, to half its size
// at most: in a rectangle lower than two lines on its own lines, in a taller one wrapped as usual;
// lines that did not wrap within StandInWidthShare of the width.
class Text : public Graphic {
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size);
    FontStyle Style() const { return _style; }
    void SetStyle(FontStyle style);
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a) { _alignment = a; }
    bool Wrap() const { return _wrap; }
    void SetWrap(bool wrap);
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing);

    // Width of the longest line without wrapping; height of the lines wrapped at the current width.
    float PreferredWidth() const;
    float PreferredHeight() const;
    float PreferredSize(Axis axis) const override;
    // The lines as laid out at the current width, at the size drawn.
    std::vector<std::string> Lines() const;
    // The size the text is drawn at: its own, or smaller with a stand-in face that would not fit.
    int DrawnFontSize() const;
    // The share of the width that unwrapped lines in a stand-in face may fill.
    static constexpr float StandInWidthShare = 0.9f;

    void Draw(const UiDrawContext& context) override;
    // The cached texture (null before the first draw or for empty text).
    const Texture* CachedTexture() const { return _texture.get(); }
    int RenderCount() const { return _renders; }

private:
    struct Layout {
        std::vector<std::string> lines;
        float width = 0;
        float height = 0;
    };
    struct Fit {
        int fontSize = 0;
        float wrapWidth = 0;
    };
    FontCache* Fonts() const;
    Layout LayOut(float maxWidth, int fontSize) const;
    float WrapWidth() const;
    // The size and wrapping width drawn: the text's own, or fitted when a stand-in face is drawn.
    Fit Fitted() const;

    std::string _text;
    int _fontSize = 32;
    FontStyle _style = FontStyle::Regular;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _wrap = true;
    float _lineSpacing = 1;

    // Render cache.
    std::shared_ptr<Texture> _texture;
    std::string _cachedText;
    int _cachedPixelSize = 0;
    FontStyle _cachedStyle = FontStyle::Regular;
    float _cachedWidth = -1;
    float _cachedLineSpacing = 1;
    TextAnchor _cachedAlignment = TextAnchor::UpperLeft;
    Vec2 _textureUnits;  // texture size in canvas units
    int _renders = 0;
    // Line-break cache (measuring words costs a font call each).
    mutable Layout _layoutCache;
    mutable float _layoutWidth = 0;
    mutable int _layoutFontSize = 0;
    mutable bool _layoutValid = false;
    // The shrunk size and the rectangle it was fitted to (valid with the line-break cache).
    mutable Fit _fitted;
    mutable Vec2 _fittedFor;
    mutable bool _fittedValid = false;
};

}  // namespace pf
