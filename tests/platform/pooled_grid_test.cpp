/*
 * Drives a pooled grid through a scroll view and checks which cells are live, what they show and
 * where they sit. A test builds a scene, hands the list a vector with Initialize, scrolls or
 * edits, then compares the live cells with the index the list reports as its first live item. The
 * list works on the caller's own vector, so edits made through the list show up in the test's
 * data. Where items are numbered from zero, value and index agree, and an expected window is
 * simply nine numbers from that first index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "pooled_list_fixture.h"

namespace pf::test {
namespace {

using GridScene = PooledListScene<NumberGrid>;

// Consecutive values: Numbers(9, 1) is 1 to 9. Comparing live items with such a run catches a gap,
// a repeat or a swap as well as a wrong start.
std::vector<int> Numbers(int count, int from = 0) {
    std::vector<int> out(static_cast<std::size_t>(count));
    std::iota(out.begin(), out.end(), from);
    return out;
}

// Where a cell sits in its content, from their world corners: left and top edge distances.
Vec2 PlaceInContent(const RectTransform* cell, const RectTransform* content) {
    Vec3 cellTopLeft = cell->GetWorldCorners()[1];
    Vec3 contentTopLeft = content->GetWorldCorners()[1];
    // World y grows upwards and corner 1 is the top left, so y is taken as content minus cell to
    // give a positive distance down.
    return {cellTopLeft.x - contentTopLeft.x, contentTopLeft.y - cellTopLeft.y};
}

struct GridCase {
    const char* name;
    int items;
    float position;  // 0 = start, 1 = end
};

class GridLiveCells : public ::testing::TestWithParam<GridCase> {};

// Every item whose cell overlaps the view must be shown by a live cell laid out at the item's
// own grid place, and no more cells live than the visible rows plus one.
TEST_P(GridLiveCells, ShowEveryVisibleItemAtItsPlace) {
    const GridCase& c = GetParam();
    ListShape shape;
    shape.spacing = 10;
    shape.padding = {5, 5, 8, 4};
    GridScene scene(shape);
    // Values start at 100 so that an item's value differs from its index, and a cell showing the
    // index by mistake fails.
    std::vector<int> data = Numbers(c.items, 100);
    scene.list->Initialize(data);
    scene.ScrollTo(c.position);

    const float step = shape.cell.y + shape.spacing;
    const int columns = shape.columns;
    // Rounds up for a part row: 10 items in 3 columns give (10 + 2) / 3 = 4 rows.
    const int rows = (c.items + columns - 1) / columns;
    EXPECT_NEAR(scene.content->Size().y,
                static_cast<float>(rows) * step - shape.spacing + shape.padding.top + shape.padding.bottom,
                0.01f);

    // The extra row covers a view that cuts through one row at the top and another at the bottom.
    // With two visible rows of three the cap is 9, so 5 items give 5 live cells and 100 items give
    // 9.
    int visibleRows = static_cast<int>(std::ceil(shape.view.y / step));
    auto live = scene.list->ActiveElements;
    EXPECT_EQ(static_cast<int>(live.size()), std::min(c.items, columns * (visibleRows + 1)));

    float top = scene.ScrollOffset();
    for (int i = 0; i < c.items; ++i) {
        float cellTop = shape.padding.top + static_cast<float>(i / columns) * step;
        // Strict on both sides: a cell that only touches the view's edge shows nothing, so it may
        // be absent.
        bool visible = cellTop < top + shape.view.y && cellTop + shape.cell.y > top;
        if (!visible) continue;
        auto it = std::find_if(live.begin(), live.end(), [&](auto& cell) { return cell->Data() == 100 + i; });
        ASSERT_NE(it, live.end()) << "item " << i << " is visible but has no live cell";
        Vec2 place = PlaceInContent((*it)->Rect(), scene.content);
        EXPECT_NEAR(place.x,
                    shape.padding.left + static_cast<float>(i % columns) * (shape.cell.x + shape.spacing),
                    0.01f)
            << "item " << i;
        EXPECT_NEAR(place.y, cellTop, 0.01f) << "item " << i;
    }
    for (std::size_t k = 0; k < live.size(); ++k) {
        // A cell without data becomes -101 here, which matches no item index.
        int item = live[k]->Data().value_or(-1) - 100;
        EXPECT_EQ(item, scene.list->LastElementsCulledAbove + static_cast<int>(k));
        // Space elements take sibling slots of their own, one for each culled item. With 3 items
        // culled the first live cell is child 3, and the grid layout then puts it in its item's
        // place.
        EXPECT_EQ(live[k]->Owner()->SiblingIndex(), item) << "a live cell's sibling index is its item index";
    }
}

std::vector<GridCase> GridCases() {
    static const std::vector<std::pair<int, const char*>> sizes = {
        {0, "Empty"}, {1, "One"},     {5, "FiveShort"},  {6, "SixOneScreen"}, {9, "NineFullSpare"},
        {10, "Ten"},  {11, "Eleven"}, {31, "ThirtyOne"}, {100, "Hundred"},    {1000, "Thousand"}};
    static const std::vector<std::pair<float, const char*>> positions = {
        {0, "Start"}, {0.13f, "Near"}, {0.5f, "Middle"}, {0.87f, "Far"}, {1, "End"}};
    // The cases keep raw pointers into these strings, so the strings must outlive the function.
    static std::vector<std::string> names;
    std::vector<GridCase> out;
    // Room for all 10 x 5 names up front: if the vector grew while filling, its strings would move
    // and pointers already taken from short ones would dangle.
    names.reserve(sizes.size() * positions.size());
    for (auto& [items, sizeName] : sizes)
        for (auto& [position, positionName] : positions) {
            names.push_back(std::string(sizeName) + "At" + positionName);
            out.push_back({names.back().c_str(), items, position});
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P(SizesAndPositions, GridLiveCells, ::testing::ValuesIn(GridCases()),
                         [](const auto& c) { return std::string(c.param.name); });

// Unlike the Empty cases above, this test does not call Initialize itself. Zero rows still
// subtract one spacing from the padding, so the height is 2.
TEST(PooledGrid, EmptyListHasNoCellsAndOnlyItsPadding) {
    ListShape shape;
    shape.spacing = 10;
    shape.padding = {5, 5, 8, 4};
    GridScene scene(shape);
    EXPECT_TRUE(scene.list->ActiveElements.empty());
    EXPECT_EQ(scene.list->ActiveSpaceElementCount(), 0);
    EXPECT_NEAR(scene.content->Size().y, 8 + 4 - 10, 0.01f);
}

// Ten items make four rows, and at the end the last two are in view. Culling both rows above would
// drop six items; the list stops at 10 - 9 = 1, so nine cells stay live. One space element and
// nine cells fill ten places, which puts item 9 first in the fourth row.
TEST(PooledGrid, EndOfAPartRowStillReachesTheLastItem) {
    GridScene scene;  // 3 per row, two rows visible: K = 6
    std::vector<int> data = Numbers(10);
    scene.list->Initialize(data);
    scene.ScrollTo(1);
    EXPECT_EQ(scene.list->LastElementsCulledAbove, 1);
    EXPECT_EQ(scene.list->ActiveSpaceElementCount(), 1);
    EXPECT_EQ(scene.LiveItems(), Numbers(9, 1));
    Vec2 lastPlace = PlaceInContent(scene.list->ActiveElements.back()->Rect(), scene.content);
    EXPECT_NEAR(lastPlace.x, 0, 0.01f) << "item 9 sits in the first column";
    EXPECT_NEAR(lastPlace.y, 300, 0.01f) << "item 9 sits in the last row";
}

struct JumpCase {
    const char* name;
    float from;
    float to;
};

class GridJump : public ::testing::TestWithParam<JumpCase> {};

// Jumps of more rows than there are live cells recycle every cell, create none, and leave the
// cells in item order.
TEST_P(GridJump, RecyclesWithoutCreating) {
    const JumpCase& c = GetParam();
    GridScene scene;
    std::vector<int> data = Numbers(300);
    scene.list->Initialize(data);
    scene.ScrollTo(c.from);
    // Counted after the first scroll, so only the jump itself is held to creating nothing.
    int created = scene.list->CreatedElementCount();
    int first = scene.list->LastElementsCulledAbove;
    scene.ScrollTo(c.to);
    int now = scene.list->LastElementsCulledAbove;
    // Guards the checks below: a jump that moved no row would pass them without recycling a cell.
    EXPECT_NE(now, first);
    EXPECT_EQ(scene.list->CreatedElementCount(), created);
    EXPECT_EQ(scene.LiveItems(), Numbers(9, now));
    EXPECT_EQ(scene.list->ActiveSpaceElementCount(), now);
}

// 300 items make 100 rows, about 98 of them scrollable, so a change of 0.015 moves roughly one and
// a half rows. These short moves keep most cells in use, while the long ones replace the whole
// window.
INSTANTIATE_TEST_SUITE_P(Jumps, GridJump,
                         ::testing::Values(JumpCase{"EndToStart", 1, 0}, JumpCase{"StartToEnd", 0, 1},
                                           JumpCase{"FarDown", 0.1f, 0.8f}, JumpCase{"FarUp", 0.8f, 0.1f},
                                           JumpCase{"OneRowDown", 0.5f, 0.515f},
                                           JumpCase{"OneRowUp", 0.515f, 0.5f}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(PooledGrid, BackFromTheEndMovesEveryCellInOrder) {
    GridScene scene;
    std::vector<int> data = Numbers(10);
    scene.list->Initialize(data);
    scene.ScrollTo(1);
    // Copied handles follow the cells, not the list: one turns false when its cell is destroyed,
    // even if the list has made a replacement.
    std::vector<Handle<NumberCell>> before = scene.list->ActiveElements;
    scene.ScrollTo(0);
    EXPECT_EQ(scene.LiveItems(), Numbers(9, 0));
    EXPECT_EQ(scene.list->ActiveSpaceElementCount(), 0);
    for (auto& cell : before) EXPECT_TRUE(cell) << "a cell was destroyed instead of recycled";
}

TEST(PooledGrid, InitializeWithANewListShowsItFromTheStart) {
    GridScene scene;
    std::vector<int> first = Numbers(40);
    scene.list->Initialize(first);
    scene.ScrollTo(0.6f);
    // Values from 1000 cannot be mistaken for leftovers of the first list, which ends at 39.
    std::vector<int> second = Numbers(40, 1000);
    scene.list->Initialize(second);
    scene.Layout();
    EXPECT_NEAR(scene.ScrollOffset(), 0, 0.01f);
    EXPECT_EQ(scene.LiveItems(), Numbers(9, 1000));
}

TEST(PooledGrid, InsertAtTheStartShiftsItemsWithoutNewCells) {
    GridScene scene;
    std::vector<int> data = Numbers(60);
    scene.list->Initialize(data);
    int created = scene.list->CreatedElementCount();
    scene.list->Insert(0, -5);
    EXPECT_EQ(scene.list->CreatedElementCount(), created);
    std::vector<int> expected = {-5};
    // Nine cells stay live, so the new item pushes item 8 out of the window. The test neither
    // scrolls nor lays out after Insert, so the call itself must refresh the cells.
    for (int i = 0; i < 8; ++i) expected.push_back(i);
    EXPECT_EQ(scene.LiveItems(), expected);
    EXPECT_EQ(data.front(), -5) << "the caller's list is changed in place";
}

struct ChangeCase {
    const char* name;
    void (*change)(NumberGrid&);
    std::vector<int> expectedData;  // first items of the list after the change
};

class GridDataChange : public ::testing::TestWithParam<ChangeCase> {};

// Data changes while scrolled keep the scroll position, and the cells show what is now there.
TEST_P(GridDataChange, KeepThePositionAndShowTheNewItems) {
    const ChangeCase& c = GetParam();
    GridScene scene;
    std::vector<int> data = Numbers(60);
    scene.list->Initialize(data);
    scene.ScrollTo(0.5f);
    float offset = scene.ScrollOffset();
    c.change(*scene.list);
    scene.Layout();
    // Compares the distance scrolled, not the 0 to 1 position: a 61st item starts a 21st row, and
    // the same distance is then a smaller fraction of the range.
    EXPECT_NEAR(scene.ScrollOffset(), offset, 0.01f);
    int first = scene.list->LastElementsCulledAbove;
    auto live = scene.LiveItems();
    ASSERT_FALSE(live.empty());
    for (std::size_t k = 0; k < live.size(); ++k)
        EXPECT_EQ(live[k], data[static_cast<std::size_t>(first) + k]) << "cell " << k;
    // The loop above reads the list as it is after the change, so it cannot tell which item was
    // removed or added; this prefix shows whether the start was touched.
    EXPECT_TRUE(std::equal(c.expectedData.begin(), c.expectedData.end(), data.begin()));
}

// Remove takes a value and RemoveAt an index. Halfway through 20 rows with two in view is row 9,
// so the window starts near item 27, and both 29 and 30 fall inside it.
INSTANTIATE_TEST_SUITE_P(
    Changes, GridDataChange,
    ::testing::Values(ChangeCase{"RemoveAtStart", [](NumberGrid& g) { g.RemoveAt(0); }, {1, 2, 3}},
                      ChangeCase{"RemoveVisibleItem", [](NumberGrid& g) { g.Remove(30); }, {0, 1, 2}},
                      ChangeCase{"InsertInTheMiddle", [](NumberGrid& g) { g.Insert(29, 777); }, {0, 1, 2}},
                      ChangeCase{"AddAtEnd", [](NumberGrid& g) { g.Add(60); }, {0, 1, 2}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(PooledGrid, ClearWhileScrolledLeavesNoCells) {
    GridScene scene;
    std::vector<int> data = Numbers(60);
    scene.list->Initialize(data);
    scene.ScrollTo(0.7f);
    scene.list->Clear();
    EXPECT_TRUE(scene.list->ActiveElements.empty());
    EXPECT_EQ(scene.list->ActiveSpaceElementCount(), 0);
    EXPECT_TRUE(data.empty());
}

TEST(PooledGrid, WarmPoolsCreateNothingWhileScrolling) {
    ListShape shape;
    // Enough for the whole run: three rows of three cells, and more space elements than the 300 -
    // 9 = 291 items that can be culled at the end.
    shape.cellCapacity = 9;
    shape.spaceCapacity = 300;
    GridScene scene(shape);
    std::vector<int> data = Numbers(300);
    scene.list->Initialize(data);
    int cells = scene.list->CreatedElementCount();
    int spaces = scene.list->CreatedSpaceElementCount();
    for (float p = 0; p <= 1.0f; p += 0.05f) scene.ScrollTo(p);
    scene.ScrollTo(0);
    EXPECT_EQ(scene.list->CreatedElementCount(), cells);
    EXPECT_EQ(scene.list->CreatedSpaceElementCount(), spaces);
}

// Twenty items are handed over, so it is the absent layout that leaves the grid without cells. The
// column list differs: it warns too but still shows its items.
TEST(PooledGrid, WithoutAGridLayoutWarnsAndShowsNothing) {
    ListShape shape;
    shape.withLayout = false;
    GridScene scene(shape);
    std::vector<int> data = Numbers(20);
    scene.list->Initialize(data);
    EXPECT_TRUE(scene.list->ActiveElements.empty());
    ASSERT_EQ(scene.warnings.size(), 1u);
    EXPECT_EQ(
        scene.warnings[0],
        "Failed to get GridLayoutGroup assigned to ScrollRect's content. PooledGridController won't work as "
        "expected.");
}

TEST(PooledGrid, DestroyingTheListTakesItsCellsAlong) {
    GridScene scene;
    std::vector<int> data = Numbers(60);
    scene.list->Initialize(data);
    scene.ScrollTo(0.5f);
    std::vector<Handle<NumberCell>> cells = scene.list->ActiveElements;
    scene.engine.Tree().Destroy(scene.list);
    scene.engine.Step();
    EXPECT_EQ(scene.content->Owner()->ChildCount(), 0) << "cells and space elements left the content";
    // The handles are checked only once the scroll view is gone too. After the first step the test
    // claims no more than that the content is empty.
    scene.engine.Tree().Destroy(scene.scroll->Owner());
    scene.engine.Step();
    for (auto& cell : cells) EXPECT_FALSE(cell);
}

}  // namespace
}  // namespace pf::test
