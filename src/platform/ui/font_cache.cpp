/*
 * Opens fonts through SDL_ttf on demand and measures or renders single lines with them. Font is
 * the one entry to the cache: every query goes through it with a style and pixel size, and it
 * starts the library on first use. When no face opens it returns null, and the callers answer with
 * zero sizes or an empty picture.
 */
#include "platform/ui/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <string>

namespace pf {

namespace {

const char* const kRegularFaces[] = {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
                                     "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
// The list ends with a regular face, so bold text still appears where no bold face is installed.
const char* const kBoldFaces[] = {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

}  // namespace

FontCache::FontCache() = default;

FontCache::~FontCache() {
    // Fonts must be closed before TTF_Quit shuts the library down.
    for (auto& [key, font] : _fonts)
        if (font) TTF_CloseFont(static_cast<TTF_Font*>(font));
    _fonts.clear();
    if (_initialised) TTF_Quit();
}

void* FontCache::Font(FontStyle style, int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    auto key = std::make_pair(static_cast<int>(style), pixelSize);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    if (!_initialised) {
        // The failure is stored for this key only. _initialised stays false, so a request for
        // another style or size tries again.
        if (TTF_Init() != 0) return _fonts[key] = nullptr;
        _initialised = true;
    }
    TTF_Font* font = nullptr;
    if (style == FontStyle::Bold) {
        for (const char* path : kBoldFaces)
            if ((font = TTF_OpenFont(path, pixelSize))) break;
    } else {
        for (const char* path : kRegularFaces)
            if ((font = TTF_OpenFont(path, pixelSize))) break;
    }
    // A null result is cached too, so missing files are not searched for again on each call.
    return _fonts[key] = font;
}

bool FontCache::Available(FontStyle style) {
    return Font(style, 16) != nullptr;
}

Vec2 FontCache::Measure(FontStyle style, int pixelSize, std::string_view text) {
    auto* font = static_cast<TTF_Font*>(Font(style, pixelSize));
    if (!font) return {};
    int w = 0, h = 0;
    // SDL_ttf needs a terminated string, which a string_view does not guarantee.
    std::string s(text);
    // Empty text has no width but keeps the line height, so an empty line still takes up its
    // space.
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
    // Converts to a fixed byte order of red, green, blue, alpha, which the row copy below depends
    // on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return {};
    Picture picture(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface pitch may be larger than width * 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(picture.Row(y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return picture;
}

}  // namespace pf
