/*
 * Creates GI textures from a per-kind recipe and hands them out cleared to zero and uploaded. The
 * kind is looked up first, then the texture is initialised, named and given its sampling settings,
 * its pixel storage is optionally swapped for a labelled block, and only then are the pixels
 * cleared. That order matters: clearing before the swap would leave the new block unwritten, and
 * uploading before the clear would send undefined pixels.
 */
#include "Runtime/GI/Enlighten/GISystemTextures.h"

#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GI/Enlighten/RealtimeGIModule.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
// The recipe for one kind. The suffix brings its own leading space, and lightmapFormat is what the
// texture gets as its usage mode, 0 for most kinds.
struct GITextureKind
{
    const char* suffix;
    int32_t format;
    int32_t lightmapFormat;
    bool colourData;
    bool pointFilter;
};

constexpr int32_t kRGBA32 = 4;
constexpr int32_t kARGB32 = 5;
constexpr int32_t kRGBAHalf = 17;
constexpr int32_t kBakedCreationOptions = 32;

// Irradiance is the one kind whose recipe depends on the current irradiance format, asked for on
// each call. A texture made earlier keeps its old format when that setting changes.
GITextureKind KindOf(int32_t type)
{
    const bool rgb9e5 = GetIrradianceTextureFormat() == kIrradianceFormatRGB9e5;
    switch (type)
    {
        case kGITextureCharting: return {" Charting", kRGBA32, 0, true, true};
        case kGITextureAlbedo: return {" Albedo", kRGBA32, 0, true, true};
        case kGITextureEmissive: return {" Emissive fp16", kRGBAHalf, 0, false, true};
        case kGITextureIrradiance:
            return rgb9e5 ? GITextureKind{" Irradiance RGB9e5", kIrradianceFormatRGB9e5, 0, false, false}
                          : GITextureKind{" Irradiance RGBM", kRGBA32, 9, false, false};
        case kGITextureDirectionality: return {" Realtime Directionality", kRGBA32, 0, false, false};
        case kGITextureBaked: return {" Baked", kRGBA32, 2, true, false};
        case kGITextureBakedDirectionality: return {" Baked Dir", kRGBA32, 0, true, false};
        case kGITextureInputWorkspace: return {" Input Workspace", kRGBA32, 0, true, true};
        case kGITextureBakedAlbedo: return {" Baked Albedo", kARGB32, 0, true, true};
        case kGITextureBakedEmissive: return {" Baked Emissive fp16", kRGBAHalf, 0, false, true};
        case kGITextureBakedCharting: return {" Baked Charting", kRGBA32, 0, true, true};
        case kGITextureBakedTexelValidity: return {" Baked Texel Validity", kRGBA32, 0, true, true};
        case kGITextureBakedUVOverlap: return {" Baked UV Overlap", kRGBA32, 0, true, true};
        case kGITextureBakedLightmapCulling: return {" Baked Lightmap Culling", kRGBA32, 0, true, true};
        // Value 8, the gap in the enum, ends up here too. The caller still gets a usable recipe
        // after the error.
        default:
            ErrorString("Explicitly handle all the GI texture types in BuildSystemTexture.");
            return {"", kRGBA32, 0, true, true};
    }
}
}

Texture2D* BuildSystemTexture(int32_t width, int32_t height, int32_t type, const MemLabelId* pixelLabel)
{
    const GITextureKind kind = KindOf(type);
    Texture2D* texture = CreateObject<Texture2D>();
    if (texture == nullptr)
        return nullptr;
    const int32_t options = type == kGITextureBaked || type == kGITextureBakedDirectionality ? kBakedCreationOptions : 0;
    if (!texture->InitTexture(width, height, kind.format, options, 1))
    {
        // The object already exists at this point, so it has to be deleted before reporting
        // failure with null.
        DeleteObject(texture);
        return nullptr;
    }
    // A 64 x 32 charting texture gets a name ending in "(64x32) Charting".
    texture->SetName(FormatString("Orvan GI (%dx%d)%s", width, height, kind.suffix).c_str());
    texture->SetUsageMode(kind.lightmapFormat);
    texture->SetWrapMode(1);
    texture->SetStoredColorSpaceNoApply(kind.colourData ? 1 : 0);
    // Kinds without this flag keep the filter mode a new texture starts with.
    if (kind.pointFilter)
        texture->SetFilterMode(0);
    if (pixelLabel != nullptr)
    {
        // The pixels become a block of their own under the caller's label.
        TexturePixelStore* own = TexturePixelStore::Create(*pixelLabel, width, height, kind.format, ComputeImageByteSize(width, height, kind.format), 1, 1, 0x100);
        // If the labelled block cannot be had, the texture simply keeps the storage from
        // InitTexture, so the label is a preference and not a condition for success.
        if (own != nullptr)
        {
            texture->SetSharedTextureData(own);
            // Drops the reference obtained from Create, now that the texture has the store.
            TexturePixelStore::Release(own);
        }
    }
    // Writing starts below, so the texture must first stop sharing its pixels; otherwise the clear
    // could reach another user of the same store.
    texture->UnshareTextureData();
    if (TexturePixelStore* pixels = texture->GetTexData(); pixels != nullptr && !pixels->pixels.empty())
        std::memset(pixels->pixels.data(), 0, pixels->pixels.size());
    texture->Apply(false, false);
    return texture;
}
