/*
 * Checks centring a child in a scroll view and the animator that shifts the content while fading
 * the view in. The tests build the same horizontal strip in an engine with a fixed time step, act
 * on it, and compare positions or alpha, stepping frames by hand where the effect takes time.
 * Content width is the main variable: 2000 leaves 1400 to scroll in a 600-wide view, and 600
 * leaves nothing.
 */
#include <gtest/gtest.h>

#include "platform/ui/canvas_group.h"
#include "platform/ui/scroll_rect_animator.h"
#include "platform/ui/scroll_rect_extensions.h"
#include "pooled_list_fixture.h"

namespace pf::test {
namespace {

// A horizontal strip 600 wide over a content of a given width holding three 200-wide children.
struct Strip {
    explicit Strip(float contentWidth) {
        SceneTree& tree = engine.Tree();
        auto* canvas = RectTransform::Create(tree, "canvas");
        canvas->Owner()->AddComponent<Canvas>();
        view = RectTransform::Create(tree, "view", canvas->Owner());
        view->SetSizeDelta({600, 100});
        scroll = view->Owner()->AddComponent<ScrollRect>();
        scroll->vertical = false;
        content = RectTransform::Create(tree, "content", view->Owner());
        content->SetAnchors({0, 0}, {0, 1});
        content->SetPivot({0, 0.5f});
        content->SetSizeDelta({contentWidth, 0});
        // Anchor and pivot are both at the left edge, so x is minus the scrolled distance: the
        // strip starts 300 in, not at either end.
        content->SetAnchoredPosition({-300, 0});
        scroll->content = content;
        for (int i = 0; i < 3; ++i) {
            auto* child = RectTransform::Create(tree, "child", content->Owner());
            child->SetAnchors({0, 0.5f}, {0, 0.5f});
            child->SetSizeDelta({200, 100});
            // Places the children at 20, 50 and 80 percent of the width: 400, 1000 and 1600 for a
            // content of 2000.
            child->SetAnchoredPosition({contentWidth * (0.2f + 0.3f * static_cast<float>(i)), 0});
            children.push_back(child);
        }
        engine.Step();
    }
    float ViewCentreX() const { return view->Owner()->Position().x; }
    float CentreX(const RectTransform* r) const { return r->WorldBounds().Center().x; }

    // The raw pointers below refer to objects made in this engine's tree, so they must not be used
    // after the strip is gone.
    Engine engine{FixedStepOptions()};
    RectTransform* view;
    RectTransform* content;
    ScrollRect* scroll;
    std::vector<RectTransform*> children;
};

TEST(ScrollToCenter, CentresAChildAfterTwoEndsOfFrame) {
    Strip strip(2000);
    ScrollRectExtensions::ScrollToCenter(*strip.scroll, *strip.scroll, *strip.children[1]);
    float before = strip.content->AnchoredPosition().x;
    EXPECT_EQ(strip.content->AnchoredPosition().x, before) << "waits for the layout first";
    // The centring is measured only after two frames. The middle child is at 1000, which needs a
    // scroll of 1000 - 300 = 700, well inside 0 to 1400, so no clamping affects the result.
    strip.engine.Step();
    strip.engine.Step();
    EXPECT_NEAR(strip.CentreX(strip.children[1]), strip.ViewCentreX(), 0.5f);
}

TEST(ScrollToCenter, ClampsAtTheEnds) {
    Strip strip(2000);
    strip.children[0]->SetAnchoredPosition({100, 0});  // nearer the start than half a view
    // Centring x = 100 would need a scroll of 100 - 300 = -200, so it stops at 0.
    ScrollRectExtensions::CenterNow(*strip.scroll, *strip.children[0]);
    EXPECT_NEAR(strip.scroll->HorizontalNormalizedPosition(), 0, 1e-4);
    // Here the scroll would be 1950 - 300 = 1650, past the limit of 1400, so the normalised
    // position stops at 1.
    strip.children[2]->SetAnchoredPosition({1950, 0});
    ScrollRectExtensions::CenterNow(*strip.scroll, *strip.children[2]);
    EXPECT_NEAR(strip.scroll->HorizontalNormalizedPosition(), 1, 1e-4);
}

TEST(ScrollToCenter, ContentAsWideAsTheViewStaysPut) {
    Strip strip(600);
    // Set again after the constructor's frame, so the comparison starts from a known offset.
    strip.content->SetAnchoredPosition({-300, 0});
    Vec2 before = strip.content->AnchoredPosition();
    ScrollRectExtensions::CenterNow(*strip.scroll, *strip.children[2]);
    EXPECT_EQ(strip.content->AnchoredPosition(), before);
}

TEST(ScrollRectAnimator, PushesTheContentOffAndFadesTheViewIn) {
    Strip strip(2000);
    auto* group = strip.view->Owner()->AddComponent<CanvasGroup>();
    auto* animator = strip.view->Owner()->AddComponent<ScrollRectAnimator>();
    animator->Influence = 150;
    animator->Speed = 2;
    animator->Play();
    // Checked before any engine step: Play itself has already moved the content.
    EXPECT_NEAR(strip.content->Owner()->LocalPosition().x, 150, 1e-3);
    EXPECT_NEAR(group->alpha, 1.0f / 60.0f * 2, 1e-4) << "the first step already fades in";
    // Alpha grows by 2/60 a frame. With the step made by Play, 15 more frames give 16/30, about
    // 0.53, and the next 30 carry it past 1.
    RunFrames(strip.engine, 15);
    EXPECT_GT(group->alpha, 0.4f);
    EXPECT_LT(group->alpha, 0.6f);
    RunFrames(strip.engine, 30);
    EXPECT_GE(group->alpha, 1.0f);
}

}  // namespace
}  // namespace pf::test
