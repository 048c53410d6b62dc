#pragma once
// What a property sheet reads of a texture when it sets a texture property. Textures implement
// it; the sheet never keeps the texture, only the values read here.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ITexturePropertySource
{
public:
    virtual ~ITexturePropertySource() = default;
    // Implementations override every member; the base gives the answers of no texture: no id, no size.

    // The texture's own ID field, and the ID its query answers (they differ for textures whose
    // sampled surface is not their own, such as render textures).
    virtual TextureID GetTextureIDField() const { return {}; }
    virtual TextureID GetTextureID() const { return {}; }
    virtual int32_t GetDimension() const { return 0; }
    // Volume depth or array length; 0 for other textures.
    virtual int32_t GetDepth() const { return 0; }
    virtual int32_t GetBindTextureMS() const { return 0; }
    // Render textures only: the surface the shader samples lives in tile memory.
    virtual bool IsSampledSurfaceMemoryless() const { return false; }
    // The size pair used with the ID field, and the data size used with the ID query.
    virtual int32_t GetWidth() const { return 0; }
    virtual int32_t GetHeight() const { return 0; }
    virtual int32_t GetDataWidth() const { return 0; }
    virtual int32_t GetDataHeight() const { return 0; }
    // The stored texel size (1 / width, 1 / height).
    virtual float GetTexelSizeX() const { return 0; }
    virtual float GetTexelSizeY() const { return 0; }
    // The texel encoding that selects the HDR decode values, and the colour-space setting (1 when
    // the texels are sRGB and sampled as linear).
    virtual int32_t GetUsageMode() const { return 0; }
    virtual int32_t GetStoredColorSpace() const { return 0; }
};
