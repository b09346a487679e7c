/*
 * Checks that the UI keeps its drawing order between frames, walking the tree again when the
 * structure changes but not for moves, colours or group alphas. The tests compare the walk counter
 * before and after a change, and read the quads of the last frame to see that the change still
 * shows. Elements get distinct red values, so a list of reds stands for the order in which they
 * were drawn.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pf {
namespace {

// The engine is declared before the canvas pointer and is built before the constructor body runs,
// so the body can create the canvas in its tree.
class DrawOrderTest : public ::testing::Test {
protected:
    DrawOrderTest() {
        canvas = RectTransform::Create(engine.Tree(), "canvas");
        canvas->Owner()->AddComponent<Canvas>();
    }
    // A null parent puts the element directly under the canvas.
    Image* Element(const char* name, GameObject* parent, Vec2 size, Color color) {
        auto* rt = RectTransform::Create(engine.Tree(), name, parent ? parent : canvas->Owner());
        rt->SetSizeDelta(size);
        auto* image = rt->Owner()->AddComponent<Image>();
        image->color = color;
        return image;
    }
    // The count runs on over frames, so tests store it and compare rather than expect a fixed
    // number.
    long long Walks() { return UiSystem::Find(engine.Tree())->DrawOrder().Walks(); }
    // The frame's quads by their red channel, which names each element here.
    std::vector<float> Reds() {
        std::vector<float> out;
        for (const auto& q : engine.Draws().Quads()) out.push_back(q.color.r);
        return out;
    }
    Engine engine{test::FullHdOptions()};
    RectTransform* canvas;
};

TEST_F(DrawOrderTest, MovesColoursAndGroupAlphasShowWithoutAWalk) {
    Image* a = Element("a", nullptr, {100, 100}, {0.1f, 0, 0, 1});
    auto* group = a->Owner()->AddComponent<CanvasGroup>();
    Image* b = Element("b", a->Owner(), {50, 50}, {0.2f, 0, 0, 1});
    engine.Step();
    const long long walks = Walks();
    ASSERT_EQ(Reds(), (std::vector<float>{0.1f, 0.2f}));

    // A move, a colour and a group alpha change in the same frame, and none of them may cost a
    // walk.
    b->Rect()->SetAnchoredPosition({200, 0});
    a->color = {0.3f, 0, 0, 1};
    group->alpha = 0.5f;
    engine.Step();
    EXPECT_EQ(Walks(), walks);
    const auto& q = engine.Draws().Quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[0].color.r, 0.3f);
    EXPECT_FLOAT_EQ(q[0].color.a, 0.5f);
    // The group sits on the parent, yet halves the child's alpha too: 1 × 0.5.
    EXPECT_FLOAT_EQ(q[1].color.a, 0.5f);
    // The child starts centred on its parent at 960, moves right by 200, and its left edge lies
    // half its width, 25, further left: 1135.
    EXPECT_NEAR(q[1].corners[0].x, 960 + 200 - 25, 1e-3f);

    group->alpha = 0;  // hides the subtree, an ignoring group below it too
    b->Owner()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    engine.Step();
    EXPECT_TRUE(engine.Draws().Quads().empty());
}

TEST_F(DrawOrderTest, WalksAgainWhenTheStructureChanges) {
    Image* a = Element("a", nullptr, {100, 100}, {0.1f, 0, 0, 1});
    Image* b = Element("b", nullptr, {100, 100}, {0.2f, 0, 0, 1});
    Image* c = Element("c", nullptr, {100, 100}, {0.3f, 0, 0, 1});
    engine.Step();
    // The cases run in order on one tree and each starts from what the last one left, so moving or
    // dropping one changes the lists expected after it.
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::vector<float> reds;
    };
    // Filled in by the "added" case and used by "reparented"; the lambdas capture it by reference,
    // so the later one sees the new element.
    Image* added = nullptr;
    const Case cases[] = {
        {"reordered", [&] { c->Owner()->SetAsFirstSibling(); }, {0.3f, 0.1f, 0.2f}},
        {"deactivated", [&] { a->Owner()->SetActive(false); }, {0.3f, 0.2f}},
        {"reactivated", [&] { a->Owner()->SetActive(true); }, {0.3f, 0.1f, 0.2f}},
        {"graphic off", [&] { b->SetEnabled(false); }, {0.3f, 0.1f}},
        {"graphic on", [&] { b->SetEnabled(true); }, {0.3f, 0.1f, 0.2f}},
        {"added",
         [&] {
             added = Element("d", a->Owner(), {10, 10}, {0.4f, 0, 0, 1});
         },
         {0.3f, 0.1f, 0.4f, 0.2f}},
        {"reparented", [&] { added->Owner()->SetParent(c->Owner()); }, {0.3f, 0.4f, 0.1f, 0.2f}},
        {"destroyed", [&] { engine.Tree().Destroy(c->Owner()); }, {0.1f, 0.2f}},
        {"component destroyed", [&] { engine.Tree().DestroyImmediate(a); }, {0.2f}},
    };
    for (const Case& k : cases) {
        const long long walks = Walks();
        k.apply();
        engine.Step();  // an object destroyed at the end of this frame is gone from the next
        engine.Step();
        // Two frames have passed, so the test asks for at least one walk, not exactly one.
        EXPECT_GT(Walks(), walks) << k.change;
        EXPECT_EQ(Reds(), k.reds) << k.change;
    }
}

TEST_F(DrawOrderTest, AMovedMaskClipsWhereItNowIs) {
    Image* view = Element("view", nullptr, {200, 200}, {0.1f, 0, 0, 0});  // clear: draws nothing
    view->Owner()->AddComponent<RectMask>();
    Image* inside = Element("inside", view->Owner(), {100, 100}, {0.2f, 0, 0, 1});
    engine.Step();
    ASSERT_EQ(engine.Draws().Size(), 1u);
    const long long walks = Walks();
    // Moving the view right by 150 units leaves the child (which moves with it) whole; moving
    // the child back by as much puts it half outside.
    view->Rect()->SetAnchoredPosition({150, 0});
    // The view now spans 1010 to 1210 and the child 960 to 1060, so only 1010 to 1060 may be
    // drawn.
    inside->Rect()->SetAnchoredPosition({-100, 0});
    engine.Step();
    // The clip has to follow the moved mask although the kept order is used again.
    EXPECT_EQ(Walks(), walks);
    ASSERT_EQ(engine.Draws().Size(), 1u);
    const auto& q = engine.Draws().Quads()[0];
    EXPECT_NEAR(q.corners[0].x, 960 + 150 - 100, 1e-3f);  // the view's left edge
    EXPECT_NEAR(q.corners[2].x, 960 + 150 - 50, 1e-3f);
}

}  // namespace
}  // namespace pf
