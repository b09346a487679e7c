#pragma once

#include <optional>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"

namespace pf {

// A cell of a recycling list: shows one data item, and is given another when it is recycled.
template <class TData>
class PooledElement : public Component {
public:
    // The item shown, none before the first one.
    virtual std::optional<TData> Data() const = 0;
    // Makes the cell show this item.
    virtual void SetData(const TData& data) = 0;

    RectTransform* Rect() {
        if (!_rect) _rect = RectTransform::Ensure(Owner());
        return _rect.Get();
    }

private:
    Handle<RectTransform> _rect;
};

}  // namespace pf
