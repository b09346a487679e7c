/*
 * Picks which cells of a scrolling list hold an icon, by their distance from the middle of the
 * view. Add registers a cell and may load it at once; LateUpdate compares the layout snapshot from
 * Look with the last one and, when they differ, runs the release and load callbacks. Each entry's
 * live flag and the _live count must change together.
 */
#include "home/icon_budget.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace pf {

void IconBudget::Add(RectTransform& cell, std::function<void()> load, std::function<void()> release) {
    const bool now = _live < MaxLive;
    _cells.push_back({Handle<RectTransform>(&cell), std::move(load), std::move(release), now});
    // Forgetting the snapshot makes the next LateUpdate choose again with the new cell included.
    _seen.reset();
    if (now) {
        ++_live;
        if (_cells.back().load) _cells.back().load();
    }
}

void IconBudget::Track(IconBudget* budget, RectTransform* cell, std::function<void()> load,
                       std::function<void()> release) {
    if (budget && cell)
        budget->Add(*cell, std::move(load), std::move(release));
    else if (load)
        load();
}

void IconBudget::Clear() {
    // The release callbacks are not run here; MyWorksList::Clear destroys the cells before it
    // calls this.
    _cells.clear();
    _seen.reset();
    _live = 0;
}

std::optional<IconBudget::Seen> IconBudget::Look() const {
    ScrollRect* scroll = view.Get();
    RectTransform* viewport = scroll ? scroll->ViewRect() : nullptr;
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    if (!viewport || !content) return std::nullopt;
    Seen seen{viewport->WorldBounds(), content->WorldBounds(), {}, {}, _cells.size()};
    if (!_cells.empty()) {
        // The first and last cells stand in for the rest, so an unchanged frame costs a few
        // bounds, not one per cell.
        if (RectTransform* first = _cells.front().rect.Get()) seen.first = first->WorldBounds();
        if (RectTransform* last = _cells.back().rect.Get()) seen.last = last->WorldBounds();
    }
    return seen;
}

void IconBudget::LateUpdate() {
    const std::optional<Seen> seen = Look();
    if (!seen || seen == _seen) return;
    _seen = seen;
    const Rect& shown = seen->viewport;
    const float reach = shown.height * Reach;
    // With a view at y 0 and 1000 high, the range is -1000 to 2000: a cell starting at 1900
    // counts, one starting at 2000 does not.
    const float low = shown.y - reach, high = shown.y + shown.height + reach;
    const float middle = shown.y + shown.height / 2;
    // The cells within reach, nearest the middle of the view first.
    std::vector<std::pair<float, std::size_t>> near;
    for (std::size_t i = 0; i < _cells.size(); ++i) {
        RectTransform* rect = _cells[i].rect.Get();
        // A destroyed cell is never kept, so the release pass gives its place in _live back.
        if (!rect) continue;
        const Rect b = rect->WorldBounds();
        if (b.y + b.height <= low || b.y >= high) continue;
        near.push_back({std::fabs(b.y + b.height / 2 - middle), i});
    }
    // Cells equally far away, such as those of one row, keep their list order, so the choice among
    // them is the same on each look.
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<bool> keep(_cells.size(), false);
    for (std::size_t n = 0; n < near.size() && n < static_cast<std::size_t>(MaxLive); ++n)
        keep[near[n].second] = true;
    // Releases first, so the bound holds at every moment.
    for (std::size_t i = 0; i < _cells.size(); ++i) {
        Entry& e = _cells[i];
        if (e.live && !keep[i]) {
            e.live = false;
            --_live;
            if (e.release) e.release();
        }
    }
    for (std::size_t i = 0; i < _cells.size(); ++i) {
        Entry& e = _cells[i];
        if (!e.live && keep[i] && e.rect) {
            e.live = true;
            ++_live;
            if (e.load) e.load();
        }
    }
}

}  // namespace pf
