// Billboard writer families (2D basis, facing, stretched, custom streams) over 4096 particles
// against a memcpy of the bytes they write, timed in the same loop; ratio_to_memcpy (goal: at
// most 4). The writers allocate nothing per particle; the custom-stream row block of this count
// is the one allocation per call.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/Runtime/ParticleSystem/TimedPass.h"
#include "Runtime/ParticleSystem/Geometry/BillboardVertexWriters.h"
#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"
#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace
{
// Fills a buffer with a fixed pattern of particles and times BillboardVertexWriter on it next to a
// memcpy of equal size. The four benchmarks at the end differ in render mode, alignment and vertex
// streams, and all go through RunWriter. It derives the vertex stride first, sizes its buffers
// from that, then runs both passes in each iteration and reports the ratio of their summed times.
constexpr int kWriterParticles = 4096;

void FillWriterParticles(ParticleBuffer& buffer)
{
    buffer.Reserve(kWriterParticles);
    buffer.Resize(kWriterParticles);
    for (int i = 0; i < kWriterParticles; ++i)
    {
        // Lays the particles out on a 64 by 64 grid: particle 100 lands at x = 36, y = 1.
        buffer.position.x[i] = float(i % 64);
        buffer.position.y[i] = float(i / 64);
        buffer.position.z[i] = 10.0f;
        // Speeds run from 1 to 7 along x and are never zero, so each particle has a direction of
        // motion.
        buffer.velocity.x[i] = 1.0f + float(i % 7);
        buffer.velocity.y[i] = buffer.velocity.z[i] = 0.0f;
        buffer.moduleVelocity.x[i] = buffer.moduleVelocity.y[i] = buffer.moduleVelocity.z[i] = 0.0f;
        buffer.rotation.z[i] = 0.01f * float(i);
        buffer.size.x[i] = 0.5f;
        buffer.color[i] = 0xFFFFFFFFu;
        buffer.lifePercent[i] = 50.0f;
        buffer.startLifetimeReciprocal[i] = 1.0f;
        buffer.randomSeed[i] = uint32_t(i);
    }
}

void RunWriter(benchmark::State& state, uint16_t mode, int32_t alignment, bool custom)
{
    ParticleBuffer buffer(kMemParticles);
    FillWriterParticles(buffer);
    ParticleRenderData data;
    ParticleRenderSettings settings;
    settings.m_RenderMode = mode;
    settings.m_RenderAlignment = alignment;
    settings.m_VelocityScale = 0.1f;
    settings.vertexStride = kDefaultParticleVertexStride;
    if (custom)
    {
        settings.m_UseCustomVertexStreams = 1;
        const uint8_t list[] = {kStreamPosition, kStreamColor, kStreamTexCoord0, kStreamCenter, kStreamSize1, kStreamAgeRandom1, kStreamEnd};
        std::memcpy(settings.streams, list, sizeof(list));
        // Needs the stream list copied in first and has to run before the buffers are sized,
        // because the stride it works on enters the byte count below.
        ComputeParticleStreamLayout(settings.streams, settings.vertexStride, settings.rowSize);
    }
    ParticleRenderScratch scratch;
    // Four vertices per particle, 16384 in all, times the stride. The writer's output and the
    // memcpy both cover this size.
    const size_t bytes = size_t(settings.vertexStride) * 4 * kWriterParticles;
    std::vector<uint8_t> out(bytes), source(bytes, 1), copy(bytes);
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        // Timed in the same iteration as the writer, so a change in machine speed during the run
        // affects both sums.
        baseline += TimedPass([&] {
            std::memcpy(copy.data(), source.data(), bytes);
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        });
        const double pass = TimedPass([&] {
            BillboardVertexWriter(out.data(), data, settings, nullptr, buffer, scratch);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        });
        elapsed += pass;
        // Only the writer's pass counts as the iteration's time; the memcpy enters through the
        // ratio alone.
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(state.iterations() * kWriterParticles * 4);
    // Divides the totals rather than averaging ratios, and yields 0 if no baseline time was
    // measured.
    state.counters["ratio_to_memcpy"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}
}

static void BM_BillboardBasis2D(benchmark::State& state) { RunWriter(state, kRenderBillboard, kAlignView, false); }
static void BM_BillboardFacing(benchmark::State& state) { RunWriter(state, kRenderBillboard, kAlignFacing, false); }
static void BM_BillboardStretched(benchmark::State& state) { RunWriter(state, kRenderStretched, kAlignView, false); }
static void BM_BillboardCustomStreams(benchmark::State& state) { RunWriter(state, kRenderBillboard, kAlignView, true); }

// Manual time makes the library use the value given to SetIterationTime; otherwise the reported
// time would include the memcpy pass.
BENCHMARK(BM_BillboardBasis2D)->UseManualTime();
BENCHMARK(BM_BillboardFacing)->UseManualTime();
BENCHMARK(BM_BillboardStretched)->UseManualTime();
BENCHMARK(BM_BillboardCustomStreams)->UseManualTime();
