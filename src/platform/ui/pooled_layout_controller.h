/*
 * Scrolls a long single row or column with just the cells in view plus one spare. Awake reads
 * spacing and padding from the content's linear layout group and adds one spacer to the content.
 * UpdateContent, run on start, on scroll moves and on data changes, sizes the content, finds the
 * first live item, stretches the spacer over everything before it, and then moves or rebuilds the
 * cells.
 */
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/ui/layout_element.h"
#include "platform/ui/linear_layout_group.h"
#include "platform/ui/pooled_scroll_rect_controller.h"

namespace pf {

// The recycling list as one row or column: a single spacer stands in for every item before the
// first live cell.
// No scene places it: the desktop's one single-row list, the pack strip, holds a few packs and is
// built whole.
template <class TData, class TElement>
class PooledLayoutController : public PooledScrollRectController<TData, TElement> {
    using Base = PooledScrollRectController<TData, TElement>;

public:
    using typename Base::ReorientMethod;

    LayoutElement* SpaceElement() const { return _spaceElement.Get(); }

protected:
    void Awake() override {
        Base::Awake();
        ScrollRect* view = this->ScrollView.Get();
        RectTransform* content = this->Content();
        if (!view || !content) return;
        if (auto* layout = content->Owner()->template GetComponent<LinearLayoutGroup>()) {
            this->LayoutSpacing = layout->Spacing();
            this->Padding = layout->Padding();
            this->ElementSize += this->LayoutSpacing;
        } else {
            // Only a warning: spacing and padding keep their defaults, and the spacer is still
            // created, so updates go on running.
            this->GetEngine().GetLog().Warning(
                "Failed to get HorizontalOrVerticalLayoutGroup assigned to ScrollRect's content. "
                "PooledLayoutController won't work as expected.");
        }
        _spaceElement = Base::CreateSpaceElement(*view, 0, content->Owner());
        _spaceElement->Owner()->SetSiblingIndex(0);
    }

    void OnDestroy() override {
        Base::OnDestroy();
        // The spacer belongs to no pool, so it is destroyed here, unless it is already gone.
        if (LayoutElement* space = _spaceElement.Get()) space->Tree().Destroy(space->Owner());
    }

    void UpdateContent() override {
        RectTransform* viewport = this->ViewPort();
        int n = this->TotalElementsCount();
        float e = this->ElementSize;
        if (e <= 0 || !viewport || !_spaceElement) return;
        float v = this->GetScrollAreaSize(viewport);

        this->AdjustContentSize(e * static_cast<float>(n));
        // Read after resizing: the position is measured in the content's new extent.
        float p = this->GetScrollRectNormalizedPosition();
        int visible = static_cast<int>(std::ceil(v / e));
        int first = static_cast<int>(std::floor(p * static_cast<float>(n - visible)));
        // The upper bound leaves room for the spare cell. With 20 items and 4.5 in view, visible
        // is 5 and 6 cells live; at the end, 15 is clamped to 14, so they show items 14 to 19.
        first = std::clamp(first, 0, std::max(n - visible - 1, 0));
        AdjustSpaceElement(e * static_cast<float>(first));
        int needed = std::min(visible + 1, n);
        int live = static_cast<int>(this->ActiveElements.size());
        if (live == needed) {
            if (first != this->LastElementsCulledAbove)
                ReorientElement(first < this->LastElementsCulledAbove ? ReorientMethod::BottomToTop
                                                                      : ReorientMethod::TopToBottom,
                                first);
        } else {
            this->InitializeElements(needed, first);
        }
        // Stored last, because choosing the direction and counting the moves both need the
        // previous value.
        this->LastElementsCulledAbove = first;
    }

    void AdjustSpaceElement(float amount) override {
        LayoutElement* space = _spaceElement.Get();
        bool vertical = this->IsVertical();
        if (amount > 0) {
            space->SetIgnoreLayout(false);
            // The layout group puts its own spacing after the spacer. For a pitch of 110 with
            // spacing 10 and first at 3, the spacer is 330 - 10 = 320 long, and the third item's
            // successor starts at 330.
            amount -= this->LayoutSpacing;
        } else {
            // With nothing culled the spacer must leave the layout, or the group would still add a
            // spacing before the first cell.
            space->SetIgnoreLayout(true);
        }
        if (vertical)
            space->SetMinHeight(amount);
        else
            space->SetMinWidth(amount);
        // Creating the cell for item 0 puts it at sibling index 0 and pushes the spacer back, so
        // the spacer is moved to the front again on each pass.
        space->Owner()->SetSiblingIndex(0);
    }

    void ReorientElement(ReorientMethod method, int first) override { this->MoveElements(method, first); }

private:
    Handle<LayoutElement> _spaceElement;
};

}  // namespace pf
