#pragma once

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"

// Bone influences of one vertex for the two-bone skinning kernels: 16 bytes.
struct BoneWeights2
{
    float weight[2];
    int32_t boneIndex[2];
};

// Bone influences of one vertex for the four-bone skinning kernels: 32 bytes.
struct BoneWeights4
{
    float weight[4];
    int32_t boneIndex[4];
};

static_assert(sizeof(BoneWeights2) == 16);
static_assert(sizeof(BoneWeights4) == 32);

// CPU vertex loops with C linkage. Ranges are [begin, end) of the source; end = begin + count *
// source stride with count at least 1. Each vertex's inputs are read before its outputs are
// written, so a destination may be the source itself.
extern "C" {

// Skinning: source and destination are packed position (12 bytes), position + normal (24) or
// position + normal + tangent (40). Influences: one int32 bone index, BoneWeights2 or
// BoneWeights4 per vertex. Bone indices must be below the number of bone matrices.
void s_SkinVertices_NoNormals_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);
void s_SkinVertices_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);
void s_SkinVertices_Tangents_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);
void s_SkinVertices2Bones_NoNormals_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);
void s_SkinVertices2Bones_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);
void s_SkinVertices2Bones_Tangents_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);
void s_SkinVertices4Bones_NoNormals_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);
void s_SkinVertices4Bones_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);
void s_SkinVertices4Bones_Tangents_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst);

// Strided transform: position at byte 0, normal at 12, tangent at 24 of each source vertex;
// N extra 4-byte words read from extraSrc (advancing by the same stride) and copied unchanged.
// Destination packed: position, normal, tangent, then the extra words.
#define ORVAN_DECLARE_STRIDED_KERNEL(channels, extra) \
    void s_TransformVertices_Strided_##channels##_##extra##_NEON(const void* srcBegin, const void* srcEnd, const void* extraSrc, \
                                                                 const Matrix4x4f* matrix, void* dst, int srcStride);
#define ORVAN_DECLARE_STRIDED_KERNELS(channels) \
    ORVAN_DECLARE_STRIDED_KERNEL(channels, 0) ORVAN_DECLARE_STRIDED_KERNEL(channels, 1) \
    ORVAN_DECLARE_STRIDED_KERNEL(channels, 2) ORVAN_DECLARE_STRIDED_KERNEL(channels, 3) \
    ORVAN_DECLARE_STRIDED_KERNEL(channels, 4) ORVAN_DECLARE_STRIDED_KERNEL(channels, 5)
ORVAN_DECLARE_STRIDED_KERNELS(XYZ)
ORVAN_DECLARE_STRIDED_KERNELS(XYZN)
ORVAN_DECLARE_STRIDED_KERNELS(XYZNT)
#undef ORVAN_DECLARE_STRIDED_KERNELS
#undef ORVAN_DECLARE_STRIDED_KERNEL

// Sprite expansion: source position + texture coordinate (20 bytes). Destination position,
// [normal = -column 2], [tangent = (column 0, -1)], colour word, texture coordinate.
void s_TransformSpriteVertices_XYZ_NEON(const void* srcBegin, const void* srcEnd, const Matrix4x4f* matrix, void* dst, uint32_t color);
void s_TransformSpriteVertices_XYZN_NEON(const void* srcBegin, const void* srcEnd, const Matrix4x4f* matrix, void* dst, uint32_t color);
void s_TransformSpriteVertices_XYZNT_NEON(const void* srcBegin, const void* srcEnd, const Matrix4x4f* matrix, void* dst, uint32_t color);
}

using TransformVerticesStridedFunc = void (*)(const void*, const void*, const void*, const Matrix4x4f*, void*, int);
// The strided kernels in the order XYZ_0..XYZ_5, XYZN_0..XYZN_5, XYZNT_0..XYZNT_5.
extern const TransformVerticesStridedFunc kTransformVerticesStridedKernels[18];
