#pragma once

#include "platform/ui/linear_layout_group.h"

namespace pf {

// Children top to bottom.
class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(Axis::Vertical) {}
};

}  // namespace pf
