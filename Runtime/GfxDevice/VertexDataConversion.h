#pragma once
// Whole vertex data in other layouts: the converter over two records, copies in another placement
// and formats, single-stream layouts and the formats a device can read.
#include <cstdint>

#include "Runtime/GfxDevice/VertexChannelConversion.h"
#include "Runtime/GfxDevice/VertexData.h"

struct GraphicsCaps;

// Bit of GraphicsCaps::vertexFormatFlags: skinned meshes may keep non-float positions, normals and tangents.
constexpr uint32_t kVertexFormatFlagSkinningAnyFormat = 1u << 0;

// The converter over two VertexData records, for the vertices both hold.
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
