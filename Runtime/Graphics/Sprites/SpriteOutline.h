#pragma once
// Sprite outlines for 2D physics shapes: the boundary of a triangle list.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector2.h"

// The boundary of the triangles (i, i + 1, i + 2) as one path: the edges used by exactly one
// triangle, taken in the order they were first met and chained end to start where they can be;
// each edge gives the (x, y) of its first vertex. `positions` points at vertex 0's x (floats), one
// vertex every `stride` bytes; indices at or past `vertexCount` leave the path empty.
void GenerateOutlineFromTriangles(const uint16_t* indices, size_t indexCount, const uint8_t* positions, size_t stride, uint32_t vertexCount,
    std::vector<Vector2f>& path);
