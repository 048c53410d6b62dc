// Vertex formats and channel conversion. A warm declaration request against its first build (a new
// format asking the device), a shared-format lookup against a plain ordered-map lookup of the same
// key, and the channel converter (float3 positions to half4, float4 colours to bytes, a same-format
// copy) against memcpy of the same bytes. Compare each pair's times in one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/VertexDataConversion.h"

namespace
{
// Hands out one declaration per distinct layout, as a back end's cache does.
class DeclaringDevice : public NullGfxDevice
{
public:
    // Returns the declaration already made for an equal layout, or makes and stores one. The map
    // keeps ownership, so the pointer stays valid until the device is destroyed; later insertions
    // do not move it.
    VertexDeclaration* LookupVertexLayout(const VertexChannelsInfo& channels) override
    {
        auto found = m_Made.find(channels);
        if (found != m_Made.end())
            return found->second.get();
        return m_Made.emplace(channels, std::make_unique<VertexDeclaration>(channels)).first->second.get();
    }

private:
    std::map<VertexChannelsInfo, std::unique_ptr<VertexDeclaration>, VertexChannelsInfoLess> m_Made;
};

// Lets VertexData lay out a single vertex with position, normal and first texture coordinate, so
// the benchmarks use the engine's default offsets and streams instead of hand-written ones.
VertexChannelsInfo MeshLayout()
{
    VertexData data;
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTexCoord0);
    data.Resize(1, mask, 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    return data.GetChannels();
}

// Asks for five channels while MeshLayout supplies three: colour and the second texture coordinate
// are missing from the mesh, so the request does not simply match the layout.
constexpr uint32_t kRequested = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) |
    (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);

// Each iteration makes a fresh format, so nothing is remembered in the format itself. The device
// outlives the loop, though: a layout it has already declared is found in its map, so after the
// first pass the time covers the format's work and a map lookup, not a new declaration.
void BM_VertexFormatGetDeclaration_FirstBuild(benchmark::State& state)
{
    DeclaringDevice device;
    const VertexChannelsInfo layout = MeshLayout();
    for (auto _ : state)
    {
        MeshVertexFormat format(layout);
        benchmark::DoNotOptimize(format.GetDeclaration(device, kRequested));
    }
}
BENCHMARK(BM_VertexFormatGetDeclaration_FirstBuild);

void BM_VertexFormatGetDeclaration_Warm(benchmark::State& state)
{
    DeclaringDevice device;
    MeshVertexFormat format(MeshLayout());
    // The untimed first request, so the loop repeats one this format has already answered.
    format.GetDeclaration(device, kRequested);
    for (auto _ : state)
        benchmark::DoNotOptimize(format.GetDeclaration(device, kRequested));
}
BENCHMARK(BM_VertexFormatGetDeclaration_Warm);

void BM_MeshVertexFormatManagerGetFormat(benchmark::State& state)
{
    MeshVertexFormatManager manager(kMemDefault);
    const VertexChannelsInfo layout = MeshLayout();
    // Adds 64 neighbours that differ only in the offset of the second texture coordinate, 0 to 63.
    // With the plain layout added afterwards, the lookup runs among 65 formats.
    for (int i = 0; i < 64; ++i)
    {
        VertexChannelsInfo other = layout;
        other.channels[kShaderChannelTexCoord1] = {0, uint8_t(i), kVertexFormatFloat, 2};
        manager.GetFormat(other);
    }
    manager.GetFormat(layout);
    for (auto _ : state)
        benchmark::DoNotOptimize(MeshVertexFormatManagerGetFormat(manager, layout));
}
BENCHMARK(BM_MeshVertexFormatManagerGetFormat);

// Holds the same 65 keys as the manager benchmark and looks up the same one, so the difference
// lies in the lookup method and not in the contents.
void BM_MeshVertexFormatManagerGetFormat_MapBaseline(benchmark::State& state)
{
    std::map<VertexChannelsInfo, int, VertexChannelsInfoLess> map;
    const VertexChannelsInfo layout = MeshLayout();
    for (int i = 0; i < 64; ++i)
    {
        VertexChannelsInfo other = layout;
        other.channels[kShaderChannelTexCoord1] = {0, uint8_t(i), kVertexFormatFloat, 2};
        map.emplace(other, i);
    }
    map.emplace(layout, 64);
    for (auto _ : state)
        benchmark::DoNotOptimize(map.find(layout));
}
BENCHMARK(BM_MeshVertexFormatManagerGetFormat_MapBaseline);

constexpr uint32_t kVertices = 4096;

// Converts channel 0 (or 3) between two one-stream layouts of the given formats.
void ConvertChannel(benchmark::State& state, int channel, ChannelInfo from, ChannelInfo to)
{
    // Each side has one stream holding just this channel, starting at offset 0, with the channel's
    // own size as stride: tightly packed data. The remaining streams are zeroed.
    StreamInfo sourceStreams[kMaxVertexStreams] = {{1u << channel, 0, ChannelByteSize(from)}};
    StreamInfo destStreams[kMaxVertexStreams] = {{1u << channel, 0, ChannelByteSize(to)}};
    ChannelInfo source[kShaderChannelCount] = {};
    ChannelInfo dest[kShaderChannelCount] = {};
    source[channel] = from;
    dest[channel] = to;
    // Room for four floats per vertex, the widest source used here; a float3 source reads only the
    // first 12 of every 16 bytes' worth, 49152 bytes in all.
    std::vector<float> input(kVertices * 4);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = float(i % 97) / 97.0f;
    // 16 bytes per vertex covers the widest four-component float output. A wider destination
    // format would need a larger buffer.
    std::vector<uint8_t> output(kVertices * 16);
    for (auto _ : state)
    {
        ConvertVertexChannels(kVertices, 1u << channel, sourceStreams, source, reinterpret_cast<const uint8_t*>(input.data()), destStreams, dest,
            output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}

// The destination has a fourth component with no counterpart in the source, so this is more than a
// change of number format.
void BM_ConvertChannels_Float3ToHalf4(benchmark::State& state)
{
    ConvertChannel(state, kShaderChannelVertex, {0, 0, kVertexFormatFloat, 3}, {0, 0, kVertexFormatFloat16, 4});
}
BENCHMARK(BM_ConvertChannels_Float3ToHalf4);

void BM_ConvertChannels_Float4ToColor(benchmark::State& state)
{
    ConvertChannel(state, kShaderChannelColor, {0, 0, kVertexFormatFloat, 4}, {0, 0, kVertexFormatColor, 4});
}
BENCHMARK(BM_ConvertChannels_Float4ToColor);

// Both sides have the same format and stride, so no value needs converting. This is the case to
// set beside the memcpy baseline.
void BM_ConvertChannels_SameFormat(benchmark::State& state)
{
    ConvertChannel(state, kShaderChannelVertex, {0, 0, kVertexFormatFloat, 3}, {0, 0, kVertexFormatFloat, 3});
}
BENCHMARK(BM_ConvertChannels_SameFormat);

void BM_ConvertChannels_MemcpyBaseline(benchmark::State& state)
{
    // 12 bytes per vertex is the size of a float3, so the copy moves 4096 * 12 = 49152 bytes, as
    // much as the same-format conversion.
    std::vector<uint8_t> input(kVertices * 12, 1);
    std::vector<uint8_t> output(kVertices * 12);
    for (auto _ : state)
    {
        std::memcpy(output.data(), input.data(), input.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
BENCHMARK(BM_ConvertChannels_MemcpyBaseline);
}
