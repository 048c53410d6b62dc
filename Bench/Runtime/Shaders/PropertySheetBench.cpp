// Property sheets: a lookup scans one kind's section of integer names, so it should cost what a
// linear scan of a plain int32 array of the same length costs; flattening is one copy of the
// sheet's bytes (against memcpy of the same count); the hash is XXH32 over the three arrays
// (against the raw library calls over the same bytes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include <xxhash.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Each benchmark prepares its data first and then hands two callables, subject and baseline, to
// RunAgainstBaseline, so building sheets stays out of both. The sheet builders call
// InitializeFastPropertyNames before they make a name, and the finished sheets are then only read.
// Results go into a sink or through ClobberMemory, which keeps the compiler from dropping the
// work. This seed starts the baseline's hash chain.
constexpr uint32_t kHashSeed = 0x8f37154b;

FastPropertyName SheetPropertyName(const std::string& text)
{
    FastPropertyName name;
    InitFastPropertyName(name, text.c_str());
    return name;
}

// Keeps the same names twice: as handles for the sheet and as bare indices for the plain scan.
// Position i of names and of plain stands for the same property, so both sides can be driven by
// the same counter values.
struct SheetOfVectors
{
    explicit SheetOfVectors(int count) : sheet(kMemShader)
    {
        InitializeFastPropertyNames();
        for (int i = 0; i < count; ++i)
        {
            names.push_back(SheetPropertyName("_Vector" + std::to_string(i)));
            plain.push_back(names.back().index);
            sheet.SetVector(names.back(), Vector4f(float(i), 0.0f, 0.0f, 1.0f));
        }
    }
    ShaderPropertySheet sheet;
    std::vector<FastPropertyName> names;
    std::vector<int32_t> plain;
};

// A material-sized sheet: floats, vectors, matrices and a texture.
struct MaterialSheet
{
    MaterialSheet() : sheet(kMemShader)
    {
        InitializeFastPropertyNames();
        for (int i = 0; i < 12; ++i)
            sheet.SetFloat(SheetPropertyName("_Float" + std::to_string(i)), float(i));
        for (int i = 0; i < 12; ++i)
            sheet.SetVector(SheetPropertyName("_Colour" + std::to_string(i)), Vector4f(0.5f, 0.25f, 0.125f, 1.0f), kShaderPropertyColor);
        Matrix4x4f identity;
        identity.SetIdentity();
        for (int i = 0; i < 4; ++i)
            sheet.SetMatrix(SheetPropertyName("_Matrix" + std::to_string(i)), identity);
        // The last two arguments are the reciprocals of the 64 by 32 size and have to change with
        // it.
        sheet.SetTextureWithSize(TexturePropertyNames(SheetPropertyName("_MainTex")), 3, 64, 32, 1.0f / 64, 1.0f / 32);
    }
    ShaderPropertySheet sheet;
};

void BM_FindProperty(benchmark::State& state)
{
    const SheetOfVectors data(static_cast<int>(state.range(0)));
    const size_t count = data.names.size();
    // Each side has its own cursor, so both go through the names in the same order from the first.
    // With 4 names the plain scan looks at 1, 2, 3, then 4 elements, 2.5 on average; with 64 the
    // average is 32.5.
    size_t next = 0;
    size_t nextBaseline = 0;
    int64_t sink = 0;
    orvan::bench::RunAgainstBaseline(
        state, 1000,
        [&] { sink += data.sheet.FindProperty(data.names[next++ % count], kShaderPropVector); },
        [&] {
            const int32_t wanted = data.plain[nextBaseline++ % count];
            // The wanted index comes from the array being searched, so the scan ends on a match
            // and never runs to the end.
            sink += std::find(data.plain.begin(), data.plain.end(), wanted) - data.plain.begin();
        });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_FindProperty)->Arg(4)->Arg(16)->Arg(64);

void BM_Flatten(benchmark::State& state)
{
    const MaterialSheet data;
    const size_t size = data.sheet.GetFlattenedSize();
    std::vector<uint8_t> source(size, 1);
    std::vector<uint8_t> destination(size);
    orvan::bench::RunAgainstBaseline(
        state, 100,
        [&] {
            // Flatten gets a bare pointer and no length, so destination must be sized from
            // GetFlattenedSize of this same sheet.
            data.sheet.Flatten(destination.data());
            benchmark::ClobberMemory();
        },
        [&] {
            std::memcpy(destination.data(), source.data(), size);
            benchmark::ClobberMemory();
        });
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_Flatten);

void BM_ComputeHash(benchmark::State& state)
{
    MaterialSheet data;
    const ShaderPropertySheet& sheet = data.sheet;
    const size_t count = static_cast<size_t>(sheet.GetPropertyCount());
    uint32_t sink = 0;
    orvan::bench::RunAgainstBaseline(
        state, 100, [&] { sink += data.sheet.ComputeHash(); },
        [&] {
            // Each result seeds the next call, so the order names, descriptors, values is part of
            // the final hash.
            uint32_t h = XXH32(sheet.GetNames(), count * sizeof(FastPropertyName), kHashSeed);
            h = XXH32(sheet.GetDescriptors(), count * sizeof(uint32_t), h);
            sink += XXH32(sheet.GetValueData(), sheet.GetValueSize(), h);
        });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_ComputeHash);
}
