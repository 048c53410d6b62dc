// The batched vertex transform on its three paths (sprite kernel, plain strided kernel, generic
// variants), each against a memcpy of the bytes it writes, in vertices per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/GfxDevice/BatchVertexTransform.h"

namespace
{
// Each benchmark picks a source stride, an extra size and flags, and hands them to one shared
// runner. The runner builds the source vertices and the matrix, times TransformVertices against a
// memcpy of the same number of output bytes, then turns the measured time into a vertex rate.
constexpr uint32_t kTransformBenchVertices = 1024;

Matrix4x4f MakeTransformBenchMatrix()
{
    // A rotation about z with cosine 0.8 and sine 0.6, then a move of 3 along x: the point (1, 0,
    // 0) goes to (3.8, 0.6, 0).
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = 0.8f;
    m.Get(1, 0) = 0.6f;
    m.Get(0, 1) = -0.6f;
    m.Get(1, 1) = 0.8f;
    m.Get(0, 3) = 3.0f;
    return m;
}

void RunTransformPath(benchmark::State& state, uint32_t sourceStride, uint32_t extraSize, uint64_t flags)
{
    // The stride is in bytes and must be a multiple of 4 to fill whole floats: a stride of 20
    // gives 5,120 floats for 1,024 vertices.
    std::vector<float> source(size_t(kTransformBenchVertices) * sourceStride / 4);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = std::sin(float(i) * 0.13f);
    // Derived from the same flags and extra size as the transform gets; a different pair could
    // make the destination too small for what is written.
    const uint32_t outStride = GetTransformedVertexStride(flags, extraSize);
    std::vector<uint8_t> destination(size_t(kTransformBenchVertices) * outStride);
    std::vector<uint8_t> copySource(destination.size(), 1);
    const Matrix4x4f m = MakeTransformBenchMatrix();
    orvan::bench::RunAgainstBaseline(
        state, 10,
        [&] {
            TransformVertices(destination.data(), m, kTransformBenchVertices, source.data(), sourceStride, nullptr, 0, extraSize, flags);
            benchmark::DoNotOptimize(destination.data());
        },
        [&] {
            std::memcpy(destination.data(), copySource.data(), destination.size());
            benchmark::DoNotOptimize(destination.data());
        });
    // The counter is filled in by RunAgainstBaseline, so it can only be read afterwards. A time of
    // 2,048 ns per call gives 500 million vertices per second; a zero time reports 0 instead of
    // dividing by it.
    const double ns = state.counters["subject_ns"];
    state.counters["subject_vertices_per_second"] = ns > 0.0 ? kTransformBenchVertices * 1e9 / ns : 0.0;
}

void BM_TransformVerticesSpriteFastPath(benchmark::State& state)
{
    RunTransformPath(state, 20, 8, MakeTransformVerticesFlags(kTransformVertexSprite | kTransformVertexColor | kTransformVertexMirrorX, 0xFF808080u));
}
BENCHMARK(BM_TransformVerticesSpriteFastPath);

void BM_TransformVerticesStridedPath(benchmark::State& state)
{
    RunTransformPath(state, 28, 16, 0);
}
BENCHMARK(BM_TransformVerticesStridedPath);

void BM_TransformVerticesGenericPath(benchmark::State& state)
{
    // The 48 source bytes are position 12, normal 12, tangent 16 and the 8 extra bytes.
    RunTransformPath(state, 48, 8, MakeTransformVerticesFlags(kTransformVertexNormal | kTransformVertexTangent | kTransformVertexColor, 0xFF808080u));
}
BENCHMARK(BM_TransformVerticesGenericPath);
}
