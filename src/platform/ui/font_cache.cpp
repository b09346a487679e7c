/*
 * Opens TrueType faces through SDL_ttf on demand and keeps each under its style and pixel size, so
 * measuring and drawing at one size share an open font. The queries all go through Font(), which
 * starts SDL_ttf on first use, walks the style's list of files and records whether the first one
 * opened. A failure is kept as a null entry, so that style and size isn't tried again until
 * UseFaces() empties the cache.
 */
#include "platform/ui/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <string>

namespace pf {

FontCache::Faces FontCache::SystemFaces() {
    return {{"/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
            {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
             "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}};
}

FontCache::FontCache() : _faces(SystemFaces()) {}

FontCache::~FontCache() {
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    CloseAll();
    if (_initialised) TTF_Quit();
}

void FontCache::CloseAll() {
    for (auto& [key, font] : _fonts)
        if (font) TTF_CloseFont(static_cast<TTF_Font*>(font));
    _fonts.clear();
    _standIn.clear();
}

void FontCache::UseFaces(Faces faces) {
    CloseAll();
    _faces = std::move(faces);
    _missingFace.clear();
    _warned = false;
}

bool FontCache::StandIn(FontStyle style) {
    // _standIn is filled only when a font opens, so one is opened first; 16 is merely a probe
    // size, and that font stays in the cache.
    if (!Font(style, 16)) return false;
    return _standIn[static_cast<int>(style)];
}

std::optional<std::string> FontCache::TakeStandInWarning() {
    if (_warned || _missingFace.empty()) return std::nullopt;
    _warned = true;
    return "the UI's font " + _missingFace +
           " is missing (install fonts-comfortaa): texts use a wider face, shrunk where they would not fit";
}

void* FontCache::Font(FontStyle style, int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    auto key = std::make_pair(static_cast<int>(style), pixelSize);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    if (!_initialised) {
        // Only this key is marked as failed; a request for another size tries TTF_Init again.
        if (TTF_Init() != 0) return _fonts[key] = nullptr;
        _initialised = true;
    }
    const auto& faces = style == FontStyle::Bold ? _faces.bold : _faces.regular;
    TTF_Font* font = nullptr;
    for (const std::string& path : faces) {
        if ((font = TTF_OpenFont(path.c_str(), pixelSize))) {
            const bool standIn = path != faces.front();
            _standIn[static_cast<int>(style)] = standIn;
            if (standIn && _missingFace.empty()) _missingFace = faces.front();
            break;
        }
    }
    return _fonts[key] = font;
}

bool FontCache::Available(FontStyle style) {
    return Font(style, 16) != nullptr;
}

Vec2 FontCache::Measure(FontStyle style, int pixelSize, std::string_view text) {
    auto* font = static_cast<TTF_Font*>(Font(style, pixelSize));
    if (!font) return {};
    int w = 0, h = 0;
    // A string_view need not end in a null, which the C call relies on.
    std::string s(text);
    if (s.empty()) return {0, static_cast<float>(TTF_FontHeight(font))};
    TTF_SizeUTF8(font, s.c_str(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

int FontCache::LineHeight(FontStyle style, int pixelSize) {
    auto* font = static_cast<TTF_Font*>(Font(style, pixelSize));
    return font ? TTF_FontHeight(font) : 0;
}

int FontCache::LineSkip(FontStyle style, int pixelSize) {
    auto* font = static_cast<TTF_Font*>(Font(style, pixelSize));
    return font ? TTF_FontLineSkip(font) : 0;
}

Picture FontCache::RenderLine(FontStyle style, int pixelSize, std::string_view text) {
    auto* font = static_cast<TTF_Font*>(Font(style, pixelSize));
    if (!font || text.empty()) return {};
    std::string s(text);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // The first surface is freed before the conversion is checked, so a failed conversion leaks
    // nothing.
    SDL_FreeSurface(surface);
    if (!rgba) return {};
    Picture picture(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch can be larger than its width times 4 bytes.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(picture.Row(y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return picture;
}

}  // namespace pf
