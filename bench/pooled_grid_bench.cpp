// The recycling photo grid over a pack of 10,000 items: a scroll step of one row and a jump of
// 50 rows, with and without the layout pass that follows in a frame. Counters: cells made after
// warm-up (must be 0) and live cells against the visible cells plus one row.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "../tests/platform/pooled_list_fixture.h"

namespace pf::test {
namespace {

constexpr int kItems = 10000;

ListShape GalleryShape() {
    ListShape shape;
    shape.view = {1200, 700};
    shape.cell = {220, 220};
    shape.spacing = 20;
    shape.padding = {10, 10, 10, 10};
    shape.columns = 5;
    shape.cellCapacity = 30;
    shape.spaceCapacity = kItems;
    return shape;
}

void ScrollStep(benchmark::State& state, int rows, bool layout) {
    ListShape shape = GalleryShape();
    PooledListScene<NumberGrid> scene(shape);
    std::vector<int> data(kItems);
    std::iota(data.begin(), data.end(), 0);
    scene.list->Initialize(data);
    const float step = shape.cell.y + shape.spacing;
    const float hidden = scene.content->Size().y - shape.view.y;
    auto scrollToRow = [&](int row) {
        scene.scroll->SetVerticalNormalizedPosition(1 - static_cast<float>(row) * step / hidden);
        if (layout) scene.Layout();
    };
    const int from = kItems / shape.columns / 2 - rows;
    scrollToRow(from);
    scrollToRow(from + rows);  // warm-up: the pools have handed out what these steps need
    int created = scene.list->CreatedElementCount() + scene.list->CreatedSpaceElementCount();
    bool down = false;
    for (auto _ : state) {
        scrollToRow(down ? from + rows : from);
        down = !down;
    }
    int visible = shape.columns * static_cast<int>(std::ceil(shape.view.y / step));
    state.counters["cells_created"] =
        scene.list->CreatedElementCount() + scene.list->CreatedSpaceElementCount() - created;
    state.counters["live_cells"] = static_cast<double>(scene.list->ActiveElements.size());
    state.counters["visible_plus_row"] = visible + shape.columns;
}

void BM_GridOneRowStep(benchmark::State& state) {
    ScrollStep(state, 1, state.range(0) != 0);
}
void BM_GridFiftyRowJump(benchmark::State& state) {
    ScrollStep(state, 50, state.range(0) != 0);
}

BENCHMARK(BM_GridOneRowStep)->ArgName("layout")->Arg(0)->Arg(1);
BENCHMARK(BM_GridFiftyRowJump)->ArgName("layout")->Arg(0)->Arg(1);

}  // namespace
}  // namespace pf::test
