#include "platform/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/camera.h"
#include "platform/damage_tracker.h"
#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/texture.h"

#ifdef __EMSCRIPTEN__
#include "platform/page_canvas.h"
#endif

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
    std::uint64_t coreId = 0;
    int width = 0;
    int height = 0;
    bool opaque = false;  // every pixel's alpha is full: drawn without blending when untinted
    // An upload spread over calls: the texture version being sent and the rows sent so far.
    std::uint64_t partVersion = 0;
    int partRows = 0;
};

// A source part resized once to the size it is drawn at. The software renderer would otherwise
// stretch it again on every blit (into a scratch surface, then blend that), and a clip would cut
// the stretch a fraction of a pixel off; a blit of the kept copy costs only the blend, and a clip
// cuts it exactly. Keyed by the texture's version, which names its pixels.
struct StretchKey {
    std::uint64_t version;
    int x, y, w, h;     // the source part (texture rows from the top)
    int width, height;  // the size drawn
    bool operator==(const StretchKey&) const = default;
};
struct StretchKeyHash {
    std::size_t operator()(const StretchKey& k) const {
        std::size_t h = std::hash<std::uint64_t>()(k.version);
        for (int v : {k.x, k.y, k.w, k.h, k.width, k.height}) h = h * 1000003u ^ static_cast<std::size_t>(v);
        return h;
    }
};
struct Stretched {
    SDL_Texture* texture = nullptr;
    long long lastUsed = 0;  // the draw that last used it
};
// Sizes drawn from a kept copy: tiles, shadows, icons; a stretched backdrop is left to SDL.
constexpr long long MaxStretchPixels = 320 * 320;
// The kept copies' pixels at most; the ones used longest ago go first.
constexpr long long StretchBudgetPixels = 1024 * 1024;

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
#ifdef __EMSCRIPTEN__
    // The canvas drawn on the CPU (see PageCanvas), outliving the renderer that draws into it.
    std::unique_ptr<PageCanvas> page;
#endif
    std::shared_ptr<Core> core;
    SDL_Window* window = nullptr;
    std::string driver;
    bool accelerated = false;
    bool vsync = false;
    int maxTextureSize = 0;
    Color clearColor = Color::Black();
    bool hasFrame = false;
    RenderStats stats;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<std::uint8_t> convertBuffer;
    int failedUploads = 0;
    std::string device;
    bool surfacePath = false;  // the window's own surface, drawn by SDL's software renderer
    // What the last Draw drew, for Present to send (the whole window when empty).
    std::vector<PixelRect> drawnRects;
    bool drewWhole = true;
    std::vector<PixelRect> movedRects;  // moved since the last Present
    // The clip of the rectangle being drawn, and the target drawn into (null: the window or
    // the offscreen surface).
    PixelRect clip;
    SDL_Texture* target = nullptr;

    long long drawCount = 0;
    std::unordered_map<StretchKey, Stretched, StretchKeyHash> stretched;
    long long stretchedPixels = 0;
    // Whether the frame being drawn is drawn in part: only then are missing copies made.
    bool makeStretches = false;

    void DropStretches() {
        for (auto& [key, entry] : stretched) SDL_DestroyTexture(entry.texture);
        stretched.clear();
        stretchedPixels = 0;
    }

    // Frees the copies used longest ago until the new one fits the budget.
    void MakeRoomFor(long long pixels) {
        while (!stretched.empty() && stretchedPixels + pixels > StretchBudgetPixels) {
            auto oldest = stretched.begin();
            for (auto it = stretched.begin(); it != stretched.end(); ++it)
                if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
            stretchedPixels -= static_cast<long long>(oldest->first.width) * oldest->first.height;
            SDL_DestroyTexture(oldest->second.texture);
            stretched.erase(oldest);
        }
    }

    // Whether a blit of this source part at this size is drawn from a kept copy.
    static bool Stretchable(int width, int height) {
        return width > 0 && height > 0 && static_cast<long long>(width) * height <= MaxStretchPixels;
    }

    // The source part resized to width × height, made now when missing and allowed, else null.
    // SDL's own stretch makes it (the linear filter of SDL_SoftStretchLinear, as every stretched
    // blit of the software renderer), so a blit of it gives the same pixels as SDL's stretched
    // blit, tint and blending applied alike.
    SDL_Texture* StretchedCopy(SDL_Texture* from, std::uint64_t version, const SDL_Rect& src, int width,
                               int height) {
        const StretchKey key{version, src.x, src.y, src.w, src.h, width, height};
        if (auto it = stretched.find(key); it != stretched.end()) {
            it->second.lastUsed = drawCount;
            return it->second.texture;
        }
        if (!makeStretches) return nullptr;
        const long long pixels = static_cast<long long>(width) * height;
        MakeRoomFor(pixels);
        SDL_Renderer* r = core->renderer;
        SDL_Texture* copy =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!copy) return nullptr;
        SDL_Rect clipKept;
        SDL_RenderGetClipRect(r, &clipKept);
        const bool clipped = SDL_RenderIsClipEnabled(r) == SDL_TRUE;
        SDL_SetRenderTarget(r, copy);
        SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(from, 255, 255, 255);
        SDL_SetTextureAlphaMod(from, 255);
        const SDL_Rect whole{0, 0, width, height};
        const bool made = SDL_RenderCopy(r, from, &src, &whole) == 0;
        SDL_SetRenderTarget(r, target);
        SDL_RenderSetClipRect(r, clipped ? &clipKept : nullptr);
        if (!made) {
            SDL_DestroyTexture(copy);
            return nullptr;
        }
        SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
        stretched.emplace(key, Stretched{copy, drawCount});
        stretchedPixels += pixels;
        ++stats.stretches;
        return copy;
    }

    void ApplyClip() {
        SDL_Rect r{clip.x, clip.y, clip.w, clip.h};
        SDL_RenderSetClipRect(core->renderer, &r);
    }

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

    void Adopt(SDL_Renderer* renderer, SDL_Surface* surface) {
        // The copies belong to the old renderer, which frees them with itself.
        if (core) DropStretches();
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

    SDL_Texture* Resolve(const Texture& texture) {
        bool done = false;
        SDL_Texture* t = Upload(texture, std::numeric_limits<int>::max(), done);
        return done ? t : nullptr;
    }

    // Sends up to rowBudget more rows of the texture; done once all of its current version is on
    // the renderer (until then a draw would upload it whole).
    SDL_Texture* Upload(const Texture& texture, int rowBudget, bool& done) {
        done = false;
        auto* gpu = static_cast<GpuTexture*>(texture.GpuHandle());
        bool mine = gpu && gpu->coreId == core->id;
        if (mine && texture.GpuVersion() == texture.Version()) {
            done = true;
            return gpu->texture;
        }
        if (texture.Pixels().Empty()) {
            // Released after upload: keep showing what was uploaded.
            if (mine) {
                done = true;
                return gpu->texture;
            }
            if (!texture.CanRemake()) {
                UploadFailed(texture, "its pixels were released before it was drawn");
                return nullptr;
            }
            // The cache of the renderer's own state, as SetGpuHandle below.
            if (auto made = const_cast<Texture&>(texture).RemakePixels(); !made) {
                UploadFailed(texture, ("its pixels cannot be made again: " + made.error()).c_str());
                return nullptr;
            }
        }
        const Picture& pixels = texture.Pixels();
        int w = pixels.Width(), h = pixels.Height();
        if (!mine || gpu->width != w || gpu->height != h) {
            SDL_Texture* sdlTexture =
                SDL_CreateTexture(core->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
            if (!sdlTexture) {
                UploadFailed(texture, SDL_GetError());
                return nullptr;
            }
            SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(sdlTexture, SDL_ScaleModeLinear);
            gpu = new GpuTexture{sdlTexture, core->id, w, h, true, texture.Version(), 0};
            // Version 0 is never a texture's: it stays unsent until the last row is.
            const_cast<Texture&>(texture).SetGpuHandle(gpu, 0, Releaser());
        } else if (gpu->partVersion != texture.Version()) {
            gpu->partVersion = texture.Version();
            gpu->partRows = 0;
            gpu->opaque = true;
        }
        // ARGB8888 is what both the software and the OpenGL renderer draw from without converting;
        // the conversion goes a strip of rows at a time.
        const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
        const int stripRows = static_cast<int>(std::max<std::size_t>(1, UploadStripBytes / rowBytes));
        const int end =
            static_cast<int>(std::min<long long>(h, static_cast<long long>(gpu->partRows) + rowBudget));
        convertBuffer.resize(static_cast<std::size_t>(std::min(h, stripRows)) * rowBytes);
        for (int y = gpu->partRows; y < end; y += stripRows) {
            const int rows = std::min(stripRows, end - y);
            if (pixels.Channels() == 1) {
                // An alpha-only picture draws as white with its alpha.
                for (int row = 0; row < rows; ++row) {
                    const std::uint8_t* a = pixels.Row(y + row);
                    std::uint8_t* out = convertBuffer.data() + static_cast<std::size_t>(row) * rowBytes;
                    for (int x = 0; x < w; ++x) {
                        const std::uint32_t v = static_cast<std::uint32_t>(a[x]) << 24 | 0xFFFFFFu;
                        std::memcpy(out + static_cast<std::size_t>(x) * 4, &v, 4);
                    }
                }
            } else {
                SDL_ConvertPixels(w, rows, SDL_PIXELFORMAT_RGBA32, pixels.Row(y), pixels.Stride(),
                                  SDL_PIXELFORMAT_ARGB8888, convertBuffer.data(), static_cast<int>(rowBytes));
            }
            if (gpu->opaque)
                gpu->opaque = AllOpaque(convertBuffer.data(), static_cast<std::size_t>(rows) * w);
            SDL_Rect strip{0, y, w, rows};
            SDL_UpdateTexture(gpu->texture, &strip, convertBuffer.data(), static_cast<int>(rowBytes));
        }
        gpu->partRows = end;
        if (end < h) return gpu->texture;
        ++stats.uploads;
        // The upload cache is the renderer's own state on the texture, not its pixels.
        auto& writable = const_cast<Texture&>(texture);
        writable.SetGpuHandle(gpu, texture.Version(), Releaser());
        if (texture.ReleaseAfterUpload()) writable.ReleasePixels();
        done = true;
        return gpu->texture;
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
        SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
        if (dst.w <= 0 || dst.h <= 0) return;
        SDL_Renderer* r = core->renderer;
        Color fill = q.color;
        if (texture && !(dst.w == static_cast<int>(std::lround(q.source.width)) &&
                         dst.h == static_cast<int>(std::lround(q.source.height)))) {
            // A stretched source of one colour is that colour's fill, which a clip cuts exactly.
            if (const Uniform u = UniformColor(q); u.same) {
                fill = {u.color.r * q.color.r, u.color.g * q.color.g, u.color.b * q.color.b,
                        u.color.a * q.color.a};
                texture = nullptr;
                blend = fill.a < 1;
            }
        }
        if (!texture) {
            if (fill.a <= 0) return;  // a see-through stretch (a frame's hollow middle) draws nothing
            SetBlending(nullptr, blend);
            SDL_SetRenderDrawColor(r, ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a));
            SDL_RenderFillRect(r, &dst);
            ++stats.batches;
            return;
        }
        float th = static_cast<float>(q.texture->Height());
        SDL_Rect src{static_cast<int>(std::lround(q.source.x)),
                     static_cast<int>(std::lround(th - q.source.y - q.source.height)),
                     static_cast<int>(std::lround(q.source.width)),
                     static_cast<int>(std::lround(q.source.height))};
        const bool tinted = !(q.color == Color::White());
        SDL_Texture* from = texture;
        const SDL_Rect* part = &src;
        const SDL_Rect all{0, 0, dst.w, dst.h};
        if ((dst.w != src.w || dst.h != src.h) && Stretchable(dst.w, dst.h)) {
            if (SDL_Texture* copy = StretchedCopy(texture, q.texture->Version(), src, dst.w, dst.h)) {
                from = copy;
                part = &all;
            }
        }
        SetBlending(from, blend);
        if (tinted) {
            SDL_SetTextureColorMod(from, ToByte(q.color.r), ToByte(q.color.g), ToByte(q.color.b));
            SDL_SetTextureAlphaMod(from, ToByte(q.color.a));
        }
        SDL_RenderCopy(r, from, part, &dst);
        if (tinted) {
            SDL_SetTextureColorMod(from, 255, 255, 255);
            SDL_SetTextureAlphaMod(from, 255);
        }
        ++stats.batches;
    }

    // One quad on the screen: its corners (y down) and the pixels it may touch.
    struct Placed {
        const DrawQuad* quad;
        SDL_FPoint p[4];
        PixelRect bounds;
        bool cuttable;  // drawn the same pixel for pixel when a clip cuts it
    };
    std::vector<Placed> placed;

    void Place(const DrawList& list, const Camera& camera, int outW, int outH) {
        placed.clear();
        const float screenH = static_cast<float>(outH);
        const float scale = camera.Scale();
        const Vec2 offset = camera.Offset();
        for (const DrawQuad& q : list.Quads()) {
            if (q.color.a <= 0) continue;
            Placed pl{&q, {}, {}, true};
            for (int i = 0; i < 4; ++i) {
                Vec2 sp = q.corners[static_cast<std::size_t>(i)] * scale + offset;
                pl.p[i] = {sp.x, screenH - sp.y};
            }
            pl.bounds = DamageTracker::Bounds(q, scale, offset, outW, outH);
            if (pl.bounds.Empty()) continue;
            pl.cuttable = Cuttable(q, pl.p);
            placed.push_back(pl);
        }
    }

    // Whether the quad paints every pixel of the clip over whatever lies under it: an upright
    // flat fill or unstretched picture, fully opaque, that reaches over all of it.
    bool Covers(const Placed& pl) const {
        const DrawQuad& q = *pl.quad;
        if (q.color.a < 1 || !Upright(pl.p)) return false;
        const int x0 = static_cast<int>(std::lround(pl.p[1].x)),
                  x1 = static_cast<int>(std::lround(pl.p[2].x));
        const int y0 = static_cast<int>(std::lround(pl.p[1].y)),
                  y1 = static_cast<int>(std::lround(pl.p[0].y));
        if (q.texture) {
            auto* gpu = static_cast<const GpuTexture*>(q.texture->GpuHandle());
            if (!gpu || gpu->coreId != core->id || !gpu->opaque ||
                q.texture->GpuVersion() != q.texture->Version() ||
                x1 - x0 != static_cast<int>(std::lround(q.source.width)) ||
                y1 - y0 != static_cast<int>(std::lround(q.source.height)))
                return false;
        }
        return PixelRect{x0, y0, x1 - x0, y1 - y0}.Contains(clip);
    }

    // The first quad to draw in the clip: the topmost that covers it (what lies under it is hidden,
    // the clear too), else the first of all.
    std::size_t FirstShown(bool& covered) const {
        for (std::size_t i = placed.size(); i-- > 0;) {
            if (!placed[i].bounds.Intersects(clip) || !Covers(placed[i])) continue;
            covered = true;
            return i;
        }
        covered = false;
        return 0;
    }

    // Draws the placed quads from the first that reach into the clip, back to front.
    void DrawPlaced(std::size_t first = 0) {
        SDL_Texture* batchTexture = nullptr;
        bool batchBlends = true;
        vertices.clear();
        indices.clear();
        for (std::size_t index = first; index < placed.size(); ++index) {
            const Placed& pl = placed[index];
            if (!pl.bounds.Intersects(clip)) continue;
            const DrawQuad& q = *pl.quad;
            SDL_Texture* texture = nullptr;
            float u0 = 0, u1 = 0, vBottom = 0, vTop = 0;
            if (q.texture) {
                texture = Resolve(*q.texture);
                if (!texture) continue;
                float tw = static_cast<float>(q.texture->Width()),
                      th = static_cast<float>(q.texture->Height());
                u0 = q.source.x / tw;
                u1 = (q.source.x + q.source.width) / tw;
                // SDL's texture rows start at the top; our source rect starts at the bottom.
                vBottom = 1.0f - q.source.y / th;
                vTop = 1.0f - (q.source.y + q.source.height) / th;
            }
            const SDL_FPoint* p = pl.p;
            const bool blends = Blends(q);
            // The quad's own box on the screen (not its bounds, which have a margin) inside the clip.
            const float x0 = std::max(static_cast<float>(clip.x), std::min({p[0].x, p[1].x, p[2].x, p[3].x}));
            const float x1 =
                std::min(static_cast<float>(clip.Right()), std::max({p[0].x, p[1].x, p[2].x, p[3].x}));
            const float y0 = std::max(static_cast<float>(clip.y), std::min({p[0].y, p[1].y, p[2].y, p[3].y}));
            const float y1 =
                std::min(static_cast<float>(clip.Bottom()), std::max({p[0].y, p[1].y, p[2].y, p[3].y}));
            if (x1 > x0 && y1 > y0)
                (blends ? stats.blendedPixels : stats.opaquePixels) +=
                    static_cast<double>(x1 - x0) * (y1 - y0);
            if (!accelerated && Upright(p)) {
                Flush(batchTexture, batchBlends);
                Blit(texture, q, p, blends);
                ++stats.drawn;
                continue;
            }
            if (texture != batchTexture || blends != batchBlends) {
                Flush(batchTexture, batchBlends);
                batchTexture = texture;
                batchBlends = blends;
            }
            SDL_Color color{ToByte(q.color.r), ToByte(q.color.g), ToByte(q.color.b), ToByte(q.color.a)};
            int base = static_cast<int>(vertices.size());
            vertices.push_back({p[0], color, {u0, vBottom}});
            vertices.push_back({p[1], color, {u0, vTop}});
            vertices.push_back({p[2], color, {u1, vTop}});
            vertices.push_back({p[3], color, {u1, vBottom}});
            // Split along the top-left to bottom-right diagonal: SDL's software renderer turns such
            // pairs into plain blits, and with the other split it samples the texture wrongly.
            for (int i : {1, 2, 3, 1, 3, 0}) indices.push_back(base + i);
            ++stats.drawn;
        }
        Flush(batchTexture, batchBlends);
    }

    // SDL cuts flat fills and unstretched blits exactly, and a stretched one of a kept size is drawn
    // from its resized copy (StretchedCopy); a larger stretched blit it samples from a part of the
    // source rounded to whole pixels, and a turned quad it may draw as a turned blit, so a cut one
    // comes out a fraction of a pixel off.
    bool Cuttable(const DrawQuad& q, const SDL_FPoint* p) const {
        if (accelerated || !Upright(p)) return false;
        if (!q.texture) return true;
        const int w = static_cast<int>(std::lround(p[2].x)) - static_cast<int>(std::lround(p[1].x));
        const int h = static_cast<int>(std::lround(p[0].y)) - static_cast<int>(std::lround(p[1].y));
        if (w == static_cast<int>(std::lround(q.source.width)) &&
            h == static_cast<int>(std::lround(q.source.height)))
            return true;
        // Drawn in part from its resized copy, which a clip cuts exactly.
        if (Stretchable(w, h)) return true;
        return UniformColor(q).same;
    }

    // Whether every pixel of a quad's source is the same: stretched and cut anyhow, it gives that
    // one colour (a sliced panel's middle). Asked once per texture version and source.
    struct SourceKey {
        const Texture* texture;
        std::uint64_t version;
        int x, y, w, h;
        bool operator==(const SourceKey&) const = default;
    };
    struct SourceKeyHash {
        std::size_t operator()(const SourceKey& k) const {
            std::size_t h =
                std::hash<const void*>()(k.texture) ^ (std::hash<std::uint64_t>()(k.version) << 1);
            for (int v : {k.x, k.y, k.w, k.h}) h = h * 1000003u ^ static_cast<std::size_t>(v);
            return h;
        }
    };
    struct Uniform {
        bool same = false;
        Color color;  // the one colour, when same
    };
    mutable std::unordered_map<SourceKey, Uniform, SourceKeyHash> uniformSources;
    // Larger sources are pictures, not panels: not worth a look.
    static constexpr long long MaxUniformLook = 64 * 64;

    Uniform UniformColor(const DrawQuad& q) const {
        const Picture& pixels = q.texture->Pixels();
        const int x = static_cast<int>(std::lround(q.source.x));
        const int w = static_cast<int>(std::lround(q.source.width));
        const int h = static_cast<int>(std::lround(q.source.height));
        // Source rects count from the bottom; picture rows from the top.
        const int y = pixels.Height() - static_cast<int>(std::lround(q.source.y)) - h;
        if (pixels.Empty() || w <= 0 || h <= 0 || static_cast<long long>(w) * h > MaxUniformLook || x < 0 ||
            y < 0 || x + w > pixels.Width() || y + h > pixels.Height())
            return {};
        const SourceKey key{q.texture, q.texture->Version(), x, y, w, h};
        // The filter may blend in the pixels round the source too: they must match as well.
        const int x0 = std::max(0, x - 1), y0 = std::max(0, y - 1);
        const int x1 = std::min(pixels.Width(), x + w + 1), y1 = std::min(pixels.Height(), y + h + 1);
        if (auto it = uniformSources.find(key); it != uniformSources.end()) return it->second;
        if (uniformSources.size() > 4096) uniformSources.clear();
        const int channels = pixels.Channels();
        const std::uint8_t* first = pixels.Row(y0) + static_cast<std::size_t>(x0) * channels;
        bool same = true;
        for (int row = y0; row < y1 && same; ++row) {
            const std::uint8_t* p = pixels.Row(row);
            for (int i = x0; i < x1 && same; ++i)
                same = std::memcmp(p + static_cast<std::size_t>(i) * channels, first, channels) == 0;
        }
        Uniform u{same, {}};
        if (same) {
            if (channels == 1)
                u.color = {1, 1, 1, first[0] / 255.0f};
            else
                u.color = {first[0] / 255.0f, first[1] / 255.0f, first[2] / 255.0f, first[3] / 255.0f};
        }
        uniformSources.emplace(key, u);
        return u;
    }

    // The rectangles grown until no quad that cannot be cut exactly is cut by one: such a quad is
    // redrawn whole.
    std::vector<PixelRect> grown;
    void GrowAroundUncut(const std::vector<PixelRect>& rects) {
        grown = rects;
        bool changed = true;
        for (int pass = 0; changed && pass < 8; ++pass) {
            changed = false;
            for (const Placed& pl : placed) {
                if (pl.cuttable) continue;
                for (PixelRect& r : grown) {
                    if (!pl.bounds.Intersects(r) || r.Contains(pl.bounds)) continue;
                    r = r.Union(pl.bounds);
                    changed = true;
                }
            }
        }
    }

    // Clears each rectangle and draws what reaches into it; the whole target without rects.
    void DrawRects(const DrawList& list, const Camera& camera, const std::vector<PixelRect>* rects) {
        auto started = std::chrono::steady_clock::now();
        SDL_Renderer* r = core->renderer;
        stats = {};
        stats.quads = static_cast<int>(list.Size());
        ++drawCount;
        int outW, outH;
#ifdef __EMSCRIPTEN__
        // A canvas of a new size is blank: drawn whole.
        if (page && FitPage()) rects = nullptr;
#endif
        OutputSize(outW, outH);
        const PixelRect screen{0, 0, outW, outH};
        // A frame drawn whole cuts nothing but at the screen's edge, where SDL stretches whole
        // first too: its own stretch gives the same pixels without filling the cache.
        makeStretches = rects && !accelerated && !(rects->size() == 1 && rects->front().Contains(screen));
        Place(list, camera, outW, outH);
        const Color& c = clearColor;
        if (!rects && accelerated) {
            // A GPU frame is drawn whole, unclipped.
            SDL_SetRenderDrawColor(r, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
            SDL_RenderClear(r);
            clip = screen;
            DrawPlaced();
        } else {
            if (rects) GrowAroundUncut(*rects);
            const std::size_t count = rects ? grown.size() : 1;
            for (std::size_t i = 0; i < count; ++i) {
                clip = rects ? grown[i].Intersection(screen) : screen;
                if (clip.Empty()) continue;
                ApplyClip();
                bool covered = false;
                const std::size_t first = FirstShown(covered);
                if (!covered) {
                    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                    SDL_SetRenderDrawColor(r, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
                    SDL_Rect whole{clip.x, clip.y, clip.w, clip.h};
                    SDL_RenderFillRect(r, &whole);
                }
                DrawPlaced(first);
            }
            SDL_RenderSetClipRect(r, nullptr);
        }
        drewWhole = !rects;
        if (rects)
            drawnRects = grown;
        else
            drawnRects.clear();
        stats.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    }

    // The page's canvas, where SDL's window surface must not be asked for (it would make its own).
    bool OnPage() const {
#ifdef __EMSCRIPTEN__
        return page != nullptr;
#else
        return false;
#endif
    }

#ifdef __EMSCRIPTEN__
    bool FitPage() {
        SDL_RenderFlush(core->renderer);
        if (!page->Fit()) return false;
        SDL_RenderSetViewport(core->renderer, nullptr);
        return true;
    }
#endif

    // Both stay 0 while there is no core, as in Offscreen before its first Resize.
    void OutputSize(int& w, int& h) const {
        w = h = 0;
        if (core && core->renderer) SDL_GetRendererOutputSize(core->renderer, &w, &h);
    }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here because deleting the Impl needs its complete type.
Renderer::~Renderer() = default;

namespace {

// OpenGL's name for what draws, read from the current context of a new OpenGL renderer.
std::string GlRendererName() {
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get || !SDL_GL_GetCurrentContext()) return {};
    const unsigned char* name = get(0x1F01);  // GL_RENDERER
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

}  // namespace

// Mesa's and others' rasterisers that run on the CPU.
bool Renderer::SoftwareGl(const std::string& name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"llvmpipe", "softpipe", "software", "swrast", "swr", "swiftshader"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

namespace {

SDL_Renderer* CreateByName(SDL_Window* window, const char* name, Uint32 flags) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, name) == 0)
            return SDL_CreateRenderer(window, i, flags);
    }
    return nullptr;
}

void LogSurfacePath(Log& log, const std::string& device) {
    log.Line(
        "Presenting in the window's surface, only what changed" +
        (device.empty() || device == "software" ? std::string() : " (OpenGL draws with " + device + ")"));
}

}  // namespace

std::unique_ptr<Renderer> Renderer::ForWindow(SDL_Window* window, bool vsync, Log& log, PresentPath path,
                                              const std::string& glDevice) {
#ifdef __EMSCRIPTEN__
    // In a page, WebGL without a GPU redraws every frame whole in software; the canvas's own 2D
    // context takes only the rectangles that changed.
    std::string webGlDevice;
    if (path != PresentPath::Gpu) {
        const PageCanvas::WebGl gl =
            path == PresentPath::Surface ? PageCanvas::WebGl{} : PageCanvas::ProbeWebGl();
        webGlDevice = gl.device;
        if (path == PresentPath::Surface || !gl.available || gl.slow || SoftwareGl(gl.device)) {
            auto page = std::make_unique<PageCanvas>();
            SDL_Renderer* r = page->Surface() ? SDL_CreateSoftwareRenderer(page->Surface()) : nullptr;
            if (r) {
                auto impl = std::make_unique<Impl>();
                impl->log = &log;
                impl->window = window;
                impl->page = std::move(page);
                impl->Adopt(r, nullptr);
                impl->surfacePath = true;
                impl->device = "software";
                LogSurfacePath(log, gl.device);
                return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
            }
            log.Warning(std::string("Cannot draw the canvas in software (") + SDL_GetError() +
                        "), trying WebGL");
        }
    }
#endif
    Uint32 vsyncFlag = vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u;
    Uint32 accel = SDL_RENDERER_ACCELERATED | vsyncFlag;
    SDL_Renderer* r = nullptr;
    std::string device = glDevice;
    bool surface = path == PresentPath::Surface;
    if (!surface) {
        if (!std::getenv("SDL_RENDER_DRIVER")) r = CreateByName(window, "opengl", accel);
        if (!r) r = SDL_CreateRenderer(window, -1, accel);
        if (r) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(r, &info);
            const bool gl = info.name && std::strncmp(info.name, "opengl", 6) == 0;
            device = gl ? GlRendererName() : (info.name ? info.name : "");
            if (info.name && std::strcmp(info.name, "software") == 0) {
                surface = true;  // what SDL fell back to: the same surface, drawn in part
            } else if (path == PresentPath::Auto && gl && SoftwareGl(device)) {
                // The CPU would redraw every frame whole through OpenGL; it draws less in the
                // window's surface.
                SDL_DestroyRenderer(r);
                r = nullptr;
                surface = true;
            }
        } else {
            log.Warning(std::string("No accelerated renderer (") + SDL_GetError() + "), drawing in software");
            surface = true;
        }
    }
    if (surface && !r) {
        // The window's own framebuffer (shared memory on X11), not a texture that SDL would send
        // whole through a GPU renderer on every update.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = CreateByName(window, "software", 0);
        if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        log.Error(std::string("Cannot create a renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->log = &log;
    impl->window = window;
    impl->Adopt(r, nullptr);
#ifdef __EMSCRIPTEN__
    // WebGL's own RENDERER is only the browser's name.
    if (!webGlDevice.empty()) device = webGlDevice;
#endif
    impl->surfacePath = impl->driver == "software";
    impl->device = impl->surfacePath ? "software" : device;
    if (impl->surfacePath)
        LogSurfacePath(log, device);
    else
        log.Line("Presenting whole frames through " + impl->driver +
                 (device.empty() ? std::string() : " on " + device));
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
const std::string& Renderer::DeviceName() const {
    return _impl->device;
}
bool Renderer::KeepsFrame() const {
    return !_impl->window || _impl->surfacePath;
}
bool Renderer::IsOffscreen() const {
    return _impl->window == nullptr;
}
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

void Renderer::Draw(const DrawList& list, const Camera& camera) {
    _impl->DrawRects(list, camera, nullptr);
    _impl->hasFrame = true;
}

void Renderer::Draw(const DrawList& list, const Camera& camera, const std::vector<PixelRect>& rects) {
    if (!KeepsFrame()) {
        Draw(list, camera);
        return;
    }
    _impl->DrawRects(list, camera, &rects);
    _impl->hasFrame = true;
}

Picture Renderer::DrawWhole(const DrawList& list, const Camera& camera) {
    Impl& m = *_impl;
    int w, h;
    m.OutputSize(w, h);
    if (w <= 0 || h <= 0) return {};
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (m.surfacePath && !m.OnPage())
        if (SDL_Surface* s = SDL_GetWindowSurface(m.window)) format = s->format->format;
    SDL_Texture* whole = SDL_CreateTexture(m.core->renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!whole) return {};
    const RenderStats kept = m.stats;
    const std::vector<PixelRect> keptRects = m.drawnRects;
    const bool keptWhole = m.drewWhole;
    m.target = whole;
    SDL_SetRenderTarget(m.core->renderer, whole);
    m.DrawRects(list, camera, nullptr);
    Picture picture(w, h);
    if (SDL_RenderReadPixels(m.core->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picture.Data(),
                             picture.Stride()) != 0)
        picture = {};
    m.target = nullptr;
    SDL_SetRenderTarget(m.core->renderer, nullptr);
    SDL_DestroyTexture(whole);
    m.stats = kept;
    m.drawnRects = keptRects;
    m.drewWhole = keptWhole;
    return picture;
}

bool Renderer::MovePixels(const PixelRect& to, int dx, int dy) {
    Impl& m = *_impl;
    if (!KeepsFrame() || !m.core) return false;
    SDL_RenderFlush(m.core->renderer);
    SDL_Surface* surface = m.window ? SDL_GetWindowSurface(m.window) : m.core->surface;
    if (!surface || surface->format->BytesPerPixel != 4) return false;
    const PixelRect target = to.Intersection({0, 0, surface->w, surface->h});
    const PixelRect from{target.x - dx, target.y - dy, target.w, target.h};
    if (!(target == to) || !PixelRect{0, 0, surface->w, surface->h}.Contains(from)) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const std::size_t bytes = static_cast<std::size_t>(target.w) * 4;
    // Rows in the order that reads each before it is written over.
    for (int i = 0; i < target.h; ++i) {
        const int row = dy > 0 ? target.h - 1 - i : i;
        std::memmove(pixels + static_cast<std::size_t>(target.y + row) * surface->pitch +
                         static_cast<std::size_t>(target.x) * 4,
                     pixels + static_cast<std::size_t>(from.y + row) * surface->pitch +
                         static_cast<std::size_t>(from.x) * 4,
                     bytes);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    m.movedRects.push_back(target);
    return true;
}

void Renderer::Present() {
    Impl& m = *_impl;
    if (!m.window) return;  // offscreen: the frame stays readable
#ifdef __EMSCRIPTEN__
    if (m.page) {
        SDL_RenderFlush(m.core->renderer);
        int w, h;
        m.OutputSize(w, h);
        m.page->Put(m.drewWhole ? std::vector<PixelRect>{{0, 0, w, h}} : m.drawnRects);
        m.hasFrame = false;
        return;
    }
#endif
    if (m.surfacePath && !m.drewWhole) {
        SDL_RenderFlush(m.core->renderer);
        std::vector<SDL_Rect> rects;
        rects.reserve(m.drawnRects.size() + m.movedRects.size());
        for (const PixelRect& r : m.movedRects) rects.push_back({r.x, r.y, r.w, r.h});
        for (const PixelRect& r : m.drawnRects) rects.push_back({r.x, r.y, r.w, r.h});
        if (!rects.empty())
            SDL_UpdateWindowSurfaceRects(m.window, rects.data(), static_cast<int>(rects.size()));
    } else {
        SDL_RenderPresent(m.core->renderer);
    }
    m.movedRects.clear();
    m.hasFrame = false;
}

bool Renderer::Upload(const Texture& texture, int maxRows) {
    bool done = false;
    _impl->Upload(texture, std::max(1, maxRows), done);
    return done;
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
