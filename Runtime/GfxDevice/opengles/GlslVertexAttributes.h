#pragma once
// Feeding a draw's vertex streams to the attribute locations a GLSL program was linked with.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

class GlesApi;

struct GlesVertexStream
{
    GLuint buffer = 0;
    uint32_t stride = 0;
};

// Channels in the mask take locations 0, 1, 2, ... in channel order, as at link time; those with a
// layout entry and a stream (index < streamCount, or == streamCount with a dynamic stream) are
// bound, and every other location from 1 up is disabled.
void SetVertexAttributes(GlesApi& api, uint32_t channelMask, const VertexChannelsInfo& layout, const GlesVertexStream* streams, int streamCount,
    uint32_t firstVertex, const GlesVertexStream* dynamicStream);
