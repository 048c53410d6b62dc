#pragma once
// Vertex layout helpers the drawing paths share: component sizes of the vertex formats, index
// copies for merged batches, and the CPU transform of vertices into world space.
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"

// Bytes per component of a vertex format code; 0 for an unknown code.
int GetVertexFormatSize(int format);

// Copies count vertices of one interleaved layout into another of the same channels: the position
// by the matrix, normal and tangent by its 3×3 part (tangent w kept), every other channel in the
// mask as it is. Channels missing from either layout are skipped.
void TransformVertices(uint8_t* destination, size_t destinationStride, const VertexChannelsInfo& destinationLayout, const uint8_t* source,
    size_t sourceStride, const VertexChannelsInfo& sourceLayout, uint32_t channelMask, size_t count, const Matrix4x4f& matrix);

// Copies indices adding vertexBase − firstVertex. A strip that follows another (vertexBase ≠ 0)
// is joined by repeating the previous output index and the first new one; an odd strip gets its
// last index once more so the next join keeps the winding. Returns the indices written.
uint32_t CopyIndicesWithOffset(uint16_t* output, const uint16_t* input, uint32_t count, uint32_t firstVertex, uint32_t vertexBase, bool strip);
