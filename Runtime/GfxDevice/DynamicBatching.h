#pragma once
// Dynamic batching on the device: small meshes already chosen for merging are transformed on the
// CPU into one DynamicVBO chunk between OpenDynamicBatch and CloseDynamicBatch and drawn once.
#include <cstdint>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"

class VertexDeclaration;

// One mesh to append: its vertex range, its 16-bit indices (relative to the mesh's vertices) and
// the layouts the transform reads and writes.
struct DynamicBatchMesh
{
    Matrix4x4f transform;
    const uint8_t* vertices = nullptr;
    uint32_t sourceStride = 0;
    VertexChannelsInfo sourceLayout{};
    VertexChannelsInfo batchLayout{};
    uint32_t channelMask = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    const uint16_t* indices = nullptr;
    uint32_t indexCount = 0;
    // Non-zero: the TransformVertices flag bits of sprite vertices, which are then written by that
    // routine with the colour (RGBA32) instead of the layout copy. The extra words (extraSize
    // bytes per vertex) are read from extraVertices at extraStride, counted from vertex 0.
    uint32_t spriteFlags = 0;
    uint32_t color = 0;
    const uint8_t* extraVertices = nullptr;
    uint32_t extraStride = 0;
    uint32_t extraSize = 0;
};

struct DynamicBatchState
{
    bool active = false;
    uint64_t startTicks = 0;
    uint32_t callerValues[2] = {0, 0};
    uint32_t vertexStride = 0;
    uint32_t maxVertices = 0;
    uint32_t maxIndices = 0;
    int32_t topology = PrimTriangleList;
    uint32_t verticesWritten = 0;
    uint32_t indicesWritten = 0;
    uint32_t meshes = 0;
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    VertexDeclaration* declaration = nullptr;
};

// Primitives drawn by an index count of a topology (quads were expanded into triangles).
int64_t CountBatchPrimitives(int topology, uint32_t indices);

// Four most-recently-used vertex declarations by channel layout.
struct VertexDeclarationMRUCache
{
    static constexpr uint8_t kEmpty = 255;
    VertexDeclaration* declarations[4] = {nullptr, nullptr, nullptr, nullptr};
    VertexChannelsInfo keys[4] = {};
    uint8_t order[4] = {kEmpty, kEmpty, kEmpty, kEmpty};
};
