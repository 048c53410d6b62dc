#pragma once
// Merging of duplicate vertex positions of a triangle mesh, in one linear pass over a hash of the
// positions. Kept vertices keep their first-occurrence order.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Kernels/VertexKernels.h"
#include "Runtime/Math/Vector3.h"

// Largest difference between two vertices' extra floats that still lets them merge.
constexpr float kWeldExtraDataTolerance = 1e-6f;

// Merges vertices with equal positions and, when extra data is given (one entry per vertex, or
// empty), nearly equal weights and equal integers. remap receives old index -> new index for every
// vertex. On a merge, positions and extra data shrink to the kept vertices and every index is
// replaced by its remap value; returns true. Returns false when every vertex is unique, leaving
// everything but remap unchanged. Indices must be below the vertex count.
bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<BoneWeights4>& extraData,
                  dynamic_array<uint32_t>& indices, dynamic_array<uint32_t>& remap);

bool WeldVertexPositions(dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& indices,
                         dynamic_array<uint32_t>& remap);
