#pragma once
// The per-channel vertex converter: moves channels between placements and formats, one dispatch
// per channel, then a tight loop over the vertices.
#include <cstdint>

#include "Runtime/GfxDevice/VertexLayoutTypes.h"
#include "Runtime/Math/HalfFloatConversion.h"

// Converts every channel of the mask, for every vertex, from the source placement and format to the
// destination's. An unsupported format pair is logged once for the channel and leaves the
// destination bytes as they were. Allocates nothing.
void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* sourceStreams, const ChannelInfo* sourceChannels,
    const uint8_t* sourceData, const StreamInfo* destStreams, const ChannelInfo* destChannels, uint8_t* destData);
// The half nearest to a float, rounding halfway cases away from zero.
