#pragma once
// The CPU transform of batched vertices into world space, written straight into dynamic vertex
// memory in the layout the shader reads: position by the object matrix (mirrored for flipped
// sprites), normals and tangents transformed or generated, a constant colour, the remaining
// attribute words copied as they are. Also the quad-to-triangle index expansion of the dynamic
// vertex buffer.
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"

// Flag bits of TransformVertices; the constant colour (RGBA32) rides in the high 32 bits.
enum TransformVerticesFlag : uint64_t
{
    kTransformVertexNormal = 0x1,          // the source has a normal; output the transformed one
    kTransformVertexTangent = 0x2,         // the source has a tangent; output the transformed one
    kTransformVertexSkipNormal = 0x4,      // the source has a normal that is not output: tangent at byte 24
    kTransformVertexGenerateNormal = 0x8,  // the source has no normal; output one made from the matrix
    kTransformVertexColor = 0x10,          // output the constant colour
    kTransformVertexPadding = 0x20,        // append 8 zero bytes
    kTransformVertexGenerateTangent = 0x40,
    kTransformVertexInverseTranspose = 0x80,  // normals by the inverse transpose of the upper 3x3
    kTransformVertexSprite = 0x100,        // generated normal along -z axis, generated tangent w -1
    kTransformVertexMirrorX = 0x200,
    kTransformVertexMirrorY = 0x400,
};

constexpr uint64_t kTransformVertexFlagBits = 0xFFFFFFFFull;

constexpr uint64_t MakeTransformVerticesFlags(uint32_t flagBits, uint32_t colorRGBA32)
{
    return uint64_t(flagBits) | (uint64_t(colorRGBA32) << 32);
}

// Bytes of one output vertex for the flags and the extra attribute size.
uint32_t GetTransformedVertexStride(uint64_t flags, uint32_t extraSize);

// Writes count output vertices, packed, at destination. The source holds the position at byte 0,
// then the normal and tangent its flags announce, at sourceStride; the extra words (extraSize / 4
// of them) come from extra at extraStride, or, with a null extra, from the source right after
// the channels it holds. Allocates nothing.
void TransformVertices(void* destination, const Matrix4x4f& matrix, uint32_t count, const void* source, uint32_t sourceStride, const void* extra,
    uint32_t extraStride, uint32_t extraSize, uint64_t flags);

// The path TransformVertices takes for the arguments.
enum class VertexTransformPath
{
    SpriteKernel,
    StridedKernel,
    Generic,
};
VertexTransformPath SelectVertexTransformPath(const void* source, uint32_t sourceStride, const void* extra, uint32_t extraStride, uint32_t extraSize,
    uint64_t flags);
// The generic variants alone, whatever the arguments; the kernels must agree with them.
void TransformVerticesGeneric(void* destination, const Matrix4x4f& matrix, uint32_t count, const void* source, uint32_t sourceStride, const void* extra,
    uint32_t extraStride, uint32_t extraSize, uint64_t flags);

// Quads (a, b, c, d) become the triangles (a, b, c) and (a, c, d); count is rounded down to a
// multiple of 4 and a null source numbers the vertices 0, 1, 2... Returns the end of the output.
uint16_t* ExpandQuadIndices(uint16_t* destination, const uint16_t* source, uint32_t count);
