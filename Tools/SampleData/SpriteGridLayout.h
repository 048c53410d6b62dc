#pragma once
// Where the sprites stage's sprites sit: a grid of about square cells over a 750 x 1334 view at 16 pixels a unit,
// each one-unit sprite wholly inside the view. Header-only, so a benchmark draws the same quads on its own.
#include <algorithm>
#include <cmath>

namespace orvan::sample
{
inline constexpr int kStageViewWidth = 750;
inline constexpr int kStageViewHeight = 1334;
inline constexpr float kStagePixelsPerUnit = 16.0f;
// The camera's orthographic half-height that shows the view at that scale.
inline constexpr float kStageCameraHalfHeight = 0.5f * static_cast<float>(kStageViewHeight) / kStagePixelsPerUnit;

struct GridSpot
{
    float x;
    float y;
};

// The centre of sprite i of count in world units.
inline GridSpot SpriteGridSpot(int i, int count)
{
    const float aspect = static_cast<float>(kStageViewWidth) / static_cast<float>(kStageViewHeight);
    const int columns = std::max(1, static_cast<int>(std::lround(std::sqrt(static_cast<double>(count) * aspect))));
    const int rows = (count + columns - 1) / columns;
    // Centres half a sprite in from each edge.
    const float halfWidth = 0.5f * (static_cast<float>(kStageViewWidth) / kStagePixelsPerUnit - 1.0f);
    const float halfHeight = 0.5f * (static_cast<float>(kStageViewHeight) / kStagePixelsPerUnit - 1.0f);
    const auto place = [](int index, int cells, float half) {
        return cells > 1 ? -half + 2.0f * half * static_cast<float>(index) / static_cast<float>(cells - 1) : 0.0f;
    };
    return GridSpot{place(i % columns, columns, halfWidth), place(i / columns, rows, halfHeight)};
}

// Where a moving sprite is at frame `frame`: a quarter turn further round a small circle about its place each
// frame, its phase set by its index so neighbours differ.
inline constexpr float kStageMoveRadius = 0.25f;
inline GridSpot MovedSpot(GridSpot start, int index, int frame)
{
    const float angle = static_cast<float>(frame) * 0.25f + static_cast<float>(index);
    return GridSpot{start.x + kStageMoveRadius * std::cos(angle), start.y + kStageMoveRadius * std::sin(angle)};
}
}
