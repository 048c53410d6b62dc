#pragma once
// The device limits the layered texture tests run under (1024 texels, 16 slices, array and cube-array
// shaders, full non-power-of-two support, volume textures), set for a test's life and put back after.
#include <cstdint>

#include "Runtime/GfxDevice/GraphicsCaps.h"

class LayeredTextureCaps
{
public:
    LayeredTextureCaps()
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        m_Size = caps.maxTextureSize;
        m_Slices = caps.maxTextureArraySlices;
        m_ShaderCaps = caps.shaderCaps;
        m_Npot = caps.npotSupport;
        m_Volumes = caps.has3DTextures;
        caps.maxTextureSize = 1024;
        caps.maxTextureArraySlices = 16;
        caps.shaderCaps |= 0x400 | (1u << 13);
        caps.npotSupport = 2;
        caps.has3DTextures = true;
    }
    ~LayeredTextureCaps()
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxTextureSize = m_Size;
        caps.maxTextureArraySlices = m_Slices;
        caps.shaderCaps = m_ShaderCaps;
        caps.npotSupport = m_Npot;
        caps.has3DTextures = m_Volumes;
    }
    LayeredTextureCaps(const LayeredTextureCaps&) = delete;
    LayeredTextureCaps& operator=(const LayeredTextureCaps&) = delete;

private:
    int32_t m_Size = 0;
    int32_t m_Slices = 0;
    uint32_t m_ShaderCaps = 0;
    int32_t m_Npot = 0;
    bool m_Volumes = false;
};
