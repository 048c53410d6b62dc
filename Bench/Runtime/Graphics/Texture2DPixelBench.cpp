// The texture's pixel API: a 256 x 256 RGBA32 block written with SetPixels and read back with
// GetPixels, against a plain loop of the same per-texel converters; and the allocations of a
// read-back request small enough for its inline storage (none).
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Bench/Runtime/Core/ThreadAllocationCounter.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TexelConversion.h"
#include "Runtime/Graphics/AsyncReadbackRequest.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Memory/AllocationObserver.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"

namespace
{
// 256 x 256 gives 65,536 texels for every pass of either side.
constexpr int32_t kPixelBenchSide = 256;

void StartPixelBenchObjects()
{
    static bool started = [] {
        RunRuntimeInitCallbacks();
        RegisterAllClasses(*GetTypeRegistry());
        GetTypeRegistry()->BuildTypeTree();
        return true;
    }();
    (void)started;
}

void BM_SetThenGetPixelsRgba32(benchmark::State& state)
{
    // The class registration comes before CreateObject, which makes a registered type.
    StartPixelBenchObjects();
    Texture2D* texture = CreateObject<Texture2D>();
    if (!texture->InitTexture(kPixelBenchSide, kPixelBenchSide, kTexFormatRGBA32, 0, 1))
    {
        state.SkipWithError("texture not created");
        return;
    }
    const size_t count = size_t(kPixelBenchSide) * kPixelBenchSide;
    std::vector<ColorRGBAf> colours(count);
    // Red follows the column and green the row, in steps of 1/255: texel 257 is column 1 of row 1
    // and gets 1/255 in both. The content is the same in every run.
    for (size_t i = 0; i < count; ++i)
        colours[i] = ColorRGBAf(float(i % 256) / 255.0f, float(i / 256 % 256) / 255.0f, 0.5f, 1.0f);
    // Both sides write into buffers sized before timing, so neither pays for growing a vector.
    std::vector<ColorRGBAf> read(count);
    std::vector<uint8_t> plain(count * 4);
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            texture->SetPixels(0, 0, kPixelBenchSide, kPixelBenchSide, int64_t(count), colours.data(), 0, 0);
            texture->GetPixels(0, 0, kPixelBenchSide, kPixelBenchSide, 0, read.data(), 0);
            benchmark::DoNotOptimize(read.data());
        },
        [&] {
            // Two loops rather than one, to keep the order of the API calls: the whole block is
            // packed before the first texel is read back. Joining them would let a texel be read
            // while still at hand from its own write.
            for (size_t i = 0; i < count; ++i)
                PackColorFloat(plain.data() + i * 4, colours[i], kTexFormatRGBA32);
            for (size_t i = 0; i < count; ++i)
                read[i] = UnpackToColorFloat(plain.data() + i * 4, kTexFormatRGBA32);
            benchmark::DoNotOptimize(read.data());
        });
    DeleteObject(texture);
}
BENCHMARK(BM_SetThenGetPixelsRgba32);

// A device whose read-back record is made once, so that only the request's own memory is counted.
class InlineReadbackDevice : public NullGfxDevice
{
public:
    // Hands out the address of the same member each time, so two requests alive at once would
    // share one record. The benchmark keeps to one request, reset before the next Init.
    GfxAsyncReadbackData* MakeReadbackRecord() override { return &record; }
    // Empty because the record is a member of the device: it goes away with the device and must
    // not be freed here.
    void DisposeReadbackRecord(GfxAsyncReadbackData*) override {}
    GfxAsyncReadbackData record;
};

void BM_SmallReadbackRequestAllocatesNothing(benchmark::State& state)
{
    InlineReadbackDevice device;
    GfxDevice* previous = GetGfxDeviceInstancePointer();
    SetGfxDeviceInstance(&device);
    AsyncReadbackRequest request;
    orvan::bench::ThreadAllocationCounter counter;
    // The counter is installed after the device and the request are built, so their construction
    // is not counted.
    SetAllocationObserver(&counter);
    for (auto _ : state)
    {
        // Asks for exactly the inline capacity, the boundary case: a check that was off by one at
        // the limit would show up here as an allocation.
        request.Init(AsyncReadbackRequest::kInlineCapacity, false);
        benchmark::DoNotOptimize(request.GetDestination());
        request.Reset();
    }
    // Detached before the result is stored, since adding an entry to state.counters allocates by
    // itself. The counter is also a local, so the observer must not outlive this function.
    SetAllocationObserver(nullptr);
    state.counters["allocations"] = double(counter.count.load());
    // The count runs over the whole loop, so a single allocation in any pass marks the run as
    // failed.
    if (counter.count.load() != 0)
        state.SkipWithError("a 64-byte request allocated");
    SetGfxDeviceInstance(previous);
}
BENCHMARK(BM_SmallReadbackRequestAllocatesNothing);
}
