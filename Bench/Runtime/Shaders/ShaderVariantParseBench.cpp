// Costs that grow with the data, each against its floor:
// - parsing a compiled program entry is one bounds-checked walk (baseline: copying the entry);
// - resolving a pass's parameter names is linear in the records (N = 10, 100, 1000);
// - a variant choice that misses the cache scores every variant once (64 variants).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/ProgramDataEntry.h"
#include "Runtime/Shaders/SerializedPass.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace
{
// Hand-built inputs feed three measurements: a byte stream for the parser, a pass with a chosen
// number of parameters, and a program with 64 variants. The stream is put together from
// little-endian words, so 512 becomes the bytes 0, 2, 0, 0, and from padded strings, in exactly
// the order the parser walks them. Parsing is timed against a copy, while the other two use the
// plain benchmark loop.
void PutWord(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Writes the length, the characters, then zeros up to a multiple of four. "Globals" has 7
// characters and gets one zero; an empty string is just a zero length word. Padding is counted
// from the start of the vector, which works because each put leaves the size a multiple of four.
void PutString(std::vector<uint8_t>& bytes, const std::string& text)
{
    PutWord(bytes, static_cast<uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

// An entry with 2 KB of code, one constant buffer of 32 vectors and 8 textures.
std::vector<uint8_t> TypicalEntry()
{
    std::vector<uint8_t> bytes;
    PutWord(bytes, kProgramDataSamplerIndexVersion);
    PutWord(bytes, 4);
    for (int i = 0; i < 4; ++i)
        PutWord(bytes, 0);
    PutWord(bytes, 0);
    PutString(bytes, std::string(2048, 'x'));
    PutWord(bytes, 0x19);
    PutWord(bytes, 0);
    PutWord(bytes, 2);
    PutString(bytes, "");
    PutWord(bytes, 0);
    PutWord(bytes, 0);
    PutWord(bytes, 0);
    PutString(bytes, "Globals");
    // 512 bytes is 32 vectors of 16 bytes, so this word, the count after it and the loop bound
    // must change together.
    PutWord(bytes, 512);
    PutWord(bytes, 32);
    for (int i = 0; i < 32; ++i)
    {
        PutString(bytes, "_Vector" + std::to_string(i));
        // The last word steps by 16 for each vector: the final one has 496 and ends at 512, the
        // buffer's full size.
        for (uint32_t value : {0u, 1u, 4u, 0u, 0u, static_cast<uint32_t>(16 * i)})
            PutWord(bytes, value);
    }
    PutWord(bytes, 0);
    PutWord(bytes, 8);
    for (int i = 0; i < 8; ++i)
    {
        PutString(bytes, "_Texture" + std::to_string(i));
        for (uint32_t value : {0u, static_cast<uint32_t>(i), static_cast<uint32_t>(i), 4u})
            PutWord(bytes, value);
    }
    return bytes;
}

void BM_ParseProgramDataEntry(benchmark::State& state)
{
    const std::vector<uint8_t> entry = TypicalEntry();
    std::vector<uint8_t> copy(entry.size());
    ShaderErrors errors;
    orvan::bench::RunAgainstBaseline(
        state, 10,
        [&] {
            // The parsed entry goes out of scope inside the callable, so destroying it is timed
            // along with the parse.
            ParsedProgramDataEntry parsed = ParseProgramDataEntry(entry.data(), entry.data() + entry.size(), errors);
            benchmark::DoNotOptimize(parsed.subProgram.get());
        },
        [&] {
            std::memcpy(copy.data(), entry.data(), entry.size());
            benchmark::DoNotOptimize(copy.data());
        });
}
BENCHMARK(BM_ParseProgramDataEntry);

void BM_ResolvePassParameterNames(benchmark::State& state)
{
    SerializedPass pass;
    // Bit 1 of the mask goes with programs[1], the slot filled below.
    pass.programMask = 0x2;
    SerializedSubProgram sub;
    for (int64_t i = 0; i < state.range(0); ++i)
    {
        SerializedVectorParameter parameter;
        parameter.name = core::string(("_Param" + std::to_string(i)).c_str());
        sub.vectorParams.push_back(parameter);
    }
    // push_back copies sub, so its parameters have to be complete by now.
    pass.programs[1].subPrograms.push_back(sub);
    // Runs once, after the parameters are in place and before the first resolve, so the loop times
    // resolving alone. From the second iteration on, the same records are resolved again.
    BuildPassNameIndices(pass);
    for (auto _ : state)
    {
        ResolvePassParameterNames(pass);
        benchmark::DoNotOptimize(pass.programs[1].subPrograms[0].vectorParams.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ResolvePassParameterNames)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

void BM_GetVariantMissOf64(benchmark::State& state)
{
    ShaderProgram* program = NewShaderProgram(64, 1);
    const uint8_t code[] = {0};
    for (uint32_t k = 0; k < 64; ++k)
    {
        ShaderKeywordSet keywords{};
        keywords.Enable(40 + k);
        program->AddVariant(ORVAN_NEW(SubProgram, kMemShader, core::string("Bench"), 4, code, sizeof(code), nullptr, keywords));
    }
    ShaderKeywordSet requested{};
    // Asks for keyword 103, the one held by the last variant added (k = 63).
    requested.Enable(40 + 63);
    for (auto _ : state)
    {
        // A removal of nothing still forgets every cached choice, so each call misses.
        program->RemoveVariantsWithKeywordSetIn({});
        int32_t status = 0;
        benchmark::DoNotOptimize(program->GetVariant(requested, nullptr, status));
    }
    program->Release();
}
BENCHMARK(BM_GetVariantMissOf64);
}
