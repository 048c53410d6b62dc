/*
 * Builds a second vertex block from an existing one with other channels, placement or formats, and
 * works out which formats a device accepts. The Create functions first describe an empty
 * destination, then allocate its block from the computed size, and last fill it by a whole copy or
 * channel by channel. Source and destination must be different objects, because the destination's
 * block is freed before the source is read. The stream layout helpers work on bare channel records
 * and touch no vertex data.
 */
#include "Runtime/GfxDevice/VertexDataConversion.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexChannelConversion.h"

// Works on the smaller of the two vertex counts, so further destination vertices keep their bytes.
// Both layouts must already describe their blocks.
void ConvertVertexChannels(uint32_t channelMask, const VertexData& source, VertexData& destination)
{
    ConvertVertexChannels(std::min(source.GetVertexCount(), destination.GetVertexCount()), channelMask, source.GetStreams(),
        source.GetChannels().channels, source.GetDataPtr(), destination.GetStreams(), destination.GetChannels().channels,
        destination.GetDataPtr());
}

namespace
{
// The new block starts zeroed, so a source without data leaves a zeroed destination. A whole copy
// takes the destination's size, so the source must hold at least that many bytes.
void FillConvertedCopy(VertexData& destination, const VertexData& source, uint32_t channelMask, bool copyWhole)
{
    destination.AllocateBlock(destination.GetDataSize());
    if (source.GetDataPtr() == nullptr || destination.GetDataPtr() == nullptr)
        return;
    if (copyWhole)
        std::memcpy(destination.GetDataPtr(), source.GetDataPtr(), destination.GetDataSize());
    else
        ConvertVertexChannels(channelMask, source, destination);
}

// Leaves the destination with records and a data size but no block; FillConvertedCopy supplies
// that. Offsets grow per stream in the order of the layout's entries.
void LayOutEmpty(VertexData& destination, uint32_t vertexCount, uint32_t channelMask, const VertexStreamsLayout& streams,
    const VertexChannelsLayout& formats)
{
    destination.FreeBlock();
    destination.SetChannels(VertexChannelsInfo{}, 0);
    // Every channel counts as added, so each takes its format from the layout.
    VertexChannelsInfo channels{};
    uint32_t runningStride[kMaxVertexStreams] = {};
    for (uint8_t entry : streams.channels)
    {
        const int c = entry & 0xF;
        const int stream = (entry >> 4) & (kMaxVertexStreams - 1);
        if (c >= kShaderChannelCount || (channelMask & (1u << c)) == 0)
            continue;
        ChannelInfo info{uint8_t(stream), uint8_t(runningStride[stream]), formats.channels[c].format, formats.channels[c].dimension};
        channels.channels[c] = info;
        runningStride[stream] += ChannelByteSize(info);
    }
    destination.SetChannels(channels, vertexCount);
}
}

void CreateConvertedVertexData(VertexData& destination, const VertexData& source, uint32_t channelMask, const VertexStreamsLayout& streams,
    const VertexChannelsLayout& formats)
{
    LayOutEmpty(destination, source.GetVertexCount(), channelMask, streams, formats);
    // A plain copy needs identical channel and stream records; the size and mask tests come first
    // and settle most differences cheaply.
    const bool same = destination.GetDataSize() == source.GetDataSize() && destination.GetChannelMask() == source.GetChannelMask() &&
        destination.LayoutEquals(source);
    FillConvertedCopy(destination, source, channelMask, same);
}

void CreateVertexDataWithChannels(VertexData& destination, const VertexData& source, uint32_t channelMask)
{
    // Channels the source lacks are dropped from the mask here, and the kept ones retain their
    // formats and relative order.
    LayOutEmpty(destination, source.GetVertexCount(), channelMask & source.GetChannelMask(), source.GetStreamsLayout(), source.GetChannelsLayout());
    FillConvertedCopy(destination, source, channelMask, destination.GetDataSize() == source.GetDataSize());
}

// Channels of the first mask take their format from the table, those of the second from the
// defaults; the first wins if both name one. With float3 channels 0 and 1 laid out and 2 aliased,
// the offsets are 0, 12 and 12 and the stride is 24. Channels in none of the masks keep their
// records.
uint32_t LayoutVertexStreamChannels(ChannelInfo* channels, const VertexChannelsLayout& formats, uint32_t firstMask, uint32_t secondMask,
    uint32_t aliased)
{
    const uint32_t all = firstMask | secondMask | aliased;
    uint32_t stride = 0;
    ChannelInfo lastLaidOut{};
    for (int c = 0; c < kShaderChannelCount && all != 0; ++c)
    {
        const uint32_t bit = 1u << c;
        if ((all & bit) == 0)
            continue;
        ChannelInfo& info = channels[c];
        if (((firstMask | secondMask) & bit) != 0)
        {
            const VertexChannelFormat& format = (firstMask & bit) != 0 ? formats.channels[c] : DefaultVertexChannelsLayout().channels[c];
            info.stream = 0;
            info.offset = uint8_t(stride);
            info.format = format.format;
            // Replaces the component count but keeps the upper four bits already in the record.
            info.dimension = uint8_t((info.dimension & 0xF0) | (format.dimension & 0xF));
            stride += ChannelByteSize(info);
            lastLaidOut = info;
        }
        else
        {
            // An aliased channel reads the same bytes as the last one laid out before it and adds
            // nothing to the stride.
            info = lastLaidOut;
        }
    }
    return stride;
}

uint32_t LayoutVertexStreamChannels(ChannelInfo* channels, const VertexChannelsLayout& formats, uint32_t laidOut, uint32_t aliased)
{
    return LayoutVertexStreamChannels(channels, formats, laidOut, 0, aliased);
}

uint32_t LayoutVertexStreamChannels(ChannelInfo* channels, uint32_t laidOut, uint32_t aliased)
{
    return LayoutVertexStreamChannels(channels, DefaultVertexChannelsLayout(), laidOut, 0, aliased);
}

namespace
{
// Bit n of the mask stands for n + 1 components, so 0b1010 accepts 2 and 4. The range tests come
// first to keep the index and the shift valid.
bool AcceptsDimension(const GraphicsCaps& caps, uint32_t format, uint32_t dimension)
{
    return format < kVertexFormatCount && dimension >= 1 && dimension <= 4 && (caps.vertexFormatDimensionMask[format] & (1u << (dimension - 1))) != 0;
}
}

void GetDeviceSupportedChannelFormats(const GraphicsCaps& caps, const VertexData& data, VertexChannelsLayout& formats, uint32_t& changedChannels)
{
    formats = data.GetChannelsLayout();
    changedChannels = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        VertexChannelFormat& f = formats.channels[c];
        const uint32_t dimension = f.dimension & 0xF;
        if (dimension == 0 || f.format == kVertexFormatFloat)
            continue;
        uint32_t format = f.format;
        uint32_t dim = dimension;
        while (!AcceptsDimension(caps, format, dim))
        {
            // One more component is tried before a wider format. With mask 0b1010, three
            // components become four and the format stays.
            if (dim <= 3 && AcceptsDimension(caps, format, dim + 1))
            {
                ++dim;
                continue;
            }
            // The 32-bit integer formats are the end of the integer path and are kept even if the
            // device does not list them.
            if (format == kVertexFormatUInt32 || format == kVertexFormatSInt32)
                break;
            // Integers widen within their signedness, and normalized bytes go through half to
            // float. The component count reached so far carries over, and float is taken without
            // asking the device.
            switch (format)
            {
            case kVertexFormatUInt8: format = kVertexFormatUInt16; break;
            case kVertexFormatSInt8: format = kVertexFormatSInt16; break;
            case kVertexFormatUInt16: format = kVertexFormatUInt32; break;
            case kVertexFormatSInt16: format = kVertexFormatSInt32; break;
            case kVertexFormatUNorm8:
            case kVertexFormatSNorm8: format = kVertexFormatFloat16; break;
            default: format = kVertexFormatFloat; break;
            }
            if (format == kVertexFormatFloat)
                break;
        }
        if (format != f.format || dim != dimension)
        {
            f.format = uint8_t(format);
            f.dimension = uint8_t((f.dimension & 0xF0) | dim);
            changedChannels |= 1u << c;
        }
    }
    // Runs after the first pass so that it has the last word: it can also change float channels
    // skipped there, such as a four-component position, which becomes three.
    if (data.HasChannel(kShaderChannelBlendIndices) && (caps.vertexFormatFlags & kVertexFormatFlagSkinningAnyFormat) == 0)
    {
        const uint8_t kDimensions[3] = {3, 3, 4};
        for (int c = 0; c < 3; ++c)
        {
            if (!data.HasChannel(c))
                continue;
            VertexChannelFormat& f = formats.channels[c];
            if (f.format != kVertexFormatFloat || (f.dimension & 0xF) != kDimensions[c])
            {
                f.format = kVertexFormatFloat;
                f.dimension = kDimensions[c];
                changedChannels |= 1u << c;
            }
        }
    }
}
