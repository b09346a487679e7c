/*
 * Builds a small scrolling list inside a real engine, so that tests can scroll it and see which
 * items its recycled cells show. The scene template takes the list type as a parameter, and the
 * grid and the column differ only in the layout group put on the content. Constructing the scene
 * creates canvas, view, content and list, then steps the engine once. After that a test gives the
 * list its items, scrolls or forces a layout, and reads the live cells, the scroll offset and the
 * collected warnings. The engine owns the objects that the scene points to.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/pooled_element.h"
#include "platform/ui/pooled_grid_controller.h"
#include "platform/ui/pooled_layout_controller.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/vertical_layout_group.h"

namespace pf::test {

// A list cell that remembers its item and how often it was given one.
class NumberCell : public PooledElement<int> {
public:
    std::optional<int> Data() const override { return _data; }
    // Counting here shows a rebind even when the new item equals the old one.
    void SetData(const int& data) override {
        _data = data;
        ++assignments;
    }
    int assignments = 0;

private:
    // Empty until the first SetData, which LiveItems reports as -1.
    std::optional<int> _data;
};

class NumberGrid : public PooledGridController<int, NumberCell> {};
class NumberColumn : public PooledLayoutController<int, NumberCell> {};

// With the defaults, three columns of 100 fill the 300 wide view exactly and its height of 200
// shows two full rows.
struct ListShape {
    Vec2 view{300, 200};
    Vec2 cell{100, 100};
    float spacing = 0;
    RectOffset padding;
    int columns = 3;
    int cellCapacity = 0;
    int spaceCapacity = 0;
    bool withLayout = true;
};

// The size is captured by value because the returned template is run after this call has ended.
inline Template NumberCellTemplate(Vec2 size) {
    return [size](SceneTree& tree, GameObject* parent) {
        RectTransform* rect = RectTransform::Create(tree, "Cell", parent);
        rect->SetSizeDelta(size);
        // Sizes the cell in a linear layout, which controls its children's heights.
        auto* element = rect->Owner()->AddComponent<LayoutElement>();
        element->SetMinWidth(size.x);
        element->SetMinHeight(size.y);
        rect->Owner()->AddComponent<NumberCell>();
        return rect->Owner();
    };
}

// A vertical scroll view on a 1:1 canvas whose content hangs from the view's top, with a
// recycling list of number cells on it.
template <class TList>
class PooledListScene {
public:
    explicit PooledListScene(const ListShape& shape = {}) : engine(test::FullHdOptions()) {
        // Added before the scene is built, so that warnings logged during the building are
        // collected too.
        _sink = engine.GetLog().AddSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Warning) warnings.emplace_back(text);
        });
        SceneTree& tree = engine.Tree();
        auto* canvas = RectTransform::Create(tree, "canvas");
        canvas->Owner()->AddComponent<Canvas>();
        GameObject* view = tree.Instantiate(
            [&](SceneTree& t, GameObject* parent) {
                auto* viewRect = RectTransform::Create(t, "view", parent);
                viewRect->SetSizeDelta(shape.view);
                viewRect->Owner()->AddComponent<RectMask>();
                auto* scrollRect = viewRect->Owner()->AddComponent<ScrollRect>();
                scrollRect->horizontal = false;
                // Clamped and without inertia, the content stays within its ends and does not
                // drift on after a scroll.
                scrollRect->movementType = ScrollRect::MovementType::Clamped;
                scrollRect->inertia = false;
                auto* contentRect = RectTransform::Create(t, "content", viewRect->Owner());
                // Both anchors lie on the view's top edge, so the width follows the view, while
                // the height starts at 0 and grows downwards from the pivot.
                contentRect->SetAnchors({0, 1}, {1, 1});
                contentRect->SetPivot({0.5f, 1});
                contentRect->SetSizeDelta({0, 0});
                scrollRect->content = contentRect;
                if (shape.withLayout) AddLayout(contentRect->Owner(), shape);
                auto* grid = viewRect->Owner()->AddComponent<TList>();
                grid->Template = NumberCellTemplate(shape.cell);
                grid->ElementsPoolCapacity = shape.cellCapacity;
                // Set only for list types that have this member; for the others the line is not
                // compiled.
                if constexpr (requires { grid->SpaceElementsPoolCapacity; })
                    grid->SpaceElementsPoolCapacity = shape.spaceCapacity;
                return viewRect->Owner();
            },
            canvas->Owner());
        scroll = view->GetComponent<ScrollRect>();
        content = scroll->content.Get();
        list = view->GetComponent<TList>();
        engine.Step();
    }
    // The sink writes to warnings, which is destroyed before engine, so it has to go before either
    // of them.
    ~PooledListScene() { engine.GetLog().RemoveSink(_sink); }

    // Scrolls to p (0 = start, 1 = end of the list) and lays the content out.
    void ScrollTo(float p) {
        // The scroll view counts from the other end: p = 0.25 sets the position to 0.75.
        scroll->SetVerticalNormalizedPosition(1 - p);
        Layout();
    }
    void Layout() { UiSystem::Ensure(engine.Tree()).ForceLayout(); }

    // The items the live cells show, in ActiveElements order.
    std::vector<int> LiveItems() const {
        std::vector<int> out;
        for (auto& cell : list->ActiveElements) out.push_back(cell->Data().value_or(-1));
        return out;
    }
    // Sums over the live cells only. A cell that leaves ActiveElements takes its count along, so
    // the total can drop between two calls.
    int CellAssignments() const {
        int total = 0;
        for (auto& cell : list->ActiveElements) total += cell->assignments;
        return total;
    }
    // How far the content has scrolled up past the view's top.
    float ScrollOffset() const { return content->AnchoredPosition().y; }

    Engine engine;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    TList* list = nullptr;
    std::vector<std::string> warnings;

private:
    static void AddLayout(GameObject* content, const ListShape& shape) {
        // Picks the layout by the list's base class, at compile time. Only the grid uses
        // shape.columns, and it applies the spacing on both axes.
        if constexpr (std::is_base_of_v<PooledGridController<int, NumberCell>, TList>) {
            auto* grid = content->AddComponent<GridLayoutGroup>();
            grid->SetCellSize(shape.cell);
            grid->SetSpacing({shape.spacing, shape.spacing});
            grid->SetPadding(shape.padding);
            grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
            grid->SetConstraintCount(shape.columns);
        } else {
            auto* column = content->AddComponent<VerticalLayoutGroup>();
            column->SetSpacing(shape.spacing);
            column->SetPadding(shape.padding);
            // Keeps spare height from being shared out among the cells, which would make them
            // taller than the shape says.
            column->SetChildForceExpandHeight(false);
        }
    }
    std::uint64_t _sink = 0;
};

}  // namespace pf::test
