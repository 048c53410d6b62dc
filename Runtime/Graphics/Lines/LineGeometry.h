#pragma once
// Strip geometry of lines and trails: two vertices per point on either side of the line at half
// the point's width, rounded corners at interior points and caps at the ends, written without
// indices for drawing as one triangle strip. Points are taken into an orientation frame by the
// position matrix (the view, or a frame facing the transform), offset sideways there in x and y
// and taken back by the vertex matrix, so the strip comes out in world space.
//
//     const uint64_t count = ComputeLineVertexCount(n, params.numCornerVertices, params.numCapVertices, loop);
//     void* cursor = destination;            // count x LineVertexStride(params.generateLightingData) bytes
//     BuildLineGeometry(&cursor, params, worldToFrame, frameToWorld, points, nullptr, n, loop, 0.0f);
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

struct LineParameters;

// Strips above this many bytes are refused by the line pass (the limit itself is allowed).
constexpr uint64_t kLineGeometryByteLimit = 104857600;

constexpr uint32_t LineVertexStride(bool generateLightingData) { return generateLightingData ? 52u : 24u; }

// Vertices the builder writes for pointCount points: 0 below two points; a loop repeats its
// first point at the end; corners at every interior point (and at the seam of a loop); caps only
// on open lines. Lines and trails both count with this.
uint64_t ComputeLineVertexCount(int64_t pointCount, int32_t numCornerVertices, int32_t numCapVertices, bool loop);

// Writes exactly ComputeLineVertexCount(count, ...) vertices at *cursor and advances it past them.
// widths are per-point width scales (null: all 1). depthFactor moves each point along the frame's
// z by its width times the factor (the shadow-caster push). Fewer than two points write nothing.
void BuildLineGeometry(void** cursor, const LineParameters& params, const Matrix4x4f& positionMatrix, const Matrix4x4f& vertexMatrix,
    const Vector3f* points, const float* widths, int count, bool loop, float depthFactor);
