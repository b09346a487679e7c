/*
 * Checks the pooled list laid out as a single column, then the pool of cells on its own. The
 * column tests call Initialize, scroll, and compare the live cells with places worked out from
 * item indices or with the first index the list reports. The last test drives a Pool directly
 * through handing out, returning and disposal, where the order of calls decides which items are
 * idle and which are out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "pooled_list_fixture.h"

namespace pf::test {
namespace {

using ColumnScene = PooledListScene<NumberColumn>;

struct ColumnCase {
    const char* name;
    int items;
    float position;
};

class ColumnLiveCells : public ::testing::TestWithParam<ColumnCase> {};

// One column, 200 high with cells 40 high and 10 apart: the spacer stands in for the items
// above, and every item in view is shown at its own place.
TEST_P(ColumnLiveCells, ShowEveryVisibleItemAtItsPlace) {
    const ColumnCase& c = GetParam();
    ListShape shape;
    shape.cell = {300, 40};
    shape.spacing = 10;
    shape.padding = {0, 0, 6, 6};
    ColumnScene scene(shape);
    std::vector<int> data(static_cast<std::size_t>(c.items));
    std::iota(data.begin(), data.end(), 0);
    scene.list->Initialize(data);
    scene.ScrollTo(c.position);

    const float step = shape.cell.y + shape.spacing;
    // Each item adds a step of 50, the last has no gap after it, and 12 is the top and bottom
    // padding: 5 items give 250 - 10 + 12 = 252.
    EXPECT_NEAR(scene.content->Size().y, static_cast<float>(c.items) * step - shape.spacing + 12, 0.01f);
    int visible = static_cast<int>(std::ceil(shape.view.y / step));
    auto live = scene.list->ActiveElements;
    // 200 / 50 gives 4, and a fifth cell covers positions where the view cuts through cells at
    // both ends. So 4 items give 4 live cells and 2000 give 5.
    EXPECT_EQ(static_cast<int>(live.size()), std::min(c.items, visible + 1));
    float top = scene.ScrollOffset();
    Vec3 contentTop = scene.content->GetWorldCorners()[1];
    for (int i = 0; i < c.items; ++i) {
        // Worked out from the index alone, not from the list's own counters, so a spacer of the
        // wrong height shows up as a misplaced cell.
        float cellTop = shape.padding.top + static_cast<float>(i) * step;
        if (!(cellTop < top + shape.view.y && cellTop + shape.cell.y > top)) continue;
        auto it = std::find_if(live.begin(), live.end(), [&](auto& cell) { return cell->Data() == i; });
        ASSERT_NE(it, live.end()) << "item " << i << " is visible but has no live cell";
        EXPECT_NEAR(contentTop.y - (*it)->Rect()->GetWorldCorners()[1].y, cellTop, 0.01f) << "item " << i;
    }
}

std::vector<ColumnCase> ColumnCases() {
    // Static because the cases point into these strings; the reserve below keeps them from moving
    // while the 28 names are added.
    static std::vector<std::string> names;
    std::vector<ColumnCase> out;
    static const std::vector<std::pair<int, const char*>> sizes = {
        {0, "Empty"}, {3, "Three"},  {4, "FourFill"},      {5, "Five"},
        {6, "Six"},   {50, "Fifty"}, {2000, "TwoThousand"}};
    static const std::vector<std::pair<float, const char*>> positions = {
        {0, "Start"}, {0.3f, "Third"}, {0.5f, "Middle"}, {1, "End"}};
    names.reserve(sizes.size() * positions.size());
    for (auto& [items, sizeName] : sizes)
        for (auto& [position, positionName] : positions) {
            names.push_back(std::string(sizeName) + "At" + positionName);
            out.push_back({names.back().c_str(), items, position});
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P(SizesAndPositions, ColumnLiveCells, ::testing::ValuesIn(ColumnCases()),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(PooledColumn, JumpBothWaysRecyclesEveryCell) {
    ListShape shape;
    shape.cell = {300, 40};
    ColumnScene scene(shape);
    std::vector<int> data(500);
    std::iota(data.begin(), data.end(), 0);
    scene.list->Initialize(data);
    int created = scene.list->CreatedElementCount();
    // Far down, far up, then to both ends: windows that follow each other share no item, so every
    // live cell has to be given new data at each stop.
    for (float p : {0.9f, 0.1f, 1.0f, 0.0f}) {
        scene.ScrollTo(p);
        int first = scene.list->LastElementsCulledAbove;
        // Five cells of 40 fill the view of 200, and the sixth is the spare.
        std::vector<int> expected(6);
        std::iota(expected.begin(), expected.end(), first);
        EXPECT_EQ(scene.LiveItems(), expected) << "at " << p;
    }
    EXPECT_EQ(scene.list->CreatedElementCount(), created);
}

TEST(PooledColumn, WithoutALayoutGroupWarnsAndStillShowsItems) {
    ListShape shape;
    shape.cell = {300, 40};
    shape.withLayout = false;
    ColumnScene scene(shape);
    // All items are 7, since this test counts cells and does not look at their order or place.
    std::vector<int> data(20, 7);
    scene.list->Initialize(data);
    ASSERT_EQ(scene.warnings.size(), 1u);
    EXPECT_EQ(scene.warnings[0],
              "Failed to get HorizontalOrVerticalLayoutGroup assigned to ScrollRect's content. "
              "PooledLayoutController "
              "won't work as expected.");
    EXPECT_EQ(scene.list->ActiveElements.size(), 6u);
}

TEST(Pool, HandsOutIdleItemsFirstAndMakesMoreWhenDry) {
    ColumnScene scene;
    SceneTree& tree = scene.engine.Tree();
    GameObject* parent = tree.CreateObject("parent");
    // Two items are made in advance and wait inactive under the holder, so the third GetNext below
    // has to create one.
    Pool<NumberCell> pool(NumberCellTemplate({10, 10}), parent, 2);
    GameObject* holder = parent->FindChild("[NumberCell] Pool");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->ChildCount(), 2);
    EXPECT_FALSE(holder->Child(0)->ActiveSelf());

    NumberCell* a = pool.GetNext();
    NumberCell* b = pool.GetNext();
    NumberCell* c = pool.GetNext();
    EXPECT_EQ(pool.CreatedCount(), 3);
    EXPECT_EQ(a->Owner()->Parent(), parent);
    EXPECT_TRUE(a->Owner()->ActiveInHierarchy());
    EXPECT_EQ(c->Owner()->Parent(), parent);

    // Moved and turned before its return, so that the zeros checked below prove a reset; an
    // untouched item could pass without one.
    b->Owner()->SetPosition({30, 40, 0});
    b->Owner()->SetLocalEulerAngles({0, 0, 90});
    pool.Return(b);
    EXPECT_FALSE(b->Owner()->ActiveSelf());
    EXPECT_EQ(b->Owner()->Parent(), holder);
    EXPECT_EQ(b->Owner()->Position().x, 0);
    EXPECT_EQ(b->Owner()->LocalEulerAngles().z, 0);
    // With a and c still out, b is the only idle item, so a newly created one would show as a
    // different pointer.
    EXPECT_EQ(pool.GetNext(), b) << "the oldest idle item comes back first";

    // Returned once more so that Dispose meets one idle item while others are out. The handles
    // taken next can still be tested after the step, when the raw pointer to a destroyed item
    // could not be used.
    pool.Return(b);
    Handle<NumberCell> idle = b, out = a;
    pool.Dispose();
    scene.engine.Step();
    EXPECT_FALSE(idle);
    EXPECT_TRUE(out) << "items handed out are not the pool's to destroy";
    EXPECT_EQ(parent->FindChild("[NumberCell] Pool"), nullptr);
}

}  // namespace
}  // namespace pf::test
