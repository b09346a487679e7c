#pragma once

#include "platform/component.h"
#include "platform/ui/axis.h"

namespace pf {

// Overrides the sizes a layout group sees for this element. Negative values mean "not set" (the
// element's other components decide). ignoreLayout takes the element out of its parent's layout.
// Every setter marks the layout dirty.
class LayoutElement : public Component {
public:
    bool IgnoreLayout() const { return _ignoreLayout; }
    void SetIgnoreLayout(bool ignore);

    float MinWidth() const { return _min[0]; }
    float MinHeight() const { return _min[1]; }
    float PreferredWidth() const { return _preferred[0]; }
    float PreferredHeight() const { return _preferred[1]; }
    float FlexibleWidth() const { return _flexible[0]; }
    float FlexibleHeight() const { return _flexible[1]; }
    void SetMinWidth(float v) { Set(_min[0], v); }
    void SetMinHeight(float v) { Set(_min[1], v); }
    void SetPreferredWidth(float v) { Set(_preferred[0], v); }
    void SetPreferredHeight(float v) { Set(_preferred[1], v); }
    void SetFlexibleWidth(float v) { Set(_flexible[0], v); }
    void SetFlexibleHeight(float v) { Set(_flexible[1], v); }

    float Min(Axis a) const { return _min[static_cast<int>(a)]; }
    float Preferred(Axis a) const { return _preferred[static_cast<int>(a)]; }
    float Flexible(Axis a) const { return _flexible[static_cast<int>(a)]; }

protected:
    bool WantsUpdate() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(float& field, float v);

    bool _ignoreLayout = false;
    float _min[2] = {-1, -1};
    float _preferred[2] = {-1, -1};
    float _flexible[2] = {-1, -1};
};

}  // namespace pf
