#pragma once

#include "platform/component.h"

namespace pf {

// Clips drawing and hit tests of everything below it to its own rectangle (a scroll viewport).
// Exact for unrotated elements; a rotated quad is only dropped when wholly outside.
class RectMask : public Component {
public:
    using KindBase = RectMask;
    static constexpr ComponentKind Kind = ComponentKind::RectMask;
    RectMask() { AddKind(Kind); }

protected:
    bool WantsUpdate() const override { return false; }
};

}  // namespace pf
