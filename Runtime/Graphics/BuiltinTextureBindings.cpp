/*
 * Wraps texture ids in the property entry layout that shader lookups read, both for the
 * per-dimension defaults and for a device's built-in texture properties. The defaults live in a
 * static table reached through a query function, so they are global, while the properties are
 * copied into one device's builtin parameters.
 */
#include "Runtime/Graphics/BuiltinTextureBindings.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"

namespace
{
TextureValueFields gDefaults[kBuiltinDefaultDimensionCount] = {};
TextureValueFields gExtra2D = {};

TextureValueFields MakeTexEnvEntry(uint32_t id, int32_t dimension)
{
    TextureValueFields entry{};
    entry.textureID = int32_t(id);
    entry.dimension = dimension;
    entry.declaredDimension = dimension;
    return entry;
}

// The pointer leads into the static table, so its contents change with a later install or
// uninstall.
const TextureValueFields* DefaultEntry(int dimension)
{
    if (dimension < 0 || dimension >= kBuiltinDefaultDimensionCount)
        return nullptr;
    return &gDefaults[dimension];
}
}

void InstallBuiltinDefaultTextures(const uint32_t (&ids)[kBuiltinDefaultDimensionCount], uint32_t extra2D)
{
    for (int dimension = 0; dimension < kBuiltinDefaultDimensionCount; ++dimension)
        gDefaults[dimension] = MakeTexEnvEntry(ids[dimension], dimension);
    gExtra2D = MakeTexEnvEntry(extra2D, 2);
    // Hooked up after the table is filled, and unhooked before it is cleared, so a lookup through
    // the query does not meet a half-written table.
    SetDefaultTextureQuery(&DefaultEntry);
}

void UninstallBuiltinDefaultTextures()
{
    SetDefaultTextureQuery(nullptr);
    for (TextureValueFields& entry : gDefaults)
        entry = TextureValueFields{};
    gExtra2D = TextureValueFields{};
}

void WriteBuiltinTextureProperties(GfxDevice& device, const uint32_t (&ids)[kBuiltinTexturePropertyCount],
                                   const int32_t (&dimensions)[kBuiltinTexturePropertyCount])
{
    BuiltinShaderParams& params = device.GetBuiltinParams();
    for (int i = 0; i < kBuiltinTexturePropertyCount; ++i)
    {
        const TextureValueFields entry = MakeTexEnvEntry(ids[i], dimensions[i]);
        std::memcpy(params.texEnvs[i], &entry, sizeof(entry));
    }
    params.changed = 1;
}
