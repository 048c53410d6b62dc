// Value-array blending over 1,000 float values against a plain weighted-sum loop over the same floats: the masks,
// weights and first-contribution reset are the kernels' whole overhead.
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Runtime/Animation/Stridel/ValueArray.h"
#include "Runtime/Animation/Stridel/ValueArrayBlend.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
constexpr uint32_t kBlendValueCount = 1000;

// Holds the kernels' inputs and outputs beside two plain float vectors of the same length for the
// baseline. The stridel arrays are all created from one layout, so their value indices agree.
struct BlendBenchArrays
{
    // The layout points into this vector, so it must not grow once the constant is set.
    std::vector<stridel::ValueConstant> records;
    stridel::ValueArrayConstant constant;
    // The arrays below are raw pointers from this heap and are handed back to it in the destructor
    // body, which runs while the heap still exists.
    stridel::memory::HeapAllocator heap{kMemAnimation};
    stridel::ValueArray* source = nullptr;
    stridel::ValueArray* output = nullptr;
    stridel::ValueArrayMask* inputMask = nullptr;
    stridel::ValueArrayMask* outputMask = nullptr;
    stridel::ValueArrayWeight* weights = nullptr;
    std::vector<float> plainSource, plainOutput;

    BlendBenchArrays()
    {
        using namespace stridel;
        EnsureObjectSystemStarted();
        // Record i names value i and places it at float index i, so the layout is one unbroken run
        // of floats.
        for (uint32_t i = 0; i < kBlendValueCount; ++i)
            records.push_back({i, kFloatType, i});
        constant.m_Count = kBlendValueCount;
        constant.m_ValueArray = records.data();
        source = CreateValueArray(&constant, heap);
        output = CreateValueArray(&constant, heap);
        inputMask = CreateValueArrayMask(&constant, heap);
        outputMask = CreateValueArrayMask(&constant, heap);
        weights = CreateValueArrayWeight(&constant, heap);
        // All inputs are switched on, so the kernel blends the full 1,000 values and skips none.
        SetValueArrayMask(inputMask, true);
        SetValueArrayMask(outputMask, true);
        for (uint32_t i = 0; i < kBlendValueCount; ++i)
            source->m_FloatValues[i] = static_cast<float>(i);
        plainSource.assign(kBlendValueCount, 1.0f);
        plainOutput.assign(kBlendValueCount, 0.0f);
    }
    ~BlendBenchArrays()
    {
        using namespace stridel;
        DestroyValueArrayWeight(weights, heap);
        DestroyValueArrayMask(outputMask, heap);
        DestroyValueArrayMask(inputMask, heap);
        DestroyValueArray(output, heap);
        DestroyValueArray(source, heap);
    }
    // Adds into plainOutput without clearing it, so the sums grow from call to call; with w =
    // 0.25, four calls add 1 to each entry.
    void PlainWeightedSum(float w)
    {
        for (uint32_t i = 0; i < kBlendValueCount; ++i)
            plainOutput[i] += w * plainSource[i];
        benchmark::DoNotOptimize(plainOutput.data());
    }
};

// Times the weighted kernel, which also keeps an output mask and a weight per value, against the
// bare loop at the same weight.
void BM_ValueArrayBlendWeightedVsPlainSum(benchmark::State& state)
{
    BlendBenchArrays arrays;
    orvan::bench::RunAgainstBaseline(
        state, 64,
        [&] {
            stridel::ValueArrayBlendWeighted(arrays.source, arrays.inputMask, arrays.output, arrays.outputMask, arrays.weights, 0.25f);
            benchmark::DoNotOptimize(arrays.output);
        },
        [&] { arrays.PlainWeightedSum(0.25f); });
}
BENCHMARK(BM_ValueArrayBlendWeightedVsPlainSum);

void BM_ValueArrayBlendLayerVsPlainSum(benchmark::State& state)
{
    BlendBenchArrays arrays;
    orvan::bench::RunAgainstBaseline(
        state, 64,
        [&] {
            // The output is passed as the base as well, so the layer is blended in place and each
            // call starts from the result of the last.
            stridel::ValueArrayBlendLayer(arrays.output, arrays.source, arrays.inputMask, false, arrays.output, arrays.outputMask, 0.5f);
            benchmark::DoNotOptimize(arrays.output);
        },
        [&] { arrays.PlainWeightedSum(0.5f); });
}
BENCHMARK(BM_ValueArrayBlendLayerVsPlainSum);
}
