#pragma once

#include "platform/component.h"
#include "platform/ui/axis.h"

namespace pf {

// Sizes its own rectangle to its min or preferred size on each axis it fits (scroll contents).
// Runs in the layout pass just before the element's own layout group.
class ContentSizeFitter : public Component {
public:
    using KindBase = ContentSizeFitter;
    static constexpr ComponentKind Kind = ComponentKind::ContentSizeFitter;
    ContentSizeFitter() { AddKind(Kind); }

    enum class Fit { Unconstrained, MinSize, PreferredSize };

    Fit HorizontalFit() const { return _fit[0]; }
    Fit VerticalFit() const { return _fit[1]; }
    void SetHorizontalFit(Fit f) { SetFit(0, f); }
    void SetVerticalFit(Fit f) { SetFit(1, f); }

    void SetLayout(Axis axis);

protected:
    bool WantsUpdate() const override { return false; }
    void OnEnable() override;

private:
    void SetFit(int axis, Fit f);
    Fit _fit[2] = {Fit::Unconstrained, Fit::Unconstrained};
};

}  // namespace pf
