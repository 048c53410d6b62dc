/*
 * Turns a particle buffer into mesh geometry, either as one instance record per particle or as a
 * copy of the particle's mesh in shared vertex and index buffers. MeshParticleGeometryPass gathers
 * the alignment values, custom stream rows and writer context into one MeshPassInputs, then calls
 * through a table a body compiled for the alignment and for one or several meshes. Both kinds of
 * body transform particles in batches of up to 32. The stream rows must be built before the writer
 * context, which takes their offsets, and their scratch memory must last until the body returns.
 */
#include "Runtime/ParticleSystem/Geometry/MeshParticleGeometryPass.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ParticleSystem/Geometry/MeshParticleTransform.h"
#include "Runtime/ParticleSystem/Geometry/MeshParticleVertexWriter.h"
#include "Runtime/ParticleSystem/Geometry/ParticleGeometryJobs.h"
#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleVertexLayout.h"

namespace
{
// Particles transformed together before their copies or records are written.
constexpr uint32_t kMeshTransformBatch = 32;

// Lives on the stack for one pass and borrows the record, scratch and rows. The bodies take it as
// const, yet WriteInstances still fills in row contents through the rows pointer.
struct MeshPassInputs
{
    const ParticleGeometryJobRecord* record;
    const ParticleRenderScratch* scratch;
    MeshParticlePassValues pass;
    MeshParticleWriteContext writer;
    // Custom streams: the per-particle records and where each stream lies in one.
    uint8_t* rows = nullptr;
    // Bytes per particle row; stays 0 when custom streams are off.
    uint32_t rowStride = 0;
    // Byte offset of each stream kind within a row. A negative entry means the stream is not
    // there, so test for that before writing.
    int32_t slots[kParticleStreamKindCount];
    ParticleStreamRepeats repeats;
    bool custom = false;
    bool colorListed = false;
};

// Colours in the scratch take precedence over the buffer's own; both are indexed by particle slot,
// not by draw order.
uint32_t ParticleColor(const MeshPassInputs& in, uint32_t slot)
{
    return in.scratch->colors != nullptr ? in.scratch->colors[slot] : in.record->buffer->color[slot];
}

// Writes one record per particle: a 48-byte matrix, then either colour and sheet frame, or an
// optional colour followed by the particle's stream row. Records are grouped by mesh, and draw
// order is not applied here.
template<MeshParticleAlignmentBody Body, bool SeveralMeshes>
void WriteInstances(const MeshPassInputs& in, uint8_t* out)
{
    const ParticleGeometryJobRecord& record = *in.record;
    const ParticleBuffer& buffer = *record.buffer;
    const ParticleMeshData& meshes = record.meshData;
    const uint32_t n = uint32_t(buffer.GetParticleCount());
    const uint32_t stride = meshes.instanceStride;
    // Without custom streams a record needs 48 + 8 = 56 bytes; with a listed colour and 16-byte
    // rows it needs 48 + 4 + 16 = 68. A smaller stride would make neighbouring records overlap, so
    // nothing is written then.
    const uint32_t needed = 48 + (in.custom ? (in.colorListed ? 4 : 0) + in.rowStride : 8);
    if (stride < needed)
        return;
    // Mesh k's instances follow those of the meshes before it.
    uint32_t next[ParticleMeshData::kMaxMeshes] = {};
    // Counts of 3, 2 and 4 give starting slots 0, 3 and 5. The groups stay apart only if the
    // counts were made with the same choice as PickParticleMesh.
    for (int k = 1; k < std::min(meshes.meshCount, ParticleMeshData::kMaxMeshes); ++k)
        next[k] = next[k - 1] + meshes.instanceCounts[k - 1];
    const float frameCount = record.renderData.sheetFrameCount;
    MeshParticleMatrixBlock batch[kMeshTransformBatch / MeshParticleMatrixBlock::kLanes];
    for (uint32_t i = 0; i < n; ++i)
    {
        // Refills the matrices at particles 0, 32, 64 and so on; for 40 particles the second batch
        // holds 8.
        if (i % kMeshTransformBatch == 0)
            MeshParticleTransformRange<Body>(i, std::min(n - i, kMeshTransformBatch), in.pass, buffer, batch);
        const MeshParticleMatricesAt m(batch, i % kMeshTransformBatch);
        uint32_t slot = i;
        if constexpr (SeveralMeshes)
            slot = next[PickParticleMesh(meshes.meshCount, buffer.randomSeed[i])]++;
        // Keeps the write within the first n records if the instance counts do not match the
        // particles.
        if (slot >= n)
            continue;
        uint8_t* p = out + size_t(slot) * stride;
        const float matrix[12] = {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]};
        std::memcpy(p, matrix, sizeof(matrix));
        p += sizeof(matrix);
        const uint32_t colour = ParticleColor(in, i);
        if (!in.custom)
        {
            // The stored value is scaled by the sheet's frame count: 0.25 with 16 frames is
            // written as 4.
            const float frame = in.scratch->frames != nullptr ? in.scratch->frames[i] * frameCount : 0.0f;
            std::memcpy(p, &colour, 4);
            std::memcpy(p + 4, &frame, 4);
            continue;
        }
        if (in.colorListed)
        {
            std::memcpy(p, &colour, 4);
            p += 4;
        }
        // Rows are indexed by particle i while the output is indexed by slot; the two differ once
        // instances are grouped by mesh.
        uint8_t* row = in.rows + size_t(i) * in.rowStride;
        const float modifier = buffer.usesSpeedModifier ? buffer.speedModifier[i] : 1.0f;
        const Vector3f v = Vector3f(buffer.velocity.x[i] + buffer.moduleVelocity.x[i], buffer.velocity.y[i] + buffer.moduleVelocity.y[i],
                               buffer.velocity.z[i] + buffer.moduleVelocity.z[i]) *
            modifier;
        // Columns 4 to 6 carry the velocity into the output space. Speed is measured on this
        // result, so any scale in those columns counts towards it.
        const Vector3f w = m.Column(4) * v.x + m.Column(5) * v.y + m.Column(6) * v.z;
        if (in.slots[kStreamVelocity] >= 0)
            std::memcpy(row + in.slots[kStreamVelocity], w.GetPtr(), 12);
        if (in.slots[kStreamSpeed] >= 0)
        {
            const float speed = Magnitude(w);
            std::memcpy(row + in.slots[kStreamSpeed], &speed, 4);
        }
        // The last three of the twelve matrix floats are the particle's position.
        if (in.slots[kStreamCenter] >= 0)
            std::memcpy(row + in.slots[kStreamCenter], matrix + 9, 12);
        // Must follow the velocity, speed and center writes, so that repeated streams copy
        // finished values.
        CopyRepeatedParticleStreams(row, 1, 0, 0, in.repeats);
        std::memcpy(p, row, in.rowStride / 4 * 4);
    }
}

// The entry's format selects the source index width and Dst the output width, so 16-bit meshes can
// go into a 32-bit buffer. The base is the number of vertices written before this copy.
template<class Dst>
Dst* AppendMeshIndices(Dst* out, const ParticleMeshEntry& entry, uint32_t base)
{
    if (entry.indexFormat == 1)
        return AppendMeshTriangleIndices(out, static_cast<const uint32_t*>(entry.indices), entry.indexCount, base);
    return AppendMeshTriangleIndices(out, static_cast<const uint16_t*>(entry.indices), entry.indexCount, base);
}

// Appends a mesh copy per particle, in sorted order when sort entries exist. Vertices and indices
// advance together, and a null index pointer gives vertices alone.
template<MeshParticleAlignmentBody Body, bool SeveralMeshes>
void WriteCopies(const MeshPassInputs& in, uint8_t* vertices, void* indices)
{
    const ParticleGeometryJobRecord& record = *in.record;
    const ParticleBuffer& buffer = *record.buffer;
    const ParticleMeshData& meshes = record.meshData;
    const ParticleRenderScratch& scratch = *in.scratch;
    const uint32_t n = uint32_t(buffer.GetParticleCount());
    const uint64_t limit = GetGraphicsCaps().has32BitIndexBuffer ? 0xFFFFFFFFull : 0xFFFFull;
    const bool index32 = meshes.indexFormat == 1;
    const bool sheet = (record.renderData.flags & kParticleFlagSheet) != 0;
    uint64_t written = 0, indexTotal = 0;
    uint8_t* out = vertices;
    uint8_t* indexOut = static_cast<uint8_t*>(indices);
    // Each mesh's channels are looked up once for all its copies.
    MeshParticleCopySource sources[ParticleMeshData::kMaxMeshes];
    for (int k = 0; k < std::min(meshes.meshCount, ParticleMeshData::kMaxMeshes); ++k)
        if (meshes.references[k] != nullptr)
            sources[k] = MakeMeshParticleCopySource(*meshes.references[k], in.writer);
    // The draw order's particles a batch at a time (slots past the buffer are skipped).
    uint32_t batchSlots[kMeshTransformBatch];
    MeshParticleMatrixBlock batch[kMeshTransformBatch / MeshParticleMatrixBlock::kLanes];
    uint32_t batchCount = 0, batchNext = 0, i = 0;
    for (;;)
    {
        if (batchNext == batchCount)
        {
            batchCount = batchNext = 0;
            for (; i < n && batchCount < kMeshTransformBatch; ++i)
            {
                const uint32_t candidate = scratch.sortEntries != nullptr ? scratch.sortEntries[i].index : i;
                if (candidate < n)
                    batchSlots[batchCount++] = candidate;
            }
            // Reached when no particles are left, and at once for an empty buffer.
            if (batchCount == 0)
                break;
            // Sorted slots may be scattered and are passed as a list. Unsorted slots are
            // consecutive, so the first slot and the count describe them.
            if (scratch.sortEntries != nullptr)
                MeshParticleTransformSlots<Body>(batchSlots, batchCount, in.pass, buffer, batch);
            else
                MeshParticleTransformRange<Body>(batchSlots[0], batchCount, in.pass, buffer, batch);
        }
        const uint32_t slot = batchSlots[batchNext];
        // The batch position advances before the skip below, so a particle without a mesh still
        // uses up its matrices and later ones stay matched.
        const MeshParticleMatricesAt m(batch, batchNext++);
        uint32_t k = 0;
        if constexpr (SeveralMeshes)
            k = PickParticleMesh(meshes.meshCount, buffer.randomSeed[slot]);
        const SharedMeshData* mesh = meshes.references[k];
        if (mesh == nullptr)
            continue;
        const uint32_t count = mesh->vertexData.GetVertexCount();
        const ParticleMeshEntry& entry = meshes.entries[k];
        // Ends the whole walk, not just the batch. With the 16-bit limit of 65535 and 24-vertex
        // meshes, 2730 copies give 65520 vertices and the next would reach 65544, so it is left
        // out.
        if (written + count >= limit)
            break;
        // The buffers were sized in buffer order; a walk in draw order stops before it would pass them.
        if (written + count > meshes.vertexCount || indexTotal + entry.indexCount > meshes.indexCount)
            break;
        const uint32_t colour = ParticleColor(in, slot);
        if (sheet)
            out = WriteMeshParticleVerticesSheet(in.writer, sources[k], slot, colour, m, scratch.frames != nullptr ? scratch.frames[slot] : 0.0f, out);
        else
            out = WriteMeshParticleVertices(in.writer, sources[k], slot, colour, m, out);
        if (indexOut != nullptr)
        {
            if (index32)
                indexOut = reinterpret_cast<uint8_t*>(AppendMeshIndices(reinterpret_cast<uint32_t*>(indexOut), entry, uint32_t(written)));
            else
                indexOut = reinterpret_cast<uint8_t*>(AppendMeshIndices(reinterpret_cast<uint16_t*>(indexOut), entry, uint32_t(written)));
        }
        written += count;
        indexTotal += entry.indexCount;
    }
    if (written != 0 && in.custom)
    {
        // The stride is recovered from the bytes produced: 4608 bytes over 96 vertices is 48. With
        // 16-byte rows the stream data then starts at byte 32, the tail of each vertex. The check
        // above prevents a division by zero.
        const uint32_t vertexStride = uint32_t(size_t(out - vertices) / written);
        CopyRepeatedParticleStreams(vertices, size_t(written), vertexStride, vertexStride - in.rowStride, in.repeats);
    }
    // The draw covers the sized totals: indices a shorter walk left over become degenerate.
    if (indexOut != nullptr && indexTotal < meshes.indexCount)
        std::memset(indexOut, 0, size_t(meshes.indexCount - indexTotal) * (index32 ? 4 : 2));
}

// Instanced output leaves the index buffer untouched.
template<MeshParticleAlignmentBody Body, bool SeveralMeshes>
void MeshPassBody(const MeshPassInputs& in, void* vertices, void* indices)
{
    if (in.record->meshData.instanced != 0)
        WriteInstances<Body, SeveralMeshes>(in, static_cast<uint8_t*>(vertices));
    else
        WriteCopies<Body, SeveralMeshes>(in, static_cast<uint8_t*>(vertices), indices);
}

using MeshPassFunction = void (*)(const MeshPassInputs&, void*, void*);

// Bodies 1-5 (one mesh) and 6-10 (several): Velocity, World, Local, Facing, View.
constexpr MeshPassFunction kMeshPassBodies[10] = {
    &MeshPassBody<kMeshAlignVelocity, false>,
    &MeshPassBody<kMeshAlignShared, false>,
    &MeshPassBody<kMeshAlignShared, false>,
    &MeshPassBody<kMeshAlignFacing, false>,
    &MeshPassBody<kMeshAlignShared, false>,
    &MeshPassBody<kMeshAlignVelocity, true>,
    &MeshPassBody<kMeshAlignShared, true>,
    &MeshPassBody<kMeshAlignShared, true>,
    &MeshPassBody<kMeshAlignFacing, true>,
    &MeshPassBody<kMeshAlignShared, true>,
};

// Returns an index from 0 to 9 into the table above. Facing with the shadow caster flag and three
// meshes gives 4 + 5 = 9, the shared body for several meshes. Unknown alignments fall back to the
// View body, which keeps the index in range.
int MeshPassBodyIndex(int32_t alignment, uint32_t parameterWord, int meshCount)
{
    int body;
    switch (alignment)
    {
    case kAlignVelocity: body = 0; break;
    case kAlignWorld: body = 1; break;
    case kAlignLocal: body = 2; break;
    case kAlignFacing: body = (parameterWord & kParticleFlagShadowCaster) == 0 ? 3 : 4; break;
    default: body = 4; break;
    }
    return body + (meshCount > 1 ? 5 : 0);
}
}

// Reseeds on every call, so the result depends on nothing but the seed and mesh count, and
// separate passes agree on a particle's mesh. A generator value of 11 with three meshes picks mesh
// 2. The early return also keeps a zero count out of the modulo.
uint32_t PickParticleMesh(int meshCount, uint32_t randomSeed)
{
    if (meshCount <= 1)
        return 0;
    RandomGenerator generator;
    generator.Seed(randomSeed + kMeshParticleChoiceSeedOffset);
    return generator.Next() % uint32_t(meshCount);
}

// The output needs room for one entry per particle in the buffer.
void PickParticleMeshes(int meshCount, const ParticleBuffer& buffer, uint32_t* out)
{
    const size_t n = buffer.GetParticleCount();
    for (size_t i = 0; i < n; ++i)
        out[i] = PickParticleMesh(meshCount, buffer.randomSeed[i]);
}

// Does nothing when axes are already in use, so existing values survive. Otherwise y becomes 0 and
// z becomes 1, while x keeps what EnableRotationAxis gave it.
void ParticleBufferEnsureRotationAxis(ParticleBuffer& buffer)
{
    if (buffer.usesRotationAxis)
        return;
    buffer.EnableRotationAxis();
    std::fill(buffer.rotationAxis.y.begin(), buffer.rotationAxis.y.end(), 0.0f);
    std::fill(buffer.rotationAxis.z.begin(), buffer.rotationAxis.z.end(), 1.0f);
}

// Rounds the particle count up to a multiple of four: 5 particles with 20-byte rows take 8 * 20 =
// 160 bytes. A zero stride counts as 1.
uint32_t MeshParticleScratchBytes(uint32_t particles, uint32_t stride)
{
    const uint32_t c4 = (particles + 3u) & ~3u;
    return std::max<uint32_t>(stride, 1u) * c4;
}

// The 15 extra bytes allow for 16-byte alignment, and the sum is made in 64 bits so that adding
// them cannot wrap.
bool MeshParticleScratchOnStack(uint32_t particles, uint32_t stride)
{
    return uint64_t(MeshParticleScratchBytes(particles, stride)) + 15u <= kMeshParticleStackScratchBytes;
}

// Returns without output when the buffer, vertex pointer or meshes are absent; the index pointer
// may be null.
void MeshParticleGeometryPass(const ParticleGeometryJobRecord& record, const ParticleRenderScratch& scratch, void* vertices, void* indices)
{
    if (record.buffer == nullptr || vertices == nullptr)
        return;
    const ParticleMeshData& meshes = record.meshData;
    const int meshCount = std::min(meshes.meshCount, ParticleMeshData::kMaxMeshes);
    if (meshCount <= 0)
        return;
    const ParticleBuffer& buffer = *record.buffer;
    const ParticleRenderSettings& settings = record.settings;
    const bool instanced = meshes.instanced != 0;
    MeshPassInputs in;
    in.record = &record;
    in.scratch = &scratch;
    in.pass = MakeMeshParticlePassValues(record.renderData, settings, record.modules, settings.m_RenderAlignment, meshes.boundsMin, meshes.boundsMax);

    // Custom-stream records, one per particle slot (the buffer's count rounded up to four).
    in.custom = settings.m_UseCustomVertexStreams != 0;
    for (int s = 0; s < kMaxParticleVertexStreams && settings.streams[s] != kStreamEnd; ++s)
        in.colorListed |= settings.streams[s] == kStreamColor;
    uint32_t stride = 0;
    if (in.custom)
    {
        // Instances and mesh copies lay out their streams differently, so each has its own stride
        // calculation. For copies only the row stride is kept here.
        if (instanced)
            ComputeParticleInstanceStride(settings.streams, stride);
        else
        {
            uint32_t vertexStride = 0;
            ComputeParticleStreamLayout(settings.streams, vertexStride, stride);
        }
    }
    const uint32_t n = uint32_t(buffer.GetParticleCount());
    const uint32_t bytes = MeshParticleScratchBytes(n, stride);
    alignas(16) uint8_t stackScratch[kMeshParticleStackScratchBytes];
    uint8_t* heapScratch = nullptr;
    uint8_t* rows = stackScratch;
    if (!MeshParticleScratchOnStack(n, stride))
    {
        // If this allocation fails, the pass ends with both output buffers untouched.
        heapScratch = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
        if (heapScratch == nullptr)
            return;
        rows = heapScratch;
    }
    in.rows = rows;
    in.rowStride = stride;
    // Marks every stream absent first, since the row builder below is skipped without custom
    // streams or particles.
    for (int32_t& slot : in.slots)
        slot = kParticleStreamAbsent;
    if (in.custom && n > 0)
    {
        // A listed stream the rows keep room for but no step of a mesh particle fills goes out as zeros, not as
        // whatever the scratch held.
        std::memset(rows, 0, bytes);
        // Also reports where each stream lies and which ones repeat, which the bodies rely on
        // later.
        BuildParticleStreamRow(settings.streams, rows, stride, buffer.uses3DRotation, record.renderData, buffer, scratch, in.slots, instanced, &in.repeats);
    }
    // Comes after the row build because it takes the resulting offsets; null offsets stand for the
    // fixed layout.
    in.writer = MakeMeshParticleWriteContext(settings, buffer, rows, stride, in.custom ? in.slots : nullptr);
    in.writer.data = &record.renderData;
    in.writer.modules = record.modules;

    if (n > 0)
        kMeshPassBodies[MeshPassBodyIndex(settings.m_RenderAlignment, record.renderData.flags, meshCount)](in, vertices, indices);
    // Any early return added after the allocation would have to free this block too.
    if (heapScratch != nullptr)
        ORVAN_FREE(kMemTempAlloc, heapScratch);
}
