// Resource paths of the Metal device against what they must cost at most.
// - A write to a dynamic buffer the GPU may still read takes a fresh allocation and copies the
//   storage once: BeginWrite against a bare memcpy of the storage (at most 1.5x).
// - Binding a texture that is already bound with the same sampler key is a compare per half:
//   SetTexture unchanged against SetTexture of a changed texture and key (at most 0.5x).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Host/Metal/Device.h"
#include "Host/Metal/Texture.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/MetalFrameClock.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"

namespace
{
constexpr uint64_t kStorageSize = 4096;

void BM_DynamicBufferBeginWrite(benchmark::State& state)
{
    MetalFrameClock clock;
    RetiredScratchChunks retired;
    BufferMetalContext context;
    context.environment.device = host::metal::Device::Create();
    context.environment.clock = &clock;
    context.environment.retired = &retired;
    GfxBufferDesc desc;
    desc.size = kStorageSize;
    desc.target = kGfxBufferTargetVertex;
    desc.usage = kGfxBufferModeDynamic;
    BufferMetal buffer(desc, context);
    buffer.Initialize(nullptr);
    for (auto _ : state)
    {
        // One write a frame, the GPU two frames behind: the last write's memory may still be
        // read, so every write takes fresh memory (from chunks the GPU is done with).
        clock.BeginFrame();
        clock.PublishCompleted(clock.FrameCounter() - 2);
        benchmark::DoNotOptimize(buffer.BeginWrite(0, 0));
        buffer.StampFrame(clock.FrameCounter());
    }
}
BENCHMARK(BM_DynamicBufferBeginWrite);

void BM_MemcpyStorage(benchmark::State& state)
{
    std::vector<uint8_t> from(kStorageSize, 1);
    std::vector<uint8_t> to(kStorageSize);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), kStorageSize);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyStorage);

struct BindingFixture
{
    BindingFixture() : device(host::metal::Device::Create()), textures(device)
    {
        for (TextureID id : {TextureID(901), TextureID(902)})
            textures.SetTextureEntryTexture(id, device->NewTexture(host::metal::TextureDescriptor::Texture2D(host::metal::kPixelFormatRGBA8Unorm, 4, 4)));
        GfxSamplerDesc linear;
        linear.filter = 1;
        textures.SetTextureParams(902, linear);
    }
    ~BindingFixture()
    {
        textures.DeleteTexture(901);
        textures.DeleteTexture(902);
    }
    std::shared_ptr<host::metal::Device> device;
    TexturesMetal textures;
};

void BM_SetTextureUnchanged(benchmark::State& state)
{
    BindingFixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.textures.SetTexture(2, 3, 3, 901));
}
BENCHMARK(BM_SetTextureUnchanged);

void BM_SetTextureChanged(benchmark::State& state)
{
    BindingFixture fixture;
    TextureID ids[2] = {901, 902};
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(fixture.textures.SetTexture(2, 3, 3, ids[i]));
        i ^= 1;
    }
}
BENCHMARK(BM_SetTextureChanged);
}
