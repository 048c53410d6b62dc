#pragma once
// The CPU form of mesh particles: one transformed copy of a mesh per particle. The vertex writer
// (and its texture-sheet twin) writes a copy's vertices in the renderer's layout, the index
// appender its triangles offset by the vertices already written.
//
//     MeshParticleWriteContext ctx = MakeMeshParticleWriteContext(settings, buffer, rows, stride, slots);
//     out = WriteMeshParticleVertices(ctx, mesh, slot, colour, matrices, out);
//     indexOut = AppendMeshTriangleIndices(indexOut, meshIndices, count, base);
#include <cstdint>

#include "Runtime/ParticleSystem/Geometry/MeshParticleTransform.h"

class SharedMeshData;
class ParticleBuffer;
class ParticleSystemModules;
struct ParticleRenderData;
struct ParticleRenderSettings;

struct MeshParticleWriteContext
{
    const ParticleRenderSettings* settings = nullptr;
    const ParticleBuffer* buffer = nullptr;
    // Streams of the active list: normal, tangent and colour present, and the UV streams.
    bool hasNormal = false;
    bool hasTangent = false;
    bool hasColor = false;
    uint32_t uvStreamCount = 0;
    // Custom vertex streams: one record of `rowStride` bytes per particle slot; slots[kind] is a
    // stream's byte offset in a record (negative: absent or not in the record).
    bool custom = false;
    uint8_t* rows = nullptr;
    uint32_t rowStride = 0;
    const int32_t* slots = nullptr;
    // The sheet twin: tiles, UV mask and frame count (from the render data), and the sheet
    // module's mode and sprite rectangles.
    const ParticleRenderData* data = nullptr;
    const ParticleSystemModules* modules = nullptr;
};

struct MeshParticleSourceChannel
{
    const uint8_t* pointer;
    uint32_t stride;
};

// A mesh's channels as the writer reads them (absent ones read as zeros, colours as white), looked
// up once for all of a pass's copies of the mesh with one write context. UV set k is the nearest
// present one at or below k.
struct MeshParticleCopySource
{
    uint32_t vertexCount = 0;
    MeshParticleSourceChannel position{}, normal{}, tangent{}, color{};
    MeshParticleSourceChannel uv[4]{};
    bool floatColors = false;
    // The writer for the context's stream list and these channels, picked once (negative: the
    // general one).
    int8_t writer = -1;
};

MeshParticleCopySource MakeMeshParticleCopySource(const SharedMeshData& mesh, const MeshParticleWriteContext& ctx);


MeshParticleWriteContext MakeMeshParticleWriteContext(const ParticleRenderSettings& settings, const ParticleBuffer& buffer, uint8_t* rows, uint32_t rowStride,
    const int32_t* slots);

// Appends the copy of `mesh` for particle `slot` at out; returns the position after it.
uint8_t* WriteMeshParticleVertices(const MeshParticleWriteContext& ctx, const SharedMeshData& mesh, uint32_t slot, uint32_t colour,
    const MeshParticleMatrices& m, uint8_t* out);
// The same with the UV sets of the sheet's UV mask on the frame's tile (normalisedFrame in 0..1).
uint8_t* WriteMeshParticleVerticesSheet(const MeshParticleWriteContext& ctx, const SharedMeshData& mesh, uint32_t slot, uint32_t colour,
    const MeshParticleMatrices& m, float normalisedFrame, uint8_t* out);
// Both from channels looked up beforehand for the same context, with the matrices in a lane of a
// block as the batched transforms leave them.
uint8_t* WriteMeshParticleVertices(const MeshParticleWriteContext& ctx, const MeshParticleCopySource& source, uint32_t slot, uint32_t colour,
    const MeshParticleMatricesAt& m, uint8_t* out);
uint8_t* WriteMeshParticleVerticesSheet(const MeshParticleWriteContext& ctx, const MeshParticleCopySource& source, uint32_t slot, uint32_t colour,
    const MeshParticleMatricesAt& m, float normalisedFrame, uint8_t* out);

// Writes the whole triangles of the list plus `base` and returns out + count: a trailing partial
// triangle (a count that is not a multiple of 3) is filled with `base`, degenerate.
uint32_t* AppendMeshTriangleIndices(uint32_t* out, const uint32_t* indices, uint32_t count, uint32_t base);
uint16_t* AppendMeshTriangleIndices(uint16_t* out, const uint32_t* indices, uint32_t count, uint32_t base);
uint32_t* AppendMeshTriangleIndices(uint32_t* out, const uint16_t* indices, uint32_t count, uint32_t base);
uint16_t* AppendMeshTriangleIndices(uint16_t* out, const uint16_t* indices, uint32_t count, uint32_t base);

// The 8-bit product of a mesh colour byte and a particle colour byte, per byte.
inline uint32_t MeshParticleColorProduct(uint32_t particle, uint32_t mesh)
{
    auto byte = [&](int shift) { return ((((particle >> shift) & 0xFFu) * (((mesh >> shift) & 0xFFu) + 1u)) >> 8) << shift; };
    return byte(0) | byte(8) | byte(16) | byte(24);
}
