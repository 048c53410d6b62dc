#include "Runtime/Graphics/Mesh/VertexDataTransfer.h"

#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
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
        TransferTypelessData(transfer, count, nullptr);
        read.SetChannels(VertexChannelsInfo{}, 0);
        data.Swap(read);
        return !transfer.HadError();
    }
    read.AllocateBlock(size_t(count));
    TransferTypelessData(transfer, count, read.GetDataPtr());
    if (transfer.HadError())
        return false;
    data.Swap(read);
    return true;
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
