// A layout group of equal cells: children fill rows or columns from a chosen corner; only the child count decides
// how much space the grid asks for.
#pragma once
#include <cstdint>

#include "Managed/UI/LayoutGroups.h"

namespace Managed::OrvanEngine::UI {

class UiGridLayoutGroup final : public LayoutGroupBase {
    ZORBEL_CLASS(UiGridLayoutGroup, LayoutGroupBase)
    int32_t firstCorner;   // 0 upper left, 1 upper right, 2 lower left, 3 lower right
    int32_t fillAxis;      // 0 rows first, 1 columns first
    Vector2 cellSize;
    Vector2 cellSpacing;
    int32_t countMode;     // 0 as many columns as fit, 1 fixed columns, 2 fixed rows
    int32_t fixedCount;

    void ctor();
    int32_t FirstCorner() { return firstCorner; }
    void SetFirstCorner(int32_t value);
    int32_t FillAxis() { return fillAxis; }
    void SetFillAxis(int32_t value);
    Vector2 CellSize() { return cellSize; }
    void SetCellSize(Vector2 value);
    Vector2 CellSpacing() { return cellSpacing; }
    void SetCellSpacing(Vector2 value);
    int32_t CountMode() { return countMode; }
    void SetCountMode(int32_t value);
    int32_t FixedCount() { return fixedCount; }
    // At least 1.
    void SetFixedCount(int32_t value);

    void ComputeHorizontalInputs() override;
    void ComputeVerticalInputs() override;
    void ApplyHorizontal() override { PlaceCells(0); }
    void ApplyVertical() override { PlaceCells(1); }
    void PlaceCells(int32_t axis);
};

namespace grid_detail {
// Saturating: beyond the int32 range the nearest bound, NaN 0.
int32_t SaturatingCeil(float value);
int32_t SaturatingFloor(float value);
}  // namespace grid_detail

void RegisterUiGridLayoutGroup(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI
