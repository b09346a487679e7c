/*
 * Shows a long list as a scrolling grid with only enough live cells to fill the viewport plus one
 * row. Awake takes spacing, padding and the cells per row from the content's grid. After that,
 * scroll moves and data changes run UpdateContent, which sizes the content, picks the first live
 * item, sets one space element per item before it, then moves or rebuilds the cells. The first
 * index of the last pass, kept in the base, tells how far the cells have to move.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/grid_layout_group.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/pool.h"
#include "platform/ui/pooled_scroll_rect_controller.h"

namespace pf {

// The recycling list as a grid: _constraintCount cells per row (per column when horizontal),
// the content's GridLayoutGroup placing space elements and cells alike.
template <class TData, class TElement>
class PooledGridController : public PooledScrollRectController<TData, TElement> {
    using Base = PooledScrollRectController<TData, TElement>;

public:
    using typename Base::ReorientMethod;

    int SpaceElementsPoolCapacity = 0;

    int ConstraintCount() const { return _constraintCount; }
    int ActiveSpaceElementCount() const { return static_cast<int>(_activeSpaceElements.size()); }
    int CreatedSpaceElementCount() const { return _spaceElementsPool.CreatedCount(); }

protected:
    void Awake() override {
        Base::Awake();
        ScrollRect* view = this->ScrollView.Get();
        if (!view) return;
        float size = this->ElementSize;
        // The size is captured before the spacing is added to ElementSize below, so a space
        // element gets the length of a bare cell.
        pf::Template spaceTemplate = [view = Handle<ScrollRect>(view), size](SceneTree&, GameObject* parent) {
            return Base::CreateSpaceElement(*view, size, parent)->Owner();
        };
        _spaceElementsPool = Pool<LayoutElement>(spaceTemplate, this->Owner(), SpaceElementsPoolCapacity);
        RectTransform* content = this->Content();
        auto* grid = content ? content->Owner()->template GetComponent<GridLayoutGroup>() : nullptr;
        if (!grid) {
            this->GetEngine().GetLog().Warning(
                "Failed to get GridLayoutGroup assigned to ScrollRect's content. PooledGridController won't "
                "work "
                "as expected.");
            return;
        }
        _constraintCount = grid->ConstraintCount();
        this->LayoutSpacing = this->IsVertical() ? grid->Spacing().y : grid->Spacing().x;
        this->Padding = grid->Padding();
        // From here on ElementSize is the distance from one row to the next: a cell of 100 with
        // spacing 10 counts as 110.
        this->ElementSize += this->LayoutSpacing;
    }

    void OnDestroy() override {
        Base::OnDestroy();
        // Dispose destroys idle items only, so the space elements in use must go back to the pool
        // first.
        for (auto& space : _activeSpaceElements)
            if (space) _spaceElementsPool.Return(space.Get());
        _spaceElementsPool.Dispose();
        _activeSpaceElements.clear();
    }

    void UpdateContent() override {
        RectTransform* viewport = this->ViewPort();
        int n = this->TotalElementsCount();
        int c = _constraintCount;
        float e = this->ElementSize;
        // The constraint count stays 0 when Awake found no grid, so this also guards the division
        // by c.
        if (c <= 0 || e <= 0 || !viewport) return;
        float v = this->GetScrollAreaSize(viewport);

        int rows = n / c + (n % c > 0 ? 1 : 0);
        this->AdjustContentSize(e * static_cast<float>(rows));
        // Read after resizing: the position is measured in the content's new extent.
        float p = this->GetScrollRectNormalizedPosition();
        int visible = c * static_cast<int>(std::ceil(v / e));
        // With 23 items, 4 per row and 2.5 rows in view, visible is 12 and endFirst is 7, so 16
        // live cells starting at 7 end exactly on item 22. Halfway down, floor(0.5 * 11) = 5 is
        // rounded to the row start 4.
        int endFirst = n - visible - c;
        int first = static_cast<int>(std::floor(p * static_cast<float>(n - visible)));
        first = std::clamp(first, 0, std::max(endFirst, 0));
        // At the very end the live cells must reach the last item, even in a part-filled row.
        if (first != endFirst) first = c * (first / c);
        // Must run before cells are created, because CreateElement uses the data index as sibling
        // index and relies on the space elements standing ahead.
        AdjustSpaceElement(static_cast<float>(first));
        int needed = std::min(visible + c, n);
        int live = static_cast<int>(this->ActiveElements.size());
        if (live == needed) {
            if (first != this->LastElementsCulledAbove)
                ReorientElement(first < this->LastElementsCulledAbove ? ReorientMethod::BottomToTop
                                                                      : ReorientMethod::TopToBottom,
                                first);
        } else {
            this->InitializeElements(needed, first);
        }
        // Stored last, since MoveElements measures its distance from the old value.
        this->LastElementsCulledAbove = first;
    }

    void AdjustSpaceElement(float amount) override {
        auto count = static_cast<std::size_t>(amount);
        GameObject* content = this->Content()->Owner();
        while (_activeSpaceElements.size() < count) {
            LayoutElement* space = _spaceElementsPool.GetNext();
            // The pool hands items out under this controller's object, so they have to be moved
            // into the content for the grid to place them.
            space->Owner()->SetParent(content, false);
            space->Owner()->SetSiblingIndex(0);
            _activeSpaceElements.push_back(space);
        }
        while (_activeSpaceElements.size() > count) {
            if (LayoutElement* space = _activeSpaceElements.back().Get()) _spaceElementsPool.Return(space);
            _activeSpaceElements.pop_back();
        }
    }

    void ReorientElement(ReorientMethod method, int first) override { this->MoveElements(method, first); }

private:
    std::vector<Handle<LayoutElement>> _activeSpaceElements;
    Pool<LayoutElement> _spaceElementsPool;
    int _constraintCount = 0;
};

}  // namespace pf
