// Animation values: a float written through a resolved float binding against a direct store through the same
// kind of kept address (the per-frame write-back is a test of the kind and one store), and a value-array copy against memcpy of the
// same bytes (each group is one contiguous copy).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Runtime/Animation/Stridel/ValueArray.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
constexpr int kBoundValues = 256;

void BM_SetBoundFloatValueVsDirectStore(benchmark::State& state)
{
    std::vector<float> bound(kBoundValues, 0.0f);
    std::vector<float> direct(kBoundValues, 0.0f);
    std::vector<ResolvedBinding> bindings(kBoundValues);
    // The baseline stores through the same kind of kept address, without the binding.
    std::vector<float*> addresses(kBoundValues);
    for (int i = 0; i < kBoundValues; ++i)
    {
        bindings[i] = ResolvedBinding{&bound[i], kBindFloat, nullptr, nullptr};
        addresses[i] = &direct[i];
    }
    float value = 0.0f;
    orvan::bench::RunAgainstBaseline(
        state, 64,
        [&] {
            value += 1.0f;
            for (int i = 0; i < kBoundValues; ++i)
                SetBoundFloatValue(bindings[i], value);
            benchmark::DoNotOptimize(bound.data());
        },
        [&] {
            value += 1.0f;
            for (int i = 0; i < kBoundValues; ++i)
                *addresses[i] = value;
            benchmark::DoNotOptimize(direct.data());
        });
}
BENCHMARK(BM_SetBoundFloatValueVsDirectStore);

void BM_ValueArrayCopyVsMemcpy(benchmark::State& state)
{
    EnsureObjectSystemStarted();
    using namespace stridel;
    // A pose-sized array: 64 transforms (position, rotation, scale) and 32 floats, ints and bools.
    std::vector<ValueConstant> records;
    for (uint32_t i = 0; i < 64; ++i)
        for (uint32_t type : {uint32_t(kPositionType), uint32_t(kQuaternionType), uint32_t(kScaleType)})
            records.push_back({i, type, i});
    for (uint32_t i = 0; i < 32; ++i)
        for (uint32_t type : {uint32_t(kFloatType), uint32_t(kIntType), uint32_t(kBoolType)})
            records.push_back({100 + i, type, i});
    ValueArrayConstant constant;
    constant.m_Count = static_cast<uint32_t>(records.size());
    constant.m_ValueArray = records.data();
    memory::HeapAllocator heap(kMemAnimation);
    ValueArray* source = CreateValueArray(&constant, heap);
    ValueArray* destination = CreateValueArray(&constant, heap);
    const size_t bytes = 16 * (64 * 3) + 4 * (32 * 2) + 32;
    std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
    orvan::bench::RunAgainstBaseline(
        state, 64,
        [&] {
            ValueArrayCopy(source, destination);
            benchmark::DoNotOptimize(destination);
        },
        [&] {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
        });
    DestroyValueArray(destination, heap);
    DestroyValueArray(source, heap);
}
BENCHMARK(BM_ValueArrayCopyVsMemcpy);
}

