/*
 * Arranges children in a grid of equal cells whose size is set on the group, not taken from the
 * children. ComputeHorizontalInputs must run first because it collects the children that the other
 * steps read. ComputeVerticalInputs then derives the row count, in the flexible mode from the
 * width already assigned. PlaceCells prepares sizes and anchors for axis 0 and sets the positions
 * on both axes for axis 1.
 */
#include "Managed/UI/UiGridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Managed/UI/UiPropertyHelpers.h"

namespace Managed::OrvanEngine::UI {

namespace grid_detail {
constexpr int32_t kDrivenCell = 16134;
// Stands for a direction with no limit, used when the cell step is zero or negative and cannot be
// divided by.
constexpr int32_t kUnlimited = std::numeric_limits<int32_t>::max();

// Casting an out-of-range double to int is undefined, so both ends are pinned first and infinities
// land on the limits. NaN fails every comparison and would reach the cast, hence its own test.
int32_t SaturateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
int32_t SaturatingCeil(float value) { return SaturateToInt(std::ceil(static_cast<double>(value))); }
int32_t SaturatingFloor(float value) { return SaturateToInt(std::floor(static_cast<double>(value))); }
// Unlike std::clamp, this tolerates hi below lo: with no children, ClampCount(5, 1, 0) gives 0.
int32_t ClampCount(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace grid_detail

namespace gd = grid_detail;

void UiGridLayoutGroup::ctor() {
    cellSize = Vector2{100.0f, 100.0f};
    fixedCount = 2;
    LayoutGroupBase::ctor();
}

void UiGridLayoutGroup::SetFirstCorner(int32_t value) {
    if (SetIfChanged(firstCorner, value)) MarkDirty();
}
void UiGridLayoutGroup::SetFillAxis(int32_t value) {
    if (SetIfChanged(fillAxis, value)) MarkDirty();
}
void UiGridLayoutGroup::SetCellSize(Vector2 value) {
    if (SetIfChanged(cellSize, value)) MarkDirty();
}
void UiGridLayoutGroup::SetCellSpacing(Vector2 value) {
    if (SetIfChanged(cellSpacing, value)) MarkDirty();
}
void UiGridLayoutGroup::SetCountMode(int32_t value) {
    if (SetIfChanged(countMode, value)) MarkDirty();
}
void UiGridLayoutGroup::SetFixedCount(int32_t value) {
    // Kept at 1 or more because the count is a divisor below; passing 0 stores 1.
    if (SetIfChanged(fixedCount, std::max(1, value))) MarkDirty();
}

void UiGridLayoutGroup::ComputeHorizontalInputs() {
    CollectChildren();
    const float n = static_cast<float>(layoutChildren->get_Count());
    int32_t minimum, preferred;
    if (countMode == 1) {
        minimum = preferred = fixedCount;
    } else if (countMode == 2) {
        // The small subtraction absorbs float error, so an exact division does not round up to an
        // extra column. Seven children in 3 rows give 2.332, so 3 columns; six give 1.999, so 2.
        minimum = preferred = gd::SaturatingCeil(n / static_cast<float>(fixedCount) - 0.001f);
    } else {
        minimum = 1;
        // Aims for a roughly square grid: 10 children have a root of 3.16, so 4 columns are
        // preferred, while one column is the least accepted.
        preferred = gd::SaturatingCeil(std::sqrt(n));
    }
    Ref<RectOffset> m = Margins();
    const float edges = static_cast<float>(m->get_left() + m->get_right());
    const float step = cellSize.x + cellSpacing.x;
    // Each cell brings a gap, but the last needs none, so one spacing is taken off. Three 100-wide
    // cells with spacing 10 and margins of 20 need 20 + 330 - 10 = 340.
    SetTotals(edges + step * static_cast<float>(minimum) - cellSpacing.x,
              edges + step * static_cast<float>(preferred) - cellSpacing.x, -1.0f, 0);
}

void UiGridLayoutGroup::ComputeVerticalInputs() {
    const int32_t count = layoutChildren->get_Count();
    const float n = static_cast<float>(count);
    Ref<RectOffset> m = Margins();
    int32_t rows;
    if (countMode == 1) {
        rows = gd::SaturatingCeil(n / static_cast<float>(fixedCount) - 0.001f);
    } else if (countMode == 2) {
        rows = fixedCount;
    } else {
        const float width = OwnRect()->get_rect().m_Width;
        // One spacing is added back because the last column has no gap after it. A width of 350
        // with margins 20, cells 100 and spacing 10 gives 340.001 / 110, so 3 columns. A group too
        // narrow for one cell still gets one.
        const int32_t columns = std::max(1, gd::SaturatingFloor((width - static_cast<float>(m->get_left() + m->get_right()) +
                                                                 cellSpacing.x + 0.001f) /
                                                                (cellSize.x + cellSpacing.x)));
        rows = gd::SaturatingCeil(n / static_cast<float>(columns));
    }
    const float space = static_cast<float>(m->get_top() + m->get_bottom()) +
                        (cellSize.y + cellSpacing.y) * static_cast<float>(rows) - cellSpacing.y;
    // Minimum and preferred are equal because the row count is already settled by this point.
    SetTotals(space, space, -1.0f, 1);
}

void UiGridLayoutGroup::PlaceCells(int32_t axis) {
    const int32_t count = layoutChildren->get_Count();
    // Positions wait for the second pass, since columns and rows depend on the final width and
    // height together. This pass only fixes each child's size and pins its anchors to the top left
    // corner.
    if (axis == 0) {
        for (int32_t i = 0; i < count; ++i) {
            Ref<RectTransform> child = layoutChildren->get_Item(i);
            driveTracker.Add(this, child, gd::kDrivenCell);
            child->set_anchorMin(Vector2{0.0f, 1.0f});
            child->set_anchorMax(Vector2{0.0f, 1.0f});
            child->set_sizeDelta(cellSize);
        }
        return;
    }
    const Rect r = OwnRect()->get_rect();
    Ref<RectOffset> m = Margins();
    const float n = static_cast<float>(count);
    int32_t x, y;
    if (countMode == 1) {
        x = fixedCount;
        y = gd::SaturatingCeil(n / static_cast<float>(x) - 0.001f);
    } else if (countMode == 2) {
        y = fixedCount;
        x = gd::SaturatingCeil(n / static_cast<float>(y) - 0.001f);
    } else {
        x = gd::kUnlimited;
        y = gd::kUnlimited;
        if (cellSize.x + cellSpacing.x > 0.0f)
            x = std::max(1, gd::SaturatingFloor((r.m_Width - static_cast<float>(m->get_left() + m->get_right()) + cellSpacing.x + 0.001f) /
                                                (cellSize.x + cellSpacing.x)));
        if (cellSize.y + cellSpacing.y > 0.0f)
            y = std::max(1, gd::SaturatingFloor((r.m_Height - static_cast<float>(m->get_top() + m->get_bottom()) + cellSpacing.y + 0.001f) /
                                                (cellSize.y + cellSpacing.y)));
    }
    // Splits the corner into two flips: 0 is neither, 1 horizontal, 2 vertical, 3 both.
    const int32_t cornerX = firstCorner % 2;
    const int32_t cornerY = firstCorner == 2 || firstCorner == 3 ? 1 : 0;
    // perLine is where a line wraps; the actual counts are the cells really occupied, which
    // alignment needs. Five children with x = 3 and y = 4 give actualX 3 and actualY 2, so the
    // block is aligned as two rows, not four.
    int32_t perLine, actualX, actualY;
    if (fillAxis == 0) {
        perLine = x;
        actualX = gd::ClampCount(x, 1, count);
        actualY = gd::ClampCount(y, 1, gd::SaturatingCeil(n / static_cast<float>(x)));
    } else {
        perLine = y;
        actualY = gd::ClampCount(y, 1, count);
        actualX = gd::ClampCount(x, 1, gd::SaturatingCeil(n / static_cast<float>(y)));
    }
    const float requiredX = static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * cellSpacing.x;
    const float requiredY = static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * cellSpacing.y;
    const float startX = StartOffset(0, requiredX);
    const float startY = StartOffset(1, requiredY);
    for (int32_t i = 0; i < count; ++i) {
        // With 3 per line and rows filled first, child 4 lands in column 1, row 1.
        int32_t column = fillAxis == 0 ? i % perLine : i / perLine;
        int32_t row = fillAxis == 0 ? i / perLine : i % perLine;
        // Mirrors within the occupied cells, not the available ones, so the flipped block keeps
        // its aligned place: of 3 columns, 0 becomes 2.
        if (cornerX == 1) column = actualX - 1 - column;
        if (cornerY == 1) row = actualY - 1 - row;
        Ref<RectTransform> child = layoutChildren->get_Item(i);
        PlaceChild(child, 0, startX + (cellSize.x + cellSpacing.x) * static_cast<float>(column), cellSize.x);
        PlaceChild(child, 1, startY + (cellSize.y + cellSpacing.y) * static_cast<float>(row), cellSize.y);
    }
}

// The six settings are non-public, and SerializeField is what gets them saved with the component.
ZORBEL_CLASS_BEGIN(UiGridLayoutGroup, "OrvanEngine.UI", "UiGridLayoutGroup", UiPackageImage)
    ZORBEL_FIELD(firstCorner, zorbel::kFamily)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(fillAxis, zorbel::kFamily)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(cellSize, zorbel::kFamily)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(cellSpacing, zorbel::kFamily)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(countMode, zorbel::kFamily)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(fixedCount, zorbel::kFamily)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_METHOD(ComputeHorizontalInputs, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ComputeVerticalInputs, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ApplyHorizontal, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ApplyVertical, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterUiGridLayoutGroup(zorbel::ImageBuilder& b) { b.Add<UiGridLayoutGroup>(); }

}  // namespace Managed::OrvanEngine::UI
