#pragma once
// Every GI texture is made here: each kind has its name suffix, pixel format, lightmap format,
// colour-data flag and filtering. The output atlases use kinds 3 (irradiance) and 4
// (directionality).
#include <cstdint>

#include "Runtime/Memory/MemLabel.h"

class Texture2D;

enum GITextureType : int32_t
{
    kGITextureCharting = 0,
    kGITextureAlbedo = 1,
    kGITextureEmissive = 2,
    kGITextureIrradiance = 3,
    kGITextureDirectionality = 4,
    kGITextureBaked = 5,
    kGITextureBakedDirectionality = 6,
    kGITextureInputWorkspace = 7,
    kGITextureBakedAlbedo = 9,
    kGITextureBakedEmissive = 10,
    kGITextureBakedCharting = 11,
    kGITextureBakedTexelValidity = 12,
    kGITextureBakedUVOverlap = 13,
    kGITextureBakedLightmapCulling = 14,
};

// A new run-time texture of the kind, one mip, clamped, all zeros and uploaded; null when a texture
// of that size cannot be made. With a label its pixels are its own block under that label.
// Unknown kinds are reported and made like kind 0 without a suffix.
Texture2D* BuildSystemTexture(int32_t width, int32_t height, int32_t type, const MemLabelId* pixelLabel = nullptr);
