/*
 * Checks the quads that UI graphics produce: their order, alpha, corners, texture source and
 * clipping, and also text layout and alpha fades. Each test builds elements under one canvas on a
 * full HD screen, steps the engine and reads the frame's draw list. A canvas unit is one pixel
 * there and elements sit centred on their parent by default, so expected corners are counted from
 * the screen's centre at (960, 540).
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_test_support.h"
#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rounded_rect_picture.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace pf {
namespace {

class DrawTest : public ::testing::Test {
protected:
    DrawTest() {
        canvas = RectTransform::Create(engine.Tree(), "canvas");
        canvas->Owner()->AddComponent<Canvas>();
    }
    // A null parent means the canvas itself. Nothing is drawn until a test adds a graphic to the
    // returned element.
    RectTransform* Element(const char* name, GameObject* parent, Vec2 size) {
        auto* rt = RectTransform::Create(engine.Tree(), name, parent ? parent : canvas->Owner());
        rt->SetSizeDelta(size);
        return rt;
    }
    Engine engine{test::FullHdOptions()};
    RectTransform* canvas;
};

TEST_F(DrawTest, ParentsDrawBeforeChildrenAndGroupAlphaMultipliesDown) {
    auto* panel = Element("panel", nullptr, {400, 400});
    panel->Owner()->AddComponent<Image>()->color = Color{1, 0, 0, 1};
    panel->Owner()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* inner = Element("inner", panel->Owner(), {100, 100});
    inner->Owner()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* image = inner->Owner()->AddComponent<Image>();
    image->color = Color{0, 1, 0, 0.8f};
    auto* sibling = Element("sibling", nullptr, {50, 50});
    sibling->Owner()->AddComponent<Image>()->color = Color{0, 0, 1, 1};
    engine.Step();
    const auto& q = engine.Draws().Quads();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_FLOAT_EQ(q[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(q[1].color.g, 1);
    // The image's own 0.8 is multiplied by both groups above it, 0.5 × 0.5, which gives 0.2.
    EXPECT_FLOAT_EQ(q[1].color.a, 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(q[2].color.b, 1);
    // World corners: the canvas puts the panel's centre at (960, 540).
    EXPECT_NEAR(q[0].corners[0].x, 760, 1e-3f);
    EXPECT_NEAR(q[0].corners[2].y, 740, 1e-3f);
    panel->Owner()->GetComponent<CanvasGroup>()->alpha = 0;
    engine.Step();
    // Only the sibling is left, as it lies outside the panel's group; the inner image goes with
    // the panel.
    EXPECT_EQ(engine.Draws().Size(), 1u);
}

TEST_F(DrawTest, SlicedImageKeepsCornersAtPixelSizeAndShrinksThemWhenTooSmall) {
    auto sprite = MakeRoundedRectSprite(64, 64, 20, Color::White());
    ASSERT_EQ(sprite->border.left, 20);
    auto* rt = Element("panel", nullptr, {300, 100});
    auto* image = rt->Owner()->AddComponent<Image>();
    image->SetSprite(sprite);
    image->SetType(Image::Type::Sliced);
    engine.Step();
    const auto& q = engine.Draws().Quads();
    // Three columns by three rows, starting at the bottom left, so index 4 is the middle patch.
    ASSERT_EQ(q.size(), 9u);
    // Bottom-left patch: 20 × 20 units from texture pixels (0, 0)–(20, 20).
    EXPECT_NEAR(q[0].corners[2].x - q[0].corners[0].x, 20, 1e-3f);
    EXPECT_EQ(q[0].source, (Rect{0, 0, 20, 20}));
    // Middle patch stretches over the rest.
    EXPECT_NEAR(q[4].corners[2].x - q[4].corners[0].x, 260, 1e-3f);
    EXPECT_EQ(q[4].source, (Rect{20, 20, 24, 24}));

    rt->SetSizeDelta({20, 100});  // narrower than both side borders
    engine.Step();
    const auto& small = engine.Draws().Quads();
    // Adds up the patches that share the first one's bottom edge, that is the bottom row. The two
    // borders want 40 units but only 20 exist, so they have to shrink until the row is exactly as
    // wide as the element.
    float width = 0;
    for (auto& quad : small)
        if (quad.corners[0].y == small[0].corners[0].y) width += quad.corners[2].x - quad.corners[0].x;
    EXPECT_NEAR(width, 20, 1e-3f);
}

TEST_F(DrawTest, MaskCutsQuadsAndTheirTextureToTheViewport) {
    auto* view = Element("view", nullptr, {200, 200});
    view->Owner()->AddComponent<RectMask>();
    // 100 texture pixels are stretched over 200 units, so each unit cut off takes half a pixel of
    // the source with it.
    auto sprite = Sprite::Whole(std::make_shared<Texture>(Picture(100, 100)));
    auto* half = Element("half", view->Owner(), {200, 200});
    half->SetAnchoredPosition({100, 0});  // right half outside the view
    half->Owner()->AddComponent<Image>()->SetSprite(sprite);
    auto* outside = Element("outside", view->Owner(), {50, 50});
    // Lies wholly outside the view, so it must add no quad at all.
    outside->SetAnchoredPosition({400, 0});
    outside->Owner()->AddComponent<Image>();
    engine.Step();
    const auto& q = engine.Draws().Quads();
    ASSERT_EQ(q.size(), 1u);
    // The view spans 860 to 1060 and the element 960 to 1160. What they share is 960 to 1060, half
    // of the element, and so 50 of the 100 texture pixels.
    EXPECT_NEAR(q[0].corners[0].x, 960, 1e-3f);
    EXPECT_NEAR(q[0].corners[2].x, 1060, 1e-3f);
    EXPECT_NEAR(q[0].source.width, 50, 1e-3f);
}

TEST_F(DrawTest, TextWrapsMeasuresAndRendersOnlyWhenItChanges) {
    auto* rt = Element("label", nullptr, {300, 100});
    auto* text = rt->Owner()->AddComponent<Text>();
    text->SetFontSize(30);
    text->SetText("one two three four five six seven");
    engine.Step();
    auto& fonts = UiSystem::Find(engine.Tree())->Fonts();
    // Without a font there is nothing to measure, so the test is skipped, not failed.
    if (!fonts.Available(FontStyle::Regular)) GTEST_SKIP() << "no font installed";
    EXPECT_GT(text->PreferredWidth(), 300);
    auto lines = text->Lines();
    EXPECT_GT(lines.size(), 1u);
    for (auto& l : lines) EXPECT_LE(fonts.Measure(FontStyle::Regular, 30, l).x, 300);
    EXPECT_GT(text->PreferredHeight(), fonts.LineHeight(FontStyle::Regular, 30));
    ASSERT_NE(text->CachedTexture(), nullptr);
    // The count is taken after the first render, so the idle frames that follow must leave it
    // alone and one new text must raise it by exactly one.
    int renders = text->RenderCount();
    test::RunFrames(engine, 3);
    EXPECT_EQ(text->RenderCount(), renders);
    text->SetText("changed");
    engine.Step();
    EXPECT_EQ(text->RenderCount(), renders + 1);
    EXPECT_EQ(text->Lines().size(), 1u);
    text->SetWrap(false);
    text->SetText("one two three four five six seven");
    // The same words took several lines before; with wrapping off they stay on one, and the lines
    // are right without another frame.
    EXPECT_EQ(text->Lines().size(), 1u);
}

// A fade steps its graphic's alpha frame by frame to the end, also across a spell of the object
// switched off, although graphics take no step of their own each frame.
TEST_F(DrawTest, AFadeReachesItsTargetOverItsDurationAndGoesOnAfterASpellSwitchedOff) {
    auto* element = Element("faded", nullptr, {100, 100});
    auto* image = element->Owner()->AddComponent<Image>();
    engine.Step();
    // A fade of no duration sets the alpha to 0 at once, which gives the next fade a known start.
    image->CrossFadeAlpha(0, 0, false);
    image->CrossFadeAlpha(1, 0.5f, false);
    test::RunFrames(engine, 15);  // a quarter of a second at 60 a second
    // One frame moves the fade by 1/30, about 0.033, so the tolerance allows for a single frame
    // more or less.
    EXPECT_NEAR(image->FadeAlpha(), 0.5f, 0.04f);
    EXPECT_TRUE(image->IsFading());
    ASSERT_FALSE(engine.Draws().Quads().empty());
    EXPECT_NEAR(engine.Draws().Quads().back().color.a, image->FadeAlpha(), 1e-5f);
    element->Owner()->SetActive(false);
    // Thirty frames are the full half second: a fade that ran on while switched off would be over
    // by now.
    test::RunFrames(engine, 30);
    EXPECT_NEAR(image->FadeAlpha(), 0.5f, 0.04f);
    element->Owner()->SetActive(true);
    // 15 + 14 = 29 of the 30 frames needed, so it is still fading; the three after that take it
    // past the end.
    test::RunFrames(engine, 14);
    EXPECT_TRUE(image->IsFading());
    test::RunFrames(engine, 3);
    EXPECT_FALSE(image->IsFading());
    EXPECT_FLOAT_EQ(image->FadeAlpha(), 1);
}

}  // namespace
}  // namespace pf
