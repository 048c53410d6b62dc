/*
 * Copies pixels between textures at the scale of a whole texture, an element, a mip or a region,
 * and converts a texture to another format by drawing it. The copying overloads of CopyTexture
 * validate first, then copy the CPU pixels where both sides have them, then ask the device for the
 * matching GPU copy. The element overload simply runs the mip overload once per mip.
 * ConvertTexture draws into a pooled temporary render texture through the blit functions, copies
 * that to the destination on the device alone, and returns the temporary to the pool. Requests
 * that fail validation are logged and return false.
 */
#include "Runtime/RenderPaths/TextureCopies.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/ImageBlit.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/CubemapArray.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/RenderPaths/TextureBlit.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Posts with the given context object (0 for none); warnings go out as script warnings.
void CopyError(const core::string& text, const Texture* context)
{
    DebugStringToFile(text.c_str(), __FILE__, __LINE__, kError, context != nullptr ? context->GetInstanceID() : 0);
}
void CopyWarning(const core::string& text, const Texture* context)
{
    DebugStringToFile(text.c_str(), __FILE__, __LINE__, kScriptingWarning, context != nullptr ? context->GetInstanceID() : 0);
}

// Block-compressed in the copies' sense; 60 to 63 are plain formats.
bool IsCopyCompressedFormat(int32_t format)
{
    return (format >= 10 && format <= 12) || (format >= 24 && format <= 59) || format == 64 || format == 65;
}

// Halves the side once per mip and stops at 1: 256 at mip 3 is 32, and 5 at mip 3 is 1, not 0. A
// mip outside 0 to 30 also gives 1, which keeps the shift within what int32 allows.
int32_t MipSide(int32_t size, int32_t mip)
{
    return std::max(1, mip >= 0 && mip < 31 ? size >> mip : 0);
}

// A render texture gets its surfaces now; false when it still has none.
bool EnsureRenderTextureCreated(Texture* texture)
{
    // Anything that is not a render texture passes straight through as ready. A null pointer would
    // pass too, which is why the callers test for null first.
    RenderTexture* target = dynamic_cast<RenderTexture*>(texture);
    if (target == nullptr)
        return true;
    if (!target->IsCreated())
        target->Create();
    // One surface is enough, so a target with depth only is accepted as well.
    return target->GetColorSurface() != nullptr || target->GetDepthSurface() != nullptr;
}

// Besides checking, this creates the surfaces of render textures, so it has to run before their
// texture IDs are handed to the device.
bool ValidateCopyTextureTextures(Texture* src, Texture* dst)
{
    if (src == nullptr)
    {
        CopyError("Graphics.CopyTexture called with null source texture", nullptr);
        return false;
    }
    if (dst == nullptr)
    {
        CopyError("Graphics.CopyTexture called with null destination texture", nullptr);
        return false;
    }
    if (!EnsureRenderTextureCreated(src))
    {
        CopyError("Graphics.CopyTexture source render texture could not be created.", nullptr);
        return false;
    }
    if (!EnsureRenderTextureCreated(dst))
    {
        CopyError("Graphics.CopyTexture destination render texture could not be created.", nullptr);
        return false;
    }
    return true;
}

bool InRange(int32_t value, int32_t count)
{
    return value >= 0 && value < count;
}

// The textures come first because every later test dereferences them. After a true result the mips
// and elements are non-negative and in range, which is what lets the copies cast them to unsigned.
// A cubemap, for instance, accepts elements 0 to 5.
bool ValidateCopyTextureElements(Texture* src, int32_t srcElement, int32_t srcMip, Texture* dst, int32_t dstElement, int32_t dstMip)
{
    if (!ValidateCopyTextureTextures(src, dst))
        return false;
    if (!InRange(srcMip, src->GetMipCount()))
    {
        CopyError(FormatString("Graphics.CopyTexture called with invalid source mip level (got %i, have %i mips)", srcMip, src->GetMipCount()), src);
        return false;
    }
    if (!InRange(dstMip, dst->GetMipCount()))
    {
        CopyError(FormatString("Graphics.CopyTexture called with invalid destination mip level (got %i, have %i mips)", dstMip, dst->GetMipCount()), dst);
        return false;
    }
    const int32_t srcCount = GetTextureElementCount(*src);
    if (!InRange(srcElement, srcCount))
    {
        CopyError(FormatString("Graphics.CopyTexture called with invalid source element index (got %i, have %i elements/layers)", srcElement, srcCount), src);
        return false;
    }
    const int32_t dstCount = GetTextureElementCount(*dst);
    if (!InRange(dstElement, dstCount))
    {
        CopyError(FormatString("Graphics.CopyTexture called with invalid destination element index (got %i, have %i elements/layers)", dstElement, dstCount), dst);
        return false;
    }
    // Compares texture IDs, not object pointers. Copying within one texture stays allowed as long
    // as the mip or the element differs.
    if (srcMip == dstMip && srcElement == dstElement && src->GetTextureID() == dst->GetTextureID())
    {
        CopyError(FormatString("Graphics.CopyTexture called with identical source and destination element (srcElement %i, srcMip %i, dstElement %i, dstMip %i).",
                      srcElement, srcMip, srcElement, srcMip),
            src);
        return false;
    }
    return true;
}

// CPU pixels with the bytes that follow the pointer, so no copy runs past a block.
struct CpuPixels
{
    // Borrowed from the texture's own storage and never freed here. Null means that there are no
    // CPU pixels to read or write, and the copies then leave the work to the device.
    uint8_t* data = nullptr;
    uint64_t size = 0;
    int32_t format = -1;
};

CpuPixels Texture2DPixels(Texture2D& texture)
{
    // Done before the store is fetched, so the pointer returned belongs to the store the texture
    // holds after unsharing.
    texture.UnshareTextureData();
    TexturePixelStore* store = texture.GetTexData();
    if (store == nullptr || store->pixels.empty())
        return {};
    return {store->pixels.data(), uint64_t(store->pixels.size()), texture.GetTextureFormat()};
}

// The whole CPU block of a 2D texture or cubemap, a 2D array or a 3D texture.
CpuPixels WholeTexturePixels(Texture* texture)
{
    if (Texture2D* texture2D = dynamic_cast<Texture2D*>(texture))
    {
        CpuPixels pixels = Texture2DPixels(*texture2D);
        // The usable size is the smaller of the stored bytes and what the image size and count
        // state. Six images of 1000 bytes in a store of 6200 give 6000, so padding does not upset
        // the size comparison in the whole-texture copy. A negative count is taken as 0.
        const uint64_t stated = texture2D->GetImageSize() * uint64_t(std::max(texture2D->GetImageCount(), 0));
        pixels.size = std::min(pixels.size, stated);
        return pixels;
    }
    if (Texture2DArray* array = dynamic_cast<Texture2DArray*>(texture))
        return {array->GetImageData(), array->GetImageData() != nullptr ? array->GetDataSize() : 0, array->GetFormat()};
    if (Texture3D* volume = dynamic_cast<Texture3D*>(texture))
        return {volume->GetImageData(), volume->GetImageData() != nullptr ? volume->GetDataSize() : 0, volume->GetFormat()};
    return {};
}

// CPU blocks are matched only between textures of the same class. A pair such as a 2D texture and
// a render texture fails here and is copied by the device alone.
bool SameCopyKind(Texture* a, Texture* b)
{
    return (dynamic_cast<Texture2D*>(a) != nullptr && dynamic_cast<Texture2D*>(b) != nullptr)
           || (dynamic_cast<Texture2DArray*>(a) != nullptr && dynamic_cast<Texture2DArray*>(b) != nullptr)
           || (dynamic_cast<Texture3D*>(a) != nullptr && dynamic_cast<Texture3D*>(b) != nullptr);
}

// The element's pixels from its start to the end of the block.
CpuPixels ElementPixels(Texture* texture, int32_t element)
{
    if (texture == nullptr)
        return {};
    if (Texture2D* texture2D = dynamic_cast<Texture2D*>(texture))
    {
        CpuPixels pixels = Texture2DPixels(*texture2D);
        // Images lie one after another, so element 2 with images of 1000 bytes starts at byte
        // 2000. The size returned is at most one image, which keeps a copy from running into the
        // next face.
        const uint64_t offset = uint64_t(element) * texture2D->GetImageSize();
        // Even without pixels the format is filled in, so GetTextureElementData can report it
        // beside a null pointer.
        if (pixels.data == nullptr || element < 0 || element >= texture2D->GetImageCount() || offset >= pixels.size)
            return {nullptr, 0, pixels.data != nullptr ? pixels.format : texture2D->GetTextureFormat()};
        return {pixels.data + offset, std::min(pixels.size - offset, texture2D->GetImageSize()), pixels.format};
    }
    if (Texture2DArray* array = dynamic_cast<Texture2DArray*>(texture))
    {
        // A negative element counts as 0 here. The copies have already refused one, but
        // GetTextureElementData passes its argument on unchecked.
        const uint64_t offset = uint64_t(std::max(element, 0)) * array->GetSliceSize();
        if (array->GetImageData() == nullptr || offset >= array->GetDataSize())
            return {nullptr, 0, array->GetFormat()};
        return {array->GetImageData() + offset, array->GetDataSize() - offset, array->GetFormat()};
    }
    if (Texture3D* volume = dynamic_cast<Texture3D*>(texture))
        return {volume->GetImageData(), volume->GetImageData() != nullptr ? volume->GetDataSize() : 0, volume->GetFormat()};
    return {};
}

// One mip of an element's pixels as an image view, or no view when the mip lies past the block.
ImageReference MipImage(const Texture& texture, const CpuPixels& pixels, int32_t mip)
{
    ImageReference image;
    const int32_t width = MipSide(texture.GetDataWidth(), mip);
    const int32_t height = MipSide(texture.GetDataHeight(), mip);
    const uint64_t offset = ComputeMipChainOffset(texture.GetDataWidth(), texture.GetDataHeight(), pixels.format, mip);
    // Rows are taken as tightly packed pixels, which does not describe block-compressed data. Both
    // callers rule out compressed formats before they come here.
    const uint64_t rowBytes = uint64_t(width) * GetTextureFormatBytesPerPixel(pixels.format);
    // With 4 bytes a pixel, mip 1 of a 64x64 texture is 32 rows of 128 bytes, so 4096 bytes must
    // remain after its offset. If they do not, the empty view makes the callers skip the CPU copy.
    if (offset + rowBytes * uint64_t(height) > pixels.size)
        return image;
    InitImageReference(image, width, height, int32_t(rowBytes), pixels.format, pixels.data + offset);
    return image;
}

// Makes a view of a rectangle inside the image without copying pixels; the row stride stays that
// of the full image. The position must not be negative, which the region copy has checked.
ImageReference NarrowImage(const ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height)
{
    ImageReference part = image;
    if (!image.HasPixels() || x > image.width || y > image.height)
        return ImageReference{};
    // Clamped because the region was checked against the GPU size, while this image has the data
    // size, and the two can differ for a 2D texture. A width of 20 at x 90 in an image 100 wide
    // becomes 10.
    part.width = std::min(width, image.width - x);
    part.height = std::min(height, image.height - y);
    part.data = image.Row(y) + intptr_t(x) * GetTextureFormatBytesPerPixel(image.format);
    return part;
}

GfxDevice* CurrentDevice()
{
    return GetGfxDeviceInstancePointer();
}

// Does nothing when there is no device. CopyTexture still returns true in that case, with any CPU
// pixels already copied.
void DeviceCopySlice(TextureID src, int32_t srcElement, int32_t srcMip, TextureID dst, int32_t dstElement, int32_t dstMip)
{
    GfxDevice* device = CurrentDevice();
    if (device == nullptr)
        return;
    TextureSliceCopyDesc desc;
    desc.source = src;
    desc.sourceElement = uint32_t(srcElement);
    desc.sourceMip = uint32_t(srcMip);
    desc.destination = dst;
    desc.destinationElement = uint32_t(dstElement);
    desc.destinationMip = uint32_t(dstMip);
    device->CopyTextureSlice(desc);
}

// Face or slice = the element, or, for a 3D texture, its depth layer.
int32_t DeviceElement(const Texture& texture, int32_t element)
{
    return texture.GetDimension() == kTexDim3D ? 0 : element;
}

// The conversion table: TextureFormat -> RenderTextureFormat.
constexpr int32_t kConversionFormats[][2] = {{2, 5}, {3, 0}, {4, 0}, {5, 0}, {6, 2}, {7, 4}, {9, 28}, {13, 5}, {15, 15}, {16, 13}, {17, 2},
    {18, 14}, {19, 12}, {20, 11}, {62, 25}, {63, 16}};

constexpr uint32_t kConvertTemporaryFlags = kTempFromScript | kTempNoAutoMips;
constexpr int32_t kConvertTextureSupportBit = 0x10;

// Draws the source into a temporary of the destination's size and a matching render format. A
// non-null result belongs to the caller, who must release it to the pool; on failure nothing is
// left to release.
RenderTexture* ConvertTextureToTemporary(Texture* src, int32_t srcElement, Texture* dst, int32_t dstElement)
{
    if (!ValidateCopyTextureElements(src, srcElement, 0, dst, dstElement, 0))
        return nullptr;
    const int32_t format = GetAnyTextureFormat(dst);
    const int32_t renderFormat = GetConversionRenderTextureFormat(format);
    // The missing-entry test comes first, so -1 never reaches the format lookup. A format can be
    // in the table and still be refused because this device cannot render to it.
    if (renderFormat < 0
        || !IsGraphicsFormatUsageSupported(GetGraphicsCaps(), GetGraphicsFormatForRenderTextureFormat(renderFormat, false), kUsageRender, 0))
    {
        CopyError(FormatString("Unsupported destination format in Graphics.ConvertTexture (%i). This is likely because the device does not support this format as a rendertarget format.",
                      format),
            src);
        return nullptr;
    }
    RenderBufferManager* pool = GetRenderBufferManagerPointer();
    GfxDevice* device = CurrentDevice();
    if (pool == nullptr || device == nullptr)
        return nullptr;
    // The one flag picks both the temporary's colour mode and the device's output setting, so the
    // two always agree.
    const bool sRGB = GetActiveColorSpace() == kLinearColorSpace && dst->GetStoredColorSpace() == 1;
    uint32_t flags = kConvertTemporaryFlags;
    const TextureDimension srcDimension = src->GetDimension();
    const TextureDimension dstDimension = dst->GetDimension();
    // Cube faces are drawn one by one, so the temporary needs faces of its own. The mip flag below
    // follows the destination, because ConvertTexture generates that chain and copies it level by
    // level.
    if (srcDimension == kTexDimCUBE && (dstDimension == kTexDimCUBE || dstDimension == kTexDimCubeArray))
        flags |= kTempCube;
    if (dst->HasMipMaps())
        flags |= kTempMipMap;
    // The size comes from the destination, so a source of another size is rescaled by the draw.
    RenderTexture* temporary = pool->GetTemporarySimple(dst->GetDataWidth(), dst->GetDataHeight(), 0, renderFormat, sRGB ? 2 : 1, flags, 1, 0);
    if (temporary == nullptr)
        return nullptr;

    // Device-wide state: both ways out below must put the saved value back, or later rendering
    // would inherit this setting.
    const bool savedSRGB = device->IsSRGBOutputEnabled();
    device->EnableSRGBOutput(sRGB);
    ShaderPassContext* context = GetSharedPassContext();
    const bool drawable = srcDimension == kTexDim2D || (srcDimension == kTexDimCUBE && (dstDimension == kTexDimCUBE || dstDimension == kTexDimCubeArray));
    // Null until the shader can be found. A cubemap source is then refused below with the same
    // message as an unsupported pair of types.
    Material* faceMaterial = srcDimension == kTexDimCUBE ? GetConvertTextureMaterial() : nullptr;
    if (!drawable || context == nullptr || (srcDimension == kTexDimCUBE && faceMaterial == nullptr))
    {
        // Only 2D and cubemap sources are drawn; any other pair would hand the destination
        // undefined texels, so it is refused.
        device->EnableSRGBOutput(savedSRGB);
        CopyError(FormatString("Graphics.ConvertTexture called with unsupported source and destination texture types (src=%i dst=%i)", int32_t(srcDimension),
                      int32_t(dstDimension)),
            src);
        pool->ReleaseTemporary(temporary);
        return nullptr;
    }
    if (srcDimension == kTexDim2D)
    {
        BlitTexture(*context, src, temporary, 0, Vector2f(1, 1), Vector2f(0, 0), kBlitBindTarget);
    }
    else
    {
        FastPropertyName faceIndex;
        InitFastPropertyName(faceIndex, "_faceIndex");
        // A cubemap destination has all six faces drawn. For a cubemap array only the source face
        // asked for is drawn, so srcElement 4 runs the loop once, with face 4.
        const int32_t first = dstDimension == kTexDimCUBE ? 0 : srcElement;
        const int32_t end = dstDimension == kTexDimCUBE ? 6 : srcElement + 1;
        for (int32_t face = first; face < end; ++face)
        {
            // The material is shared, so the index must be set before each draw. The same number
            // also selects the face of the temporary that is bound, which keeps every face in its
            // place.
            faceMaterial->SetFloat(faceIndex, float(face));
            BlitWithMaterial(*context, src, temporary, 0, *faceMaterial, 0, kBlitBindTarget, face, Vector2f(1, 1), Vector2f(0, 0));
        }
    }
    device->EnableSRGBOutput(savedSRGB);
    return temporary;
}
}

int32_t GetConversionRenderTextureFormat(int32_t textureFormat)
{
    // Several texture formats may share one render format: 3, 4 and 5 all give 0. A format not
    // listed gives -1, which the conversion treats as unsupported.
    for (const auto& entry : kConversionFormats)
        if (entry[0] == textureFormat)
            return entry[1];
    return -1;
}

// This count sets the valid element range for every copy. Kinds without layers have exactly one
// element, so only element 0 is accepted for them.
int32_t GetTextureElementCount(const Texture& texture)
{
    switch (texture.GetDimension())
    {
        case kTexDimCUBE:
            return 6;
        case kTexDim3D:
        case kTexDim2DArray:
        case kTexDimCubeArray:
            return texture.GetDataDepth();
        default:
            return 1;
    }
}

// The size the device copy is checked against. Offsets into CPU pixels use the data size instead,
// so the two must not be swapped.
int32_t GetTextureGPUWidth(const Texture& texture)
{
    return dynamic_cast<const Texture2D*>(&texture) != nullptr ? texture.GetWidth() : texture.GetDataWidth();
}

int32_t GetTextureGPUHeight(const Texture& texture)
{
    return dynamic_cast<const Texture2D*>(&texture) != nullptr ? texture.GetHeight() : texture.GetDataHeight();
}

// Gives -1 for null and for kinds not tested here, such as render textures. The conversion table
// has no entry for -1, so such a destination is refused.
int32_t GetAnyTextureFormat(const Texture* texture)
{
    if (texture == nullptr)
        return -1;
    if (const Texture2D* texture2D = dynamic_cast<const Texture2D*>(texture))
        return texture2D->GetTextureFormat();
    if (const Texture2DArray* array = dynamic_cast<const Texture2DArray*>(texture))
        return array->GetFormat();
    if (const CubemapArray* cubes = dynamic_cast<const CubemapArray*>(texture))
        return cubes->GetFormat();
    if (const Texture3D* volume = dynamic_cast<const Texture3D*>(texture))
        return volume->GetFormat();
    return -1;
}

// Gives a borrowed pointer into the texture's own pixels, not a copy. The data can be null while
// the format is valid, so callers need to test the pointer itself.
TextureElementData GetTextureElementData(Texture* texture, int32_t element)
{
    if (texture == nullptr || (dynamic_cast<Texture2D*>(texture) == nullptr && dynamic_cast<Texture2DArray*>(texture) == nullptr
                                  && dynamic_cast<Texture3D*>(texture) == nullptr))
        return {};
    const CpuPixels pixels = ElementPixels(texture, element);
    return {pixels.data, pixels.format};
}

bool CopyTexture(Texture* src, Texture* dst)
{
    if (!ValidateCopyTextureTextures(src, dst))
        return false;
    // Type, size, element count and mip count must all agree, since the whole block is copied in
    // one go with nothing to map one layout onto another.
    if (src->GetDimension() != dst->GetDimension())
    {
        CopyError(FormatString("Graphics.CopyTexture called with mismatching texture types (src=%i dst=%i)", int32_t(src->GetDimension()), int32_t(dst->GetDimension())), src);
        return false;
    }
    const int32_t srcWidth = GetTextureGPUWidth(*src), srcHeight = GetTextureGPUHeight(*src), srcCount = GetTextureElementCount(*src);
    const int32_t dstWidth = GetTextureGPUWidth(*dst), dstHeight = GetTextureGPUHeight(*dst), dstCount = GetTextureElementCount(*dst);
    if (srcWidth != dstWidth || srcHeight != dstHeight || srcCount != dstCount)
    {
        CopyError(FormatString("Graphics.CopyTexture called with mismatching texture sizes (src %ix%ix%i dst %ix%ix%i)", srcWidth, srcHeight, srcCount, dstWidth,
                      dstHeight, dstCount),
            src);
        return false;
    }
    if (src->GetMipCount() != dst->GetMipCount())
    {
        CopyError(FormatString("Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)", src->GetMipCount(), dst->GetMipCount()), src);
        return false;
    }
    if (src->GetTextureID() == dst->GetTextureID())
    {
        CopyError("Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture.", src);
        return false;
    }
    if (SameCopyKind(src, dst))
    {
        const CpuPixels from = WholeTexturePixels(src);
        const CpuPixels to = WholeTexturePixels(dst);
        if (from.data != nullptr && to.data != nullptr)
        {
            // Refused before either side is changed, so a mismatch cannot leave the CPU and GPU
            // contents out of step.
            if (from.size != to.size)
            {
                CopyError(FormatString("Graphics.CopyTexture called with mismatching texture data sizes, perhaps formats are incompatible? (srcsize=%i dstsize=%i)",
                              int32_t(from.size), int32_t(to.size)),
                    src);
                return false;
            }
            std::memmove(to.data, from.data, size_t(from.size));
        }
    }
    if (GfxDevice* device = CurrentDevice())
        device->CopyWholeTexture(src->GetTextureID(), dst->GetTextureID());
    return true;
}

bool CopyTexture(Texture* src, int32_t srcElement, Texture* dst, int32_t dstElement)
{
    if (!ValidateCopyTextureElements(src, srcElement, 0, dst, dstElement, 0))
        return false;
    // One index walks both mip chains, so they must be equally long.
    if (src->GetMipCount() != dst->GetMipCount())
    {
        CopyError(FormatString("Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)", src->GetMipCount(), dst->GetMipCount()), src);
        return false;
    }
    // Each mip is validated and copied on its own. If one fails, the mips before it stay copied.
    for (int32_t mip = 0; mip < src->GetMipCount(); ++mip)
        if (!CopyTexture(src, srcElement, mip, dst, dstElement, mip))
            return false;
    return true;
}

bool CopyTexture(Texture* src, int32_t srcElement, int32_t srcMip, Texture* dst, int32_t dstElement, int32_t dstMip)
{
    if (!ValidateCopyTextureElements(src, srcElement, srcMip, dst, dstElement, dstMip))
        return false;
    // Only the sizes at the chosen mips have to match: mip 1 of a 256 texture fits mip 0 of a 128
    // one, as both are 128 wide.
    const int32_t srcWidth = MipSide(GetTextureGPUWidth(*src), srcMip), srcHeight = MipSide(GetTextureGPUHeight(*src), srcMip);
    const int32_t dstWidth = MipSide(GetTextureGPUWidth(*dst), dstMip), dstHeight = MipSide(GetTextureGPUHeight(*dst), dstMip);
    if (srcWidth != dstWidth || srcHeight != dstHeight)
    {
        CopyError(FormatString("Graphics.CopyTexture called with mismatching sizes (src %ix%i dst %ix%i)", srcWidth, srcHeight, dstWidth, dstHeight), src);
        return false;
    }
    const CpuPixels from = ElementPixels(src, srcElement);
    const CpuPixels to = ElementPixels(dst, dstElement);
    if (from.data != nullptr && to.data != nullptr)
    {
        // These offsets count from the start of the element, because ElementPixels has already
        // skipped the elements before it.
        const uint64_t fromOffset = ComputeMipChainOffset(src->GetDataWidth(), src->GetDataHeight(), from.format, srcMip);
        const uint64_t toOffset = ComputeMipChainOffset(dst->GetDataWidth(), dst->GetDataHeight(), to.format, dstMip);
        const uint64_t fromSize = ComputeMipLevelSize(src->GetDataWidth(), src->GetDataHeight(), from.format, srcMip);
        const uint64_t toSize = ComputeMipLevelSize(dst->GetDataWidth(), dst->GetDataHeight(), to.format, dstMip);
        // Equal byte sizes are copied raw, compressed formats included, with no conversion between
        // the formats. With equal data dimensions, different sizes mean different formats, and
        // only uncompressed ones go on to BlitImage.
        if (fromSize == toSize)
        {
            // A mip the block does not hold (a damaged size) is not touched.
            if (fromOffset + fromSize <= from.size && toOffset + toSize <= to.size)
                std::memmove(to.data + toOffset, from.data + fromOffset, size_t(fromSize));
        }
        else if (IsCopyCompressedFormat(from.format))
        {
            // Leaves before the device copy, so neither the CPU nor the GPU side of the
            // destination changes. The region overload below differs: it only warns and carries
            // on.
            CopyWarning(FormatString("Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (source texture format %i)", from.format), src);
            return false;
        }
        else if (IsCopyCompressedFormat(to.format))
        {
            CopyWarning(FormatString("Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (destination texture format %i)", to.format), dst);
            return false;
        }
        else
        {
            const ImageReference fromImage = MipImage(*src, from, srcMip);
            const ImageReference toImage = MipImage(*dst, to, dstMip);
            if (fromImage.HasPixels() && toImage.HasPixels())
                BlitImage(toImage, fromImage, kImageBlitNone);
        }
    }
    DeviceCopySlice(src->GetTextureID(), DeviceElement(*src, srcElement), srcMip, dst->GetTextureID(), DeviceElement(*dst, dstElement), dstMip);
    return true;
}

bool CopyTexture(Texture* src, int32_t srcElement, int32_t srcMip, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
    Texture* dst, int32_t dstElement, int32_t dstMip, int32_t dstX, int32_t dstY)
{
    if (!ValidateCopyTextureElements(src, srcElement, srcMip, dst, dstElement, dstMip))
        return false;
    if (srcX < 0 || srcY < 0 || srcWidth < 0 || srcHeight < 0 || dstX < 0 || dstY < 0)
    {
        CopyError(FormatString("Graphics.CopyTexture called with negative region coordinate or size (srcX %i, srcY %i, srcWidth %i, srcHeight %i, dstX %i, dstY %i)",
                      srcX, srcY, srcWidth, srcHeight, dstX, dstY),
            src);
        return false;
    }
    // Every value is non-negative here, so the differences cannot wrap as sums would.
    const int32_t W = MipSide(GetTextureGPUWidth(*src), srcMip), H = MipSide(GetTextureGPUHeight(*src), srcMip);
    // On a mip 128 wide, x 100 takes a width of up to 28, and 29 is refused. An x of exactly 128
    // passes only with a width of 0.
    if (srcX > W || srcY > H || srcWidth > W - srcX || srcHeight > H - srcY)
    {
        CopyError(FormatString("Graphics.CopyTexture called with region not fitting in source element (srcX %i, srcY %i, srcWidth %i, srcHeight %i, srcMip %i)", srcX,
                      srcY, srcWidth, srcHeight, srcMip),
            src);
        return false;
    }
    // The destination is tested with the source's width and height, since a region copy never
    // scales.
    const int32_t DW = MipSide(GetTextureGPUWidth(*dst), dstMip), DH = MipSide(GetTextureGPUHeight(*dst), dstMip);
    if (dstX > DW || dstY > DH || srcWidth > DW - dstX || srcHeight > DH - dstY)
    {
        CopyError(FormatString("Graphics.CopyTexture called with region not fitting in destination element (dstX %i, dstY %i, srcWidth %i, srcHeight %i, dstMip %i)",
                      dstX, dstY, srcWidth, srcHeight, dstMip),
            src);
        return false;
    }
    const CpuPixels from = ElementPixels(src, srcElement);
    const CpuPixels to = ElementPixels(dst, dstElement);
    if (from.data != nullptr && to.data != nullptr)
    {
        // A compressed format on either side skips just the CPU pixels. The device copy still
        // runs, so the readable data of the destination then keeps its old contents.
        if (IsCopyCompressedFormat(from.format))
            CopyWarning(FormatString("Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (source texture format %i)", from.format), src);
        else if (IsCopyCompressedFormat(to.format))
            CopyWarning(FormatString("Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (destination texture format %i)", to.format), dst);
        else
        {
            const ImageReference fromRect = NarrowImage(MipImage(*src, from, srcMip), srcX, srcY, srcWidth, srcHeight);
            const ImageReference toRect = NarrowImage(MipImage(*dst, to, dstMip), dstX, dstY, srcWidth, srcHeight);
            if (fromRect.HasPixels() && toRect.HasPixels())
                BlitImage(toRect, fromRect, kImageBlitNone);
        }
    }
    // A depth source must be copied as a full mip to the destination's origin, and it goes through
    // the slice copy instead of the rectangle copy. This is tested after the CPU step above.
    if (src->HasDepthFormat())
    {
        if (srcWidth != W || srcHeight != H || dstX != 0 || dstY != 0)
        {
            CopyError("Graphics.CopyTexture called with depth resource with region not fitting whole subresource", src);
            return false;
        }
        DeviceCopySlice(src->GetTextureID(), srcElement, srcMip, dst->GetTextureID(), dstElement, dstMip);
        return true;
    }
    if (GfxDevice* device = CurrentDevice())
    {
        // The device copy names a 3D texture's depth layer through the element.
        TextureRectCopyDesc desc;
        // The unsigned casts lose nothing, as negative values were turned away at the top.
        desc.source = src->GetTextureID();
        desc.sourceElement = uint32_t(srcElement);
        desc.sourceMip = uint32_t(srcMip);
        desc.sourceX = srcX;
        desc.sourceY = srcY;
        desc.width = uint32_t(srcWidth);
        desc.height = uint32_t(srcHeight);
        desc.destination = dst->GetTextureID();
        desc.destinationElement = uint32_t(dstElement);
        desc.destinationMip = uint32_t(dstMip);
        desc.destinationX = dstX;
        desc.destinationY = dstY;
        device->CopyTextureRect(desc);
    }
    return true;
}

// Changes only the GPU side of the destination; its CPU pixels, if it has them, are not written.
bool ConvertTexture(Texture* src, int32_t srcElement, Texture* dst, int32_t dstElement)
{
    if ((GetGraphicsCaps().copyTextureSupport & kConvertTextureSupportBit) == 0)
    {
        CopyError("Graphics.ConvertTexture is not supported on the target device.", nullptr);
        return false;
    }
    // A null destination passes this test, since a cast of null gives null, and is reported by the
    // validation that follows.
    if (dynamic_cast<RenderTexture*>(dst) != nullptr)
    {
        CopyError("Graphics.ConvertTexture called with a RenderTexture destination.  Please use Graphics.Blit instead.", src);
        return false;
    }
    if (!ValidateCopyTextureTextures(src, dst))
        return false;
    // From here on this function owns the temporary. No return may be added before the release
    // below without giving it back.
    RenderTexture* temporary = ConvertTextureToTemporary(src, srcElement, dst, dstElement);
    if (temporary == nullptr)
        return false;
    if (dst->HasMipMaps())
    {
        // Only the top level has been drawn, so the smaller ones must be generated before the loop
        // copies them.
        temporary->GenerateMips();
        const int32_t mips = temporary->GetMipCount();
        for (int32_t mip = 0; mip < mips; ++mip)
            DeviceCopySlice(temporary->GetTextureID(), srcElement, mip, dst->GetTextureID(), dstElement, mip);
    }
    else
    {
        DeviceCopySlice(temporary->GetTextureID(), srcElement, 0, dst->GetTextureID(), dstElement, 0);
    }
    // Released only after every copy has been issued, because the pool may hand the texture to
    // another user from then on.
    if (RenderBufferManager* pool = GetRenderBufferManagerPointer())
        pool->ReleaseTemporary(temporary);
    return true;
}
