/*
 * Serves glyph textures and their materials by instance ID, looking the object up afresh on each
 * call, so an ID that no longer resolves to the right kind of object gives 0, false or no action.
 * PrepareGlyphTexture has to succeed before WriteGlyphPixels, since it gives the texture the size
 * and the Alpha8 format that the writes rely on. WritesGlyphsThroughCPUImage picks the path for
 * both, so preparation and writing stay in agreement.
 */
#include "Runtime/TextRendering/Texture2DGlyphTextures.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"

namespace TextRendering
{
namespace
{
// Only a texture of exactly the 2D class holds glyphs (not a cubemap, which derives from it).
Texture2D* ExactTexture2D(int32_t instanceID)
{
    Object* object = InstanceIdToObject(instanceID);
    // Compares the descriptor itself instead of using Is<>, which would let derived classes
    // through; the static_cast below relies on this match.
    if (object == nullptr || object->GetTypeDescriptor() != Texture2D::GetClassTypeStatic())
        return nullptr;
    return static_cast<Texture2D*>(object);
}

// These devices lose a texture's contents whenever its storage is redefined, so the glyph
// texture is always made anew.
bool DeviceAlwaysRecreatesGlyphTexture()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    // With no device there are no device contents to lose, so size and upload state alone decide.
    if (device == nullptr)
        return false;
    const GraphicsApiKind kind = device->GetRenderer();
    return kind == ApiKindGLES2 || kind == ApiKindGLES3 || kind == ApiKindMetal || kind == ApiKindDesktopGL;
}

bool RectangleInside(const Texture2D& texture, int x, int y, int width, int height)
{
    // The sums are made in 64 bits so that a large offset plus a size cannot overflow and pass.
    // Touching the edge is allowed: in a texture 1024 wide, x 1000 with width 24 fits, x 1001 does
    // not.
    return x >= 0 && y >= 0 && width >= 0 && height >= 0 && int64_t(x) + width <= texture.GetDataWidth()
           && int64_t(y) + height <= texture.GetDataHeight();
}
}

int Texture2DGlyphTextures::GetTextureWidth(int32_t textureInstanceID)
{
    Object* object = InstanceIdToObject(textureInstanceID);
    // Any texture class will do here, unlike the preparing and writing methods, which insist on
    // the exact 2D class.
    if (object == nullptr || !object->Is<Texture>())
        return 0;
    return static_cast<Texture*>(object)->GetDataWidth();
}

int32_t Texture2DGlyphTextures::GetMaterialMainTexture(int32_t materialInstanceID)
{
    Object* object = InstanceIdToObject(materialInstanceID);
    if (object == nullptr || !object->Is<Material>())
        return 0;
    // Kept across calls, so the name is looked up only while the index is still -1.
    static FastPropertyName mainTexture;
    if (mainTexture.index == -1)
        InitFastPropertyName(mainTexture, "_MainTex");
    return static_cast<Material*>(object)->GetTextureInstanceID(mainTexture);
}

int Texture2DGlyphTextures::GetMaxTextureSize()
{
    return GetGraphicsCaps().maxTextureSize;
}

bool Texture2DGlyphTextures::WritesGlyphsThroughCPUImage()
{
    // The GLES and Metal devices take sub-rectangle uploads; none asks for the CPU image.
    return false;
}

// True means the texture can take glyphs at this size. It may have been made anew even when the
// size was already right, so the caller must not count on earlier glyphs surviving the call.
bool Texture2DGlyphTextures::PrepareGlyphTexture(int32_t textureInstanceID, int width, int height)
{
    Texture2D* texture = ExactTexture2D(textureInstanceID);
    if (texture == nullptr)
        return false;
    const bool throughCPU = WritesGlyphsThroughCPUImage();
    if (throughCPU)
        texture->SetStoredReadable(true);
    // An existing texture is kept only if both dimensions match, it has been uploaded, and the
    // device is not one that needs a new texture each time.
    const bool recreate = texture->GetDataWidth() != width || texture->GetDataHeight() != height || !texture->IsUploaded()
                          || DeviceAlwaysRecreatesGlyphTexture();
    if (!recreate)
        return true;
    if (!texture->InitTexture(width, height, kTexFormatAlpha8, 0, 1, 1, 0, kTexDim2D))
        return false;
    if (throughCPU)
        texture->ApplyUpload();
    else
        // Not readable and its pixels discarded: the contents come from the font, so the texture
        // is never reloaded or uploaded again from its own (blank) image.
        texture->Apply(false, true);
    return true;
}

// Expects pixels to hold width * height bytes, one per pixel, with rows packed without padding. An
// empty or out-of-bounds rectangle is dropped whole, not clipped.
void Texture2DGlyphTextures::WriteGlyphPixels(int32_t textureInstanceID, int x, int y, int width, int height, const uint8_t* pixels)
{
    Texture2D* texture = ExactTexture2D(textureInstanceID);
    if (texture == nullptr || width == 0 || height == 0 || !RectangleInside(*texture, x, y, width, height))
        return;
    if (WritesGlyphsThroughCPUImage())
    {
        ImageReference image;
        if (!texture->GetWritableImage(image, 0, 0) || image.format != kTexFormatAlpha8 || image.data == nullptr)
            return;
        for (int row = 0; row < height; ++row)
            std::memcpy(image.data + static_cast<size_t>(y + row) * image.rowBytes + x, pixels + static_cast<size_t>(row) * width,
                        static_cast<size_t>(width));
        return;
    }
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return;
    TextureRegionUploadDesc desc;
    desc.data = pixels;
    // Widened before multiplying, so the product is formed in 64 bits; a 12 by 16 glyph gives 192
    // bytes.
    desc.dataSize = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    desc.mipLevel = 0;
    desc.x = x;
    desc.y = y;
    desc.width = static_cast<uint32_t>(width);
    desc.height = static_cast<uint32_t>(height);
    // Has to agree with the Alpha8 format that PrepareGlyphTexture creates the texture with.
    desc.format = kFormatAlpha8_UNorm;
    device->LoadTexture2DRegion(texture->GetTextureID(), desc);
}

void Texture2DGlyphTextures::UploadGlyphTextureImage(int32_t textureInstanceID)
{
    if (Texture2D* texture = ExactTexture2D(textureInstanceID))
        texture->ApplyUpload();
}
}
