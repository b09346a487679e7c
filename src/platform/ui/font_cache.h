#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/picture.h"
#include "platform/vec2.h"

namespace pf {

enum class FontStyle { Regular, Bold };

// Open TrueType fonts, one per style and pixel size, shared by every label of a UI system.
// Faces: Comfortaa (Regular/Bold) from the system fonts, DejaVu Sans when missing.
class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // False when no font face could be opened (text then measures and draws as nothing).
    bool Available(FontStyle style);
    // Size of one line of text in pixels at the given pixel size.
    Vec2 Measure(FontStyle style, int pixelSize, std::string_view text);
    // Height of a line (ascent + descent) and the advised gap between baselines.
    int LineHeight(FontStyle style, int pixelSize);
    int LineSkip(FontStyle style, int pixelSize);
    // One line in white with straight alpha coverage (empty picture for empty text).
    Picture RenderLine(FontStyle style, int pixelSize, std::string_view text);

    int OpenFontCount() const { return static_cast<int>(_fonts.size()); }

private:
    void* Font(FontStyle style, int pixelSize);  // TTF_Font*, kept out of the header

    std::map<std::pair<int, int>, void*> _fonts;
    bool _initialised = false;
};

}  // namespace pf
