// What a frame changed against the one drawn before it, and a frame drawn only there coming out
// exactly as the same frame drawn whole.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/damage_tracker.h"
#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/texture.h"
#include "platform/ui/ui_draw_context.h"

namespace pf {
namespace {

constexpr int W = 200;
constexpr int H = 150;

std::array<Vec2, 4> Box(float x0, float y0, float x1, float y1) {
    return {{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}};
}

DrawQuad Flat(float x0, float y0, float x1, float y1, Color c) {
    return {nullptr, {}, Box(x0, y0, x1, y1), c};
}

// A screen box (y up, as the quads are given) in the renderer's pixels (y down).
PixelRect Pixels(float x0, float y0, float x1, float y1) {
    return {static_cast<int>(x0), H - static_cast<int>(y1), static_cast<int>(x1 - x0),
            static_cast<int>(y1 - y0)};
}

bool Covered(const std::vector<PixelRect>& damage, const PixelRect& r) {
    // Every pixel of r lies in some damage rectangle.
    for (int y = r.y; y < r.Bottom(); ++y)
        for (int x = r.x; x < r.Right(); ++x) {
            bool in = false;
            for (const PixelRect& d : damage)
                in = in || (x >= d.x && x < d.Right() && y >= d.y && y < d.Bottom());
            if (!in) return false;
        }
    return true;
}

bool Touched(const std::vector<PixelRect>& damage, const PixelRect& r) {
    for (const PixelRect& d : damage)
        if (d.Intersects(r)) return true;
    return false;
}

const Color Red{1, 0, 0, 1}, Blue{0, 0, 1, 1}, Green{0, 1, 0, 1}, Grey{0.5f, 0.5f, 0.5f, 0.5f};

struct Case {
    const char* name;
    std::function<void(DrawList&, DrawList&, Camera&, const Texture&)> frames;  // before, after
    std::vector<PixelRect> covered;                                             // must be redrawn
    std::vector<PixelRect> kept;                                                // must not be redrawn
    bool nothing = false;                                                       // no damage at all
    bool touch = false;  // the texture's pixels change between the frames
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

class DamageTrackerCase : public ::testing::TestWithParam<Case> {};

TEST_P(DamageTrackerCase, FindsWhatChangedAndNothingElse) {
    const Case& c = GetParam();
    Texture texture(Picture(8, 8));
    DrawList before, after;
    Camera camera;
    c.frames(before, after, camera, texture);
    DamageTracker tracker;
    Camera first;
    ASSERT_EQ(tracker.Collect(before, first, W, H, Color::Black()).size(), 1u);
    EXPECT_TRUE(tracker.Full()) << "the first frame is drawn whole";
    tracker.Commit();
    if (c.touch) texture.Touch();
    const auto& damage = tracker.Collect(after, camera, W, H, Color::Black());
    if (c.nothing) {
        EXPECT_TRUE(damage.empty());
    }
    for (const PixelRect& r : c.covered)
        EXPECT_TRUE(Covered(damage, r)) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    for (const PixelRect& r : c.kept)
        EXPECT_FALSE(Touched(damage, r)) << r.x << "," << r.y << " " << r.w << "x" << r.h;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, DamageTrackerCase,
    ::testing::Values(Case{"nothing changed",
                           [](DrawList& a, DrawList& b, Camera&, const Texture&) {
                               for (DrawList* l : {&a, &b}) {
                                   l->Add(Flat(10, 10, 40, 40, Red));
                                   l->Add(Flat(100, 100, 120, 120, Blue));
                               }
                           },
                           {},
                           {Pixels(0, 0, W, H)},
                           true},
                      Case{"a quad moved: its old and new place",
                           [](DrawList& a, DrawList& b, Camera&, const Texture&) {
                               a.Add(Flat(10, 10, 30, 30, Red));
                               a.Add(Flat(150, 100, 190, 140, Blue));
                               b.Add(Flat(60, 20, 80, 40, Red));
                               b.Add(Flat(150, 100, 190, 140, Blue));
                           },
                           {Pixels(10, 10, 30, 30), Pixels(60, 20, 80, 40)},
                           {Pixels(150, 100, 190, 140)}},
                      Case{"recoloured",
                           [](DrawList& a, DrawList& b, Camera&, const Texture&) {
                               a.Add(Flat(10, 10, 30, 30, Red));
                               b.Add(Flat(10, 10, 30, 30, Grey));
                           },
                           {Pixels(10, 10, 30, 30)},
                           {Pixels(40, 40, W, H)}},
                      Case{"two overlapping quads swap places in the stacking order",
                           [](DrawList& a, DrawList& b, Camera&, const Texture&) {
                               a.Add(Flat(10, 10, 50, 50, Red));
                               a.Add(Flat(30, 30, 70, 70, Blue));
                               b.Add(Flat(30, 30, 70, 70, Blue));
                               b.Add(Flat(10, 10, 50, 50, Red));
                           },
                           {Pixels(30, 30, 50, 50)},
                           {}},
                      Case{"one quad sent to the back leaves the others in order alone",
                           [](DrawList& a, DrawList& b, Camera&, const Texture&) {
                               for (int i = 0; i < 8; ++i)
                                   a.Add(Flat(20.0f * i, 100, 20.0f * i + 15, 115, Blue));
                               a.Add(Flat(60, 10, 80, 30, Red));
                               b.Add(Flat(60, 10, 80, 30, Red));
                               for (int i = 0; i < 8; ++i)
                                   b.Add(Flat(20.0f * i, 100, 20.0f * i + 15, 115, Blue));
                           },
                           {Pixels(60, 10, 80, 30)},
                           {Pixels(0, 95, W, 120)}},
                      Case{"a quad gone: its old place",
                           [](DrawList& a, DrawList& b, Camera&, const Texture&) {
                               a.Add(Flat(10, 10, 30, 30, Red));
                               a.Add(Flat(120, 10, 140, 30, Green));
                               b.Add(Flat(120, 10, 140, 30, Green));
                           },
                           {Pixels(10, 10, 30, 30)},
                           {Pixels(120, 10, 140, 30)}},
                      Case{"the pixels of a texture changed",
                           [](DrawList& a, DrawList& b, Camera&, const Texture& texture) {
                               a.Add({&texture, {0, 0, 8, 8}, Box(10, 10, 30, 30), Color::White()});
                               a.Add(Flat(120, 10, 140, 30, Green));
                               b.Add({&texture, {0, 0, 8, 8}, Box(10, 10, 30, 30), Color::White()});
                               b.Add(Flat(120, 10, 140, 30, Green));
                           },
                           {Pixels(10, 10, 30, 30)},
                           {Pixels(120, 10, 140, 30)},
                           false,
                           true},
                      Case{"the camera moved: everything",
                           [](DrawList& a, DrawList& b, Camera& camera, const Texture&) {
                               a.Add(Flat(10, 10, 30, 30, Red));
                               b.Add(Flat(10, 10, 30, 30, Red));
                               camera.Set(1, {5, 0});
                           },
                           {Pixels(0, 0, W, H)},
                           {}},
                      Case{"an invisible quad coming changes nothing",
                           [](DrawList& a, DrawList& b, Camera&, const Texture&) {
                               a.Add(Flat(10, 10, 30, 30, Red));
                               b.Add(Flat(10, 10, 30, 30, Red));
                               b.Add(Flat(50, 50, 90, 90, Color{1, 1, 1, 0}));
                               b.Add(Flat(-90, -90, -50, -50, Blue));  // off the screen
                           },
                           {},
                           {Pixels(0, 0, W, H)},
                           true}));

// A picture with a gradient and soft alpha, so that sampling a fraction of a pixel off shows.
std::shared_ptr<Texture> Gradient(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = p.Row(y) + x * 4;
            px[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1));
            px[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1));
            px[2] = static_cast<std::uint8_t>((x * 7 + y * 13) % 256);
            px[3] = static_cast<std::uint8_t>(128 + (x + y) % 128);
        }
    return std::make_shared<Texture>(std::move(p));
}

long long Differing(const Picture& a, const Picture& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    long long n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int c = 0; c < 3; ++c) n += a.Row(y)[x * 4 + c] != b.Row(y)[x * 4 + c] ? 1 : 0;
    return n;
}

// Frames of a small scene: a stretched picture behind everything, a sliced strip, tinted and
// turned quads, one of them moving a little each frame, so that rectangles cut all of them.
DrawList Scene(int frame, const Texture& back, const Texture& tile) {
    DrawList l;
    l.Add({&back, {0, 0, 37, 23}, Box(-7, 3, 207, 141), Color::White()});
    for (int i = 0; i < 5; ++i)
        l.Add({&tile,
               {3.0f * i, 2, 9, 11},
               Box(10.0f + 37 * i, 20, 40.0f + 37 * i, 50),
               Color{1, 0.8f, 0.6f, 0.9f}});
    const float dx = 3.3f * frame;
    // Shrunk from a part of a larger picture, as tiles are from their atlas page.
    for (int i = 0; i < 4; ++i)
        l.Add({&back,
               {1.5f + i, 0.5f, 30.25f, 19.75f},
               Box(12.0f + 45 * i, 100, 31.0f + 45 * i, 113.4f),
               Color::White()});
    l.Add({&tile, {1, 1, 20, 20}, Box(30 + dx, 60, 61 + dx, 93), Color::White()});
    l.Add({&back, {2, 3, 33, 17}, Box(8 + 2 * dx, 95.5f, 26.3f + 2 * dx, 118.2f), Color::White()});
    const float a = 0.4f + 0.25f * frame, cs = std::cos(a), sn = std::sin(a);
    std::array<Vec2, 4> turned = Box(-15, -10, 15, 10);
    for (auto& p : turned) p = Vec2{120, 90} + Vec2{p.x * cs - p.y * sn, p.x * sn + p.y * cs};
    l.Add({&tile, {0, 0, 24, 24}, turned, Color::White()});
    if (frame % 2 == 0) l.Add(Flat(150 - dx, 100, 170 - dx, 130, Color{0.2f, 0.7f, 0.3f, 0.6f}));
    return l;
}

TEST(DamageDrawing, AFrameDrawnOnlyWhereItChangedEqualsTheWholeFrame) {
    Log log;
    log.SetEchoToStderr(false);
    auto renderer = Renderer::Offscreen(W, H, log);
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(renderer->KeepsFrame());
    renderer->SetClearColor(Color::Hex(0x203040));
    auto back = Gradient(37, 23), tile = Gradient(24, 24);
    Camera camera;
    DamageTracker tracker;
    int drawnInPart = 0;
    for (int frame = 0; frame < 24; ++frame) {
        DrawList list = Scene(frame, *back, *tile);
        const auto& damage = tracker.Collect(list, camera, W, H, renderer->ClearColor());
        renderer->Draw(list, camera, damage);
        tracker.Commit();
        drawnInPart += tracker.Full() ? 0 : 1;
        EXPECT_EQ(Differing(renderer->ReadPixels(), renderer->DrawWhole(list, camera)), 0)
            << "frame " << frame;
    }
    EXPECT_EQ(drawnInPart, 23);
}

TEST(DamageDrawing, NothingChangedDrawsNothing) {
    Log log;
    log.SetEchoToStderr(false);
    auto renderer = Renderer::Offscreen(W, H, log);
    ASSERT_TRUE(renderer);
    auto back = Gradient(37, 23), tile = Gradient(24, 24);
    Camera camera;
    DamageTracker tracker;
    DrawList list = Scene(0, *back, *tile);
    renderer->Draw(list, camera, tracker.Collect(list, camera, W, H, renderer->ClearColor()));
    tracker.Commit();
    const auto& damage = tracker.Collect(list, camera, W, H, renderer->ClearColor());
    EXPECT_TRUE(damage.empty());
    renderer->Draw(list, camera, damage);
    EXPECT_EQ(renderer->LastStats().drawn, 0);
    EXPECT_EQ(renderer->LastStats().opaquePixels + renderer->LastStats().blendedPixels, 0);
}

// A panel's middle: one colour (its ring of neighbours too) stretched over a large box. A small
// change inside it is drawn by itself, not with the whole stretched middle around it, and still
// equals the whole frame.
TEST(DamageDrawing, AStretchedOneColourMiddleIsCutWhereItChanged) {
    Log log;
    log.SetEchoToStderr(false);
    auto renderer = Renderer::Offscreen(W, H, log);
    ASSERT_TRUE(renderer);
    Picture panel(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool middle = x >= 3 && x < 9 && y >= 3 && y < 9;
            std::uint8_t* p = panel.Row(y) + x * 4;
            p[0] = middle ? 200 : static_cast<std::uint8_t>(20 * x);
            p[1] = middle ? 120 : static_cast<std::uint8_t>(20 * y);
            p[2] = 60;
            p[3] = middle ? 230 : 255;
        }
    Texture texture(std::move(panel));
    Camera camera;
    DamageTracker tracker;
    for (int frame = 0; frame < 6; ++frame) {
        DrawList list;
        list.Add({&texture, {4, 4, 4, 4}, Box(5, 5, 195, 135), Color::White()});
        list.Add(Flat(40 + 7.3f * frame, 50, 52 + 7.3f * frame, 60, Color{0.1f, 0.2f, 0.9f, 1}));
        const auto& damage = tracker.Collect(list, camera, W, H, renderer->ClearColor());
        renderer->Draw(list, camera, damage);
        tracker.Commit();
        EXPECT_EQ(Differing(renderer->ReadPixels(), renderer->DrawWhole(list, camera)), 0)
            << "frame " << frame;
        if (frame == 0) continue;
        const RenderStats& stats = renderer->LastStats();
        EXPECT_LT(stats.opaquePixels + stats.blendedPixels, 2 * 40 * 20) << "frame " << frame;
    }
}

// A lifted tile shrunk from its atlas page (tinted and see-through, as its shadow) moving to and
// fro over a row of shrunk board tiles: the neighbours it touches are cut where it passed, not
// redrawn whole, each size of a source is stretched once and then only blended, and every frame
// still equals the whole frame.
TEST(DamageDrawing, AShrunkTileMovingOverShrunkTilesIsDrawnAroundItselfFromKeptStretches) {
    Log log;
    log.SetEchoToStderr(false);
    auto renderer = Renderer::Offscreen(W, H, log);
    ASSERT_TRUE(renderer);
    renderer->SetClearColor(Color::Hex(0x203040));
    auto page = Gradient(160, 80);
    Camera camera;
    DamageTracker tracker;
    for (int frame = 0; frame < 8; ++frame) {
        DrawList list;
        for (int i = 0; i < 4; ++i)
            list.Add({page.get(),
                      {40.0f * i, 0, 40, 40},
                      Box(10.0f + 45 * i, 40, 53.0f + 45 * i, 83),
                      Color::White()});
        const float x = 60.5f + 4 * (frame % 2);
        list.Add({page.get(), {0, 40, 40, 40}, Box(x + 3, 47, x + 26, 70), Color{0.1f, 0.1f, 0.1f, 0.5f}});
        list.Add({page.get(), {0, 40, 40, 40}, Box(x, 50, x + 23, 73), Color::White()});
        const auto& damage = tracker.Collect(list, camera, W, H, renderer->ClearColor());
        renderer->Draw(list, camera, damage);
        tracker.Commit();
        EXPECT_EQ(Differing(renderer->ReadPixels(), renderer->DrawWhole(list, camera)), 0)
            << "frame " << frame;
        if (frame == 0) continue;
        const RenderStats& stats = renderer->LastStats();
        // The moving pair and the part of the neighbour under its old and new place: less than
        // the pair with that 43 x 43 neighbour drawn whole.
        EXPECT_LT(stats.opaquePixels + stats.blendedPixels, 2 * 23 * 23 + 43 * 43 * 3 / 4)
            << "frame " << frame;
        if (frame >= 2) {
            EXPECT_EQ(stats.stretches, 0) << "frame " << frame;
        }
    }
}

// The same gradient, every pixel fully opaque.
std::shared_ptr<Texture> OpaqueGradient(int w, int h) {
    auto texture = Gradient(w, h);
    Picture p = texture->Pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.Row(y)[x * 4 + 3] = 255;
    return std::make_shared<Texture>(std::move(p));
}

// A quad over the whole screen between a background and a small moving one: when it paints every
// pixel of a changed rectangle over what lies under it, nothing under it (nor the clear) is drawn
// there; otherwise all is, and either way the frame equals the whole redraw.
struct CoverCase {
    const char* name;
    std::function<DrawQuad(const Texture& opaque)> over;
    bool covers;
};

void PrintTo(const CoverCase& c, std::ostream* os) {
    *os << c.name;
}

class DamageCover : public ::testing::TestWithParam<CoverCase> {};

TEST_P(DamageCover, WhatAnOpaqueQuadHidesIsNotDrawnUnderIt) {
    const CoverCase& c = GetParam();
    Log log;
    log.SetEchoToStderr(false);
    auto renderer = Renderer::Offscreen(W, H, log);
    ASSERT_TRUE(renderer);
    renderer->SetClearColor(Color::Hex(0x203040));
    auto back = Gradient(37, 23), opaque = OpaqueGradient(W, H);
    Camera camera;
    DamageTracker tracker;
    for (int frame = 0; frame < 4; ++frame) {
        DrawList list;
        list.Add({back.get(), {0, 0, 37, 23}, Box(0, 0, W, H), Color::White()});
        list.Add(Flat(20, 20, 180, 60, Red));  // under part of the change, never all of it
        list.Add(c.over(*opaque));
        list.Add(Flat(40 + 9.5f * frame, 50, 60 + 9.5f * frame, 70, Color{0.1f, 0.2f, 0.9f, 0.7f}));
        const auto& damage = tracker.Collect(list, camera, W, H, renderer->ClearColor());
        renderer->Draw(list, camera, damage);
        tracker.Commit();
        EXPECT_EQ(Differing(renderer->ReadPixels(), renderer->DrawWhole(list, camera)), 0)
            << "frame " << frame;
        if (frame == 0) continue;
        // The moving quad's rectangle: the cover and the moving quad, or all four.
        EXPECT_EQ(renderer->LastStats().drawn, c.covers ? 2 : 4) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Quads, DamageCover,
    ::testing::Values(
        CoverCase{"opaque colour", [](const Texture&) { return Flat(0, 0, W, H, Green); }, true},
        CoverCase{"unstretched opaque picture",
                  [](const Texture& picture) {
                      return DrawQuad{&picture, {0, 0, W, H}, Box(0, 0, W, H), Color::White()};
                  },
                  true},
        CoverCase{"tinted opaque picture",
                  [](const Texture& picture) {
                      return DrawQuad{&picture, {0, 0, W, H}, Box(0, 0, W, H), Color{0.5f, 1, 0.8f, 1}};
                  },
                  true},
        CoverCase{"see-through colour",
                  [](const Texture&) {
                      return Flat(0, 0, W, H, Color{0, 1, 0, 0.99f});
                  },
                  false},
        CoverCase{"opaque picture faded",
                  [](const Texture& picture) {
                      return DrawQuad{&picture, {0, 0, W, H}, Box(0, 0, W, H), Color{1, 1, 1, 0.5f}};
                  },
                  false},
        CoverCase{"opaque picture stretched",
                  [](const Texture& picture) {
                      return DrawQuad{&picture, {0, 0, W / 2, H / 2}, Box(0, 0, W, H), Color::White()};
                  },
                  false},
        CoverCase{"opaque colour short of the change",
                  [](const Texture&) { return Flat(0, 0, W, 55, Green); }, false}));

// A scroll view's content moving by whole pixels inside its viewport, under a stationary picture
// that reaches into the viewport: the viewport's pixels are moved and only what is new is drawn,
// and each frame equals its whole redraw.
TEST(DamageDrawing, AScrolledViewportIsMovedAndOnlyWhatIsNewDrawn) {
    Log log;
    log.SetEchoToStderr(false);
    auto renderer = Renderer::Offscreen(W, H, log);
    ASSERT_TRUE(renderer);
    auto picture = Gradient(37, 23);
    const Rect viewport{20, 20, 160, 100};
    Camera camera;
    DamageTracker tracker;
    long long redrawn = 0;
    for (int frame = 0; frame < 8; ++frame) {
        DrawList list;
        list.Add(Flat(0, 0, W, H, Color{1, 0.96f, 0.9f, 1}));
        // The content: rows of cells, each a stretched picture with a see-through flat mark on it,
        // cut by the viewport as the interface cuts them.
        const Vec2 origin{20, 120 + 9.0f * frame};
        UiDrawContext content;
        content.list = &list;
        content.clipped = true;
        content.clip = viewport;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 3; ++col) {
                const float x = origin.x + 5 + 52.0f * col, y = origin.y - 30.0f * (row + 1);
                content.Add({picture.get(), {0, 0, 37, 23}, Box(x, y, x + 45, y + 25), Color::White()});
                content.Add(Flat(x + 30, y + 15, x + 42, y + 22, Color{0.2f, 0.5f, 0.9f, 0.6f}));
            }
        list.AddScroll({viewport, origin});
        list.Add({picture.get(), {0, 0, 37, 23}, Box(150, 60, 195, 90), Color{1, 1, 1, 0.8f}});
        const auto& damage = tracker.Collect(list, camera, W, H, renderer->ClearColor());
        if (const auto& move = tracker.Moved(); !move.Empty()) {
            EXPECT_TRUE(renderer->MovePixels(move.to, move.dx, move.dy)) << "frame " << frame;
        }
        renderer->Draw(list, camera, damage);
        tracker.Commit();
        EXPECT_EQ(Differing(renderer->ReadPixels(), renderer->DrawWhole(list, camera)), 0)
            << "frame " << frame;
        if (frame == 0) continue;
        EXPECT_FALSE(tracker.Moved().Empty()) << "frame " << frame;
        EXPECT_EQ(tracker.Moved().dy, -9) << "frame " << frame;
        for (const PixelRect& r : damage) redrawn += r.Area();
    }
    // The strips scrolled in, the rows the viewport's edges cut and the picture over it, against
    // the whole viewport each frame when nothing is moved.
    EXPECT_LT(redrawn / 7, 160 * 100 * 2 / 3);
}

}  // namespace
}  // namespace pf
