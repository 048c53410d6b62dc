#pragma once
// The samplers of the emission-source cache: per block of four particles, the vertex (random or
// given), the point along the edges, or the point in a triangle, with its position (moved along
// the normal by the offset), normal and colour.
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Random.h"

class SharedMeshData;
struct ShapeEmissionSource;
struct ShapeSkinnedPose;
struct ShapeTextureSampler;

// Per-call access to the source's vertex channels.
struct ShapeMeshAccess
{
    const uint8_t* positions = nullptr;
    uint32_t positionStride = 0;
    const uint8_t* normals = nullptr; // null: (0, 0, 1)
    uint32_t normalStride = 0;
    const uint8_t* uvs = nullptr; // null: (0, 0)
    uint32_t uvStride = 0;
    const uint8_t* colors = nullptr; // null: white
    uint32_t colorStride = 0;
    bool floatColors = false; // the colour channel holds four floats
    uint32_t vertexCount = 0;
    const ShapeSkinnedPose* pose = nullptr;
    const ShapeEmissionSource* source = nullptr;
    const ShapeTextureSampler* texture = nullptr;
    float normalOffset = 0.0f;
};

// False when the data has no usable positions.
bool MakeShapeMeshAccess(ShapeMeshAccess& access, const ShapeEmissionSource& source, const SharedMeshData& data, bool useMeshColors,
    int32_t uvChannel, const ShapeTextureSampler* texture, float normalOffset);

struct ShapeMeshSample
{
    float px[4], py[4], pz[4];
    float nx[4], ny[4], nz[4];
    uint32_t color[4];
};

void SampleMeshVertexRandom(const ShapeMeshAccess& access, RandomGenerator4& random, ShapeMeshSample& out);
void SampleMeshVertexIndexed(const ShapeMeshAccess& access, const uint32_t vertices[4], ShapeMeshSample& out);
void SampleMeshEdge(const ShapeMeshAccess& access, const float fractions[4], ShapeMeshSample& out);
void SampleMeshTriangle(const ShapeMeshAccess& access, const float u[4], RandomGenerator4& random, ShapeMeshSample& out);

// The record the weighted search lands on for u in [0, 1], and the fraction t within it.
uint32_t FindShapePrimitive(const ShapeEmissionSource& source, float u, float& t);
