#include "Runtime/Graphics/Mesh/VertexDataTransfer.h"

#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Core/ConvertingArrayRead.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Serialize/TypelessData.h"

void TransferVertexData(StreamWriteTransfer& transfer, VertexData& data)
{
    uint32_t vertexCount = data.GetVertexCount();
    transfer.Transfer(vertexCount, "m_VertexCount");
    transfer.WriteInt32(kShaderChannelCount);
    transfer.WriteBytes(data.GetChannels().channels, sizeof(VertexChannelsInfo));
    transfer.Align();
    int32_t count = data.GetDataPtr() != nullptr ? int32_t(data.GetDataSize()) : 0;
    TransferTypeless(transfer, "m_DataSize", count);
    TransferTypelessData(transfer, count, data.GetDataPtr());
}

namespace
{
bool ChannelIsReadable(const ChannelInfo& channel)
{
    return !channel.IsValid() || (channel.stream < kMaxVertexStreams && channel.format < kVertexFormatCount && channel.GetDimension() <= 4);
}

// Checks the stored layout and byte count, then reads the bytes (readBytes(count, destination or
// null to skip)) into the data; a layout that fails the checks is logged and gives empty data.
template<class TReadBytes>
bool InstallReadVertexData(VertexData& data, const VertexChannelsInfo& channels, uint32_t vertexCount, int32_t count, TReadBytes&& readBytes)
{
    bool valid = true;
    for (int c = 0; c < kShaderChannelCount && valid; ++c)
    {
        const ChannelInfo& channel = channels.channels[c];
        if (!ChannelIsReadable(channel))
        {
            ErrorString(FormatString("Vertex data with an unreadable channel %d (stream %d, format %d, dimension %d) is loaded empty", c,
                int(channel.stream), int(channel.format), int(channel.GetDimension()))
                            .c_str());
            valid = false;
        }
    }
    VertexData read(data.GetMemLabel());
    if (valid)
    {
        read.SetChannels(channels, vertexCount);
        if (count != 0 && size_t(count) != read.GetDataSize())
        {
            ErrorString(FormatString("Vertex data holds %d bytes but its layout needs %zu; it is loaded empty", count, read.GetDataSize()).c_str());
            valid = false;
        }
    }
    if (!valid)
    {
        const bool ok = readBytes(count, nullptr);
        read.SetChannels(VertexChannelsInfo{}, 0);
        data.Swap(read);
        return ok;
    }
    read.AllocateBlock(size_t(count));
    if (!readBytes(count, read.GetDataPtr()))
        return false;
    data.Swap(read);
    return true;
}
}

bool TransferVertexData(StreamReadTransfer& transfer, VertexData& data)
{
    uint32_t vertexCount = 0;
    transfer.Transfer(vertexCount, "m_VertexCount");
    int32_t channelCount = 0;
    if (!transfer.ReadInt32(channelCount) || !CheckStoredCount(transfer, channelCount, sizeof(ChannelInfo)))
        return false;
    VertexChannelsInfo channels{};
    for (int32_t c = 0; c < channelCount; ++c)
    {
        ChannelInfo stored;
        if (!transfer.ReadBytes(&stored, sizeof(stored)))
            return false;
        if (c < kShaderChannelCount)
            channels.channels[c] = stored;
    }
    transfer.Align();
    int32_t count = 0;
    TransferTypeless(transfer, "m_DataSize", count);
    if (transfer.HadError())
        return false;

    return InstallReadVertexData(data, channels, vertexCount, count, [&transfer](int32_t n, void* destination) {
        TransferTypelessData(transfer, n, destination);
        return !transfer.HadError();
    });
}

void TransferVertexData(TypeTreeBuilderTransfer& transfer, VertexData& data, const char* name, uint32_t metaFlags)
{
    transfer.BeginField(name, "VertexData", &data, metaFlags);
    transfer.SetVersion(kVertexDataVersion);
    uint32_t vertexCount = data.GetVertexCount();
    transfer.Transfer(vertexCount, "m_VertexCount");
    transfer.TransferContainer("m_Channels", "vector", nullptr, 0, [&transfer]() {
        ChannelInfo channel{};
        transfer.BeginField("data", "ChannelInfo", nullptr, 0);
        transfer.Transfer(channel.stream, "stream");
        transfer.Transfer(channel.offset, "offset");
        transfer.Transfer(channel.format, "format");
        transfer.Transfer(channel.dimension, "dimension");
        transfer.EndField();
    });
    int32_t count = 0;
    TransferTypeless(transfer, "m_DataSize", count);
    TransferTypelessData(transfer, count, nullptr);
    transfer.EndField();
}

namespace
{
// Stored in the other byte order, 32- and 16-bit float channels are reversed value by value.
void SwapFloatChannels(VertexData& data)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& channel = data.GetChannel(c);
        if (!channel.IsValid() || (channel.format != kVertexFormatFloat && channel.format != kVertexFormatFloat16))
            continue;
        const uint32_t size = channel.format == kVertexFormatFloat ? 4 : 2;
        const StreamInfo& stream = data.GetStream(channel.stream);
        uint8_t* base = data.GetDataPtr() + stream.offset + channel.offset;
        for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
        {
            uint8_t* value = base + size_t(v) * stream.stride;
            for (uint32_t d = 0; d < channel.GetDimension(); ++d)
                transfer_detail::SwapBytesIfNeeded(value + d * size, size, true);
        }
    }
}
}

void TransferVertexData(ConvertingReadTransfer& transfer, VertexData& data, const char* name)
{
    if (transfer.BeginField(name, "VertexData", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    uint32_t vertexCount = data.GetVertexCount();
    transfer.Transfer(vertexCount, "m_VertexCount");
    VertexChannelsInfo channels = data.GetChannels();
    dynamic_array<ChannelInfo> stored(kMemTempAlloc);
    if (transfer.BeginField("m_Channels", "vector", true) != ConvertingReadTransfer::kFieldAbsent)
    {
        transfer_detail::ConvertingReadArray(
            transfer, 0, "ChannelInfo", 0, [&stored](size_t n) { return stored.resize_initialized(n, true); },
            [&stored](int32_t i) -> void* { return &stored[size_t(i)]; },
            [&stored, &transfer](int32_t i) {
                ChannelInfo& channel = stored[size_t(i)];
                transfer.Transfer(channel.stream, "stream");
                transfer.Transfer(channel.offset, "offset");
                transfer.Transfer(channel.format, "format");
                transfer.Transfer(channel.dimension, "dimension");
            });
        transfer.EndField();
        channels = VertexChannelsInfo{};
        for (size_t c = 0; c < stored.size() && c < size_t(kShaderChannelCount); ++c)
            channels.channels[c] = stored[c];
    }
    int32_t count = 0;
    TransferTypeless(transfer, "m_DataSize", count);
    InstallReadVertexData(data, channels, vertexCount, count, [&transfer](int32_t n, void* destination) {
        if (destination != nullptr)
            TransferTypelessData(transfer, n, destination);
        return true;
    });
    if (transfer.NeedsSwap() && data.GetDataPtr() != nullptr)
        SwapFloatChannels(data);
    transfer.EndField();
}
