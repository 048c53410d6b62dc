/*
 * Walks the channel mask from the lowest bit, gives each set channel the next location and points
 * it at the channel's stream through GlesApi. Bound locations are gathered in a bit mask, which
 * the closing loop reads to disable the rest.
 */
#include "Runtime/GfxDevice/opengles/GlslVertexAttributes.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/Logging/ConsolePrint.h"

void SetVertexAttributes(GlesApi& api, uint32_t channelMask, const VertexChannelsInfo& layout, const GlesVertexStream* streams, int streamCount,
    uint32_t firstVertex, const GlesVertexStream* dynamicStream)
{
    // Never more locations than the shadow tracks, whatever the driver reports.
    int maxAttributes = api.Caps().gles.maxVertexAttribs;
    if (maxAttributes > kGlesMaxVertexAttributes)
        maxAttributes = kGlesMaxVertexAttributes;
    uint32_t bound = 0;
    int location = 0;
    for (int channel = 0; channel < kShaderChannelCount && (channelMask >> channel) != 0; ++channel)
    {
        if ((channelMask & (1u << channel)) == 0)
            continue;
        // The number is used up even when the channel is skipped below, which keeps later ones in
        // place: mask 0b1011 puts channel 3 at location 2 whether or not channel 1 has data.
        const int index = location++;
        const ChannelInfo& info = layout.channels[channel];
        if (!info.IsValid())
            continue;
        const GlesVertexStream* stream = nullptr;
        if (info.stream < streamCount && streams != nullptr)
            stream = &streams[info.stream];
        else if (info.stream == streamCount && dynamicStream != nullptr)
            stream = dynamicStream;
        if (stream == nullptr)
            continue;
        if (index >= maxAttributes)
        {
            printf_console("OpenGL warning: Trying to bind too many vertex attributes (got %i max is %i).\n", index, maxAttributes);
            continue;
        }
        // Widening first keeps the product from wrapping at 32 bits. Offset 12, stride 32 and
        // firstVertex 10 give byte 332.
        api.SetVertexAttrib(index, stream->buffer, info.format, info.GetDimension(), stream->stride,
            info.offset + static_cast<uint64_t>(firstVertex) * stream->stride);
        bound |= 1u << index;
    }
    for (int index = 1; index < maxAttributes; ++index)
    {
        if ((bound & (1u << index)) == 0)
            api.DisableVertexAttrib(index);
    }
}
