#pragma once
// One UI vertex as mesh effects and the vertex-stream operations see it: 76 bytes, no padding.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

namespace UI
{
struct UIVertex
{
    Vector3f position{0, 0, 0};
    Vector3f normal{0, 0, -1};
    Vector4f tangent{1, 0, 0, -1};
    ColorRGBA32 color{255, 255, 255, 255};
    Vector2f uv0{0, 0};
    Vector2f uv1{0, 0};
    Vector2f uv2{0, 0};
    Vector2f uv3{0, 0};
};
static_assert(sizeof(UIVertex) == 76, "UI vertices are 76 bytes");
static_assert(offsetof(UIVertex, color) == 40 && offsetof(UIVertex, uv3) == 68, "UI vertex layout");

// count default vertices.
dynamic_array<UIVertex> UIVertexArrayWithCount(size_t count, MemLabelId label);
}
