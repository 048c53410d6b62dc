#pragma once
// Sprite outlines for 2D physics shapes: the boundary of a triangle list, or the outline traced
// around the opaque pixels of a texture rectangle.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

// Which pixels of the texture the outline of a sprite rectangle traces: x0 = floor(x),
// x1 = ceil(x + width) clamped to the texture (likewise for y). False when the rectangle starts
// before the texture, reaches more than one pixel past it, or covers no pixel.
struct SpriteOutlinePixelRect
{
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t width = 0;
    int32_t height = 0;
};
bool ComputeSpriteOutlinePixelRect(const Rectf& rect, int32_t textureWidth, int32_t textureHeight, SpriteOutlinePixelRect& out);

// The outlines of the pixels of `rect` (texture pixels) whose alpha is above alphaThreshold, in
// pixels relative to the sprite's pivot (`offset`: the pivot relative to the rectangle's centre).
// extrude grows the opaque region first (0 counts as 1, at most 32); a detail in [0, 1] keeps
// that much of the outline's shape, a negative one is chosen from the traced area; simplify
// grows the outline while removing vertices instead of selecting them. Paths are emptied when
// the texture is gone or the rectangle is refused, and when the pixels cannot be read (with an
// error).
void GenerateSpriteOutlineFromPixels(int32_t textureInstanceID, const Rectf& rect, Vector2f offset, uint8_t alphaThreshold, bool detectHoles,
    uint32_t extrude, bool simplify, float detail, std::vector<dynamic_array<Vector2f>>& paths);

// The boundary of the triangles (i, i + 1, i + 2) as one path: the edges used by exactly one
// triangle, taken in the order they were first met and chained end to start where they can be;
// each edge gives the (x, y) of its first vertex. `positions` points at vertex 0's x (floats), one
// vertex every `stride` bytes; indices at or past `vertexCount` leave the path empty.
void GenerateOutlineFromTriangles(const uint16_t* indices, size_t indexCount, const uint8_t* positions, size_t stride, uint32_t vertexCount,
    std::vector<Vector2f>& path);
