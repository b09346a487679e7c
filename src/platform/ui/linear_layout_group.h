#pragma once

#include "platform/ui/layout_group.h"

namespace pf {

// Children in one row (horizontal) or column (vertical, top to bottom), written once along a
// primary axis. With childControl on an axis the group sets the children's sizes from their
// min/preferred/flexible sizes (forceExpand counts every child as at least 1 flexible); off, it
// only places them and keeps their sizes.
class LinearLayoutGroup : public LayoutGroup {
public:
    explicit LinearLayoutGroup(Axis primary = Axis::Horizontal) : _primary(primary) {}

    Axis PrimaryAxis() const { return _primary; }
    void SetPrimaryAxis(Axis a);
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing);
    bool ChildControlWidth() const { return _control[0]; }
    bool ChildControlHeight() const { return _control[1]; }
    bool ChildForceExpandWidth() const { return _expand[0]; }
    bool ChildForceExpandHeight() const { return _expand[1]; }
    void SetChildControlWidth(bool on) { SetFlag(_control[0], on); }
    void SetChildControlHeight(bool on) { SetFlag(_control[1], on); }
    void SetChildForceExpandWidth(bool on) { SetFlag(_expand[0], on); }
    void SetChildForceExpandHeight(bool on) { SetFlag(_expand[1], on); }

    void CalculateLayoutInput(Axis axis) override;
    void SetLayout(Axis axis) override;

private:
    void SetFlag(bool& flag, bool on);
    void ChildSizes(const RectTransform* child, Axis a, float& min, float& preferred, float& flexible) const;

    Axis _primary;
    float _spacing = 0;
    bool _control[2] = {true, true};
    bool _expand[2] = {true, true};
};

}  // namespace pf
