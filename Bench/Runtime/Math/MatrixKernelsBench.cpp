// The matrix kernels against plain element-by-element loops, with throughput per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Math/Kernels/MatrixKernels.h"

namespace
{
// Compares the NEON matrix products, for one pair and for an array of 256 pairs, with a triple
// loop over the elements. The inputs are sine values picked by a seed, so they are the same in
// every run. Each benchmark lets RunAgainstBaseline fill in its counters and then derives a rate
// from them, so that order must be kept.
Matrix4x4f MakeMatrix(int seed)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = std::sin(float(seed * 16 + i) * 0.37f);
    return m;
}

// Row-by-column product through element accessors: the obvious way to write it.
void PlainMultiply(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // The product is built aside because out may be the same matrix as a or b, whose elements are
    // still being read.
    Matrix4x4f temp;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.Get(r, k) * b.Get(k, c);
            temp.Get(r, c) = sum;
        }
    out = temp;
}

void ReportRate(benchmark::State& state, double itemsPerCall)
{
    // Reading a counter that was never set yields 0, which the check below turns into a rate of 0.
    // With 256 items and 512 ns per call the rate is 500 million per second.
    const double ns = state.counters["subject_ns"];
    state.counters["subject_items_per_second"] = ns > 0.0 ? itemsPerCall * 1e9 / ns : 0.0;
}

void BM_MultiplyMatrices4x4(benchmark::State& state)
{
    Matrix4x4f a = MakeMatrix(1), b = MakeMatrix(2), result;
    orvan::bench::RunAgainstBaseline(
        state, 1000,
        [&] {
            // Makes the compiler assume the matrix may have changed, so the product cannot be
            // computed once and reused.
            benchmark::DoNotOptimize(&a);
            MultiplyMatrices4x4_NEON(&a, &b, &result);
            benchmark::DoNotOptimize(&result);
        },
        [&] {
            benchmark::DoNotOptimize(&a);
            PlainMultiply(a, b, result);
            benchmark::DoNotOptimize(&result);
        });
    ReportRate(state, 1.0);
}
BENCHMARK(BM_MultiplyMatrices4x4);

void BM_MultiplyMatrixArray4x4(benchmark::State& state)
{
    constexpr size_t kCount = 256;
    std::vector<Matrix4x4f> left(kCount), right(kCount), result(kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        // Left seeds run from 0 to 255 and right seeds from 1000 to 1255, so no matrix is
        // multiplied by itself.
        left[i] = MakeMatrix(int(i));
        right[i] = MakeMatrix(int(i) + 1000);
    }
    // Ten repeats are enough here, since one call already does 256 products.
    orvan::bench::RunAgainstBaseline(
        state, 10,
        [&] {
            MultiplyMatrixArray4x4_NEON(left.data(), right.data(), result.data(), kCount);
            benchmark::DoNotOptimize(result.data());
        },
        [&] {
            for (size_t i = 0; i < kCount; ++i)
                PlainMultiply(left[i], right[i], result[i]);
            benchmark::DoNotOptimize(result.data());
        });
    ReportRate(state, double(kCount));
}
BENCHMARK(BM_MultiplyMatrixArray4x4);
}
