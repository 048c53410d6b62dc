/*
 * Writes, describes and reads vertex data, with one overload for each kind of transfer. Both reads
 * collect the vertex count, the channel table and the byte count, then hand them to one shared
 * installer that checks the layout before it takes the bytes. The type-tree read also translates
 * version 1 channel tables beforehand, and repairs byte order and channel placement once the bytes
 * are in. The writer, the plain reader and the describer must keep the same field order, because
 * the plain reader finds values by position alone.
 */
#include "Runtime/Graphics/Mesh/VertexDataTransfer.h"

#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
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
    // Data without a block is written with a count of 0 even when its layout needs bytes. The
    // reader accepts 0 for every readable layout, so vertex count and channels survive the round
    // trip.
    int32_t count = data.GetDataPtr() != nullptr ? int32_t(data.GetDataSize()) : 0;
    TransferTypeless(transfer, "m_DataSize", count);
    TransferTypelessData(transfer, count, data.GetDataPtr());
}

namespace
{
// An absent channel passes whatever its other bytes hold. The limits for a present one are tested
// before SetChannels is given the table.
bool ChannelIsReadable(const ChannelInfo& channel)
{
    return !channel.IsValid() || (channel.stream < kMaxVertexStreams && channel.format < kVertexFormatCount && channel.GetDimension() <= 4);
}

// Checks the stored layout and byte count, then reads the bytes (readBytes(count, destination or
// null to skip)) into the data; a layout that fails the checks is logged and gives empty data.
template<class TReadBytes>
bool InstallReadVertexData(VertexData& data, const VertexChannelsInfo& channels, uint32_t vertexCount, int32_t count, TReadBytes&& readBytes)
{
    // The loop stops at the first bad channel, so one load logs at most one channel error.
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
    // Everything is built in a temporary with the target's memory label, and the target changes
    // only at a Swap.
    VertexData read(data.GetMemLabel());
    if (valid)
    {
        read.SetChannels(channels, vertexCount);
        // A count of 0 skips this test and keeps the layout. A negative count becomes a huge
        // size_t in the cast and so fails as a mismatch.
        if (count != 0 && size_t(count) != read.GetDataSize())
        {
            ErrorString(FormatString("Vertex data holds %d bytes but its layout needs %zu; it is loaded empty", count, read.GetDataSize()).c_str());
            valid = false;
        }
    }
    if (!valid)
    {
        // The rejected bytes still have to be passed over, or a positional stream would read the
        // next field from the middle of them. The result therefore tells whether the stream held,
        // not whether the layout was good.
        const bool ok = readBytes(count, nullptr);
        read.SetChannels(VertexChannelsInfo{}, 0);
        data.Swap(read);
        return ok;
    }
    read.AllocateBlock(size_t(count));
    // A failed read drops the partly filled temporary and leaves the target with its former
    // contents.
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
    // The count comes from the stream and bounds the loop below, so it is checked before any
    // channel is read.
    if (!transfer.ReadInt32(channelCount) || !CheckStoredCount(transfer, channelCount, sizeof(ChannelInfo)))
        return false;
    VertexChannelsInfo channels{};
    for (int32_t c = 0; c < channelCount; ++c)
    {
        ChannelInfo stored;
        if (!transfer.ReadBytes(&stored, sizeof(stored)))
            return false;
        // Surplus channels are read but not kept, which holds the stream position: with 16 stored,
        // the last two are dropped. With fewer than 14, the remaining entries stay zeroed.
        if (c < kShaderChannelCount)
            channels.channels[c] = stored;
    }
    transfer.Align();
    int32_t count = 0;
    TransferTypeless(transfer, "m_DataSize", count);
    // The count starts at 0, and 0 would pass the installer's size test, so an earlier read error
    // has to end the load here.
    if (transfer.HadError())
        return false;

    return InstallReadVertexData(data, channels, vertexCount, count, [&transfer](int32_t n, void* destination) {
        TransferTypelessData(transfer, n, destination);
        return !transfer.HadError();
    });
}

// Only names, types and nesting matter here. One placeholder element stands for all channels, and
// its four members follow the order in which the writer's raw bytes lie.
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
        // This is the channel's address in the first vertex; each later vertex lies one stride
        // further. With stride 24 and channel offset 12, vertex 2 has its value 60 bytes into the
        // stream.
        uint8_t* base = data.GetDataPtr() + stream.offset + channel.offset;
        for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
        {
            uint8_t* value = base + size_t(v) * stream.stride;
            for (uint32_t d = 0; d < channel.GetDimension(); ++d)
                transfer_detail::SwapBytesIfNeeded(value + d * size, size, true);
        }
    }
}

// Version 1 kept six channels in the order position, normal, colour, UV0, UV1, ..., tangent last.
VertexChannelsInfo ChannelsInOldOrder(const dynamic_array<ChannelInfo>& stored)
{
    // Needs at least two entries, and the caller passes six or more. With six, entry 5 becomes the
    // tangent and entries 2, 3 and 4 move up by one to 3, 4 and 5. The loop leaves out the last
    // entry, since it is already placed.
    VertexChannelsInfo channels{};
    channels.channels[kShaderChannelVertex] = stored[0];
    channels.channels[kShaderChannelNormal] = stored[1];
    channels.channels[kShaderChannelTangent] = stored[stored.size() - 1];
    for (size_t old = 2; old + 1 < stored.size() && old + 1 < size_t(kShaderChannelCount); ++old)
        channels.channels[old + 1] = stored[old];
    ChannelInfo& colour = channels.channels[kShaderChannelColor];
    // Only the low four bits are replaced, so the high bits survive: 0x21 becomes 0x24.
    if (colour.IsValid() && colour.format == kVertexFormatColor)
        colour.dimension = uint8_t((colour.dimension & 0xF0) | 4);
    return channels;
}

// Version 1 with a channel mask in the old order: the present channels packed in that order in
// stream 0, each in its default format.
VertexChannelsInfo ChannelsFromOldMask(uint32_t mask)
{
    // Bit n of the mask stands for entry n of this table. Absent channels take no space: if
    // position and normal each need 12 bytes, mask 11 (bits 0, 1 and 3) puts UV0 at offset 24,
    // directly after the normal.
    constexpr int kOldToNew[6] = {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelColor, kShaderChannelTexCoord0,
        kShaderChannelTexCoord1, kShaderChannelTangent};
    VertexChannelsInfo channels{};
    uint32_t offset = 0;
    for (int old = 0; old < 6; ++old)
    {
        if ((mask & (1u << old)) == 0)
            continue;
        const VertexChannelFormat format = DefaultVertexChannelsLayout().channels[kOldToNew[old]];
        channels.channels[kOldToNew[old]] = ChannelInfo{0, uint8_t(offset), format.format, format.dimension};
        offset += VertexFormatComponentSize(format.format) * format.dimension;
    }
    return channels;
}

// Puts every channel in channel order inside its stream, converting the bytes.
void PlaceInChannelOrder(VertexData& data)
{
    VertexStreamsLayout placement{};
    // The high four bits keep the channel's stream and the low four give its rank there, so
    // channel 2 in stream 1 becomes 0x12. Vertex count and formats are passed back unchanged.
    for (int c = 0; c < kShaderChannelCount; ++c)
        placement.channels[c] = uint8_t((data.GetChannel(c).stream << 4) | c);
    data.Resize(data.GetVertexCount(), 0, 0, placement, data.GetChannelsLayout());
}
}

void TransferVertexData(ConvertingReadTransfer& transfer, VertexData& data, const char* name)
{
    if (transfer.BeginField(name, "VertexData", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    const bool version1 = transfer.StoredVersionIs(1);
    uint32_t vertexCount = data.GetVertexCount();
    transfer.Transfer(vertexCount, "m_VertexCount");
    bool hasOldMask = false;
    uint32_t oldMask = 0;
    // This BeginField only asks whether the mask exists. It is closed again at once, because
    // Transfer opens the field by name itself.
    if (version1 && transfer.BeginField("m_CurrentChannels", "unsigned int") != ConvertingReadTransfer::kFieldAbsent)
    {
        transfer.EndField();
        hasOldMask = true;
        transfer.Transfer(oldMask, "m_CurrentChannels");
    }
    // Starting from the present channels means that a stored tree without a channel field leaves
    // the layout as it was.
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
        // The field exists, so the old table is cleared first; otherwise channels beyond the
        // stored ones would linger.
        channels = VertexChannelsInfo{};
        for (size_t c = 0; c < stored.size() && c < size_t(kShaderChannelCount); ++c)
            channels.channels[c] = stored[c];
        // Reordering takes the last entry as the tangent, so it is limited to tables of at least
        // six. Shorter ones are used as they stand.
        if (version1 && !hasOldMask && stored.size() > 5)
            channels = ChannelsInOldOrder(stored);
    }
    // This comes last because a mask overrides whatever the channel field gave.
    if (hasOldMask)
        channels = ChannelsFromOldMask(oldMask);
    int32_t count = 0;
    TransferTypeless(transfer, "m_DataSize", count);
    InstallReadVertexData(data, channels, vertexCount, count, [&transfer](int32_t n, void* destination) {
        // Unlike the stream reader, nothing is consumed for rejected data, and the callback
        // reports success.
        if (destination != nullptr)
            TransferTypelessData(transfer, n, destination);
        return true;
    });
    // Byte order is put right before the reordering below, which converts values and needs them
    // readable on this machine. Rejected data has neither bytes nor a tangent and passes both
    // steps untouched.
    if (transfer.NeedsSwap() && data.GetDataPtr() != nullptr)
        SwapFloatChannels(data);
    // The old order put the tangent last: today's placement keeps channel order.
    if (version1 && data.GetChannel(kShaderChannelTangent).IsValid())
        PlaceInChannelOrder(data);
    transfer.EndField();
}
