// A temporary render texture asked for and returned under one descriptor, against a bare hash map
// find of the same 44-byte key.
#include <benchmark/benchmark.h>

#include <cstring>
#include <unordered_map>
#include <xxhash.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Objects/TypeRegistry.h"

namespace
{
// The static initialiser runs once per process, so the benchmark library can call the benchmark
// function several times without registering the classes again.
void StartObjectSystem()
{
    static bool started = [] {
        RunRuntimeInitCallbacks();
        RegisterAllClasses(*GetTypeRegistry());
        GetTypeRegistry()->BuildTypeTree();
        return true;
    }();
    (void)started;
}

// Hash and equality must cover the same bytes: both read the whole struct, sizeof(desc) bytes, so
// two keys that compare equal also hash equal. A field left out of the equality alone would break
// the map.
struct DescHash
{
    size_t operator()(const RenderTextureDesc& desc) const { return XXH32(&desc, sizeof(desc), 0x8f37154bu); }
};
struct DescEqual
{
    bool operator()(const RenderTextureDesc& a, const RenderTextureDesc& b) const { return std::memcmp(&a, &b, sizeof(a)) == 0; }
};

void BM_TemporaryRenderTextureGetAndRelease(benchmark::State& state)
{
    StartObjectSystem();
    NullGfxDevice device;
    GfxDevice* previous = GetGfxDeviceInstancePointer();
    SetGfxDeviceInstance(&device);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxRenderTextureSize = 2048;
    caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(0, false)] |= 1u << kUsageRender;
    {
        RenderBufferManager manager;
        RenderTextureDesc request;
        request.width = request.height = 128;
        request.flags = 0x82;
        // One request and return before timing, so whatever the manager does only for the first
        // use of this descriptor stays out of the measurement.
        manager.ReleaseTemporary(manager.GetTemporary(request));
        std::unordered_map<RenderTextureDesc, int, DescHash, DescEqual> map;
        for (int i = 0; i < 64; ++i)
        {
            RenderTextureDesc other = request;
            // Widths run from 4 to 67 and so never equal the requested 128. With the request
            // itself added below, the map holds 65 entries.
            other.width = 4 + i;
            map[other] = i;
        }
        map[request] = 1;
        orvan::bench::RunAgainstBaseline(
            state, 64,
            [&] {
                RenderTextureDesc desc = request;
                RenderTexture* texture = manager.GetTemporary(desc);
                manager.ReleaseTemporary(texture);
                benchmark::DoNotOptimize(texture);
            },
            [&] {
                // Both sides copy the descriptor, so that cost cancels out. The find result is
                // read without a check against end(), which holds because the key was inserted
                // before timing.
                RenderTextureDesc desc = request;
                benchmark::DoNotOptimize(map.find(desc)->second);
            });
        manager.Cleanup();
    }
    SetGfxDeviceInstance(previous);
}
BENCHMARK(BM_TemporaryRenderTextureGetAndRelease);
}

