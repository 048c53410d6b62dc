#pragma once
// A vertex layout of 14 channel records that hands out the device's vertex declaration for the
// channels a shader needs; channels the layout lacks are read from the device's fallback stream.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class VertexDeclaration;

class VertexFormatLayout
{
public:
    explicit VertexFormatLayout(const VertexChannelsInfo& channels);
    const VertexChannelsInfo& GetChannels() const { return m_Channels; }
    // The declaration for the channels of the mask, cached per mask.
    VertexDeclaration* GetDeclaration(GfxDevice& device, uint32_t channelMask);

private:
    struct CachedDeclaration
    {
        uint32_t channelMask;
        GfxDevice* device;
        VertexDeclaration* declaration;
    };
    VertexChannelsInfo m_Channels;
    dynamic_array<CachedDeclaration> m_Cache;
};

VertexFormatLayout* CreateVertexFormat(const VertexChannelsInfo& channels);
void DestroyVertexFormat(VertexFormatLayout* format);
VertexDeclaration* VertexFormatGetDeclaration(VertexFormatLayout* format, GfxDevice& device, uint32_t channelMask);
