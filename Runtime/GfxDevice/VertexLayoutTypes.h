#pragma once
// The small records of a vertex layout shared by vertex data and the channel converter: stream
// records, channel groups and channel sizes.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

constexpr int kMaxVertexStreams = 4;

// Channel groups.
constexpr uint32_t kVertexNormalTangentColorMask = 0xE;
constexpr uint32_t kVertexTexCoordsMask = 0xFF0;
constexpr uint32_t kVertexBlendMask = 0x3000;
constexpr uint32_t kVertexAllChannelsMask = (1u << kShaderChannelCount) - 1;

struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint32_t stride = 0;

    bool operator==(const StreamInfo&) const = default;
};

inline uint32_t VertexFormatComponentSize(uint32_t format) { return format < kVertexFormatCount ? kVertexFormatComponentSize[format] : 0; }
// bytes(format) x dimension, truncated to 8 bits.
inline uint8_t ChannelByteSize(const ChannelInfo& channel)
{
    return uint8_t(VertexFormatComponentSize(channel.format) * channel.GetDimension());
}
