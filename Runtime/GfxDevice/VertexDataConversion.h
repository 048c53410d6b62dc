#pragma once
// Moving vertex channels between placements and formats: the per-channel converter, copies of whole
// vertex data in another layout, single-stream layouts and the formats a device can read.
#include <cstdint>

#include "Runtime/GfxDevice/VertexData.h"

struct GraphicsCaps;

// Bit of GraphicsCaps::vertexFormatFlags: skinned meshes may keep non-float positions, normals and tangents.
constexpr uint32_t kVertexFormatFlagSkinningAnyFormat = 1u << 0;

// Converts every channel of the mask, for every vertex, from the source placement and format to the
// destination's. An unsupported format pair is logged once for the channel and leaves the
// destination bytes as they were. Allocates nothing.
void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* sourceStreams, const ChannelInfo* sourceChannels,
    const uint8_t* sourceData, const StreamInfo* destStreams, const ChannelInfo* destChannels, uint8_t* destData);
void ConvertVertexChannels(uint32_t channelMask, const VertexData& source, VertexData& destination);

// The source's vertices with the given channels, placement and formats, in `destination` (whose
// previous contents are dropped). Bytes are copied in one piece when the layouts match.
void CreateConvertedVertexData(VertexData& destination, const VertexData& source, uint32_t channelMask,
    const VertexStreamsLayout& streams, const VertexChannelsLayout& formats);
// The same with the source's own placement and formats.
void CreateVertexDataWithChannels(VertexData& destination, const VertexData& source, uint32_t channelMask);

// Lays the channels of laidOut | aliased out in stream 0 and returns the stride: a laid-out channel
// takes the next offset and its format from the layout; an aliased one copies the record of the last
// laid-out channel before it. Channels outside both masks are left as they are.
uint32_t LayoutVertexStreamChannels(ChannelInfo* channels, const VertexChannelsLayout& formats, uint32_t laidOut, uint32_t aliased);
uint32_t LayoutVertexStreamChannels(ChannelInfo* channels, uint32_t laidOut, uint32_t aliased);
// Channels of firstMask take their formats from `formats`, those of secondMask from the default layout.
uint32_t LayoutVertexStreamChannels(ChannelInfo* channels, const VertexChannelsLayout& formats, uint32_t firstMask, uint32_t secondMask,
    uint32_t aliased);

// The formats the device reads for this vertex data; changedChannels gets a bit per channel that changed.
void GetDeviceSupportedChannelFormats(const GraphicsCaps& caps, const VertexData& data, VertexChannelsLayout& formats,
    uint32_t& changedChannels);

// The half nearest to a float, rounding halfway cases away from zero.
uint16_t ConvertFloatToHalf(float value);
float ConvertHalfToFloat(uint16_t half);
