#pragma once
// Where the built-in textures reach the shader side: the default texture of each dimension that
// property lookups fall back on, and the built-in texture properties of a device.
#include <cstdint>

class GfxDevice;

constexpr int kBuiltinDefaultDimensionCount = 7;
constexpr int kBuiltinTexturePropertyCount = 23;

// The texture id of each dimension's default (0 where there is none); installed for lookups.
void InstallBuiltinDefaultTextures(const uint32_t (&ids)[kBuiltinDefaultDimensionCount], uint32_t extra2D);
void UninstallBuiltinDefaultTextures();
// Property i gets ids[i] with dimensions[i].
void WriteBuiltinTextureProperties(GfxDevice& device, const uint32_t (&ids)[kBuiltinTexturePropertyCount],
                                   const int32_t (&dimensions)[kBuiltinTexturePropertyCount]);
