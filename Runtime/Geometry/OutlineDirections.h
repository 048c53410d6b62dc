#pragma once
// Shared by the outline stages: direction codes of grid steps, the vertex normal rule and the
// point-to-segment distance.
#include <cstdint>

#include "Runtime/Geometry/AlphaOutline.h"

namespace outline_detail
{
// The code of a step (dx, dy); -1 for the zero step. Codes run around the eight neighbours:
// 0 (-1, 1), 1 (-1, 0), 2 (-1, -1), 3 (0, -1), 4 (1, -1), 5 (1, 0), 6 (1, 1), 7 (0, 1).
inline int DirectionCode(float dx, float dy)
{
    static constexpr int kCodes[9] = {0, 1, 2, 7, -1, 3, 6, 5, 4};
    const int index = (dx > 0 ? 7 : dx < 0 ? 1 : 4) - (dy > 0 ? 1 : dy < 0 ? -1 : 0);
    return kCodes[index];
}

// Neighbour k is the unit step whose direction code is k, so a walk that arrives from a
// neighbour starts its search at the next one round.
inline constexpr int32_t kNeighbourX[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
inline constexpr int32_t kNeighbourY[8] = {1, 0, -1, -1, -1, 0, 1, 1};

// Distance from p to the segment a-b (the projection clamped to its ends).
float DistanceToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b);

// The normal of vertex i from its two edges, each turned by +90 degrees and normalised.
Vector2f VertexNormal(const dynamic_array<OutlineVertex>& vertices, size_t i);

inline size_t Wrap(int64_t index, size_t count)
{
    const int64_t n = static_cast<int64_t>(count);
    return static_cast<size_t>(((index % n) + n) % n);
}
}  // namespace outline_detail
