// A one-mip copy between two readable 512 x 512 RGBA32 textures on a device without a GPU (the copy's own
// checks and the CPU pixels kept in step) against a memcpy of the same 1 MB.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/RenderPaths/TextureCopies.h"

namespace
{
// Times CopyTexture between two textures against a memcpy of as many bytes between plain vectors.
// Type registration runs once before the first texture is created, and a null device is the global
// device until both textures are deleted.
void StartCopyBenchObjects()
{
    // A static local runs its initializer once, even though the benchmark function can be entered
    // repeatedly while the iteration count is chosen. The classes are registered before the type
    // tree is built from them.
    static bool started = [] {
        RunRuntimeInitCallbacks();
        RegisterAllClasses(*GetTypeRegistry());
        GetTypeRegistry()->BuildTypeTree();
        return true;
    }();
    (void)started;
}

void BM_OneMipCopyTextureAgainstMemcpy(benchmark::State& state)
{
    StartCopyBenchObjects();
    NullGfxDevice device;
    GfxDevice* previous = GetGfxDeviceInstancePointer();
    SetGfxDeviceInstance(&device);
    constexpr int32_t kSize = 512;
    Texture2D* source = CreateObject<Texture2D>();
    Texture2D* destination = CreateObject<Texture2D>();
    source->InitTexture(kSize, kSize, kTexFormatRGBA32, 0);
    destination->InitTexture(kSize, kSize, kTexFormatRGBA32, 0);
    const size_t bytes = size_t(kSize) * kSize * 4;
    // Both vectors are written here, so the timed memcpy does not pay for the first touch of their
    // memory.
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
    orvan::bench::RunAgainstBaseline(
        state, 4,
        [&] {
            benchmark::DoNotOptimize(CopyTexture(source, 0, 0, destination, 0, 0));
            benchmark::ClobberMemory();
        },
        [&] {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        });
    DeleteObject(source);
    DeleteObject(destination);
    // Restored after the textures are deleted but before the local null device is destroyed.
    SetGfxDeviceInstance(previous);
}
BENCHMARK(BM_OneMipCopyTextureAgainstMemcpy);
}
