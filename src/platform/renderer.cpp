/*
 * Draws lists of textured or plain quads through SDL, into a window or an offscreen surface, and
 * reads the finished frame back. Draw uploads a quad's texture when its version changed, maps the
 * corners to screen pixels, drops what is off-screen, then adds the quad to a pending batch or, in
 * software, blits it if upright. Pending quads are flushed before anything that cannot join them,
 * which keeps list order. Core owns the SDL renderer, and its id tells which uploaded textures
 * belong to it. A frame is readable after Draw until a window's Present or a Resize that replaces
 * the surface.
 */
#include "platform/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/texture.h"

namespace pf {
namespace {

// An SDL renderer and its target. Shared so that texture handles can tell whether the renderer
// that made them is still alive: SDL frees a renderer's textures with it.
struct Core {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // offscreen target
    std::uint64_t id = 0;
    // The renderer goes first because an offscreen one draws into the surface and must not outlive
    // it.
    ~Core() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

// What a Texture's GPU handle points to.
struct GpuTexture {
    SDL_Texture* texture = nullptr;
    // The id of the Core that made the texture. Resolve uses the texture only if this equals the
    // current core's id; the default 0 matches no adopted core.
    std::uint64_t coreId = 0;
    int width = 0;
    int height = 0;
    bool opaque = false;  // every pixel's alpha is full: drawn without blending when untinted
};

// Rows converted and uploaded at a time, so no copy of a whole large texture is made.
constexpr std::size_t UploadStripBytes = 1u << 20;

// Whether every pixel of ARGB8888 rows is fully opaque (stops at the first that is not).
bool AllOpaque(const std::uint8_t* argb, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        std::uint32_t v;
        // Copied rather than cast, so the bytes need no particular alignment. ARGB8888 is a packed
        // 32-bit value with alpha in the top byte: 0x80FFFFFF shifts down to 0x80 and ends the
        // scan.
        std::memcpy(&v, argb + i * 4, 4);
        if ((v >> 24) != 0xFF) return false;
    }
    return true;
}

// Ids start at 1 and count up, so a new core can be told from a destroyed one even if it lands at
// the same address.
std::uint64_t NextCoreId() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

// Screen corners (bottom-left, top-left, top-right, bottom-right, y down) of an unturned,
// unmirrored rectangle.
bool Upright(const SDL_FPoint* p) {
    // The comparisons are exact, so a slight turn fails them. Corners (10,50), (10,20), (40,20),
    // (40,50) pass; swapping left and right fails the x test, and a rectangle with no width or
    // height fails too.
    return p[0].x == p[1].x && p[2].x == p[3].x && p[1].y == p[2].y && p[0].y == p[3].y && p[2].x > p[1].x &&
           p[0].y > p[1].y;
}

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

struct Renderer::Impl {
    Log* log = nullptr;
    std::shared_ptr<Core> core;
    SDL_Window* window = nullptr;
    std::string driver;
    bool accelerated = false;
    bool vsync = false;
    int maxTextureSize = 0;
    Color clearColor = Color::Black();
    // Set at the end of Draw and cleared by a window's Present or by a new offscreen surface.
    // ReadPixels returns an empty picture while it is false.
    bool hasFrame = false;
    RenderStats stats;
    // The pending batch: four vertices and six indices per quad. Flush empties both but keeps
    // their capacity, so later frames can reuse the memory.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<std::uint8_t> convertBuffer;
    // Counts over the renderer's whole life and is not reset per frame, so the log limit in
    // UploadFailed covers all frames together.
    int failedUploads = 0;

    void ReadInfo() {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(core->renderer, &info) == 0) {
            driver = info.name ? info.name : "";
            accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
            vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            // The smaller of the two limits, so that one number holds for both sides: 16384 by
            // 8192 gives 8192.
            maxTextureSize = std::min(info.max_texture_width, info.max_texture_height);
        }
        SDL_SetRenderDrawBlendMode(core->renderer, SDL_BLENDMODE_BLEND);
    }

    // Takes ownership of both pointers; surface is null for a window. Assigning core lets go of
    // the previous Core, which destroys its renderer and that renderer's textures. ReadInfo
    // queries core->renderer, so it has to come after the assignment.
    void Adopt(SDL_Renderer* renderer, SDL_Surface* surface) {
        auto c = std::make_shared<Core>();
        c->renderer = renderer;
        c->surface = surface;
        c->id = NextCoreId();
        core = std::move(c);
        ReadInfo();
    }

    // Makes the function that frees a texture's GPU handle. It holds the core weakly, so a texture
    // that outlives the renderer does not keep it alive. Once the core is gone SDL has already
    // freed the SDL texture, and only the GpuTexture record is left to delete.
    std::function<void(void*)> Releaser() const {
        return [weak = std::weak_ptr<Core>(core)](void* handle) {
            auto* gpu = static_cast<GpuTexture*>(handle);
            if (!gpu) return;
            if (auto alive = weak.lock(); alive && alive->id == gpu->coreId) SDL_DestroyTexture(gpu->texture);
            delete gpu;
        };
    }

    void UploadFailed(const Texture& texture, const char* why) {
        // Once per texture would need bookkeeping; a capped count keeps a broken frame from flooding the log.
        if (++failedUploads <= 20)
            log->Warning("Cannot upload a " + std::to_string(texture.Width()) + " x " +
                         std::to_string(texture.Height()) + " texture: " + why);
    }

    // Returns an SDL texture ready to draw on the current core, or null, on which Draw skips the
    // quad. An upload of the same version is returned as it is; otherwise the pixels are converted
    // and sent again.
    SDL_Texture* Resolve(const Texture& texture) {
        auto* gpu = static_cast<GpuTexture*>(texture.GpuHandle());
        bool mine = gpu && gpu->coreId == core->id;
        if (mine && texture.GpuVersion() == texture.Version()) return gpu->texture;
        const Picture& pixels = texture.Pixels();
        if (pixels.Empty()) {
            // Released after upload: keep showing what was uploaded.
            if (mine) return gpu->texture;
            // Reached when this core has no upload of the texture and there are no pixels to make
            // one from.
            UploadFailed(texture, "its pixels were released before it was drawn");
            return nullptr;
        }
        int w = pixels.Width(), h = pixels.Height();
        // An upload of the same size is overwritten in place. A changed size, or a handle made by
        // another core, needs a new SDL texture.
        SDL_Texture* sdlTexture = mine && gpu->width == w && gpu->height == h ? gpu->texture : nullptr;
        bool fresh = sdlTexture == nullptr;
        if (fresh) {
            sdlTexture =
                SDL_CreateTexture(core->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
            if (!sdlTexture) {
                UploadFailed(texture, SDL_GetError());
                return nullptr;
            }
            SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(sdlTexture, SDL_ScaleModeLinear);
        }
        // ARGB8888 is what both the software and the OpenGL renderer draw from without converting;
        // the conversion goes a strip of rows at a time.
        const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
        // A picture 1024 wide has 4096-byte rows, so a strip is 256 rows and a height of 600 goes
        // as 256, 256 and 88. The minimum of 1 keeps the loop advancing when a single row is
        // larger than the strip size.
        const int stripRows = static_cast<int>(std::max<std::size_t>(1, UploadStripBytes / rowBytes));
        convertBuffer.resize(static_cast<std::size_t>(std::min(h, stripRows)) * rowBytes);
        bool opaque = true;
        for (int y = 0; y < h; y += stripRows) {
            const int rows = std::min(stripRows, h - y);
            if (pixels.Channels() == 1) {
                // An alpha-only picture draws as white with its alpha.
                for (int row = 0; row < rows; ++row) {
                    const std::uint8_t* a = pixels.Row(y + row);
                    std::uint8_t* out = convertBuffer.data() + static_cast<std::size_t>(row) * rowBytes;
                    for (int x = 0; x < w; ++x) {
                        // Alpha goes to the top byte above full red, green and blue: an alpha of
                        // 0x80 gives 0x80FFFFFF.
                        const std::uint32_t v = static_cast<std::uint32_t>(a[x]) << 24 | 0xFFFFFFu;
                        std::memcpy(out + static_cast<std::size_t>(x) * 4, &v, 4);
                    }
                }
            } else {
                // RGBA32 names the byte order R, G, B, A whatever the machine's endianness, while
                // ARGB8888 is a packed value, so SDL does the reordering.
                SDL_ConvertPixels(w, rows, SDL_PIXELFORMAT_RGBA32, pixels.Row(y), pixels.Stride(),
                                  SDL_PIXELFORMAT_ARGB8888, convertBuffer.data(), static_cast<int>(rowBytes));
            }
            // One see-through pixel settles the answer for the whole texture, so later strips are
            // not scanned.
            if (opaque) opaque = AllOpaque(convertBuffer.data(), static_cast<std::size_t>(rows) * w);
            SDL_Rect strip{0, y, w, rows};
            SDL_UpdateTexture(sdlTexture, &strip, convertBuffer.data(), static_cast<int>(rowBytes));
        }
        ++stats.uploads;
        // The upload cache is the renderer's own state on the texture, not its pixels.
        auto& writable = const_cast<Texture&>(texture);
        if (fresh) {
            // The texture takes over the new record together with the function that frees it.
            // Storing the version lets the next Resolve return early until the pixels change.
            writable.SetGpuHandle(new GpuTexture{sdlTexture, core->id, w, h, opaque}, texture.Version(),
                                  Releaser());
        } else {
            gpu->opaque = opaque;
            writable.SetGpuHandle(gpu, texture.Version(), Releaser());
        }
        // Comes last because pixels refers to the picture being released, and because later calls
        // then depend on the handle stored above.
        if (texture.ReleaseAfterUpload()) writable.ReleasePixels();
        return sdlTexture;
    }

    // Blending only where it can change a pixel: not for a full-alpha colour, nor for a fully
    // opaque texture drawn without a see-through tint.
    static bool Blends(const DrawQuad& q) {
        // Reads the opaque flag that Resolve sets, so Resolve has to run first for a textured
        // quad. With no upload to ask, it answers true, since blending an opaque quad costs time
        // but does not change the picture.
        if (q.color.a < 1) return true;
        if (!q.texture) return false;
        auto* gpu = static_cast<const GpuTexture*>(q.texture->GpuHandle());
        return !gpu || !gpu->opaque;
    }

    // SDL keeps the blend mode of a textured draw on the texture and that of an untextured one on
    // the renderer, so a null texture selects the second.
    void SetBlending(SDL_Texture* texture, bool blend) {
        const SDL_BlendMode mode = blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
        if (texture)
            SDL_SetTextureBlendMode(texture, mode);
        else
            SDL_SetRenderDrawBlendMode(core->renderer, mode);
    }

    // Screen pixels a quad covers (its bounds on the screen), counted as blended or not.
    void Count(const SDL_FPoint* p, bool blend, int outW, int outH) {
        // The bounds are clipped to the screen first: a quad from x -10 to 30 counts 30 columns. A
        // turned quad counts its whole bounding box, and overlapping quads are each counted.
        float x0 = std::max(0.0f, std::min({p[0].x, p[1].x, p[2].x, p[3].x}));
        float x1 = std::min(static_cast<float>(outW), std::max({p[0].x, p[1].x, p[2].x, p[3].x}));
        float y0 = std::max(0.0f, std::min({p[0].y, p[1].y, p[2].y, p[3].y}));
        float y1 = std::min(static_cast<float>(outH), std::max({p[0].y, p[1].y, p[2].y, p[3].y}));
        if (x1 <= x0 || y1 <= y0) return;
        (blend ? stats.blendedPixels : stats.opaquePixels) += static_cast<double>(x1 - x0) * (y1 - y0);
    }

    // Draws the pending quads in one call. The arguments must be those the quads were collected
    // under, not those of the quad about to be added. An empty batch costs no draw call and is not
    // counted.
    void Flush(SDL_Texture* texture, bool blend) {
        if (vertices.empty()) return;
        SetBlending(texture, blend);
        SDL_RenderGeometry(core->renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        ++stats.batches;
        vertices.clear();
        indices.clear();
    }

    // The software renderer's fastest path: a plain blit, colour-modulated only when tinted.
    // (Its own conversion of geometry to blits rounds atlas rects to one pixel short, which
    // makes every blit a scaled one.)
    void Blit(SDL_Texture* texture, const DrawQuad& q, const SDL_FPoint* p, bool blend) {
        // Edges are rounded, not position and size apart, so that neighbouring quads (the parts
        // of a sliced panel) meet without a seam.
        int x0 = static_cast<int>(std::lround(p[1].x)), x1 = static_cast<int>(std::lround(p[2].x));
        int y0 = static_cast<int>(std::lround(p[1].y)), y1 = static_cast<int>(std::lround(p[0].y));
        // Edges 10.4 and 20.6 become 10 and 21, and a neighbour from 20.6 to 30.4 starts at 21.
        // Rounding the width 10.2 by itself would give 10 and leave column 20 uncovered.
        SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
        // A quad thinner than a pixel can round to nothing: 10.1 to 10.4 becomes 10 to 10.
        if (dst.w <= 0 || dst.h <= 0) return;
        SDL_Renderer* r = core->renderer;
        SetBlending(texture, blend);
        if (!texture) {
            SDL_SetRenderDrawColor(r, ToByte(q.color.r), ToByte(q.color.g), ToByte(q.color.b),
                                   ToByte(q.color.a));
            SDL_RenderFillRect(r, &dst);
        } else {
            // The source rect is measured from the bottom and SDL's from the top: in a texture 64
            // high, y 8 with height 16 starts at row 40.
            float th = static_cast<float>(q.texture->Height());
            SDL_Rect src{static_cast<int>(std::lround(q.source.x)),
                         static_cast<int>(std::lround(th - q.source.y - q.source.height)),
                         static_cast<int>(std::lround(q.source.width)),
                         static_cast<int>(std::lround(q.source.height))};
            bool tinted = !(q.color == Color::White());
            if (tinted) {
                SDL_SetTextureColorMod(texture, ToByte(q.color.r), ToByte(q.color.g), ToByte(q.color.b));
                SDL_SetTextureAlphaMod(texture, ToByte(q.color.a));
            }
            SDL_RenderCopy(r, texture, &src, &dst);
            // Modulation stays on the SDL texture after the copy. The untinted path sets none, so
            // it relies on finding white here.
            if (tinted) {
                SDL_SetTextureColorMod(texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(texture, 255);
            }
        }
        ++stats.batches;
    }

    // Both stay 0 while there is no core, as in Offscreen before its first Resize.
    void OutputSize(int& w, int& h) const {
        w = h = 0;
        if (core && core->renderer) SDL_GetRendererOutputSize(core->renderer, &w, &h);
    }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here because deleting the Impl needs its complete type.
Renderer::~Renderer() = default;

// Tries OpenGL, then whatever accelerated driver SDL picks, then software, and returns null if all
// fail. The log is kept by pointer and must outlive the renderer.
std::unique_ptr<Renderer> Renderer::ForWindow(SDL_Window* window, bool vsync, Log& log) {
    Uint32 vsyncFlag = vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u;
    Uint32 accel = SDL_RENDERER_ACCELERATED | vsyncFlag;
    SDL_Renderer* r = nullptr;
    // SDL consults this variable only when asked for driver -1, so naming a driver by index would
    // override the user's choice.
    if (!std::getenv("SDL_RENDER_DRIVER")) {
        for (int i = 0; i < SDL_GetNumRenderDrivers() && !r; ++i) {
            SDL_RendererInfo info{};
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, "opengl") == 0)
                r = SDL_CreateRenderer(window, i, accel);
        }
    }
    if (!r) r = SDL_CreateRenderer(window, -1, accel);
    if (!r) {
        log.Warning(std::string("No accelerated renderer (") + SDL_GetError() + "), drawing in software");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsyncFlag);
    }
    if (!r) {
        log.Error(std::string("Cannot create a renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->log = &log;
    impl->window = window;
    // No surface is passed: the window is the target, and Core does not own it.
    impl->Adopt(r, nullptr);
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

std::unique_ptr<Renderer> Renderer::Offscreen(int width, int height, Log& log) {
    auto impl = std::make_unique<Impl>();
    impl->log = &log;
    // Built without a core so that Resize can create the first one. If that fails the core is
    // still null, which is how the failure is noticed below.
    auto renderer = std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
    renderer->Resize(width, height);
    if (!renderer->_impl->core) return nullptr;
    return renderer;
}

// Makes a new surface and renderer unless the size, raised to at least 1 by 1, is unchanged.
// Uploads belong to the old core, so Resolve sends each texture again when it is next drawn. On
// failure the previous core, if there is one, stays in use.
void Renderer::Resize(int width, int height) {
    if (_impl->window) return;  // a window's renderer follows the window
    width = std::max(1, width);
    height = std::max(1, height);
    if (_impl->core && OutputWidth() == width && OutputHeight() == height) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!r) {
        _impl->log->Error(std::string("Cannot create an offscreen renderer: ") + SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    // Both objects now belong to the new Core. Nothing has been drawn on its surface yet, so the
    // old frame no longer counts.
    _impl->Adopt(r, surface);
    _impl->hasFrame = false;
}

const std::string& Renderer::DriverName() const {
    return _impl->driver;
}
bool Renderer::Accelerated() const {
    return _impl->accelerated;
}
bool Renderer::IsOffscreen() const {
    return _impl->window == nullptr;
}
// What the driver reported, which may differ from what ForWindow asked for.
bool Renderer::VSync() const {
    return _impl->vsync;
}
int Renderer::MaxTextureSize() const {
    return _impl->maxTextureSize;
}

int Renderer::OutputWidth() const {
    int w, h;
    _impl->OutputSize(w, h);
    return w;
}

int Renderer::OutputHeight() const {
    int w, h;
    _impl->OutputSize(w, h);
    return h;
}

void Renderer::SetClearColor(Color color) {
    _impl->clearColor = color;
}
Color Renderer::ClearColor() const {
    return _impl->clearColor;
}

// Quads are drawn in list order, so later ones cover earlier ones. The core must exist.
void Renderer::Draw(const DrawList& list, const Camera& camera) {
    auto started = std::chrono::steady_clock::now();
    Impl& m = *_impl;
    SDL_Renderer* r = m.core->renderer;
    // Reset before the loop because Resolve, Count, Flush and Blit add to these numbers as they
    // go.
    m.stats = {};
    m.stats.quads = static_cast<int>(list.Size());

    const Color& c = m.clearColor;
    SDL_SetRenderDrawColor(r, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    SDL_RenderClear(r);

    int outW, outH;
    m.OutputSize(outW, outH);
    const float screenH = static_cast<float>(outH);
    const float scale = camera.Scale();
    const Vec2 offset = camera.Offset();

    SDL_Texture* batchTexture = nullptr;
    bool batchBlends = true;
    m.vertices.clear();
    m.indices.clear();
    for (const DrawQuad& q : list.Quads()) {
        // Tested before Resolve, so a fully transparent quad does not cause an upload.
        if (q.color.a <= 0) continue;
        SDL_Texture* texture = nullptr;
        float u0 = 0, u1 = 0, vBottom = 0, vTop = 0;
        if (q.texture) {
            texture = m.Resolve(*q.texture);
            if (!texture) continue;
            float tw = static_cast<float>(q.texture->Width()), th = static_cast<float>(q.texture->Height());
            u0 = q.source.x / tw;
            u1 = (q.source.x + q.source.width) / tw;
            // SDL's texture rows start at the top; our source rect starts at the bottom.
            vBottom = 1.0f - q.source.y / th;
            // In a texture 128 high, a source at y 32 with height 32 gives vBottom 0.75 and vTop
            // 0.5.
            vTop = 1.0f - (q.source.y + q.source.height) / th;
        }
        SDL_FPoint p[4];
        float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
        for (int i = 0; i < 4; ++i) {
            // With scale 2, offset (10, 20) and a screen 600 high, corner (5, 30) maps to (20,
            // 80), and flipping y gives (20, 520).
            Vec2 s = q.corners[static_cast<std::size_t>(i)] * scale + offset;
            p[i] = {s.x, screenH - s.y};
            minX = std::min(minX, p[i].x);
            maxX = std::max(maxX, p[i].x);
            minY = std::min(minY, p[i].y);
            maxY = std::max(maxY, p[i].y);
        }
        // Touching an edge from outside counts as off-screen. The texture has already been
        // resolved by now, so an off-screen quad can still cause an upload.
        if (maxX <= 0 || maxY <= 0 || minX >= static_cast<float>(outW) || minY >= screenH) continue;
        const bool blends = Impl::Blends(q);
        m.Count(p, blends, outW, outH);
        if (!m.accelerated && Upright(p)) {
            // The collected quads come earlier in the list, so they must reach the target before
            // this blit or they would cover it.
            m.Flush(batchTexture, batchBlends);
            m.Blit(texture, q, p, blends);
            ++m.stats.drawn;
            continue;
        }
        // Only neighbours in the list that share texture and blending are joined: textures A, A,
        // B, A take three batches.
        if (texture != batchTexture || blends != batchBlends) {
            m.Flush(batchTexture, batchBlends);
            batchTexture = texture;
            batchBlends = blends;
        }
        SDL_Color color{ToByte(q.color.r), ToByte(q.color.g), ToByte(q.color.b), ToByte(q.color.a)};
        // Indices count from the start of the batch: the second quad has base 4 and adds 5, 6, 7,
        // 5, 7, 4.
        int base = static_cast<int>(m.vertices.size());
        m.vertices.push_back({p[0], color, {u0, vBottom}});
        m.vertices.push_back({p[1], color, {u0, vTop}});
        m.vertices.push_back({p[2], color, {u1, vTop}});
        m.vertices.push_back({p[3], color, {u1, vBottom}});
        // Split along the top-left to bottom-right diagonal: SDL's software renderer turns such
        // pairs into plain blits, and with the other split it samples the texture wrongly.
        for (int i : {1, 2, 3, 1, 3, 0}) m.indices.push_back(base + i);
        ++m.stats.drawn;
    }
    // The loop flushes only when something changes, so the last batch is still pending here.
    m.Flush(batchTexture, batchBlends);
    m.hasFrame = true;
    m.stats.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void Renderer::Present() {
    if (!_impl->window) return;  // offscreen: the frame stays readable
    SDL_RenderPresent(_impl->core->renderer);
    // SDL does not keep the back buffer's contents after presenting, so a window's frame has to be
    // read between Draw and Present.
    _impl->hasFrame = false;
}

bool Renderer::HasFrame() const {
    return _impl->hasFrame;
}

// Returns a copy as R, G, B, A bytes, or an empty picture when there is no frame, the output has
// no size or SDL fails.
Picture Renderer::ReadPixels() const {
    if (!_impl->hasFrame) return {};
    int w, h;
    _impl->OutputSize(w, h);
    if (w <= 0 || h <= 0) return {};
    Picture picture(w, h);
    if (SDL_RenderReadPixels(_impl->core->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picture.Data(),
                             picture.Stride()) != 0) {
        _impl->log->Warning(std::string("Cannot read the frame back: ") + SDL_GetError());
        return {};
    }
    return picture;
}

bool Renderer::SavePng(const std::string& path) const {
    Picture picture = ReadPixels();
    if (picture.Empty()) {
        _impl->log->Warning("No drawn frame to save as " + path);
        return false;
    }
    // A screenshot is what the player saw: opaque, whatever alpha the target kept.
    for (std::size_t i = 3; i < picture.ByteSize(); i += 4) picture.Data()[i] = 255;
    // The surface uses the picture's memory without copying it, so picture must live until the
    // surface is freed. Freeing the surface leaves the pixels alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        picture.Data(), picture.Width(), picture.Height(), 32, picture.Stride(), SDL_PIXELFORMAT_RGBA32);
    bool ok = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) _impl->log->Warning("Cannot write the screenshot " + path + ": " + SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return ok;
}

// Refers to the live counters, which the next Draw resets; copy them to compare frames.
const RenderStats& Renderer::LastStats() const {
    return _impl->stats;
}

}  // namespace pf
