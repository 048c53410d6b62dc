// Mesh particles: each transform body (in the batched form the geometry pass runs) in particles per
// second against a plain 3 x 3 matrix times vector over the same particles; the CPU geometry pass
// (1,000 particles of a 24-vertex cube, with normals, colours and UVs) against a memcpy of the bytes
// it writes. The ratio of each pair is the subject's time over its baseline's.
#include <cstring>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/ParticleSystem/Geometry/MeshParticleGeometryPass.h"
#include "Runtime/ParticleSystem/Geometry/MeshParticleTransform.h"
#include "Runtime/ParticleSystem/Geometry/ParticleGeometryJobs.h"
#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

namespace
{
// Measures two stages of drawing mesh particles as separate benchmarks that the library times
// itself, so a ratio has to be worked out from two reported results. They all start from the same
// 1,000 deterministic particles. The transform bodies write matrix blocks and are set against a
// matrix product over the positions. The geometry pass works through CubePassFixture, which wires
// particles, modules and a mesh into one job record, and its memcpy baseline uses the same fixture
// so that the output sizes agree. Setup stays outside the timed loops.
constexpr uint32_t kBenchParticles = 1000;

// Lays the particles on a 40 by 25 grid in the plane z = 2; i = 999 lands at (39, 24, 2).
std::unique_ptr<ParticleBuffer> MakeMeshBenchParticles()
{
    auto buffer = std::make_unique<ParticleBuffer>(kMemTempAlloc);
    buffer->Reserve(kBenchParticles + 32);
    buffer->Resize(kBenchParticles);
    for (uint32_t i = 0; i < kBenchParticles; ++i)
    {
        buffer->position.x[i] = float(i % 40);
        buffer->position.y[i] = float(i / 40);
        buffer->position.z[i] = 2.0f;
        // The velocity is never zero, as x is always 1, so alignment to it has a direction for
        // each particle.
        buffer->velocity.x[i] = 1.0f;
        buffer->velocity.y[i] = float(i % 7);
        buffer->velocity.z[i] = 0.5f;
        buffer->moduleVelocity.x[i] = buffer->moduleVelocity.y[i] = buffer->moduleVelocity.z[i] = 0.0f;
        buffer->rotation.z[i] = 0.01f * float(i);
        buffer->size.x[i] = 0.5f;
        buffer->color[i] = 0xFF808080u;
        buffer->lifePercent[i] = 10.0f;
        buffer->startLifetimeReciprocal[i] = 1.0f;
        // The product wraps modulo 2^32, and because the multiplier is odd, different indices give
        // different seeds.
        buffer->randomSeed[i] = i * 2654435761u;
    }
    buffer->EnableRotationAxis();
    return buffer;
}

// The baseline: one 3 x 3 matrix times each particle's position.
void BM_MeshTransformBaselineMatrixTimesVector(benchmark::State& state)
{
    const auto buffer = MakeMeshBenchParticles();
    // Stored by columns: a particle at (1, 0, 2) comes out as (0.9, 0.1, 2).
    const float m[9] = {0.9f, 0.1f, 0.0f, -0.1f, 0.9f, 0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<Vector3f> out(kBenchParticles);
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < kBenchParticles; ++i)
        {
            const float x = buffer->position.x[i], y = buffer->position.y[i], z = buffer->position.z[i];
            out[i] = Vector3f(m[0] * x + m[3] * y + m[6] * z, m[1] * x + m[4] * y + m[7] * z, m[2] * x + m[5] * y + m[8] * z);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBenchParticles);
}
BENCHMARK(BM_MeshTransformBaselineMatrixTimesVector);

template<MeshParticleAlignmentBody Body>
void BM_MeshTransformBody(benchmark::State& state)
{
    const auto buffer = MakeMeshBenchParticles();
    MeshParticlePassValues pass;
    pass.flip = Vector3f(0.5f, 0.0f, 0.0f);
    pass.cameraPosition = Vector3f(0.0f, 0.0f, -10.0f);
    // The division drops a remainder, so kLanes must divide the particle count; with four lanes,
    // for example, this gives 250 blocks.
    std::vector<MeshParticleMatrixBlock> out(kBenchParticles / MeshParticleMatrixBlock::kLanes);
    for (auto _ : state)
    {
        MeshParticleTransformRange<Body>(0, kBenchParticles, pass, *buffer, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBenchParticles);
}
BENCHMARK(BM_MeshTransformBody<kMeshAlignShared>)->Name("BM_MeshTransformBody/WorldLocalView");
BENCHMARK(BM_MeshTransformBody<kMeshAlignFacing>)->Name("BM_MeshTransformBody/Facing");
BENCHMARK(BM_MeshTransformBody<kMeshAlignVelocity>)->Name("BM_MeshTransformBody/Velocity");

// A 24-vertex cube with normals, colours and one UV set, two triangles a face.
std::unique_ptr<SharedMeshData> MakeBenchCube()
{
    auto data = std::make_unique<SharedMeshData>(kMemTempAlloc);
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    data->vertexData.Resize(24, mask, 0, GetMeshStreamsLayout(data->vertexData, mask, false), DefaultVertexChannelsLayout());
    const StridedChannel p = data->vertexData.GetChannel(kShaderChannelVertex, kVertexFormatFloat, 3);
    const StridedChannel c = data->vertexData.GetChannel(kShaderChannelColor, kVertexFormatColor, 4);
    for (uint32_t v = 0; v < 24; ++v)
    {
        const float position[3] = {float(v & 1) - 0.5f, float((v >> 1) & 1) - 0.5f, float((v >> 2) & 1) - 0.5f};
        // Each channel is addressed through its own pointer and stride, so the writes hold for
        // interleaved and separate streams alike.
        std::memcpy(p.pointer + v * p.stride, position, 12);
        std::memset(c.pointer + v * c.stride, 128, 4);
    }
    std::vector<uint16_t> indices;
    // Each face has four vertices and six indices: f = 1 adds 4, 5, 6, 4, 6, 7. The largest index
    // is 23 and the total is 36.
    for (uint16_t f = 0; f < 6; ++f)
        for (uint16_t k : {0, 1, 2, 0, 2, 3})
            indices.push_back(uint16_t(4 * f + k));
    data->m_IndexBuffer.resize_uninitialized(indices.size() * 2);
    std::memcpy(data->m_IndexBuffer.data(), indices.data(), indices.size() * 2);
    return data;
}

// The record points into the fixture's own members, so the fixture has to outlive every pass over
// the record and must stay where it was built.
struct CubePassFixture
{
    CubePassFixture()
    {
        // Members are initialized before this body runs, although they are declared further down,
        // so the buffer and the cube exist by now.
        record.buffer = buffer.get();
        record.modules = &modules;
        record.settings.m_RenderAlignment = kAlignView;
        const uint8_t streams[] = {kStreamPosition, kStreamNormal, kStreamColor, kStreamTexCoord0, kStreamEnd};
        std::memcpy(record.settings.streams, streams, sizeof(streams));
        ParticleMeshData& meshes = record.meshData;
        meshes.meshCount = 1;
        meshes.references[0] = cube.get();
        meshes.entries[0].indexCount = cube->GetIndexCount();
        meshes.entries[0].indices = cube->m_IndexBuffer.data();
        // One cube per particle gives 24,000 vertices, within reach of 16-bit indices, and 36,000
        // indices.
        meshes.vertexCount = 24 * kBenchParticles;
        meshes.indexCount = 36 * kBenchParticles;
        meshes.indexFormat = 0;
        // The 36 bytes are 12 for the position, 12 for the normal, 4 for the colour and 8 for the
        // UV, giving 864,000 bytes in all.
        vertices.resize(size_t(meshes.vertexCount) * kVertexBytes);
        indices.resize(meshes.indexCount);
    }
    // Position, normal, colour, UV.
    static constexpr size_t kVertexBytes = 36;
    std::unique_ptr<ParticleBuffer> buffer = MakeMeshBenchParticles();
    std::unique_ptr<SharedMeshData> cube = MakeBenchCube();
    ParticleSystemModules modules{kMemTempAlloc};
    ParticleGeometryJobRecord record;
    ParticleRenderScratch scratch;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
};

void BM_MeshCubePassBaselineMemcpy(benchmark::State& state)
{
    CubePassFixture f;
    // Filling the sources touches their memory before the loop, so the first timed copy does not
    // pay for it. An iteration copies 936,000 bytes, vertices and indices together.
    std::vector<uint8_t> source(f.vertices.size(), 1);
    std::vector<uint16_t> sourceIndices(f.indices.size(), 2);
    for (auto _ : state)
    {
        std::memcpy(f.vertices.data(), source.data(), source.size());
        std::memcpy(f.indices.data(), sourceIndices.data(), sourceIndices.size() * 2);
        benchmark::DoNotOptimize(f.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBenchParticles);
}
BENCHMARK(BM_MeshCubePassBaselineMemcpy);

void BM_MeshCubeCpuPass(benchmark::State& state)
{
    CubePassFixture f;
    for (auto _ : state)
    {
        // The scratch object is kept across iterations, so storage it holds on to is not paid for
        // again in each pass.
        MeshParticleGeometryPass(f.record, f.scratch, f.vertices.data(), f.indices.data());
        benchmark::DoNotOptimize(f.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBenchParticles);
}
BENCHMARK(BM_MeshCubeCpuPass);
}
