/*
 * Checks where the layout groups put their children and how large they make them. A fixture gives
 * a panel of 500 x 300 units; tests add a group and children to it, call Step to run the layout,
 * and compare each child's box with worked numbers. Boxes are measured from the panel's top-left
 * corner with y downwards, so the expected values read like the layout's own arithmetic. The last
 * two tests cover a panel sized by its content and the number of layout passes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine_test_support.h"
#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/vertical_layout_group.h"

namespace pf {
namespace {

// A child's box measured from its parent's top-left corner, y downwards (how layouts think).
struct Box {
    float left, top, width, height;
};

// Rects have y upwards and start at their bottom left, relative to their own pivot, so the child's
// local position is added before comparing edges. A child of 100 x 50 at (-190, 0) in the centred
// 500 x 300 panel gives left = -190 - 50 + 250 = 10 and top = 150 - (0 - 25 + 50) = 125.
Box BoxInParent(const RectTransform* child) {
    Rect parent = child->ParentLocalRect();
    Rect own = child->LocalRect();
    Vec3 p = child->Owner()->LocalPosition();
    float left = p.x + own.x - parent.x;
    float top = (parent.y + parent.height) - (p.y + own.y + own.height);
    return {left, top, own.width, own.height};
}

// Uses EXPECT, so all four sides are compared even if one is off, and the child's name tells which
// box failed.
void ExpectBox(const RectTransform* child, Box expected) {
    Box b = BoxInParent(child);
    EXPECT_NEAR(b.left, expected.left, 1e-3f) << child->Owner()->Name();
    EXPECT_NEAR(b.top, expected.top, 1e-3f) << child->Owner()->Name();
    EXPECT_NEAR(b.width, expected.width, 1e-3f) << child->Owner()->Name();
    EXPECT_NEAR(b.height, expected.height, 1e-3f) << child->Owner()->Name();
}

class LayoutTest : public ::testing::Test {
protected:
    LayoutTest() {
        canvas = RectTransform::Create(engine.Tree(), "canvas");
        canvas->Owner()->AddComponent<Canvas>();
        panel = RectTransform::Create(engine.Tree(), "panel", canvas->Owner());
        panel->SetSizeDelta({500, 300});
    }
    // The size given here survives only if the group does not control that axis; otherwise the
    // group sets its own.
    RectTransform* Child(const char* name, Vec2 size) {
        auto* c = RectTransform::Create(engine.Tree(), name, panel->Owner());
        c->SetSizeDelta(size);
        return c;
    }
    Engine engine{test::FixedStepOptions()};
    RectTransform* canvas;
    RectTransform* panel;
};

TEST_F(LayoutTest, HorizontalRowWithPaddingSpacingAndAHiddenChild) {
    auto* row = panel->Owner()->AddComponent<HorizontalLayoutGroup>();
    // The padding order is left, right, top, bottom, as the expected boxes show.
    row->SetPadding({10, 20, 5, 5});
    row->SetSpacing(4);
    // Control and expansion are all turned off, so the row only places the children and leaves
    // their sizes alone.
    row->SetChildControlWidth(false);
    row->SetChildControlHeight(false);
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    row->SetChildAlignment(TextAnchor::MiddleLeft);
    auto* a = Child("a", {100, 50});
    auto* hidden = Child("hidden", {70, 70});
    auto* b = Child("b", {60, 100});
    auto* ignored = Child("ignored", {30, 30});
    // The child is taken out of the layout: it gets no slot, adds nothing to the total, and keeps
    // the position set by hand.
    ignored->Owner()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    ignored->SetAnchoredPosition({7, 7});
    hidden->Owner()->SetActive(false);
    engine.Step();
    // Vertical: inner height 290, centred.
    ExpectBox(a, {10, 5 + (290 - 50) / 2.0f, 100, 50});
    // The inactive child costs neither its width nor a second gap, so b starts at 10 + 100 + 4 =
    // 114.
    ExpectBox(b, {10 + 100 + 4, 5 + (290 - 100) / 2.0f, 60, 100});
    EXPECT_NEAR(ignored->AnchoredPosition().x, 7, 1e-4f);
    // 10 + 100 + 4 + 60 + 20 = 194: padding, the two counted children and one gap.
    EXPECT_NEAR(row->TotalPreferredSize(Axis::Horizontal), 10 + 100 + 4 + 60 + 20, 1e-4f);

    hidden->Owner()->SetActive(true);
    engine.Step();
    ExpectBox(hidden, {114, 5 + (290 - 70) / 2.0f, 70, 70});
    // Once shown, the hidden child takes 114 and pushes b on by its width and one gap to 188.
    ExpectBox(b, {114 + 70 + 4, 5 + (290 - 100) / 2.0f, 60, 100});
}

struct LinearCase {
    const char* name;
    bool control;
    bool expand;
    TextAnchor alignment;
    // Boxes are in child order: left, top, width, height.
    std::vector<Box> boxes;  // for children with preferred heights 40, 60 (flexible 0, 1)
};

class VerticalColumn : public LayoutTest, public ::testing::WithParamInterface<LinearCase> {};

TEST_P(VerticalColumn, PlacesAndSizesChildrenTopToBottom) {
    const auto& c = GetParam();
    auto* column = panel->Owner()->AddComponent<VerticalLayoutGroup>();
    column->SetPadding({10, 10, 20, 0});
    column->SetSpacing(10);
    column->SetChildControlWidth(c.control);
    column->SetChildControlHeight(c.control);
    column->SetChildForceExpandWidth(c.expand);
    column->SetChildForceExpandHeight(c.expand);
    column->SetChildAlignment(c.alignment);
    auto* first = Child("first", {80, 30});
    auto* e1 = first->Owner()->AddComponent<LayoutElement>();
    // The preferred sizes matter only when the group controls the children. In the other cases the
    // 80 x 30 from Child is kept.
    e1->SetPreferredHeight(40);
    e1->SetPreferredWidth(200);
    auto* second = Child("second", {120, 30});
    auto* e2 = second->Owner()->AddComponent<LayoutElement>();
    e2->SetPreferredHeight(60);
    // Only the second child is flexible, so without forced expansion it takes the whole surplus.
    // It has no preferred width, which is why a controlled column makes it 0 wide.
    e2->SetFlexibleHeight(1);
    engine.Step();
    ExpectBox(first, c.boxes[0]);
    ExpectBox(second, c.boxes[1]);
}

// The padding leaves 480 x 280. In the kept case the children are centred: 10 + (480 - 80) / 2 =
// 210 and 10 + (480 - 120) / 2 = 190. Controlled leaves 170 over, so the second is 60 + 170 = 230
// high. Expanded gives each child 85: 40 + 85 = 125 and 60 + 85 = 145. For lowerRight the 70-high
// block starts at 300 - 70 = 230 and its right edges are at 490.
INSTANTIATE_TEST_SUITE_P(
    Modes, VerticalColumn,
    ::testing::Values(
        // Sizes kept: a 30 + 10 + 30 block at the top, lined up by alignment.
        LinearCase{"kept", false, false, TextAnchor::UpperCenter, {{210, 20, 80, 30}, {190, 60, 120, 30}}},
        // Controlled: preferred sizes, the flexible child takes the rest of 280 − 40 − 10 − 60.
        LinearCase{"controlled", true, false, TextAnchor::UpperLeft, {{10, 20, 200, 40}, {10, 70, 0, 230}}},
        // Controlled and expanded: both flexible 1, the 170 surplus split; width fills 480.
        LinearCase{"expanded", true, true, TextAnchor::UpperLeft, {{10, 20, 480, 125}, {10, 155, 480, 145}}},
        // Kept sizes at the bottom right.
        LinearCase{
            "lowerRight", false, false, TextAnchor::LowerRight, {{410, 230, 80, 30}, {370, 270, 120, 30}}}),
    [](const auto& c) { return std::string(c.param.name); });

struct GridCase {
    const char* name;
    GridLayoutGroup::Constraint constraint;
    int count;
    GridLayoutGroup::Corner corner;
    Axis startAxis;
    // Five entries for six created children, because the hidden one gets no cell. Rows count from
    // the top and columns from the left, whatever the start corner.
    std::vector<std::pair<int, int>> cells;  // column, row of children 0, 1, 2, 3, 4
};

class GridPlacement : public LayoutTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridPlacement, FillsCellsFromTheStartCornerAlongTheStartAxis) {
    const auto& c = GetParam();
    auto* grid = panel->Owner()->AddComponent<GridLayoutGroup>();
    grid->SetPadding({20, 0, 10, 0});
    grid->SetCellSize({100, 50});
    grid->SetSpacing({10, 5});
    grid->SetConstraint(c.constraint);
    grid->SetConstraintCount(c.count);
    grid->SetStartCorner(c.corner);
    grid->SetStartAxis(c.startAxis);
    std::vector<RectTransform*> kids;
    // The size of 10 x 10 is deliberately different from the cell, since the grid must set 100 x
    // 50 itself.
    for (int i = 0; i < 6; ++i) kids.push_back(Child("cell", {10, 10}));
    kids[2]->Owner()->SetActive(false);  // hidden: takes no cell
    // Dropping the hidden child from the list keeps index i of kids in step with index i of the
    // expected cells.
    kids.erase(kids.begin() + 2);
    engine.Step();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        auto [col, row] = c.cells[i];
        // A cell plus its gap is 110 x 55, and the padding shifts the grid by (20, 10), so cell
        // (2, 1) starts at (240, 65).
        ExpectBox(kids[i],
                  {20 + 110.0f * static_cast<float>(col), 10 + 55.0f * static_cast<float>(row), 100, 50});
    }
}

using C = GridLayoutGroup::Constraint;
using K = GridLayoutGroup::Corner;
// Five children in two rows need three columns, and in two columns three rows. That is why
// fromLowerLeft starts in row 2 and works upwards. From the upper right the short second row also
// fills from the right, leaving column 0 empty. In the flexible case four columns need 4 * 100 + 3
// * 10 = 430 of the 480 units, while a fifth would need 540.
INSTANTIATE_TEST_SUITE_P(Grids, GridPlacement,
                         ::testing::Values(GridCase{"threeColumns",
                                                    C::FixedColumnCount,
                                                    3,
                                                    K::UpperLeft,
                                                    Axis::Horizontal,
                                                    {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
                                           GridCase{"twoRows",
                                                    C::FixedRowCount,
                                                    2,
                                                    K::UpperLeft,
                                                    Axis::Horizontal,
                                                    {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
                                           GridCase{"columnsFirst",
                                                    C::FixedRowCount,
                                                    2,
                                                    K::UpperLeft,
                                                    Axis::Vertical,
                                                    {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
                                           GridCase{"fromUpperRight",
                                                    C::FixedColumnCount,
                                                    3,
                                                    K::UpperRight,
                                                    Axis::Horizontal,
                                                    {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}}},
                                           GridCase{"fromLowerLeft",
                                                    C::FixedColumnCount,
                                                    2,
                                                    K::LowerLeft,
                                                    Axis::Horizontal,
                                                    {{0, 2}, {1, 2}, {0, 1}, {1, 1}, {0, 0}}},
                                           // 500 wide minus 20 padding fits four 110-unit columns.
                                           GridCase{"flexible",
                                                    C::Flexible,
                                                    1,
                                                    K::UpperLeft,
                                                    Axis::Horizontal,
                                                    {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}}}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(LayoutTest, ContentSizeFitterTakesTheGroupsPreferredSize) {
    auto* column = panel->Owner()->AddComponent<VerticalLayoutGroup>();
    column->SetPadding({0, 0, 8, 12});
    column->SetSpacing(10);
    column->SetChildForceExpandHeight(false);
    auto* fitter = panel->Owner()->AddComponent<ContentSizeFitter>();
    // Only the vertical axis is fitted, so the width has to stay at 500.
    fitter->SetVerticalFit(ContentSizeFitter::Fit::PreferredSize);
    for (int i = 0; i < 5; ++i)
        Child("row", {10, 10})->Owner()->AddComponent<LayoutElement>()->SetPreferredHeight(100);
    engine.Step();
    // Top padding, five rows of 100, four gaps of 10 and bottom padding: 8 + 500 + 40 + 12 = 560.
    EXPECT_NEAR(panel->Size().y, 8 + 5 * 100 + 4 * 10 + 12, 1e-3f);
    EXPECT_NEAR(panel->Size().x, 500, 1e-3f);
    // Destroying a row must bring on a new layout by itself. One row and one gap go, which leaves
    // 450.
    engine.Tree().DestroyImmediate(panel->Owner()->Child(0));
    engine.Step();
    EXPECT_NEAR(panel->Size().y, 8 + 4 * 100 + 3 * 10 + 12, 1e-3f);
}

TEST_F(LayoutTest, TheLayoutPassRunsOnlyWhenSomethingChanged) {
    auto* row = panel->Owner()->AddComponent<HorizontalLayoutGroup>();
    auto* a = Child("a", {100, 50});
    engine.Step();
    auto* ui = UiSystem::Find(engine.Tree());
    ASSERT_NE(ui, nullptr);
    // The baseline is read after the first Step, so the initial layout is not counted.
    int passes = ui->LayoutPassCount();
    test::RunFrames(engine, 3);
    EXPECT_EQ(ui->LayoutPassCount(), passes);
    // A changed group setting and, further down, a child being hidden each cost one pass, spent in
    // the next Step.
    row->SetSpacing(12);
    engine.Step();
    EXPECT_EQ(ui->LayoutPassCount(), passes + 1);
    a->Owner()->SetActive(false);
    engine.Step();
    EXPECT_EQ(ui->LayoutPassCount(), passes + 2);
}

}  // namespace
}  // namespace pf
