/*
 * Builds the declaration key for a channel mask out of one stored layout and asks the device for
 * the matching declaration. Answers are kept in a small list searched from the front, so a
 * repeated request does not reach the device.
 */
#include "Runtime/GfxDevice/VertexFormatLayout.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Where a missing channel is read from: the 4-byte values of the fallback stream (stream 1).
constexpr ChannelInfo kFallbackChannel{1, 0, kVertexFormatColor, 4};
}

VertexFormatLayout::VertexFormatLayout(const VertexChannelsInfo& channels)
    : m_Channels(channels)
    , m_Cache(kMemGfxDevice)
{
}

VertexDeclaration* VertexFormatLayout::GetDeclaration(GfxDevice& device, uint32_t channelMask)
{
    for (const CachedDeclaration& cached : m_Cache)
    {
        // The device is part of the match because a declaration comes from one particular device.
        if (cached.channelMask == channelMask && cached.device == &device)
            return cached.declaration;
    }
    // Channels outside the mask stay zero, so layouts that differ just in unrequested channels
    // give the same key. Mask 0x5 fills records 0 and 2.
    VertexChannelsInfo key{};
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        key.channels[c] = m_Channels.channels[c].IsValid() ? m_Channels.channels[c] : kFallbackChannel;
    }
    VertexDeclaration* declaration = device.LookupVertexLayout(key);
    m_Cache.push_back({channelMask, &device, declaration});
    return declaration;
}

VertexFormatLayout* CreateVertexFormat(const VertexChannelsInfo& channels) { return ORVAN_NEW(VertexFormatLayout, kMemGfxDevice, channels); }

void DestroyVertexFormat(VertexFormatLayout* format) { ORVAN_DELETE(format, kMemGfxDevice); }

VertexDeclaration* VertexFormatGetDeclaration(VertexFormatLayout* format, GfxDevice& device, uint32_t channelMask)
{
    return format != nullptr ? format->GetDeclaration(device, channelMask) : nullptr;
}
