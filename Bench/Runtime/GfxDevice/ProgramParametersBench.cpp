// Packing a 100-byte parameter block (a float, a float4 and a float4x4 from one sheet) against a
// memcpy of the same 100 bytes: the writer's cost per draw over the bare copy.
#include <benchmark/benchmark.h>

#include <cstring>

#include "Runtime/GfxDevice/ProgramParameters.h"

namespace
{
// A sheet holding three values under names 1, 2 and 3.
class ThreeValueSheet : public ProgramPropertySource
{
public:
    const void* FindValues(int32_t name, ProgramValueKind, int32_t* outCount) const override
    {
        *outCount = 1;
        return name >= 1 && name <= 3 ? m_Values : nullptr;
    }
    bool FindTexture(int32_t, TextureID*, int32_t*, bool*) const override { return false; }
    bool FindBuffer(int32_t, uint64_t*) const override { return false; }

private:
    float m_Values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
};

ProgramParameterSet MakeHundredByteProgram()
{
    ProgramParameterSet params;
    params.values.push_back({1, 0, 0, 0, 1, 1, false});
    params.values.push_back({2, 1, 0, 0, 1, 4, false});
    params.values.push_back({3, 2, 0, 0, 4, 4, true});
    FinalizeGpuProgramParameters(params);
    return params;
}

void BM_PackHundredByteValueGroup(benchmark::State& state)
{
    const ProgramParameterSet params = MakeHundredByteProgram();
    ThreeValueSheet sheet;
    ProgramPackInputs inputs;
    inputs.sheet = &sheet;
    dynamic_array<uint8_t> output;
    output.reserve(params.packedSize);
    for (auto _ : state)
    {
        output.resize_uninitialized(0);
        PackProgramParameterValues(params, inputs, output, nullptr);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 100);
}
BENCHMARK(BM_PackHundredByteValueGroup);

void BM_MemcpyHundredBytes(benchmark::State& state)
{
    uint8_t source[100] = {};
    uint8_t destination[100];
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(source);
        std::memcpy(destination, source, sizeof(destination));
        benchmark::DoNotOptimize(destination);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 100);
}
BENCHMARK(BM_MemcpyHundredBytes);
}
