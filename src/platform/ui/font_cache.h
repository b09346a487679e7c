#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/picture.h"
#include "platform/vec2.h"

namespace pf {

enum class FontStyle { Regular, Bold };

// Open TrueType fonts, one per style and pixel size, shared by every label of a UI system.
// Faces: Comfortaa (Regular/Bold) from the system fonts, DejaVu Sans when missing.
class FontCache {
public:
    // Font files per style, tried in order; the first is the face the UI is drawn for.
    struct Faces {
        std::vector<std::string> regular;
        std::vector<std::string> bold;
    };
    static Faces SystemFaces();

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

    // Closes every open font and tries these files from now on.
    void UseFaces(Faces faces);
    // True when the style's first face could not be opened and a later one stands in: it is
    // wider, so texts shrink to fit their rectangles.
    bool StandIn(FontStyle style);
    // Once per cache, after a stand-in face was opened: the warning that says so.
    std::optional<std::string> TakeStandInWarning();

private:
    void* Font(FontStyle style, int pixelSize);  // TTF_Font*, kept out of the header
    void CloseAll();

    Faces _faces;
    std::map<std::pair<int, int>, void*> _fonts;
    std::map<int, bool> _standIn;  // per style, once a font of it was opened
    std::string _missingFace;
    bool _warned = false;
    bool _initialised = false;
};

}  // namespace pf
