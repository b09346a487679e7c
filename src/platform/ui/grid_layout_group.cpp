/*
 * Arranges children in a grid of equal cells and reports how much room that grid wants. CellCounts
 * turns the constraint and the current rectangle into column and row limits, which the counting
 * methods and SetLayout then trim to the number of children. The layout pass handles the
 * horizontal axis first, and the flexible height relies on this because it is worked out from the
 * width. Setters mark the layout dirty just when a value changes, so repeating a setting requests
 * nothing.
 */
#include "platform/ui/grid_layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/ui/rect_transform.h"

namespace pf {

void GridLayoutGroup::SetCellSize(Vec2 size) {
    if (size == _cellSize) return;
    _cellSize = size;
    MarkLayoutDirty();
}

void GridLayoutGroup::SetSpacing(Vec2 spacing) {
    if (spacing == _spacing) return;
    _spacing = spacing;
    MarkLayoutDirty();
}

void GridLayoutGroup::SetStartCorner(Corner c) {
    if (c == _startCorner) return;
    _startCorner = c;
    MarkLayoutDirty();
}

void GridLayoutGroup::SetStartAxis(Axis a) {
    if (a == _startAxis) return;
    _startAxis = a;
    MarkLayoutDirty();
}

void GridLayoutGroup::SetConstraint(Constraint c) {
    if (c == _constraint) return;
    _constraint = c;
    MarkLayoutDirty();
}

void GridLayoutGroup::SetConstraintCount(int count) {
    // Zero and negative counts become 1, so the count can be used as a divisor. Clamping before
    // the comparison means that passing 0 while the count is 1 changes nothing.
    count = std::max(1, count);
    if (count == _constraintCount) return;
    _constraintCount = count;
    MarkLayoutDirty();
}

namespace {
// Rounds up so that a partly filled line still counts: 7 children at 3 per line give (7 + 3 - 1) /
// 3 = 3 lines.
int CeilDiv(int a, int b) {
    return b <= 0 ? 0 : (a + b - 1) / b;
}

// How many cells of this size and spacing fit in the space.
int Fit(float space, float cell, float spacing) {
    if (cell + spacing <= 0) return INT_MAX;
    // A row of n cells has n - 1 gaps, so one spacing is added to the space before dividing: 320
    // units with cells of 100 and spacing 10 give 330 / 110 = 3. The small extra keeps float
    // rounding from losing a cell that fits exactly. At least one cell is returned however small
    // the space.
    return std::max(1, static_cast<int>(std::floor((space + spacing + 0.001f) / (cell + spacing))));
}
}  // namespace

// Both results are at least 1, so callers may divide by them. A fixed constraint derives the other
// count from the children, while Flexible looks at the rectangle alone and ignores childCount.
void GridLayoutGroup::CellCounts(int childCount, int& columns, int& rows) const {
    RectOffset pad = Padding();
    Vec2 size = Rect()->Size();
    switch (_constraint) {
        case Constraint::FixedColumnCount:
            columns = _constraintCount;
            rows = std::max(1, CeilDiv(childCount, columns));
            break;
        case Constraint::FixedRowCount:
            rows = _constraintCount;
            columns = std::max(1, CeilDiv(childCount, rows));
            break;
        case Constraint::Flexible:
            columns = Fit(size.x - pad.Horizontal(), _cellSize.x, _spacing.x);
            rows = Fit(size.y - pad.Vertical(), _cellSize.y, _spacing.y);
            break;
    }
}

int GridLayoutGroup::ColumnCount() const {
    int n = static_cast<int>(LayoutChildren().size());
    int columns = 1, rows = 1;
    CellCounts(n, columns, rows);
    if (_startAxis == Axis::Horizontal) return std::clamp(columns, 1, std::max(1, n));
    // Columns are filled one after another here, so the count is capped by what the children need:
    // with room for 4 columns and 3 rows, 5 children give 5 / 3 rounded up, 2. The max calls keep
    // the clamp bounds valid without children, when the answer is 1.
    return std::clamp(columns, 1, std::max(1, CeilDiv(n, std::max(1, std::clamp(rows, 1, std::max(1, n))))));
}

int GridLayoutGroup::RowCount() const {
    int n = static_cast<int>(LayoutChildren().size());
    int columns = 1, rows = 1;
    CellCounts(n, columns, rows);
    if (_startAxis == Axis::Vertical) return std::clamp(rows, 1, std::max(1, n));
    return std::clamp(rows, 1, std::max(1, CeilDiv(n, std::max(1, std::clamp(columns, 1, std::max(1, n))))));
}

void GridLayoutGroup::CalculateLayoutInput(Axis axis) {
    RectOffset pad = Padding();
    int n = static_cast<int>(LayoutChildren().size());
    if (axis == Axis::Horizontal) {
        int minColumns = 1, preferredColumns = 1;
        if (_constraint == Constraint::FixedColumnCount) {
            minColumns = preferredColumns = _constraintCount;
        } else if (_constraint == Constraint::FixedRowCount) {
            minColumns = preferredColumns = std::max(1, CeilDiv(n, _constraintCount));
        } else {
            // The width is not settled yet, so the preferred shape is roughly square: 10 children
            // ask for 4 columns. The minimum stays at one column.
            preferredColumns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
        }
        float min =
            pad.Horizontal() + (_cellSize.x + _spacing.x) * static_cast<float>(minColumns) - _spacing.x;
        float preferred =
            pad.Horizontal() + (_cellSize.x + _spacing.x) * static_cast<float>(preferredColumns) - _spacing.x;
        // The flexible size of -1 makes no claim on spare room; LayoutUtility reports it as 0.
        SetTotals(axis, min, preferred, -1);
        return;
    }
    int rows = 1;
    if (_constraint == Constraint::FixedColumnCount) {
        rows = std::max(1, CeilDiv(n, _constraintCount));
    } else if (_constraint == Constraint::FixedRowCount) {
        rows = _constraintCount;
    } else {
        // Reads the real width, so the horizontal SetLayout must have run before this or the row
        // count follows a stale width.
        int columns = Fit(Rect()->Size().x - pad.Horizontal(), _cellSize.x, _spacing.x);
        rows = std::max(1, CeilDiv(n, columns));
    }
    float space = pad.Vertical() + (_cellSize.y + _spacing.y) * static_cast<float>(rows) - _spacing.y;
    SetTotals(axis, space, space, -1);
}

void GridLayoutGroup::SetLayout(Axis axis) {
    auto children = LayoutChildren();
    int n = static_cast<int>(children.size());
    // Without children the upper clamp bounds below would be 0, under the lower bound of 1, which
    // std::clamp does not allow.
    if (n == 0) return;
    int columns = 1, rows = 1;
    CellCounts(n, columns, rows);
    int perLine, actualColumns, actualRows;
    if (_startAxis == Axis::Horizontal) {
        perLine = columns;
        actualColumns = std::clamp(columns, 1, n);
        actualRows = std::clamp(rows, 1, CeilDiv(n, perLine));
    } else {
        perLine = rows;
        actualRows = std::clamp(rows, 1, n);
        actualColumns = std::clamp(columns, 1, CeilDiv(n, perLine));
    }
    Vec2 required{
        static_cast<float>(actualColumns) * _cellSize.x + static_cast<float>(actualColumns - 1) * _spacing.x,
        static_cast<float>(actualRows) * _cellSize.y + static_cast<float>(actualRows - 1) * _spacing.y};
    float start = StartOffset(axis, axis == Axis::Horizontal ? required.x : required.y);
    bool fromRight = _startCorner == Corner::UpperRight || _startCorner == Corner::LowerRight;
    bool fromBottom = _startCorner == Corner::LowerLeft || _startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int x = _startAxis == Axis::Horizontal ? i % perLine : i / perLine;
        int y = _startAxis == Axis::Horizontal ? i / perLine : i % perLine;
        // Mirrors within the columns really used, not the limit: with 3 of them, the first child
        // moves from column 0 to column 2.
        if (fromRight) x = actualColumns - 1 - x;
        if (fromBottom) y = actualRows - 1 - y;
        if (axis == Axis::Horizontal)
            SetChildAlongAxis(children[static_cast<std::size_t>(i)], axis,
                              start + (_cellSize.x + _spacing.x) * static_cast<float>(x), _cellSize.x);
        else
            SetChildAlongAxis(children[static_cast<std::size_t>(i)], axis,
                              start + (_cellSize.y + _spacing.y) * static_cast<float>(y), _cellSize.y);
    }
}

}  // namespace pf
