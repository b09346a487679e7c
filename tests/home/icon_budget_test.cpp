/*
 * Checks which icons of a long list stay loaded as the list is scrolled or its view made taller.
 * The fixture builds the cells under a scroll rect, AddAll registers them with the budget, and the
 * load and release callbacks flip one flag per cell. Each test steps the engine after a change
 * before it reads the flags, which Live() turns into a sorted list of cell indices.
 */
#include "home/icon_budget.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace pf {
namespace {

// A 400 x 300 view over a column of 300 cells, each 100 high, hanging from the content's top;
// each cell's icon counted as it is loaded and released.
class IconBudgetTest : public ::testing::Test {
protected:
    static constexpr int Cells = 300;
    static constexpr float CellHeight = 100;

    IconBudgetTest() {
        SceneTree& tree = engine.Tree();
        auto* canvas = RectTransform::Create(tree, "canvas");
        canvas->Owner()->AddComponent<Canvas>();
        view = RectTransform::Create(tree, "view", canvas->Owner());
        view->SetSizeDelta({400, 300});
        scroll = view->Owner()->AddComponent<ScrollRect>();
        content = RectTransform::Create(tree, "content", view->Owner());
        // The anchors stretch the content to the view's width, so its width delta is 0 and only
        // the height is given: 300 x 100 = 30000.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, Cells * CellHeight});
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        scroll->viewport = view;
        scroll->horizontal = false;
        budget = view->Owner()->AddComponent<IconBudget>();
        budget->view = scroll;
        for (int i = 0; i < Cells; ++i) {
            auto* cell = RectTransform::Create(tree, "cell", content->Owner());
            cell->SetAnchors({0, 1}, {1, 1});
            cell->SetPivot({0.5f, 1});
            cell->SetSizeDelta({0, CellHeight});
            // Cell i hangs i x 100 below the content's top, cell 150 at -15000; raising the
            // content by 15000 brings that cell to the view's top.
            cell->SetAnchoredPosition({0, -CellHeight * static_cast<float>(i)});
            cells.push_back(cell);
        }
        live.assign(Cells, false);
    }
    void AddAll() {
        for (int i = 0; i < Cells; ++i)
            budget->Add(
                *cells[static_cast<std::size_t>(i)],
                [this, i] {
                    live[static_cast<std::size_t>(i)] = true;
                    ++loads;
                },
                [this, i] { live[static_cast<std::size_t>(i)] = false; });
    }
    std::vector<int> Live() const {
        std::vector<int> out;
        for (int i = 0; i < Cells; ++i)
            if (live[static_cast<std::size_t>(i)]) out.push_back(i);
        return out;
    }

    Engine engine{EngineOptions::HeadlessFixedStep(true)};
    RectTransform* view;
    RectTransform* content;
    ScrollRect* scroll;
    IconBudget* budget;
    std::vector<RectTransform*> cells;
    std::vector<bool> live;
    // Counts loads and not releases, so a cell that is released and loaded again counts twice.
    int loads = 0;
};

TEST_F(IconBudgetTest, ANewListLoadsAtOnceUpToTheBoundThenKeepsOnlyTheCellsWithinReach) {
    AddAll();
    EXPECT_EQ(loads, IconBudget::MaxLive) << "a cached icon shows within the step";
    EXPECT_EQ(budget->LiveCount(), IconBudget::MaxLive);
    engine.Step();
    // The shown 3 cells and one view's height (3 cells) below; nothing lies above the top.
    EXPECT_EQ(Live(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(budget->LiveCount(), 6);
    const int before = loads;
    engine.Step();
    EXPECT_EQ(loads, before) << "nothing moved, nothing is looked at again";
}

TEST_F(IconBudgetTest, ScrollingReleasesWhatLeftAndLoadsWhatCame) {
    AddAll();
    engine.Step();
    content->SetAnchoredPosition({0, 150 * CellHeight});  // cell 150 at the view's top
    engine.Step();
    // Reach is one view height past both edges: 150 to 152 are shown, 147 to 149 lie above and 153
    // to 155 below.
    EXPECT_EQ(Live(), (std::vector<int>{147, 148, 149, 150, 151, 152, 153, 154, 155}));
    content->SetAnchoredPosition({0, 0});
    engine.Step();
    EXPECT_EQ(Live(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(IconBudgetTest, AViewThatReachesMoreCellsThanTheBoundKeepsTheNearestOnes) {
    view->SetSizeDelta({400, 100 * CellHeight});  // 100 cells shown, 200 more within reach
    AddAll();
    engine.Step();
    const std::vector<int> shown = Live();
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(IconBudget::MaxLive));
    // The view's middle is at cell 50: the nearest 48 are 26 to 73.
    EXPECT_EQ(shown.front(), 26);
    // The middle is 5000 below the top, on the edge between cells 49 and 50, so 24 cells stay on
    // each side.
    EXPECT_EQ(shown.back(), 73);
}

}  // namespace
}  // namespace pf
