// The costs of stored shaders and their variants, each against its floor in the same run:
// - a draw's variant choice on a cache hit is one XXH32 of the 32-byte keyword set plus one probe
//   (baseline: the hash alone);
// - the platform read step unpacks one entry straight into the shader's buffer (baseline: the LZ4
//   block decode of the same bytes; about 1);
// - a converting read of a sub-program with 1,000 vector parameters reads same-type elements by
//   position (baseline: the binary read of the same bytes).
#include <benchmark/benchmark.h>

#include <lz4.h>
#include <xxhash.h>

#include <string>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Shaders/SerializedProgram.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderStoredForm.h"

namespace
{
// Stored data and variants are prepared once, then each fast path is timed against the bare work
// it cannot avoid. The variant choice needs one call before timing to fill its cache. The platform
// step packs generated program data with LZ4 and unpacks it both ways. The converting read
// serializes one object, describes its type in a tree, reads the bytes by both routes, and finally
// checks that the results agree.
void BM_GetVariantCacheHit(benchmark::State& state)
{
    ShaderProgram* program = NewShaderProgram(1, 1);
    ShaderKeywordSet keywords{};
    keywords.Enable(40);
    const uint8_t code[] = {0};
    program->AddVariant(ORVAN_NEW(SubProgram, kMemShader, core::string("Bench"), 4, code, sizeof(code), nullptr, keywords));
    int32_t status = 0;
    // Without a device every program counts as usable: the first call fills the cache.
    program->GetVariant(keywords, nullptr, status);
    uint32_t sink = 0;
    orvan::bench::RunAgainstBaseline(
        state, 1000,
        [&] {
            SubProgram* chosen = program->GetVariant(keywords, nullptr, status);
            benchmark::DoNotOptimize(chosen);
        },
        [&] {
            sink += XXH32(&keywords, sizeof(keywords), 0x8f37154b);
            benchmark::DoNotOptimize(sink);
        });
    program->Release();
}
BENCHMARK(BM_GetVariantCacheHit);

// Lays out a block count, a table with an offset and a length for each block, then the blocks
// themselves. The words are little-endian.
std::vector<uint8_t> ProgramDataOfSize(size_t blocks, size_t blockSize)
{
    std::vector<uint8_t> data;
    auto word = [&data](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    word(static_cast<uint32_t>(blocks));
    for (size_t k = 0; k < blocks; ++k)
    {
        // Offsets count from the start of the data and skip the count word and the table. With 64
        // blocks of 1024 bytes the table ends at 4 + 8 * 64 = 516, so block 0 starts at 516 and
        // block 1 at 1540, and the whole is 66052 bytes.
        word(static_cast<uint32_t>(4 + 8 * blocks + k * blockSize));
        word(static_cast<uint32_t>(blockSize));
    }
    for (size_t k = 0; k < blocks; ++k)
    {
        const std::string text = "uniform highp vec4 _Color" + std::to_string(k) + "; void main(){ gl_Position = vec4(0.0); }\n";
        // The text repeats until the block is full and is cut wherever that falls: block 0 has a
        // 68-byte text, so 1024 bytes hold 15 copies and 4 bytes more. The repetition also gives
        // LZ4 matches to find.
        for (size_t i = 0; i < blockSize; ++i)
            data.push_back(static_cast<uint8_t>(text[i % text.size()]));
    }
    return data;
}

void BM_PlatformReadStep(benchmark::State& state)
{
    const std::vector<uint8_t> unpacked = ProgramDataOfSize(64, 1024);
    std::vector<char> block(static_cast<size_t>(LZ4_compressBound(static_cast<int>(unpacked.size()))));
    // The buffer starts at LZ4's worst-case size and shrinks to the bytes really written, since
    // block.size() serves as the compressed length from here on.
    block.resize(static_cast<size_t>(LZ4_compress_default(reinterpret_cast<const char*>(unpacked.data()), block.data(),
        static_cast<int>(unpacked.size()), static_cast<int>(block.size()))));
    ShaderPackedPlatforms packed;
    // The four lists run in parallel, and entry 0 of each describes the one packed platform. Its
    // offset is 0 because the blob holds nothing else.
    packed.platforms.push_back(9);
    packed.offsets.push_back(0);
    packed.compressedLengths.push_back(static_cast<uint32_t>(block.size()));
    packed.decompressedLengths.push_back(static_cast<uint32_t>(unpacked.size()));
    for (char byte : block)
        packed.compressedBlob.push_back(static_cast<uint8_t>(byte));
    dynamic_array<uint8_t> destination(kMemShader);
    std::vector<char> raw(unpacked.size());
    orvan::bench::RunAgainstBaseline(
        state, 10,
        [&] {
            UnpackShaderPlatformData(packed, destination);
            benchmark::DoNotOptimize(destination.data());
        },
        [&] {
            const int produced = LZ4_decompress_safe(block.data(), raw.data(), static_cast<int>(block.size()), static_cast<int>(raw.size()));
            benchmark::DoNotOptimize(produced);
        });
}
BENCHMARK(BM_PlatformReadStep);

void BM_ConvertingReadOfVectorParameters(benchmark::State& state)
{
    SerializedSubProgram written;
    for (int i = 0; i < 1000; ++i)
    {
        SerializedVectorParameter parameter;
        parameter.nameIndex = i;
        parameter.index = 16 * i;
        parameter.dim = 4;
        written.vectorParams.push_back(parameter);
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter cacher(bytes);
        StreamWriteTransfer writer(0);
        writer.GetCachedWriter().Init(cacher);
        writer.Transfer(written, "Base");
        // Writing has to be completed before bytes.size() is taken below, as both reads use it as
        // their end.
        writer.GetCachedWriter().CompleteWriting();
    }
    TypeTree tree;
    tree.Reset();
    {
        TypeTreeBuilderTransfer builder(tree, 0);
        // An empty object is enough here, since the tree records types and not values. It is the
        // type that was written, so the converting read meets matching elements.
        SerializedSubProgram described;
        builder.Transfer(described, "Base");
    }
    MemoryCacheReader cacher(bytes.data(), bytes.size());
    // Both targets outlive the timed calls, so later runs read into vectors already filled, and
    // the last results can be compared at the end.
    SerializedSubProgram converted;
    SerializedSubProgram binary;
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            // A new reader is set up on each call, so the setup is part of the measured cost, as
            // it is in the baseline.
            ConvertingReadTransfer reader;
            reader.SetupConvertingRead(tree.Root(), cacher, 0, bytes.size(), 0, kMemSerialization);
            reader.Transfer(converted, "Base");
            benchmark::DoNotOptimize(converted.vectorParams.data());
        },
        [&] {
            StreamReadTransfer reader(0, kMemTempAlloc);
            reader.GetCachedReader().Init(cacher, 0, bytes.size());
            reader.Transfer(binary, "Base");
            reader.GetCachedReader().End();
            benchmark::DoNotOptimize(binary.vectorParams.data());
        });
    // The size test is needed beside the comparison: two reads that both produced nothing would
    // compare equal.
    if (converted.vectorParams.size() != 1000 || !(converted == binary))
        state.SkipWithError("the two reads differ");
}
BENCHMARK(BM_ConvertingReadOfVectorParameters);
}
