// Recording 10,000 SetGlobalFloat commands against appending the same bytes to a reserved vector (goal: at
// most 2x), and running them against setting the same floats straight into a sheet (goal: at most 1.5x).
// Compare the pairs' times in one run.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Graphics/CommandBuffer/CommandStreamExecution.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"

namespace
{
constexpr int kBenchCommandCount = 10000;
// A few names, as a real buffer sets: the sheet stays small and its lookups are what both sides pay.
constexpr int kBenchNameCount = 16;

void BM_CommandBufferRecordGlobalFloats(benchmark::State& state)
{
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(kMemRenderer);
    for (auto _ : state)
    {
        buffer->Clear();
        for (int i = 0; i < kBenchCommandCount; ++i)
            buffer->SetGlobalFloat(i % kBenchNameCount, float(i));
        benchmark::DoNotOptimize(buffer->Stream().Data());
    }
    buffer->Release();
}
BENCHMARK(BM_CommandBufferRecordGlobalFloats);

void BM_ReservedVectorAppendGlobalFloats(benchmark::State& state)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(kBenchCommandCount) * 12);
    for (auto _ : state)
    {
        bytes.clear();
        for (int i = 0; i < kBenchCommandCount; ++i)
        {
            const uint32_t kind = 25;
            const int32_t name = i % kBenchNameCount;
            const float value = float(i);
            const size_t at = bytes.size();
            bytes.resize(at + 12);
            std::memcpy(bytes.data() + at, &kind, 4);
            std::memcpy(bytes.data() + at + 4, &name, 4);
            std::memcpy(bytes.data() + at + 8, &value, 4);
        }
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReservedVectorAppendGlobalFloats);

void BM_CommandBufferRunGlobalFloats(benchmark::State& state)
{
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(kMemRenderer);
    for (int i = 0; i < kBenchCommandCount; ++i)
        buffer->SetGlobalFloat(i % kBenchNameCount, float(i));
    ShaderPassContext context;
    for (auto _ : state)
        benchmark::DoNotOptimize(ExecuteCommandStream(*buffer, context));
    buffer->Release();
}
BENCHMARK(BM_CommandBufferRunGlobalFloats);

void BM_SheetSetGlobalFloats(benchmark::State& state)
{
    ShaderPassContext context;
    for (auto _ : state)
    {
        for (int i = 0; i < kBenchCommandCount; ++i)
            context.properties.SetFloat(FastPropertyName{i % kBenchNameCount}, float(i));
        benchmark::DoNotOptimize(&context);
    }
}
BENCHMARK(BM_SheetSetGlobalFloats);
}
