// The vectorised quaternion-to-Euler conversion against the scalar one, and the SVD
// pseudo-inverse against the ordinary 3x3 inverse.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Math/Simd/PseudoInverse3x3Svd.h"
#include "Runtime/Math/Simd/QuaternionToEulerSimd.h"

namespace
{
// Compares two vectorised math routines with their scalar counterparts on identical input. The
// quaternion benchmark cycles through 256 normalised rotations, while the inverse benchmark works
// on one well-behaved 3x3 matrix. Both leave the timing to RunAgainstBaseline.
std::vector<Quaternionf> MakeQuaternions(int count)
{
    std::vector<Quaternionf> values(count);
    for (int i = 0; i < count; ++i)
        values[i] = Normalize(Quaternionf(std::sin(i * 1.1f), std::cos(i * 0.7f), std::sin(i * 0.3f + 1.0f), std::cos(i * 0.2f)));
    return values;
}

void BM_QuaternionToEulerSimd(benchmark::State& state)
{
    const std::vector<Quaternionf> quaternions = MakeQuaternions(256);
    size_t next = 0;
    size_t baselineNext = 0;
    orvan::bench::RunAgainstBaseline(
        state, 1000,
        [&] {
            // The mask wraps 255 back to 0 and works because the count is a power of two. Each
            // side has its own counter, so both see the same sequence.
            const Quaternionf& q = quaternions[next++ & 255];
            benchmark::DoNotOptimize(QuaternionToEulerSimd(float4(q.x, q.y, q.z, q.w), RotationOrder::ZXY));
        },
        [&] { benchmark::DoNotOptimize(QuaternionToEuler(quaternions[baselineNext++ & 255], RotationOrder::ZXY)); });
}
BENCHMARK(BM_QuaternionToEulerSimd);

void BM_PseudoInverse3x3Svd(benchmark::State& state)
{
    // The same matrix as m, listed by columns here and by rows there, so an edit to one must be
    // made to both. Its determinant is about 27.5, so an ordinary inverse exists.
    const float3x3Columns a = {float4(2, 0.3f, -1, 0), float4(-1, 4, 0.2f, 0), float4(0.5f, 1, 3, 0)};
    Matrix3x3f m(2, -1, 0.5f, 0.3f, 4, 1, -1, 0.2f, 3);
    orvan::bench::RunAgainstBaseline(
        state, 1000,
        [&] {
            benchmark::DoNotOptimize(&a);
            benchmark::DoNotOptimize(PseudoInverse3x3Svd(a));
        },
        [&] {
            // Inverting m itself would make the next call invert the previous result.
            Matrix3x3f copy = m;
            benchmark::DoNotOptimize(&copy);
            benchmark::DoNotOptimize(copy.Invert());
        });
}
BENCHMARK(BM_PseudoInverse3x3Svd);
}
