#pragma once

#include "platform/ui/linear_layout_group.h"

namespace pf {

// Children left to right.
class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(Axis::Horizontal) {}
};

}  // namespace pf
