// Shape emission over 10^4 new particles, each timed against its baseline in the same loop:
// - ShapeModuleEmit for Sphere, Cone (with and without random direction), Box and Donut against a
//   loop adding an offset to the positions and writing a unit velocity: ratio_to_plain_writes
//   (goal: at most 4);
// - SampleMeshTriangle (blocks of four) on a 10^4-triangle table against std::upper_bound over
//   the cumulative weights for the same fractions: ratio_to_upper_bound (goal: at most 1); the
//   weighted search alone is FindShapePrimitive's ratio.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/Runtime/ParticleSystem/TimedPass.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmit.h"
#include "Runtime/ParticleSystem/Shape/ShapeMeshSamplers.h"

namespace shape_bench
{
// This count is also the length of the fraction array, which BM_SampleMeshTriangle reads four at a
// time, so it has to stay a multiple of four: 10000 gives 2500 blocks.
constexpr size_t kShapeBenchParticles = 10000;
constexpr size_t kShapeBenchTriangles = 10000;

// Velocities are not set here. PlainWritesPass writes them before the first emission runs.
void FillShapeBenchParticles(ParticleBuffer& buffer)
{
    buffer.Reserve(kShapeBenchParticles + 32);
    buffer.Resize(kShapeBenchParticles);
    // The fill goes four entries past the resized count, up to index 10003, which the 32 spare
    // entries reserved above leave room for. It writes through data() because those last indices
    // lie beyond the size.
    for (size_t i = 0; i < kShapeBenchParticles + 4; ++i)
    {
        buffer.position.x.data()[i] = buffer.position.y.data()[i] = buffer.position.z.data()[i] = 0.0f;
        buffer.color.data()[i] = 0xFFFFFFFFu;
        buffer.lifePercent.data()[i] = 0.0f;
    }
}

// Positions keep growing from pass to pass, since nothing resets them. Particle 300 has 300 & 255
// = 44, so f is 0.044 and the pass adds 0.044, 0.022 and 0.011 to x, y and z.
double PlainWritesPass(ParticleBuffer& b)
{
    return TimedPass([&] {
        for (size_t i = 0; i < kShapeBenchParticles; ++i)
        {
            const float f = static_cast<float>(i & 255) * 0.001f;
            b.position.x[i] += f;
            b.position.y[i] += 0.5f * f;
            b.position.z[i] += 0.25f * f;
            b.velocity.x[i] = 0.0f;
            b.velocity.y[i] = 0.0f;
            b.velocity.z[i] = 1.0f;
        }
        benchmark::DoNotOptimize(b.position.x[kShapeBenchParticles / 2]);
    });
}

// Shared body of the shape benchmarks, which differ only in type and random direction. The module
// is seeded once, before the loop, and both passes work on the same buffer, so the ratio compares
// writes to the same columns.
void RunShapeEmit(benchmark::State& state, int32_t type, float randomDirection)
{
    ParticleBuffer buffer(kMemParticles);
    FillShapeBenchParticles(buffer);
    ShapeModule module(kMemParticles);
    ShapeModuleResetSeed(module, 9u);
    module.type = type;
    module.randomDirectionAmount = randomDirection;
    module.radiusThickness = 0.5f;
    ParticleSystemState system;
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baseline += PlainWritesPass(buffer);
        const double pass = TimedPass([&] {
            ShapeModuleEmit(module, system, buffer, EmissionSubstep{}, ShapeBasis{}, 0, true, kShapeBenchParticles);
        });
        benchmark::DoNotOptimize(buffer.velocity.x[7]);
        elapsed += pass;
        // Only the emission is handed to the library as iteration time. This needs UseManualTime
        // at the registration; without it the reported time would take in the baseline pass too.
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kShapeBenchParticles));
    // A ratio of sums over all iterations, not a mean of ratios: 6 ms of emission against 2 ms of
    // plain writes gives 3. It is 0 when the baseline measured no time.
    state.counters["ratio_to_plain_writes"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

void BM_ShapeModuleEmitSphere(benchmark::State& state)
{
    RunShapeEmit(state, kShapeSphere, 0.0f);
}
void BM_ShapeModuleEmitCone(benchmark::State& state)
{
    RunShapeEmit(state, kShapeCone, 0.0f);
}
void BM_ShapeModuleEmitConeRandomDirection(benchmark::State& state)
{
    RunShapeEmit(state, kShapeCone, 0.5f);
}
void BM_ShapeModuleEmitBox(benchmark::State& state)
{
    RunShapeEmit(state, kShapeBox, 0.0f);
}
void BM_ShapeModuleEmitDonut(benchmark::State& state)
{
    RunShapeEmit(state, kShapeDonut, 0.0f);
}

// A table of triangles of uneven areas over a strip of vertices, with its lookup, and the same
// weights as a cumulative array.
struct TriangleTable
{
    SharedMeshData data{kMemTempAlloc};
    ShapeEmissionSource source{kMemTempAlloc};
    std::vector<float> cumulative;

    // Triangle t uses vertices t, t + 1 and t + 2, so the strip needs two more vertices than
    // triangles; the last triangle, 9999, ends at vertex 10001.
    TriangleTable()
    {
        const uint32_t vertices = kShapeBenchTriangles + 2;
        const uint32_t channels = 1u << kShaderChannelVertex;
        data.vertexData.Resize(vertices, channels, 0, GetMeshStreamsLayout(data.vertexData, channels, false), DefaultVertexChannelsLayout());
        StrideIterator<float> p = data.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
        for (uint32_t v = 0; v < vertices; ++v)
        {
            // Even vertices lie on y = 0 and odd ones between 1 and 7, so vertex 3 gets y = 1 * (1
            // + 3) = 4.
            const float position[3] = {static_cast<float>(v), static_cast<float>(v % 2) * (1.0f + static_cast<float>(v % 7)), 0.0f};
            std::memcpy(&p[v], position, 12);
        }
        float total = 0.0f;
        for (uint32_t t = 0; t < kShapeBenchTriangles; ++t)
        {
            // The product wraps at 32 bits and the remainder is 0 to 96, so weights run from 0.5
            // to 48.5. Triangle 0 gets 0.5; triangle 1 has remainder 12 and gets 6.5. The weight
            // comes from the index alone, not from the vertices.
            const float weight = 0.5f * (1.0f + static_cast<float>((t * 2654435761u) % 97));
            source.primitives.push_back(ShapePrimitive{weight, t, t + 1, t + 2, 0});
            total += weight;
            // The running sum is stored as it grows, so the last entry equals totalWeight exactly
            // and both searches scale a fraction by the same total.
            cumulative.push_back(total);
        }
        source.totalWeight = total;
        source.primitiveKind = 3;
        source.subMeshColors.push_back(0xFFFFFFFFu);
        // Comes last because it is given only the source, whose primitives and total weight must
        // be complete by then.
        ShapeBuildLookup(source);
    }
};

// The start value is fixed, so each run searches for the same sequence of fractions.
std::vector<float> Fractions()
{
    std::vector<float> u(kShapeBenchParticles);
    uint32_t state = 41;
    for (float& f : u)
    {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly. The result is at least 0
        // and at most 16777215 / 16777216, so it never reaches 1.
        f = static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    return u;
}

// Finds the first cumulative weight above the target. With sums 0.5, 7.0 and so on, a target of 3
// gives index 1, the triangle whose range is 0.5 to 7.0. Adding the indices to the caller's sum
// keeps the searches from being optimized away.
double UpperBoundPass(const TriangleTable& table, const std::vector<float>& u, uint32_t& sum)
{
    return TimedPass([&] {
        for (float f : u)
        {
            const float target = f * table.source.totalWeight;
            sum += static_cast<uint32_t>(std::upper_bound(table.cumulative.begin(), table.cumulative.end(), target) - table.cumulative.begin());
        }
        benchmark::DoNotOptimize(sum);
    });
}

void BM_SampleMeshTriangle(benchmark::State& state)
{
    TriangleTable table;
    ShapeMeshAccess access;
    MakeShapeMeshAccess(access, table.source, table.data, false, 0, nullptr, 0.0f);
    RandomGenerator4 random;
    SeedRandomGenerator4(random, 3u);
    const std::vector<float> u = Fractions();
    uint32_t sum = 0;
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baseline += UpperBoundPass(table, u, sum);
        const double pass = TimedPass([&] {
            ShapeMeshSample sample;
            // Each call takes four fractions starting at u[i], the last one at 9996. The sample is
            // overwritten by the next call, so it is marked as used inside the loop.
            for (size_t i = 0; i < kShapeBenchParticles; i += 4)
            {
                SampleMeshTriangle(access, &u[i], random, sample);
                benchmark::DoNotOptimize(sample.px[0]);
            }
        });
        elapsed += pass;
        state.SetIterationTime(pass);
    }
    // Items are particles, not calls: 2500 calls count as 10000 items.
    state.SetItemsProcessed(state.iterations() * int64_t(kShapeBenchParticles));
    state.counters["ratio_to_upper_bound"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

// One call per fraction here, against blocks of four in BM_SampleMeshTriangle, with the same table
// layout and fractions, so the two ratios can be read side by side.
void BM_FindShapePrimitive(benchmark::State& state)
{
    TriangleTable table;
    const std::vector<float> u = Fractions();
    uint32_t sum = 0;
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baseline += UpperBoundPass(table, u, sum);
        const double pass = TimedPass([&] {
            float t = 0.0f;
            for (float f : u)
                sum += FindShapePrimitive(table.source, f, t);
            benchmark::DoNotOptimize(sum);
        });
        elapsed += pass;
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kShapeBenchParticles));
    state.counters["ratio_to_upper_bound"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}
}

BENCHMARK(shape_bench::BM_ShapeModuleEmitSphere)->UseManualTime();
BENCHMARK(shape_bench::BM_ShapeModuleEmitCone)->UseManualTime();
BENCHMARK(shape_bench::BM_ShapeModuleEmitConeRandomDirection)->UseManualTime();
BENCHMARK(shape_bench::BM_ShapeModuleEmitBox)->UseManualTime();
BENCHMARK(shape_bench::BM_ShapeModuleEmitDonut)->UseManualTime();
BENCHMARK(shape_bench::BM_SampleMeshTriangle)->UseManualTime();
BENCHMARK(shape_bench::BM_FindShapePrimitive)->UseManualTime();
