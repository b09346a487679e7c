/*
 * Checks how a rect's anchors, pivot, size and anchored position combine into local and world
 * geometry. Each test builds a small parent and child tree, sets layout values through the rect
 * and reads the result back from the owner's position, the corners or the bounds. No engine step
 * runs in between, so the numbers must be right straight after each setter. Rects that get no
 * explicit anchors sit at the parent's centre.
 */
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "platform/engine.h"
#include "platform/ui/rect_transform.h"

namespace pf {
namespace {

// The tree reference is bound from the engine, so the engine must stay declared first.
class RectTransformTest : public ::testing::Test {
protected:
    Engine engine{test::FixedStepOptions()};
    SceneTree& tree = engine.Tree();
};

// Compares x and y only; a wrong depth would pass unnoticed.
void ExpectNear(Vec3 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

TEST_F(RectTransformTest, WorldCornersFollowRotationScaleAndPivot) {
    auto* parent = RectTransform::Create(tree, "parent");
    parent->Owner()->SetLocalPosition({100, 50, 0});
    parent->Owner()->SetLocalEulerAngles({0, 0, 90});
    parent->Owner()->SetLocalScale({2, 2, 1});
    auto* child = RectTransform::Create(tree, "child", parent->Owner());
    child->SetSizeDelta({40, 20});
    // With the pivot at the bottom-left corner, the rect runs from the anchored position to the
    // right and up: local x 10 to 50, y 0 to 20.
    child->SetPivot({0, 0});
    child->SetAnchoredPosition({10, 0});  // parent rect is 100 × 100 around its centre
    auto c = child->GetWorldCorners();
    // Local (x, y) → world (100 − 2y, 50 + 2x) under a quarter turn and scale 2.
    ExpectNear(c[0], {100, 70});   // bottom-left, local (10, 0)
    ExpectNear(c[1], {60, 70});    // top-left, local (10, 20)
    ExpectNear(c[2], {60, 150});   // top-right, local (50, 20)
    ExpectNear(c[3], {100, 150});  // bottom-right, local (50, 0)
    // The size is measured along the child's own axes, so scale 2 gives 80 × 40 and the quarter
    // turn does not swap the two.
    EXPECT_NEAR(child->WorldSize().x, 80, 1e-3f);
    EXPECT_NEAR(child->WorldSize().y, 40, 1e-3f);
    // Mapped back into the parent, (80, 100) is local (25, 10), inside the rect; (110, 100) is
    // local (25, -5), just below its bottom edge.
    EXPECT_TRUE(child->ContainsWorldPoint({80, 100, 0}));
    EXPECT_FALSE(child->ContainsWorldPoint({110, 100, 0}));
}

TEST_F(RectTransformTest, AnchoredPositionIsLocalPositionMinusTheAnchorReference) {
    auto* parent = RectTransform::Create(tree, "parent");
    parent->SetSizeDelta({200, 100});
    auto* child = RectTransform::Create(tree, "child", parent->Owner());
    child->SetAnchors({1, 1}, {1, 1});
    child->SetAnchoredPosition({-10, -20});
    // Parent pivot at its centre: its top-right corner is (100, 50).
    EXPECT_NEAR(child->Owner()->LocalPosition().x, 90, 1e-4f);
    EXPECT_NEAR(child->Owner()->LocalPosition().y, 30, 1e-4f);
    // Writing the owner's position directly must show up in the anchored position: 0 - 100 and 0 -
    // 50. The depth of 5 takes no part.
    child->Owner()->SetLocalPosition({0, 0, 5});
    EXPECT_NEAR(child->AnchoredPosition().x, -100, 1e-4f);
    EXPECT_NEAR(child->AnchoredPosition().y, -50, 1e-4f);
}

TEST_F(RectTransformTest, ChildrenKeepAnchoredPositionsWhenTheParentResizes) {
    auto* parent = RectTransform::Create(tree, "parent");
    parent->SetSizeDelta({200, 200});
    auto* corner = RectTransform::Create(tree, "corner", parent->Owner());
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetAnchoredPosition({-10, -10});
    auto* stretched = RectTransform::Create(tree, "stretched", parent->Owner());
    // With anchors on opposite corners the size delta is added to the parent's size, so -20 leaves
    // a margin of 10 on each side.
    stretched->SetAnchors({0, 0}, {1, 1});
    stretched->SetSizeDelta({-20, -20});
    auto* grandchild = RectTransform::Create(tree, "grandchild", stretched->Owner());
    grandchild->SetAnchors({0, 1}, {0, 1});
    grandchild->SetAnchoredPosition({5, -5});

    // The corner child moves to 400 / 2 - 10 = 190 and 300 / 2 - 10 = 140, and the stretched one
    // becomes 380 × 280.
    parent->SetSizeDelta({400, 300});
    EXPECT_NEAR(corner->AnchoredPosition().x, -10, 1e-4f);
    EXPECT_NEAR(corner->AnchoredPosition().y, -10, 1e-4f);
    EXPECT_NEAR(corner->Owner()->LocalPosition().x, 190, 1e-4f);
    EXPECT_NEAR(corner->Owner()->LocalPosition().y, 140, 1e-4f);
    EXPECT_NEAR(stretched->Size().x, 380, 1e-4f);
    EXPECT_NEAR(stretched->Size().y, 280, 1e-4f);
    EXPECT_NEAR(grandchild->AnchoredPosition().x, 5, 1e-4f);
    // The resize has to reach two levels down: the stretched rect's top-left corner is now (-190,
    // 140), and the grandchild keeps its offset of (5, -5) from it.
    EXPECT_NEAR(grandchild->Owner()->Position().x, -190 + 5, 1e-3f);
    EXPECT_NEAR(grandchild->Owner()->Position().y, 140 - 5, 1e-3f);
}

TEST_F(RectTransformTest, PivotChangeKeepsTheAnchoredPositionAndMovesTheRect) {
    auto* parent = RectTransform::Create(tree, "parent");
    auto* child = RectTransform::Create(tree, "child", parent->Owner());
    child->SetSizeDelta({40, 40});
    child->SetAnchoredPosition({10, 0});
    // The rect spanned x -10 to 30 and y -20 to 20 around a centred pivot. The pivot point stays
    // at (10, 0), so that point becomes the bottom-left corner.
    child->SetPivot({0, 0});
    EXPECT_NEAR(child->AnchoredPosition().x, 10, 1e-4f);
    Rect bounds = child->WorldBounds();
    EXPECT_NEAR(bounds.x, 10, 1e-4f);
    EXPECT_NEAR(bounds.y, 0, 1e-4f);
}

}  // namespace
}  // namespace pf
