#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/handle.h"
#include "platform/log.h"
#include "platform/scene_tree.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/pool.h"
#include "platform/ui/pooled_element.h"
#include "platform/ui/rect_offset.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace pf {

// A scroll view over a long list that keeps only the cells that can be seen, plus one spare
// row, alive. Cells leaving one end are moved to the other and given the item now due there;
// space elements stand in for the items before the first live cell, so the content's own layout
// group keeps every live cell at its true place (a live cell's sibling index is its data index).
//
// Sits on the scroll view's object. The scene values (Template, capacities, ExternalViewPort)
// are set while the object is built, before its creation step runs.
template <class TData, class TElement>
class PooledScrollRectController : public Component {
public:
    enum class ReorientMethod { TopToBottom = 0, BottomToTop = 1 };

    // Scene values.
    pf::Template Template;
    int ElementsPoolCapacity = 0;
    Handle<RectTransform> ExternalViewPort;

    std::vector<Handle<TElement>> ActiveElements;
    Handle<ScrollRect> ScrollView;
    float LayoutSpacing = 0;
    RectOffset Padding;
    float ElementSize = 0;
    int LastElementsCulledAbove = -1;

    std::vector<TData>& Data() { return *_data; }
    const std::vector<TData>& Data() const { return *_data; }
    int TotalElementsCount() const { return static_cast<int>(_data->size()); }

    // Shows the caller's list, which later changes through this controller go to.
    virtual void Initialize(std::vector<TData>& data) {
        _data = &data;
        Initialize();
    }
    void Initialize() {
        LastElementsCulledAbove = -1;
        ResetPosition();
        UpdateContent();
        UpdateActiveElements();
    }

    // Data changes keep the scroll position.
    void Add(TData item) {
        _data->push_back(std::move(item));
        Refresh();
    }
    void Insert(int index, TData item) {
        _data->insert(_data->begin() + index, std::move(item));
        Refresh();
    }
    void Remove(const TData& item) {
        auto it = std::find(_data->begin(), _data->end(), item);
        if (it != _data->end()) _data->erase(it);
        Refresh();
    }
    void RemoveAt(int index) {
        _data->erase(_data->begin() + index);
        Refresh();
    }
    void Clear() {
        _data->clear();
        Refresh();
    }

    bool IsVertical() const { return ScrollView && ScrollView->vertical; }
    // 0 at the list's start, 1 at its end.
    float GetScrollRectNormalizedPosition() const {
        if (!ScrollView) return 0;
        float p = IsVertical() ? 1 - ScrollView->VerticalNormalizedPosition()
                               : ScrollView->HorizontalNormalizedPosition();
        return std::clamp(p, 0.0f, 1.0f);
    }
    float GetScrollAreaSize(const RectTransform* viewport) const {
        Vec2 size = viewport->Size();
        return IsVertical() ? size.y : size.x;
    }
    RectTransform* ViewPort() const {
        if (RectTransform* external = ExternalViewPort.Get()) return external;
        return ScrollView ? ScrollView->ViewRect() : nullptr;
    }

    // A new root object "SpaceElement" whose layout element is elementSize long along the
    // scroll axis.
    static LayoutElement* CreateSpaceElement(const ScrollRect& scrollView, float elementSize,
                                             GameObject* parent = nullptr) {
        RectTransform* rect = RectTransform::Create(scrollView.Tree(), "SpaceElement", parent);
        auto* element = rect->Owner()->template AddComponent<LayoutElement>();
        if (scrollView.vertical)
            element->SetMinHeight(elementSize);
        else
            element->SetMinWidth(elementSize);
        return element;
    }

    // Copies of the template made so far (the warm pool included).
    int CreatedElementCount() const { return _elementsPool.CreatedCount(); }
    int IdleElementCount() const { return _elementsPool.Count(); }

protected:
    void Awake() override {
        _elementsPool = Pool<TElement>(Template, Owner(), ElementsPoolCapacity);
        ScrollView = Owner()->template GetComponent<ScrollRect>();
        if (!ScrollView) {
            GetEngine().GetLog().Error("PooledScrollRectController needs a ScrollRect on its object.");
            return;
        }
        _scrollMovedId = ScrollView->onValueChanged.Add([this](Vec2 p) { ScrollMoved(p); });
        Vec2 size = _elementsPool.Sample()->Rect()->Size();
        ElementSize = IsVertical() ? size.y : size.x;
    }
    void Start() override { Initialize(); }
    void OnDestroy() override {
        if (ScrollRect* view = ScrollView.Get()) view->onValueChanged.Remove(_scrollMovedId);
        for (auto& element : ActiveElements)
            if (element) _elementsPool.Return(element.Get());
        _elementsPool.Dispose();
        ActiveElements.clear();
    }
    bool WantsUpdate() const override { return false; }

    virtual void UpdateContent() = 0;
    // Grid lists take a number of space elements, linear lists a length.
    virtual void AdjustSpaceElement(float amount) = 0;
    virtual void ReorientElement(ReorientMethod method, int first) = 0;

    virtual void UpdateActiveElements() {
        for (std::size_t i = 0; i < ActiveElements.size(); ++i) {
            TElement* element = ActiveElements[i].Get();
            auto index = static_cast<std::size_t>(LastElementsCulledAbove) + i;
            if (!element || index >= _data->size()) continue;
            const TData& item = (*_data)[index];
            std::optional<TData> shown = element->Data();
            if (!shown || !(*shown == item)) element->SetData(item);
        }
    }

    virtual TElement* CreateElement(int index) {
        TElement* element = _elementsPool.GetNext();
        GameObject* object = element->Owner();
        object->SetParent(Content()->Owner(), false);
        object->SetSiblingIndex(index);
        element->SetData((*_data)[static_cast<std::size_t>(index)]);
        return element;
    }

    virtual void ResetPosition() {
        if (!ScrollView) return;
        if (IsVertical())
            ScrollView->SetVerticalNormalizedPosition(1);
        else
            ScrollView->SetHorizontalNormalizedPosition(0);
    }

    void ScrollMoved(Vec2) { UpdateContent(); }

    RectTransform* Content() const { return ScrollView ? ScrollView->content.Get() : nullptr; }

    void AdjustContentSize(float size) {
        RectTransform* content = Content();
        if (!content) return;
        float ends = IsVertical() ? Padding.top + Padding.bottom : Padding.left + Padding.right;
        content->SetSizeWithCurrentAnchors(IsVertical() ? Axis::Vertical : Axis::Horizontal,
                                           size - LayoutSpacing + ends);
    }

    void InitializeElements(int needed, int first) {
        for (auto& element : ActiveElements)
            if (element) _elementsPool.Return(element.Get());
        ActiveElements.clear();
        for (int i = 0; i < needed && first + i < TotalElementsCount(); ++i)
            ActiveElements.push_back(CreateElement(first + i));
    }

    // Moves |first - LastElementsCulledAbove| cells from one end to the other, each given the
    // item due at its new place; later moves overwrite earlier ones when more cells move than
    // are live.
    void MoveElements(ReorientMethod method, int first) {
        if (ActiveElements.empty()) return;
        int live = static_cast<int>(ActiveElements.size());
        int moves = std::abs(first - LastElementsCulledAbove);
        for (int i = 0; i < moves; ++i) {
            if (method == ReorientMethod::TopToBottom) {
                Handle<TElement> element = ActiveElements.front();
                GameObject* last = ActiveElements.back()->Owner();
                ActiveElements.erase(ActiveElements.begin());
                ActiveElements.push_back(element);
                element->Owner()->SetSiblingIndex(last->SiblingIndex());
                element->SetData(DataAt(first + live - moves + i));
            } else {
                Handle<TElement> element = ActiveElements.back();
                GameObject* front = ActiveElements.front()->Owner();
                ActiveElements.pop_back();
                ActiveElements.insert(ActiveElements.begin(), element);
                element->Owner()->SetSiblingIndex(front->SiblingIndex());
                element->SetData(DataAt(first + moves - 1 - i));
            }
        }
    }

private:
    void Refresh() {
        UpdateContent();
        UpdateActiveElements();
    }
    const TData& DataAt(int index) const { return (*_data)[static_cast<std::size_t>(index)]; }

    Pool<TElement> _elementsPool;
    std::vector<TData> _ownData;
    std::vector<TData>* _data = &_ownData;
    typename Event<Vec2>::Id _scrollMovedId = 0;
};

}  // namespace pf
