#pragma once

#include "platform/ui/layout_group.h"
#include "platform/vec2.h"

namespace pf {

// Children in cells of one size, filled along the start axis from the start corner.
// Constraint: a fixed number of columns or rows, or (Flexible) as many columns as fit the width.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 CellSize() const { return _cellSize; }
    void SetCellSize(Vec2 size);
    Vec2 Spacing() const { return _spacing; }
    void SetSpacing(Vec2 spacing);
    Corner StartCorner() const { return _startCorner; }
    void SetStartCorner(Corner c);
    Axis StartAxis() const { return _startAxis; }
    void SetStartAxis(Axis a);
    Constraint GetConstraint() const { return _constraint; }
    void SetConstraint(Constraint c);
    int ConstraintCount() const { return _constraintCount; }
    void SetConstraintCount(int count);  // at least 1

    // Columns and rows the current children fill at the current size.
    int ColumnCount() const;
    int RowCount() const;

    void CalculateLayoutInput(Axis axis) override;
    void SetLayout(Axis axis) override;

private:
    void CellCounts(int childCount, int& columns, int& rows) const;

    Vec2 _cellSize{100, 100};
    Vec2 _spacing;
    Corner _startCorner = Corner::UpperLeft;
    Axis _startAxis = Axis::Horizontal;
    Constraint _constraint = Constraint::Flexible;
    int _constraintCount = 2;
};

}  // namespace pf
