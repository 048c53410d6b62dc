#pragma once
// The built-in default texture of each texture dimension: what a texture property without a
// texture binds. The graphics resources own those textures and install their table here when
// they start; until then no dimension has a default.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class IDefaultTextures
{
public:
    virtual ~IDefaultTextures() = default;
    // Implementations override every member; the base gives the answer of no table: no texture.
    // The texture ID of the dimension's default texture (dimensions as TextureDimension numbers);
    // 0 when the dimension has none.
    virtual TextureID GetDefaultTextureIdForDimension(int32_t /*dimension*/) const { return {}; }
};

void SetDefaultTextures(IDefaultTextures* textures);
IDefaultTextures* GetDefaultTextures();

// The installed table's answer; 0 without a table. Shaped to be the device's default-texture hook.
TextureID GetDefaultTextureIdForDimension(int32_t dimension);
