// The strided transform and four-bone skinning kernels against plain per-vertex loops, in
// vertices per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Math/Kernels/VertexKernels.h"
#include "Runtime/Math/QuaternionOperations.h"

namespace
{
// Times two NEON vertex kernels on 1,024 vertices, one applying a single matrix and one blending
// four bone matrices per vertex. Beside each runs a scalar loop that reads the same source and
// writes to the same destination with the same layout. Inputs come from fixed formulas and are
// prepared before timing starts. The vertex rate is worked out last, because it is derived from
// the subject time that RunAgainstBaseline leaves in the counters.
constexpr int kVertices = 1024;

Matrix4x4f MakeMatrix(float seed)
{
    Matrix4x4f m;
    // The seed moves the matrix along x and turns it, while the uneven scale stays the same.
    m.SetTRS(Vector3f(seed, 1.0f, -2.0f), Normalize(Quaternionf(0.1f, seed, 0.2f, 0.9f)), Vector3f(1.0f, 2.0f, 0.5f));
    return m;
}

std::vector<float> MakeFloats(size_t count)
{
    std::vector<float> values(count);
    for (size_t i = 0; i < count; ++i)
        values[i] = std::sin(float(i) * 0.13f);
    return values;
}

void ReportRate(benchmark::State& state)
{
    // The check avoids dividing by zero. At 2,048 ns per call, 1,024 vertices make 500 million per
    // second.
    const double ns = state.counters["subject_ns"];
    state.counters["subject_vertices_per_second"] = ns > 0.0 ? kVertices * 1e9 / ns : 0.0;
}

void BM_TransformVerticesStridedXYZN2(benchmark::State& state)
{
    // Source: position, normal, then two extra words; destination packed the same way.
    constexpr int kStride = 32;
    // A stride of 32 bytes is 8 floats, so 1,024 vertices take 8,192 floats.
    const std::vector<float> source = MakeFloats(kVertices * kStride / 4);
    std::vector<float> destination(kVertices * kStride / 4);
    const Matrix4x4f m = MakeMatrix(0.3f);
    const unsigned char* begin = reinterpret_cast<const unsigned char*>(source.data());
    orvan::bench::RunAgainstBaseline(
        state, 10,
        [&] {
            // The second pointer is the end of the source, one stride past the last vertex. The
            // third is the first vertex's extra words, which follow 12 bytes of position and 12 of
            // normal.
            s_TransformVertices_Strided_XYZN_2_NEON(begin, begin + kVertices * kStride, begin + 24, &m, destination.data(), kStride);
            benchmark::DoNotOptimize(destination.data());
        },
        [&] {
            for (int v = 0; v < kVertices; ++v)
            {
                const float* in = source.data() + v * 8;
                float* out = destination.data() + v * 8;
                const Vector3f p = m.MultiplyPoint3(Vector3f(in[0], in[1], in[2]));
                const Vector3f n = m.MultiplyVector3(Vector3f(in[3], in[4], in[5]));
                // Copies 12 bytes, which relies on Vector3f being three tightly packed floats.
                std::memcpy(out, &p, 12);
                std::memcpy(out + 3, &n, 12);
                // The two extra words are carried over unchanged.
                std::memcpy(out + 6, in + 6, 8);
            }
            benchmark::DoNotOptimize(destination.data());
        });
    ReportRate(state);
}
BENCHMARK(BM_TransformVerticesStridedXYZN2);

void BM_SkinVertices4Bones(benchmark::State& state)
{
    constexpr int kBones = 32;
    std::vector<Matrix4x4f> bones(kBones);
    for (int i = 0; i < kBones; ++i)
        bones[i] = MakeMatrix(float(i) * 0.1f);
    std::vector<BoneWeights4> influences(kVertices);
    // The weights add up to 1. The modulo keeps indices within the 32 bones: vertex 30 uses bones
    // 30, 1, 5 and 9.
    for (int v = 0; v < kVertices; ++v)
        influences[v] = BoneWeights4{{0.4f, 0.3f, 0.2f, 0.1f}, {v % kBones, (v + 3) % kBones, (v + 7) % kBones, (v + 11) % kBones}};
    // Six floats per vertex, position then normal, with no padding between vertices.
    const std::vector<float> source = MakeFloats(kVertices * 6);
    std::vector<float> destination(kVertices * 6);
    orvan::bench::RunAgainstBaseline(
        state, 10,
        [&] {
            // No vertex count is passed, so the end pointer has to lie exactly one vertex past the
            // last.
            s_SkinVertices4Bones_NEON(bones.data(), source.data(), source.data() + kVertices * 6, influences.data(), destination.data());
            benchmark::DoNotOptimize(destination.data());
        },
        [&] {
            // Per vertex: blend the four matrices, then transform through the matrix methods.
            for (int v = 0; v < kVertices; ++v)
            {
                // The blend is redone for every vertex because neighbouring vertices use different
                // bones.
                const BoneWeights4& w = influences[v];
                Matrix4x4f blended;
                for (int e = 0; e < 16; ++e)
                {
                    float sum = 0.0f;
                    // Weight k belongs to bone index k, so the two arrays must be read in step.
                    for (int k = 0; k < 4; ++k)
                        sum += bones[w.boneIndex[k]][e] * w.weight[k];
                    blended[e] = sum;
                }
                const float* in = source.data() + v * 6;
                const Vector3f p = blended.MultiplyPoint3(Vector3f(in[0], in[1], in[2]));
                const Vector3f n = blended.MultiplyVector3(Vector3f(in[3], in[4], in[5]));
                std::memcpy(destination.data() + v * 6, &p, 12);
                std::memcpy(destination.data() + v * 6 + 3, &n, 12);
            }
            benchmark::DoNotOptimize(destination.data());
        });
    ReportRate(state);
}
BENCHMARK(BM_SkinVertices4Bones);
}
