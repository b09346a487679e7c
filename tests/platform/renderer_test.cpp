#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/texture.h"

namespace pf {
namespace {

constexpr int W = 64;
constexpr int H = 48;

std::array<Vec2, 4> Box(float x0, float y0, float x1, float y1) {
    return {{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}};
}

// The corners of a w × h box centred on c, turned by degrees anticlockwise.
std::array<Vec2, 4> Turned(Vec2 c, float w, float h, float degrees) {
    float a = degrees * 3.14159265f / 180.0f, cs = std::cos(a), sn = std::sin(a);
    std::array<Vec2, 4> out = Box(-w / 2, -h / 2, w / 2, h / 2);
    for (auto& p : out) p = c + Vec2{p.x * cs - p.y * sn, p.x * sn + p.y * cs};
    return out;
}

std::shared_ptr<Texture> Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                               std::uint8_t a = 255) {
    Picture p(w, h);
    for (std::size_t i = 0; i < p.ByteSize(); i += 4) {
        p.Data()[i] = r;
        p.Data()[i + 1] = g;
        p.Data()[i + 2] = b;
        p.Data()[i + 3] = a;
    }
    return std::make_shared<Texture>(std::move(p));
}

// 16 × 16 in four quadrants: top-left red, top-right green, bottom-left blue, bottom-right
// white. (SDL's software renderer samples textures of a few pixels imprecisely.)
constexpr int Q = 16;
std::shared_ptr<Texture> Quadrants() {
    Picture p(Q, Q);
    for (int row = 0; row < Q; ++row)
        for (int x = 0; x < Q; ++x) {
            bool top = row < Q / 2, left = x < Q / 2;
            std::uint8_t* px = p.Row(row) + x * 4;
            px[0] = (top && left) || (!top && !left) ? 255 : 0;
            px[1] = (top && !left) || (!top && !left) ? 255 : 0;
            px[2] = !top ? 255 : 0;
            px[3] = 255;
        }
    return std::make_shared<Texture>(std::move(p));
}

struct Rgba {
    int r, g, b;
};

// A pixel of the read-back frame, x and y counted from the bottom-left.
Rgba At(const Picture& frame, int x, int y) {
    const std::uint8_t* p = frame.Row(frame.Height() - 1 - y) + x * 4;
    return {p[0], p[1], p[2]};
}

struct Probe {
    int x, y;
    Rgba expected;
};

struct Quad {
    std::shared_ptr<Texture> texture;
    Rect source;
    std::array<Vec2, 4> corners;
    Color color;
};

struct DrawCase {
    const char* name;
    float scale;
    Vec2 offset;
    std::vector<Quad> quads;
    std::vector<Probe> probes;
};

// Test names say which case failed; the bytes of the case would not.
void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

class RendererDraws : public ::testing::TestWithParam<DrawCase> {};

const Color Red{1, 0, 0, 1};
const Color Blue{0, 0, 1, 1};

INSTANTIATE_TEST_SUITE_P(
    Cases, RendererDraws,
    ::testing::Values(
        // Screen y grows upwards: a quad at the bottom of the world is at the bottom of the frame.
        DrawCase{"y_up",
                 1,
                 {},
                 {{nullptr, {}, Box(0, 0, 10, 10), Red}},
                 {{5, 5, {255, 0, 0}}, {5, H - 5, {0, 0, 0}}, {15, 5, {0, 0, 0}}}},
        DrawCase{"camera_scale_and_offset",
                 2,
                 {20, 10},
                 {{nullptr, {}, Box(0, 0, 5, 5), Red}},
                 {{25, 15, {255, 0, 0}},
                  {29, 19, {255, 0, 0}},
                  {17, 15, {0, 0, 0}},
                  {32, 15, {0, 0, 0}},
                  {25, 22, {0, 0, 0}}}},
        // A 30 × 4 bar turned a quarter: it now stands upright.
        DrawCase{"rotation",
                 1,
                 {},
                 {{nullptr, {}, Turned({32, 24}, 30, 4, 90), Red}},
                 {{32, 36, {255, 0, 0}}, {32, 12, {255, 0, 0}}, {44, 24, {0, 0, 0}}, {20, 24, {0, 0, 0}}}},
        DrawCase{"tint_multiplies_texture",
                 1,
                 {},
                 {{Solid(4, 4, 255, 255, 255), {0, 0, 4, 4}, Box(0, 0, 20, 20), Color{0, 1, 0, 1}},
                  {Solid(4, 4, 255, 128, 0), {0, 0, 4, 4}, Box(30, 0, 50, 20), Color{1, 0, 1, 1}}},
                 {{10, 10, {0, 255, 0}}, {40, 10, {255, 0, 0}}}},
        DrawCase{
            "alpha_blends_over_what_is_below",
            1,
            {},
            {{nullptr, {}, Box(0, 0, 40, 40), Red},
             {nullptr, {}, Box(20, 0, 60, 40), Blue.WithAlpha(0.5f)},
             {Solid(2, 2, 0, 255, 0, 64), {0, 0, 2, 2}, Box(0, 40, 20, 48), Color::White()}},
            {{10, 20, {255, 0, 0}}, {30, 20, {128, 0, 128}}, {50, 20, {0, 0, 128}}, {10, 44, {0, 64, 0}}}},
        DrawCase{"later_quads_draw_on_top",
                 1,
                 {},
                 {{nullptr, {}, Box(0, 0, 30, 30), Blue}, {nullptr, {}, Box(10, 10, 40, 40), Red}},
                 {{5, 5, {0, 0, 255}}, {20, 20, {255, 0, 0}}, {35, 35, {255, 0, 0}}}},
        // Source rects count from the texture's bottom-left, texture rows from its top.
        DrawCase{"source_rect_from_bottom_left",
                 1,
                 {},
                 {{Quadrants(), {0, 0, 8, 8}, Box(0, 0, 16, 16), Color::White()},
                  {Quadrants(), {8, 8, 8, 8}, Box(20, 0, 36, 16), Color::White()},
                  {Quadrants(), {0, 8, 8, 8}, Box(40, 0, 56, 16), Color::White()}},
                 {{8, 8, {0, 0, 255}}, {28, 8, {0, 255, 0}}, {48, 8, {255, 0, 0}}}},
        // A whole texture keeps its orientation: its top row at the top.
        DrawCase{
            "whole_texture_upright",
            1,
            {},
            {{Quadrants(), {0, 0, Q, Q}, Box(0, 0, 32, 32), Color::White()}},
            {{4, 28, {255, 0, 0}}, {28, 28, {0, 255, 0}}, {4, 4, {0, 0, 255}}, {28, 4, {255, 255, 255}}}},
        // Turned, the texture goes through SDL's triangle path rather than a blit: a quarter
        // turn anticlockwise brings its top-right (green) to the top-left.
        DrawCase{
            "turned_texture",
            1,
            {},
            {{Quadrants(), {0, 0, Q, Q}, Turned({24, 24}, 32, 32, 90), Color::White()}},
            {{12, 36, {0, 255, 0}}, {36, 36, {255, 255, 255}}, {12, 12, {255, 0, 0}}, {36, 12, {0, 0, 255}}}},
        DrawCase{"three_quarter_turn",
                 1,
                 {},
                 {{Quadrants(), {0, 0, Q, Q}, Turned({24, 24}, 32, 32, 270), Color::White()}},
                 {{12, 36, {0, 0, 255}},
                  {36, 36, {255, 0, 0}},
                  {12, 12, {255, 255, 255}},
                  {36, 12, {0, 255, 0}}}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_P(RendererDraws, PixelsShowTheQuads) {
    const DrawCase& c = GetParam();
    Log log;
    log.SetEchoToStderr(false);
    auto renderer = Renderer::Offscreen(W, H, log);
    ASSERT_TRUE(renderer);
    DrawList list;
    for (const auto& q : c.quads) list.Add({q.texture.get(), q.source, q.corners, q.color});
    Camera camera;
    camera.Set(c.scale, c.offset);
    renderer->Draw(list, camera);
    Picture frame = renderer->ReadPixels();
    ASSERT_EQ(frame.Width(), W);
    ASSERT_EQ(frame.Height(), H);
    for (const Probe& p : c.probes) {
        Rgba got = At(frame, p.x, p.y);
        EXPECT_NEAR(got.r, p.expected.r, 3) << "at " << p.x << "," << p.y;
        EXPECT_NEAR(got.g, p.expected.g, 3) << "at " << p.x << "," << p.y;
        EXPECT_NEAR(got.b, p.expected.b, 3) << "at " << p.x << "," << p.y;
    }
    EXPECT_TRUE(log.TakeProblems().empty());
}

class RendererTest : public ::testing::Test {
protected:
    RendererTest() { log.SetEchoToStderr(false); }
    Picture DrawOne(Renderer& r, const std::shared_ptr<Texture>& t) {
        DrawList list;
        list.Add({t.get(), {0, 0, 4, 4}, Box(0, 0, 20, 20), Color::White()});
        r.Draw(list, Camera{});
        return r.ReadPixels();
    }
    Log log;
};

TEST_F(RendererTest, ChangedPixelsShowOnlyAfterTouch) {
    auto renderer = Renderer::Offscreen(W, H, log);
    auto texture = Solid(4, 4, 255, 0, 0);
    EXPECT_EQ(At(DrawOne(*renderer, texture), 10, 10).r, 255);
    EXPECT_EQ(renderer->LastStats().uploads, 1);

    for (std::size_t i = 0; i < texture->MutablePixels().ByteSize(); i += 4) {
        texture->MutablePixels().Data()[i] = 0;
        texture->MutablePixels().Data()[i + 2] = 255;
    }
    // Drawn from the upload cache: the change is not seen yet.
    EXPECT_EQ(At(DrawOne(*renderer, texture), 10, 10).r, 255);
    EXPECT_EQ(renderer->LastStats().uploads, 0);
    texture->Touch();
    Rgba after = At(DrawOne(*renderer, texture), 10, 10);
    EXPECT_EQ(after.r, 0);
    EXPECT_EQ(after.b, 255);
    EXPECT_EQ(renderer->LastStats().uploads, 1);
}

TEST_F(RendererTest, ReleasedPixelsKeepTheUploadedImage) {
    auto renderer = Renderer::Offscreen(W, H, log);
    auto texture = Solid(4, 4, 0, 255, 0);
    DrawOne(*renderer, texture);
    texture->ReleasePixels();
    EXPECT_EQ(At(DrawOne(*renderer, texture), 10, 10).g, 255);
    EXPECT_TRUE(log.TakeProblems().empty());
    // Another renderer never had it uploaded: nothing to draw from, said once in the log.
    auto other = Renderer::Offscreen(W, H, log);
    EXPECT_EQ(At(DrawOne(*other, texture), 10, 10).g, 0);
    EXPECT_EQ(log.TakeProblems().size(), 1u);
}

// A picture let go before it was ever drawn, with a way to make it again (its file decoded).
struct RemakeCase {
    const char* name;
    int madeWidth;    // of what the remake gives; 0: it fails
    bool drawn;       // the quad shows the picture
    const char* why;  // in the warning when it is not drawn
};

void PrintTo(const RemakeCase& c, std::ostream* os) {
    *os << c.name;
}

class RendererRemake : public RendererTest, public ::testing::WithParamInterface<RemakeCase> {};

TEST_P(RendererRemake, ReleasedPixelsAreMadeAgainWhenFirstDrawnOrTheQuadIsLeftOutWithAWarning) {
    const RemakeCase& c = GetParam();
    auto renderer = Renderer::Offscreen(W, H, log);
    auto texture = Solid(4, 4, 0, 0, 255);
    texture->ReleasePixels();
    texture->SetReleaseAfterUpload(true);
    int remakes = 0;
    texture->SetRemake([&remakes, &c]() -> Result<Picture> {
        ++remakes;
        if (c.madeWidth == 0) return Result<Picture>::Error("the file is gone");
        auto made = Solid(c.madeWidth, 4, 0, 0, 255);
        return Result<Picture>::Ok(made->Pixels());
    });
    EXPECT_EQ(At(DrawOne(*renderer, texture), 10, 10).b, c.drawn ? 255 : 0);
    const auto problems = log.TakeProblems();
    if (c.drawn) {
        EXPECT_TRUE(problems.empty());
        EXPECT_TRUE(texture->Pixels().Empty()) << "let go again once uploaded";
    } else {
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].text.find(c.why), std::string::npos) << problems[0].text;
    }
    // Drawn again: from the upload, or still left out, without asking the file a second time.
    EXPECT_EQ(At(DrawOne(*renderer, texture), 10, 10).b, c.drawn ? 255 : 0);
    EXPECT_EQ(remakes, 1);
}

INSTANTIATE_TEST_SUITE_P(Remakes, RendererRemake,
                         ::testing::Values(RemakeCase{"made_again", 4, true, ""},
                                           RemakeCase{"file_gone", 0, false, "the file is gone"},
                                           RemakeCase{"another_size", 5, false, "another size"}),
                         [](const ::testing::TestParamInfo<RemakeCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(RendererTest, OneTextureServesTwoRenderersAndOutlivesThem) {
    auto texture = Solid(4, 4, 0, 0, 255);
    {
        auto a = Renderer::Offscreen(W, H, log);
        auto b = Renderer::Offscreen(W, H, log);
        EXPECT_EQ(At(DrawOne(*a, texture), 10, 10).b, 255);
        EXPECT_EQ(At(DrawOne(*b, texture), 10, 10).b, 255);
        EXPECT_EQ(At(DrawOne(*a, texture), 10, 10).b, 255);
    }
    // The renderers are gone; the texture's cached handle must not free their textures again.
    auto c = Renderer::Offscreen(W, H, log);
    EXPECT_EQ(At(DrawOne(*c, texture), 10, 10).b, 255);
    texture.reset();
}

TEST_F(RendererTest, QuadsSharingATextureGoOutTogether) {
    auto renderer = Renderer::Offscreen(W, H, log);
    auto a = Solid(2, 2, 255, 0, 0), b = Solid(2, 2, 0, 255, 0);
    DrawList list;
    // Turned, so that the software renderer draws them as geometry, as accelerated ones do;
    // upright ones it blits one by one.
    auto add = [&](const std::shared_ptr<Texture>& t, float x) {
        list.Add({t.get(), {0, 0, 2, 2}, Turned({x + 2, 4}, 4, 4, 30), Color::White()});
    };
    add(a, 0), add(a, 5), add(a, 10), add(b, 15), add(b, 20), add(a, 25);
    list.Add({a.get(), {0, 0, 2, 2}, Box(200, 0, 210, 10), Color::White()});  // off screen
    list.Add({a.get(), {0, 0, 2, 2}, Box(30, 0, 34, 4), Color::Clear()});     // invisible
    add(a, 35);
    renderer->Draw(list, Camera{});
    const RenderStats& s = renderer->LastStats();
    EXPECT_EQ(s.quads, 9);
    EXPECT_EQ(s.drawn, 7);
    EXPECT_EQ(s.batches, 3);  // a a a | b b | a a
    EXPECT_EQ(s.uploads, 2);
    EXPECT_EQ(At(renderer->ReadPixels(), 37, 4).r, 255);  // after the skipped quads the batch still drew
}

TEST_F(RendererTest, UprightQuadsInSoftwareAreBlitsWithTheSameResult) {
    auto renderer = Renderer::Offscreen(W, H, log);
    auto a = Solid(2, 2, 255, 0, 0);
    DrawList list;
    list.Add({a.get(), {0, 0, 2, 2}, Box(0, 0, 4, 4), Color::White()});
    list.Add({a.get(), {0, 0, 2, 2}, Box(5, 0, 9, 4), Color{0, 0, 0, 0.5f}});
    list.Add({nullptr, {}, Box(10, 0, 14, 4), Color{0, 0, 1, 1}});
    renderer->Draw(list, Camera{});
    EXPECT_EQ(renderer->LastStats().batches, 3);
    Picture frame = renderer->ReadPixels();
    EXPECT_EQ(At(frame, 2, 2).r, 255);
    EXPECT_EQ(At(frame, 7, 2).r, 0);  // the tint darkened it, over black
    EXPECT_EQ(At(frame, 12, 2).b, 255);
    // The tint was for that one quad: the next draw of the texture is untinted again.
    list.Clear();
    list.Add({a.get(), {0, 0, 2, 2}, Box(5, 0, 9, 4), Color::White()});
    renderer->Draw(list, Camera{});
    EXPECT_EQ(At(renderer->ReadPixels(), 7, 2).r, 255);
}

TEST_F(RendererTest, ClearColourFillsTheFrameAndResizeChangesIt) {
    auto renderer = Renderer::Offscreen(W, H, log);
    renderer->SetClearColor(Color::Rgba8(10, 200, 30));
    renderer->Resize(100, 30);
    renderer->Draw(DrawList{}, Camera{});
    Picture frame = renderer->ReadPixels();
    ASSERT_EQ(frame.Width(), 100);
    ASSERT_EQ(frame.Height(), 30);
    Rgba c = At(frame, 99, 29);
    EXPECT_EQ(c.r, 10);
    EXPECT_EQ(c.g, 200);
    EXPECT_EQ(c.b, 30);
}

TEST_F(RendererTest, NothingToReadBeforeTheFirstFrame) {
    auto renderer = Renderer::Offscreen(W, H, log);
    EXPECT_TRUE(renderer->ReadPixels().Empty());
    EXPECT_FALSE(renderer->SavePng("/nonexistent-dir/x.png"));
    EXPECT_EQ(log.TakeProblems().size(), 1u);
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// A texture that is only ever drawn gives its memory copy back once the renderer has it, and
// keeps being drawn from the upload.
TEST(RendererUpload, ADrawOnlyTextureIsFreedAfterUploadAndStillDraws) {
    Log log;
    log.SetEchoToStderr(false);
    auto renderer = Renderer::Offscreen(16, 16, log);
    ASSERT_NE(renderer, nullptr);
    Picture red(16, 16);
    for (int i = 0; i < 16 * 16; ++i) {
        red.Data()[i * 4 + 0] = 255;
        red.Data()[i * 4 + 3] = 255;
    }
    auto texture = std::make_shared<Texture>(std::move(red));
    texture->SetReleaseAfterUpload(true);
    DrawList list;
    list.Add({texture.get(), {0, 0, 16, 16}, {{{0, 0}, {0, 16}, {16, 16}, {16, 0}}}, Color::White()});
    Camera camera;
    for (int frame = 0; frame < 2; ++frame) {
        renderer->Draw(list, camera);
        EXPECT_TRUE(texture->Pixels().Empty()) << "frame " << frame;
        Picture shot = renderer->ReadPixels();
        ASSERT_FALSE(shot.Empty());
        EXPECT_EQ(shot.Row(8)[8 * 4 + 0], 255) << "frame " << frame;
        EXPECT_EQ(shot.Row(8)[8 * 4 + 1], 0) << "frame " << frame;
    }
    EXPECT_TRUE(log.TakeProblems().empty());
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// Blending only where it changes a pixel: opaque textures and colours at full alpha go without,
// and look the same.
TEST(RendererBlendTest, OpaqueTexturesAndColoursAreDrawnWithoutBlending) {
    Log log;
    log.SetEchoToStderr(false);
    auto renderer = Renderer::Offscreen(W, H, log);
    auto opaque = Solid(4, 4, 200, 0, 0);
    auto seeThrough = Solid(4, 4, 0, 200, 0, 128);
    DrawList list;
    list.Add({nullptr, {}, Box(0, 0, W, H), Color{0, 0, 1, 1}});                       // 64 × 48
    list.Add({opaque.get(), {0, 0, 4, 4}, Box(0, 0, 10, 10), Color::White()});         // 100
    list.Add({opaque.get(), {0, 0, 4, 4}, Box(20, 0, 30, 10), Color{1, 1, 1, 0.5f}});  // 100 blended
    list.Add({seeThrough.get(), {0, 0, 4, 4}, Box(40, 0, 50, 10), Color::White()});    // 100 blended
    list.Add({nullptr, {}, Box(0, 20, 10, 30), Color{1, 1, 1, 0.5f}});                 // 100 blended
    renderer->Draw(list, Camera{});
    const RenderStats& s = renderer->LastStats();
    EXPECT_DOUBLE_EQ(s.opaquePixels, W * H + 100);
    EXPECT_DOUBLE_EQ(s.blendedPixels, 300);
    Picture frame = renderer->ReadPixels();
    EXPECT_EQ(At(frame, 5, 5).r, 200);
    EXPECT_EQ(At(frame, 5, 5).b, 0);
    EXPECT_NEAR(At(frame, 25, 5).r, 100, 2);  // half over the blue
    EXPECT_NEAR(At(frame, 25, 5).b, 127, 2);
    EXPECT_NEAR(At(frame, 45, 5).g, 100, 2);
    EXPECT_NEAR(At(frame, 5, 25).r, 127, 2);
}

// A texture is converted and uploaded a strip of rows at a time; every strip arrives.
TEST(RendererBlendTest, ATextureOfManyUploadStripsArrivesWhole) {
    Log log;
    log.SetEchoToStderr(false);
    auto renderer = Renderer::Offscreen(W, H, log);
    constexpr int TW = 1024, TH = 600;  // 4 KB rows: 256 rows to a strip
    Picture p(TW, TH);
    for (int row = 0; row < TH; ++row)
        for (int x = 0; x < TW; ++x) {
            std::uint8_t* px = p.Row(row) + x * 4;
            px[0] = static_cast<std::uint8_t>(row % 256);
            px[1] = static_cast<std::uint8_t>(row / 256 * 100);
            px[2] = 0;
            px[3] = 255;
        }
    auto texture = std::make_shared<Texture>(std::move(p));
    auto rowAt = [&](float sourceY, int screenY) {
        DrawList list;
        list.Add({texture.get(), {0, sourceY, W, H}, Box(0, 0, W, H), Color::White()});
        renderer->Draw(list, Camera{});
        return At(renderer->ReadPixels(), 3, screenY);
    };
    // Source rectangles count from the bottom: y 0 is the last rows, the third strip.
    Rgba bottom = rowAt(0, 0);
    EXPECT_EQ(bottom.r, 599 % 256);
    EXPECT_EQ(bottom.g, 200);
    Rgba top = rowAt(TH - H, H - 1);
    EXPECT_EQ(top.r, 0);
    EXPECT_EQ(top.g, 0);
    Rgba middle = rowAt(300, 0);  // row 299, in the second strip
    EXPECT_EQ(middle.r, 299 % 256);
    EXPECT_EQ(middle.g, 100);
}

}  // namespace
}  // namespace pf
