// One mip job over a slice of 512 renderers with 4 texture references each among 2000 textures,
// against sorting 2000 32-bit keys (goal: at most 20x). Compare the pair's times in one run.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Graphics/TextureStreamingJob.h"

namespace
{
constexpr int kBenchTextures = 2000;
constexpr int kBenchRenderers = 512;
constexpr int kBenchReferences = 4;

// A fixed pseudo-random sequence, so both sides see the same spread of keys every run.
uint32_t NextValue(uint32_t& state)
{
    // Unsigned arithmetic wraps at 2^32, which is the generator's modulus. The low bits of such a
    // sequence repeat after short periods, so the low 8 are dropped and results stay below 2^24.
    // From seed 7 the state becomes 1025555898 and the value returned is 4006077.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Fills the textures first, then the renderers that refer to them by index. The caller owns the
// returned object and gives it up with Release.
TextureStreamingData* MakeBenchData()
{
    TextureStreamingData* data = ORVAN_NEW(TextureStreamingData, kMemTextureStreaming, kMemTextureStreaming);
    uint32_t seed = 7;
    for (int t = 0; t < kBenchTextures; ++t)
    {
        StreamingTextureRecord record;
        record.pixelCount = 1024.0f * 1024.0f;
        // Priorities spread over 0 to 7; the first draw, 4006077, gives 5.
        record.priority = static_cast<int8_t>(NextValue(seed) % 8);
        record.requestedLevel = 0;
        record.loadedLevel = 0;
        // A quarter of the bytes per level: 4 MiB, 1 MiB, 256 KiB and so on, as for a 1024 x 1024
        // texture of 4 bytes per texel.
        for (int k = 0; k < kStreamingLevelCount; ++k)
            record.sizes[k] = (4u << 20) >> (2 * k);
        data->AddTextureRecord(record);
    }
    for (int r = 0; r < kBenchRenderers; ++r)
    {
        StreamingRendererRecord renderer;
        // Braces evaluate their arguments from left to right, so x is drawn before z on every
        // compiler. With parentheses the order would be open and the scene could differ.
        renderer.boundsCenter = Vector3f{float(NextValue(seed) % 200), 0.0f, float(NextValue(seed) % 2000)};
        renderer.boundsExtents = Vector3f{1.0f, 1.0f, 1.0f};
        renderer.firstReference = data->AllocateReferenceBlock(kBenchReferences);
        // The reference count and the active flag share one integer, so the count must stay clear
        // of the flag's bit.
        renderer.countAndFlags = kBenchReferences | kStreamingRendererActiveBit;
        // Fills the block just reserved for this renderer. Texture indices are drawn
        // independently, so several references may name the same texture.
        for (int k = 0; k < kBenchReferences; ++k)
            data->m_References[static_cast<size_t>(renderer.firstReference + k)] =
                StreamingTextureRef{static_cast<int32_t>(NextValue(seed) % kBenchTextures), 1.0f};
        data->m_Renderers.push_back(renderer);
    }
    // Comes last, when the records, the renderers and their references are all in place.
    data->RecomputeValidFlags();
    return data;
}

void BM_ComputeMipJobSlice(benchmark::State& state)
{
    TextureStreamingData* data = MakeBenchData();
    TextureStreamingResults* results = ORVAN_NEW(TextureStreamingResults, kMemTextureStreaming, kMemTextureStreaming);
    results->Resize(kBenchTextures, kBenchRenderers, 2);
    results->m_Requests.resize_initialized(1024);
    TextureStreamingJobData job;
    StreamingCamera camera;
    camera.pixelHeight = 1080;
    job.cameras.push_back(camera);
    // 512 MiB. By the sizes table the 2000 textures take 8000 MiB at level 0 and 500 MiB at level
    // 2, the maximum level set below, so the budget cannot hold everything at full size.
    job.budget = 512u << 20;
    job.maximumLevel = 2;
    job.results = results;
    for (auto _ : state)
    {
        // Takes a further reference for the job in each pass. The Release at the end of the
        // function stands for the one that came from MakeBenchData.
        data->Retain();
        job.data = data;
        ComputeMipJob(&job);
        benchmark::DoNotOptimize(results->m_Requests.data());
    }
    results->Release();
    data->Release();
}
BENCHMARK(BM_ComputeMipJobSlice);

void BM_SortTwoThousandKeys(benchmark::State& state)
{
    std::vector<uint32_t> source(kBenchTextures);
    uint32_t seed = 7;
    for (uint32_t& key : source)
        key = NextValue(seed);
    std::vector<uint32_t> keys(kBenchTextures);
    for (auto _ : state)
    {
        // Restores the unsorted order; without it every pass after the first would sort sorted
        // keys. The sizes match, so the assignment reuses the storage, and the copy itself is part
        // of the measured time.
        keys = source;
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_SortTwoThousandKeys);
}
