/*
 * Moves a 2D texture's pixels between a CPU pixel store, a stream file and up to two device
 * textures. InitTexture checks and sizes a request, InitTextureInternal allocates the store, and
 * UploadTexture sends it to the device, dropping it afterwards if the texture is not readable.
 * When the device cannot take the texture's own size, the first ID gets a resized copy and the
 * second the original texels with padding, with m_UnscaledInUse recording that the second exists.
 * Streamed pixels bypass the store: DescribeAsyncUpload fills a load record with the same padding
 * decisions. m_Uploaded and m_UnscaledInUse decide what DeleteDeviceTextures releases, so each
 * upload path has to set them.
 */
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxSizingRules.h"
#include "Runtime/GfxDevice/ImageBlit.h"
#include "Runtime/GfxDevice/ImagePadding.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/TextureGlobalSettings.h"
#include "Runtime/Graphics/TextureIdRegistry.h"
#include "Runtime/Graphics/TextureStreamingManager.h"
#include "Runtime/Graphics/TextureImageExtraction.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Graphics/TextureUploadRequest.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

ORVAN_IMPLEMENT_CLASS(Texture2D, &CreateTextureStreamingManager, nullptr, &DestroyTextureStreamingManager)

namespace
{
// Zero and 1 both give 1, 5 gives 8 and 8 stays 8. The result has to fit in 32 bits, since
// std::bit_ceil is undefined beyond that.
uint32_t NextPowerOfTwoSize(uint32_t value)
{
    return value <= 1 ? 1 : std::bit_ceil(value);
}

// Formats whose data has no computable size: the Crunch ones.
bool HasUnknownSize(int32_t format, int32_t flags)
{
    // The flag counts as well as the format, so a texture created with a plain format and
    // kUnknownSize takes the same path as a Crunch one.
    return IsCrunchTextureFormat(format) || (flags & Texture2D::kUnknownSize) != 0;
}

// A format without a Crunch counterpart, or one already in Crunch form, comes back unchanged.
int32_t CrunchFormFor(int32_t format)
{
    switch (format)
    {
    case kTexFormatDXT1: return kTexFormatDXT1Crunched;
    case kTexFormatDXT5: return kTexFormatDXT5Crunched;
    case kTexFormatETC_RGB4: return kTexFormatETC_RGB4Crunched;
    case kTexFormatETC2_RGBA8: return kTexFormatETC2_RGBA8Crunched;
    default: return format;
    }
}
}

Texture2D::Texture2D(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
{
    // The second ID is reserved for every texture, even one that will need no padding, and is
    // given back in CleanupBeforeDestroy.
    m_UnscaledTextureID = AllocateDeviceTextureID();
}

Texture2D::~Texture2D()
{
    // After CleanupBeforeDestroy the upload flags are already false, so what is left to drop here
    // is the reference to the pixel store.
    ReleaseTexData();
}

void Texture2D::CleanupBeforeDestroy()
{
    if (TextureStreamingManager* streaming = GetTextureStreamingManagerPtr())
        streaming->RemoveTexture(*this);
    // The device textures go while both IDs are still held; once an ID is handed back, another
    // texture could receive it.
    DeleteDeviceTextures();
    // The entry is erased only if it still names this texture, so an entry that belongs to another
    // owner survives.
    if (m_UnscaledTextureID != 0 && GetTextureIdRegistry().Find(m_UnscaledTextureID) == this)
        GetTextureIdRegistry().Erase(m_UnscaledTextureID);
    // The sheet holds whichever ID was in use when the texture was set.
    ClearGlobalTextureReferences(m_UnscaledTextureID);
    ReleaseDeviceTextureID(m_UnscaledTextureID);
    m_UnscaledTextureID = 0;
    Texture::CleanupBeforeDestroy();
}

void Texture2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeAfterLoad(mode);
    if (TextureStreamingManager* streaming = GetTextureStreamingManagerPtr())
        streaming->AddTexture(*this);
    // With this bit set the texture is registered with the streaming manager but nothing is
    // uploaded.
    if ((mode & 0x20) != 0)
        return;
    // Stream data has priority. Pixels in the store are uploaded here only when the stream path is
    // empty, because with a path the first call releases m_TexData.
    if (!TryAsyncStreamUpload() && m_TexData != nullptr)
        UploadTexture(false);
}

void Texture2D::PrepareLoadedAsset()
{
    // A streamed texture loaded while streaming is on starts without its top levels.
    int32_t skip = 0;
    const TextureStreamingManager* streaming = GetTextureStreamingManagerPtr();
    // The clamp leaves at least one level to load: a reduction of 3 skips 3 of 10 levels, but only
    // 1 of 2.
    if (streaming != nullptr && streaming->IsStreamingEnabled() && TextureStreamingManager::TextureStreams(*this))
        skip = std::clamp(GetStreamingMaxLevelReduction(), 0, GetMipCount() - 1);
    RequestAsyncUpload(skip, true);
}

void Texture2D::Reset()
{
    // The texture leaves the streaming manager while its streaming fields still hold their old
    // values; they are overwritten below, the index with -1.
    if (TextureStreamingManager* streaming = GetTextureStreamingManagerPtr())
        streaming->RemoveTexture(*this);
    Texture::Reset();
    m_TextureSettings = GLTextureSettings();
    m_StreamingMipmaps = false;
    m_StreamingMipmapsPriority = 0;
    m_StreamingIndex = -1;
}

// Rounds a size up to whole compression blocks, then to a power of two unless the device takes
// other sizes. Support level 1 covers textures without mips and level 2 those with mips too. With
// block size 1 and support 1, 100 stays 100 without mips and becomes 128 with them; with block
// size 4, 13 becomes 16. A negative size counts as 0.
int32_t Texture2D::GetPaddedSize(int32_t size, bool mips, int32_t format)
{
    const uint32_t block = std::max<uint32_t>(GetTextureFormatBlockSize(format), 1);
    uint32_t value = (uint32_t(std::max(size, 0)) + block - 1) / block * block;
    const int32_t npot = GetGraphicsCaps().npotSupport;
    const bool keep = mips ? npot >= 2 : npot >= 1;
    if (!keep)
        value = NextPowerOfTwoSize(value);
    return static_cast<int32_t>(value);
}

bool Texture2D::IsNPOTSupported() const
{
    const int32_t npot = GetGraphicsCaps().npotSupport;
    if (npot <= 0)
        return false;
    // The same thresholds as in GetPaddedSize, applied to the texture's current mip count; the two
    // have to agree or padding would be decided differently from the padded size.
    return HasMipMaps() ? npot >= 2 : npot >= 1;
}

bool Texture2D::CanReloadData() const
{
    // Discarded data has no source to reload from, and the pixels of an external texture belong to
    // whoever supplied it.
    if (m_DataDiscarded || (m_CreationFlags & kExternalTexture) != 0)
        return false;
    return m_TexData != nullptr || m_IsReadable || HasReloadableFile();
}

Vector2f Texture2D::GetTexelSize() const
{
    // With the second texture in use, callers get the step of the original size, while m_TexelSize
    // describes the padded one. A width of 100 padded to 128 reports 0.01 rather than 0.0078125.
    if (m_UnscaledInUse && m_Width > 0 && m_Height > 0)
        return Vector2f(1.0f / float(m_Width), 1.0f / float(m_Height));
    return m_TexelSize;
}

int32_t Texture2D::GetTextureFormat() const
{
    // The store's format wins while there is a store. Without one the recorded format answers,
    // with -1 read as ARGB32.
    if (m_TexData != nullptr)
        return m_TexData->format;
    return m_Format == -1 ? kTexFormatARGB32 : m_Format;
}

void Texture2D::UpdatePowerOfTwoFlag()
{
    // Zero has no bit set, so an empty texture does not count as a power of two.
    // ApplySamplerSettings passes the negated flag to the device.
    m_IsPowerOfTwo = std::has_single_bit(uint32_t(std::max(GetWidth(), 0))) && std::has_single_bit(uint32_t(std::max(GetHeight(), 0)));
}

// Every rejection returns before InitTextureInternal runs, so a failed call leaves the existing
// pixels, sizes and flags as they were.
bool Texture2D::InitTexture(int32_t width, int32_t height, int32_t format, int32_t flags, int32_t imageCount, int32_t mipCount,
                            intptr_t nativeTexture, TextureDimension dimension)
{
    // Compared as unsigned: a negative size is out of range too.
    if (uint32_t(width) > uint32_t(kMaxSize) || uint32_t(height) > uint32_t(kMaxSize))
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject(FormatString("Invalid texture format (%d) for Texture2D", format).c_str(), GetInstanceID());
        return false;
    }
    // Float and half formats, and formats 21 and 22, must be sampleable on this device; 6 and 23
    // are exempt from the float test.
    const bool special = (IsFloatTextureFormat(format) && format != 6 && format != 23) || IsHalfTextureFormat(format)
                         || format == 21 || format == 22;
    if (special && !IsFormatSupported(GetGraphicsCaps(), GetGraphicsFormatForTextureFormat(format, false), kUsageSample))
    {
        ErrorStringObject(FormatString("TextureFormat %d is not supported on this platform", format).c_str(), GetInstanceID());
        return false;
    }
    const bool mips = (flags & kMipChain) != 0;
    const int32_t paddedWidth = GetPaddedSize(width, mips, format);
    const int32_t paddedHeight = GetPaddedSize(height, mips, format);
    // The limit comes from the padded size, which can allow one level more than the original:
    // 100x50 padded to 128x64 has 8 levels, down to 1x1.
    const int32_t possible = CalculateMipMapCount(paddedWidth, paddedHeight, 1);
    // A count of -1 asks for the full chain if kMipChain is set. Any other count that is not
    // positive or exceeds the limit falls back to 1 and is not clamped: 9 requested of 8 possible
    // gives 1.
    if (mipCount == -1)
        mipCount = mips ? possible : 1;
    // The count the texture keeps; its image size follows from it, so no level is counted that
    // is not there.
    const int32_t kept = mipCount > 0 && possible >= mipCount ? mipCount : 1;
    imageCount = std::max(imageCount, 0);

    uint64_t imageSize = 0;
    if (HasUnknownSize(format, flags))
        flags |= kUnknownSize;
    else
    {
        imageSize = mips ? ComputeMipChainByteSize(width, height, format, kept) : ComputeImageByteSize(width, height, format);
        // The arithmetic is 64-bit so that an excess shows up here. Two images of 3 GiB each fit
        // in 32 bits alone, but their 6 GiB total does not, and the call fails without logging.
        const uint64_t total = imageSize * uint64_t(imageCount);
        if (imageSize > UINT32_MAX || total > UINT32_MAX || total + GetTextureFormatBytesPerPixel(format) > UINT32_MAX)
            return false;
    }
    if (nativeTexture != 0)
    {
        if (GfxDevice* device = GetGfxDeviceInstancePointer())
            device->AttachNativeTexture(m_TextureID, reinterpret_cast<void*>(nativeTexture), uint32_t(dimension));
        // This flag makes InitTextureInternal create no pixel store, as the texels live in the
        // native texture.
        flags |= kExternalTexture;
    }
    // The format changes only after the size checks, which used the format the caller passed.
    if ((flags & kUnknownSize) != 0)
        format = CrunchFormFor(format);
    InitTextureInternal(width, height, format, imageSize, imageCount, flags, kept);
    return true;
}

void Texture2D::InitTextureInternal(int32_t width, int32_t height, int32_t format, uint64_t imageSize, int32_t imageCount, int32_t flags,
                                    int32_t mipCount)
{
    // With kKeepDeviceTextures only the CPU store is replaced, and m_Uploaded keeps its value.
    // Otherwise the device textures go too, while m_CreationFlags still describes the old texture,
    // because DeleteDeviceTextures reads it.
    if ((flags & kKeepDeviceTextures) != 0)
    {
        if (m_TexData != nullptr)
            TexturePixelStore::Release(m_TexData);
        m_TexData = nullptr;
    }
    else
        ReleaseTexData();
    m_CreationFlags = flags;
    m_Dimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_ImageSize = static_cast<int32_t>(imageSize);
    m_ImageCount = imageCount;
    const bool mips = (flags & kMipChain) != 0;
    m_PaddedWidth = GetPaddedSize(width, mips, format);
    m_PaddedHeight = GetPaddedSize(height, mips, format);
    m_MipCount = mipCount;
    if ((flags & kExternalTexture) == 0)
    {
        // Bit 0 of the options is set unless kDontFillNewMemory is given.
        const uint16_t options = uint16_t(0x100 | ((flags & kDontFillNewMemory) != 0 ? 0 : 1));
        m_TexData = TexturePixelStore::Create(kMemTexture, width, height, format, imageSize, imageCount, mipCount, options);
    }
    // The lower bound of 1 avoids dividing by zero for an empty texture. UploadTexture replaces
    // this value when no padding turns out to be needed.
    m_TexelSize = Vector2f(1.0f / float(std::max(m_PaddedWidth, 1)), 1.0f / float(std::max(m_PaddedHeight, 1)));
    UpdatePowerOfTwoFlag();
}

// Copy on write: a store with other holders is duplicated before it is changed, so their pixels
// stay as they are. A sole owner keeps its store without copying.
void Texture2D::UnshareTextureData()
{
    if (m_TexData == nullptr || m_TexData->GetReferenceCount() == 1)
        return;
    TexturePixelStore* copy = TexturePixelStore::Create(kMemTexture, m_TexData->width, m_TexData->height, m_TexData->format,
                                                        m_TexData->imageSize, m_TexData->imageCount, m_TexData->mipCount, 0);
    // The pixels are copied before this texture gives up its reference, which might be the last
    // one by then.
    copy->pixels.assign(m_TexData->pixels.begin(), m_TexData->pixels.end());
    TexturePixelStore::Release(m_TexData);
    m_TexData = copy;
}

// Hands out a writable view of one level after making the store private. Changes made through it
// reach the device only with a later upload. False when there is no store, as after the upload of
// a non-readable texture.
bool Texture2D::GetWritableImage(ImageReference& image, int32_t imageIndex, int32_t mip)
{
    if (m_TexData == nullptr)
        return false;
    UnshareTextureData();
    ++m_UpdateCount;
    return m_TexData->GetImage(imageIndex, mip, image);
}

bool Texture2D::SetSharedTextureData(TexturePixelStore* data)
{
    // The layout must match because the texture's own size, format and mip fields are not updated
    // here.
    if (data == nullptr || m_TexData == nullptr || !m_TexData->HasSameLayout(*data))
        return false;
    // The new reference is taken first: if data is the store already held, releasing first could
    // destroy it.
    data->AddReference();
    TexturePixelStore::Release(m_TexData);
    m_TexData = data;
    return true;
}

// Can be called repeatedly: each release is tied to a flag that it clears. Without a device it
// returns early and the flags stay set.
void Texture2D::DeleteDeviceTextures()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return;
    if ((m_CreationFlags & kExternalTexture) != 0 && m_TextureID != 0)
        device->DetachNativeTexture(m_TextureID);
    if (m_Uploaded)
    {
        device->ReleaseTexture(m_TextureID);
        m_Uploaded = false;
    }
    if (m_UnscaledInUse)
    {
        // The ID is asked for before m_UnscaledInUse is cleared, just as DescribeAsyncUpload asks
        // for it after setting the flag.
        device->ReleaseTexture(GetTextureID());
        m_UnscaledInUse = false;
    }
}

// Drops the CPU store together with the device textures. UploadTexture, in contrast, releases the
// store alone when the texture is not readable.
void Texture2D::ReleaseTexData()
{
    if (m_TexData != nullptr)
        TexturePixelStore::Release(m_TexData);
    m_TexData = nullptr;
    DeleteDeviceTextures();
}

// Needs a store. With 4x4 blocks, 102x100 is padded on any device because 102 is not a multiple of
// 4, while 100x100 is padded only where sizes other than powers of two are unsupported.
bool Texture2D::NeedsPadding() const
{
    const int32_t block = std::max<int32_t>(int32_t(GetTextureFormatBlockSize(m_TexData->format)), 1);
    const bool blockMultiple = m_TexData->width % block == 0 && m_TexData->height % block == 0;
    // The data's own size decides: the padded size is a power of two whenever the device needs
    // one, so it would let every texture through unpadded.
    const bool ownPowerOfTwo = std::has_single_bit(uint32_t(m_TexData->width)) && std::has_single_bit(uint32_t(m_TexData->height));
    return !(blockMultiple && (ownPowerOfTwo || IsNPOTSupported()));
}

void Texture2D::UploadImageSetToDevice(TextureID id, TexturePixelStore& image, bool padded, bool transient)
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return;
    TextureUploadRequest request;
    request.textureID = id;
    request.data = image.pixels.data();
    // Capped at the bytes really held, so the device is not told to read past the end of the
    // store. An image count of 0 is treated as 1.
    request.dataSize = std::min<uint64_t>(image.imageSize * uint64_t(std::max(image.imageCount, 1)), image.pixels.size());
    request.width = image.width;
    request.height = image.height;
    request.mipCount = image.mipCount;
    request.format = image.format;
    request.forcedFallbackFormat = m_ForcedFallbackFormat;
    // Bit 0 tells the device the data outlives the call; a copy made for this upload is freed
    // right after it, so a device that reads later (the threaded one) must take its own copy.
    request.uploadFlags = (transient ? 0 : kTextureUploadAlways) | (m_IsReadable ? kTextureUploadReadable : 0)
                          | (HasUnknownSize(image.format, m_CreationFlags) ? kTextureUploadCrunched : 0)
                          | ((m_CreationFlags & kPassUploadFlag) != 0 ? kTextureUploadPassThrough : 0);
    request.usageMode = m_UsageMode;
    request.colorSpace = GetActiveTextureColorSpace();
    request.mipsToSkip = GetMasterTextureLimit();
    request.device = device;
    request.padded = padded;
    request.downscaleFallback = m_DownscaleFallback;
    UploadTexture2DRequest(request);
    GetTextureIdRegistry().Insert(id, this);
    // Judged from the image being sent rather than from m_IsPowerOfTwo: a 100x100 texture resized
    // to 128x128 counts as a power of two here.
    const bool npot = !std::has_single_bit(uint32_t(std::max(image.width, 0))) || !std::has_single_bit(uint32_t(std::max(image.height, 0)));
    // A local copy, because the image may be a decoded one; a filter forced for its format should
    // not change the texture's stored settings.
    GLTextureSettings settings = m_TextureSettings;
    settings.ForcePointFilterIfUnsupported(static_cast<TextureFormat>(image.format));
    settings.Apply(*device, id, kTexDim2D, image.mipCount > 1, GetActiveTextureColorSpace(), GetShadowSamplingMode(), npot);
}

namespace
{
// Level `mip` of image `image` of a store, as a raw range.
uint8_t* LevelData(TexturePixelStore& store, int32_t image, int32_t mip)
{
    // Skips the whole images before this one, then the levels above the wanted one. For 4x4 images
    // of 4-byte texels and an imageSize of 84, image 1 level 1 starts at 84 + 64 = 148. A level
    // that would start at or beyond the end gives null.
    const uint64_t offset = uint64_t(image) * store.imageSize + ComputeMipChainByteSize(store.width, store.height, store.format, mip);
    return offset < store.pixels.size() ? store.pixels.data() + offset : nullptr;
}

int32_t MipSize(int32_t size, int32_t mip)
{
    // A side stops at 1 while the other may go on shrinking: 5 gives 2 at level 1 and 1 from level
    // 2 on.
    return std::max(1, size >> mip);
}
}

// The store's images at the padded size in its own format: compressed ones copied block row by
// block row with the rest cleared, plain ones copied to the top-left with their last column and
// row repeated into the padding.
TexturePixelStore* Texture2D::MakeUnscaledPaddedCopy(TexturePixelStore& source) const
{
    const uint64_t imageSize = ComputeMipChainByteSize(m_PaddedWidth, m_PaddedHeight, source.format, source.mipCount);
    TexturePixelStore* padded = TexturePixelStore::Create(kMemTexture, m_PaddedWidth, m_PaddedHeight, source.format, imageSize,
                                                          source.imageCount, source.mipCount, 0x100);
    const bool compressed = IsPixelStoreCompressedFormat(source.format);
    for (int32_t image = 0; image < source.imageCount; ++image)
        for (int32_t mip = 0; mip < source.mipCount; ++mip)
        {
            // Each level is padded from its own halved size, so 100 in 128 becomes 50 in 64 at
            // level 1. The caller owns the returned store and has to release it.
            const int32_t sw = MipSize(source.width, mip), sh = MipSize(source.height, mip);
            const int32_t dw = MipSize(m_PaddedWidth, mip), dh = MipSize(m_PaddedHeight, mip);
            if (compressed)
            {
                const uint8_t* from = LevelData(source, image, mip);
                uint8_t* to = LevelData(*padded, image, mip);
                if (from != nullptr && to != nullptr)
                    CopyBlockImagePadded(source.format, from, sw, sh, to, dw, dh, true);
                continue;
            }
            ImageReference from;
            ImageReference to;
            if (!source.GetImage(image, mip, from) || !padded->GetImage(image, mip, to))
                continue;
            BlitImageAt(to, 0, 0, from);
            // Must follow the blit, since it repeats texels the blit has just placed. For 100 in
            // 128, column 99 fills columns 100 to 127, so filtering at the edge blends with
            // matching colours.
            ExtendImageEdges(to, sw, sh);
        }
    return padded;
}

// The store's images resized to the padded size with filtering; compressed images are decoded to
// RGBA32 on the way.
TexturePixelStore* Texture2D::MakeScaledPaddedCopy(TexturePixelStore& source) const
{
    const bool compressed = IsPixelStoreCompressedFormat(source.format);
    // Compressed blocks cannot be filtered directly, so the copy is RGBA32 and its image size is
    // computed for that format instead of being taken from the source.
    const int32_t format = compressed ? int32_t(kTexFormatRGBA32) : source.format;
    const uint64_t imageSize = ComputeMipChainByteSize(m_PaddedWidth, m_PaddedHeight, format, source.mipCount);
    TexturePixelStore* scaled = TexturePixelStore::Create(kMemTexture, m_PaddedWidth, m_PaddedHeight, format, imageSize, source.imageCount,
                                                          source.mipCount, 0x100);
    for (int32_t image = 0; image < source.imageCount; ++image)
        for (int32_t mip = 0; mip < source.mipCount; ++mip)
        {
            ImageReference to;
            if (!scaled->GetImage(image, mip, to))
                continue;
            ImageReference from;
            if (!compressed && source.GetImage(image, mip, from))
                BlitImage(to, from, kImageBlitBilinear);
            else
                ExtractTexturePixelStoreImage(source, to, kImageBlitBilinear, true, image);
        }
    return scaled;
}

// For a 100x100 texture on a device that needs powers of two, the first ID gets a 128x128 resize
// and the second a 128x128 image with the original texels in its top-left corner. In usage mode 6
// only the first ID is used, and it gets the unscaled padded image.
void Texture2D::UploadPadded()
{
    const bool keptPadded = m_UsageMode == 6;
    TexturePixelStore* base = nullptr;
    TexturePixelStore* unscaled = nullptr;
    if (keptPadded)
    {
        base = MakeUnscaledPaddedCopy(*m_TexData);
        unscaled = m_TexData;
        // The extra reference balances the release at the end, which in the other branch frees a
        // newly made copy.
        unscaled->AddReference();
        m_PaddedWidth = base->width;
        m_PaddedHeight = base->height;
        // The texels were not resized, so one step is a fraction of the padded size.
        m_TexelSize = Vector2f(1.0f / float(m_PaddedWidth), 1.0f / float(m_PaddedHeight));
    }
    else
    {
        base = MakeScaledPaddedCopy(*m_TexData);
        unscaled = MakeUnscaledPaddedCopy(*m_TexData);
    }
    const bool baseLarger = m_TexData->width < base->width || m_TexData->height < base->height;
    // The image is marked as padded only when part of it is padding; a resized copy fills its
    // whole area. It is sent as transient because the store is released right after.
    UploadImageSetToDevice(m_TextureID, *base, keptPadded && baseLarger, true);
    m_Uploaded = true;
    TexturePixelStore::Release(base);
    if (!keptPadded && (m_TexData->width != m_PaddedWidth || m_TexData->height != m_PaddedHeight))
    {
        // Set along with the upload, so that GetTexelSize reports the original size and
        // DeleteDeviceTextures releases the second texture too.
        m_UnscaledInUse = true;
        const bool unscaledLarger = m_TexData->width < unscaled->width || m_TexData->height < unscaled->height;
        UploadImageSetToDevice(m_UnscaledTextureID, *unscaled, unscaledLarger, true);
    }
    TexturePixelStore::Release(unscaled);
}

void Texture2D::UploadTexture(bool)
{
    if (m_TexData == nullptr)
    {
        if ((m_CreationFlags & kExternalTexture) != 0)
            WarningStringObject("You are trying to upload data for texture created with external texture pointer", GetInstanceID());
        else
            ErrorStringObject("No texture data available to upload", GetInstanceID());
        return;
    }
    // An empty texture has nothing to send; returning here also leaves its store in place.
    if (m_TexData->width == 0 || m_TexData->height == 0)
        return;
    if (m_Dimension == 1)
        m_Dimension = kTexDim2D;
    if (!NeedsPadding())
    {
        // Replaces the padded step set by InitTextureInternal, since the device gets the texture
        // at its own size.
        m_TexelSize = Vector2f(1.0f / float(m_TexData->width), 1.0f / float(m_TexData->height));
        TexturePixelStore* base = m_TexData;
        base->AddReference();
        // A texture that is not readable frees its CPU copy once uploaded, and a readable one's pixels may be
        // written by a script before a device that reads later has read them: either way the device copies.
        UploadImageSetToDevice(m_TextureID, *base, false, true);
        m_Uploaded = true;
        TexturePixelStore::Release(base);
    }
    else
        UploadPadded();
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        device->LabelTexture(m_TextureID, GetName());
    // A non-readable texture keeps no CPU copy; its device texture stays.
    if (!m_IsReadable)
    {
        // From here on GetTextureFormat answers from m_Format, CopyToImage fails, and
        // ReloadToDevice has to get the pixels from the file.
        TexturePixelStore::Release(m_TexData);
        m_TexData = nullptr;
    }
}

// Sends pixels owned by the caller, for a texture without a store of its own. Size and format must
// match exactly. The first call creates the device texture; later ones overwrite its contents and
// leave the sampler settings alone.
bool Texture2D::UploadExternalImage(const ImageReference& image, int32_t uploadFlags)
{
    if (m_TexData != nullptr || image.width != m_Width || image.height != m_Height || image.format != GetTextureFormat() || image.data == nullptr)
        return false;
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return false;
    // Widened before multiplying, so large images do not wrap at 32 bits: 1024 rows of 4096 bytes
    // give 4 MiB.
    const uint64_t size = uint64_t(uint32_t(image.height)) * uint32_t(image.rowBytes);
    if (m_Uploaded)
    {
        TextureRegionUploadDesc desc;
        desc.data = image.data;
        desc.dataSize = size;
        desc.width = uint32_t(image.width);
        desc.height = uint32_t(image.height);
        desc.format = GetGraphicsFormatForTextureFormat(image.format, GetActiveTextureColorSpace() == 1);
        // Not every format has an sRGB form, so the linear one is tried when the first lookup
        // finds nothing.
        if (desc.format == kFormatNone)
            desc.format = GetGraphicsFormatForTextureFormat(image.format, false);
        desc.flags = uint32_t(uploadFlags);
        device->LoadTexture2DRegion(m_TextureID, desc);
        return true;
    }
    TextureUploadRequest request;
    request.textureID = m_TextureID;
    request.data = static_cast<const uint8_t*>(image.data);
    request.dataSize = size;
    request.width = image.width;
    request.height = image.height;
    request.format = image.format;
    request.forcedFallbackFormat = m_ForcedFallbackFormat;
    request.uploadFlags = uploadFlags;
    request.colorSpace = GetActiveTextureColorSpace();
    request.mipsToSkip = GetMasterTextureLimit();
    request.device = device;
    request.downscaleFallback = m_DownscaleFallback;
    UploadTexture2DRequest(request);
    GetTextureIdRegistry().Insert(m_TextureID, this);
    ApplySamplerSettings();
    m_Uploaded = true;
    return true;
}

void Texture2D::ApplySamplerSettings()
{
    // Runs before the device check, so the stored filter mode is corrected even without a device.
    m_TextureSettings.ForcePointFilterIfUnsupported(static_cast<TextureFormat>(GetTextureFormat()));
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return;
    m_TextureSettings.Apply(*device, m_TextureID, GetDimension(), HasMipMaps(), GetActiveTextureColorSpace(), GetShadowSamplingMode(),
                            !m_IsPowerOfTwo);
    // The second device texture has sampler state of its own and would otherwise keep the old
    // settings.
    if (m_UnscaledInUse)
        m_TextureSettings.Apply(*device, GetTextureID(), GetDimension(), HasMipMaps(), GetActiveTextureColorSpace(), GetShadowSamplingMode(),
                                !m_IsPowerOfTwo);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    // Both flags are set before the upload, because UploadTexture reads m_IsReadable to decide
    // whether to drop the store. m_DataDiscarded then blocks later reloads and unforced releases.
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_DataDiscarded = true;
    }
    // Levels of compressed formats cannot be rebuilt from level 0 here, so those textures go
    // straight to the upload.
    if (!IsCompressedTextureFormat(GetTextureFormat()) && updateMipmaps)
        ApplyWithMipRebuild();
    else
        ApplyUpload();
}

void Texture2D::ApplyWithMipRebuild()
{
    // The levels have to be rebuilt first: the upload may release the store they are built in.
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::RebuildMipMap()
{
    if ((m_CreationFlags & kMipChain) == 0 && !HasMipMaps())
        return;
    if (m_TexData == nullptr)
        return;
    if (IsCompressedTextureFormat(m_TexData->format) || IsCrunchTextureFormat(m_TexData->format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // The levels are rewritten in place, which would otherwise alter the pixels of every texture
    // sharing the store.
    UnshareTextureData();
    const uint64_t chain = ComputeMipChainByteSize(m_TexData->width, m_TexData->height, m_TexData->format, m_TexData->mipCount);
    for (int32_t image = 0; image < m_TexData->imageCount; ++image)
    {
        const uint64_t start = uint64_t(image) * m_TexData->imageSize;
        // Images lie imageSize bytes apart; the loop ends at the first whose levels do not fit
        // both its own slot and the store.
        if (start + chain > m_TexData->pixels.size() || chain > m_TexData->imageSize)
            break;
        BuildMipChainInPlace(m_TexData->pixels.data() + start, m_TexData->width, m_TexData->height, 1, m_TexData->format);
    }
}

void Texture2D::ReleaseFromDevice(bool force)
{
    // With the data discarded, the device copy cannot be uploaded again, so it is given up only
    // when forced.
    if (m_DataDiscarded && !force)
        return;
    DeleteDeviceTextures();
}

void Texture2D::ReloadToDevice()
{
    if (m_DataDiscarded)
        return;
    // A non-readable texture has no store, so the file is tried first; UploadTexture serves those
    // that kept their pixels.
    if (!ReloadFromFile())
        UploadTexture(false);
}

bool Texture2D::CopyToImage(const ImageReference& image, int blitMode, bool fitMip, int32_t imageIndex) const
{
    if (m_TexData == nullptr)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    return ExtractTexturePixelStoreImage(*m_TexData, image, blitMode, fitMip, imageIndex);
}

// Fills the load record for a stream upload and updates the texture's own state to match, making
// the padding decisions that UploadTexture makes for a store.
void Texture2D::DescribeAsyncUpload(AsyncTextureLoadRecord& record, int32_t mipsToSkip)
{
    const int32_t format = GetTextureFormat();
    int32_t levels = m_MipCount;
    int32_t w = m_Width;
    int32_t h = m_Height;
    uint64_t offset = m_StreamData.offset;
    const bool unknown = HasUnknownSize(format, m_CreationFlags);
    // Levels can be skipped only when their sizes are computable, since the file offset has to
    // move past them.
    if (mipsToSkip > 0 && GetDimension() != kTexDimCUBE && !unknown)
    {
        const int32_t dropped = std::max(0, ComputeMipSkip(mipsToSkip, levels, w, h, false));
        // Dropping 2 levels of a 1024x1024 texture with 4-byte texels and 11 levels moves the
        // offset by 4 MiB + 1 MiB and leaves 256x256 with 9 levels.
        offset += ComputeMipChainSize(w, h, format, dropped);
        w = std::max(1, w >> dropped);
        h = std::max(1, h >> dropped);
        levels -= dropped;
    }
    record.textureFormat = format;
    if (FileSystem* files = GetFileSystem())
        record.path = files->ToAbsolutePath(m_StreamData.path.c_str());
    else
        record.path = m_StreamData.path;
    record.fileOffset = static_cast<uint32_t>(std::min<uint64_t>(offset, UINT32_MAX));
    record.streamSize = m_StreamData.size;
    record.dataWidth = record.textureWidth = w;
    record.dataHeight = record.textureHeight = h;
    // The levels the stream holds, not a full chain the texture may not have.
    record.dataSize = unknown ? m_StreamData.size : ComputeMipChainSize(w, h, format, levels);
    record.imageCount = std::max(m_ImageCount, 1);
    if (HasMipMaps())
        record.flags |= kAsyncLoadHasMips;
    const int32_t block = std::max<int32_t>(int32_t(GetTextureFormatBlockSize(format)), 1);
    const bool ownPowerOfTwo = std::has_single_bit(uint32_t(std::max(w, 0))) && std::has_single_bit(uint32_t(std::max(h, 0)));
    const bool mips = HasMipMaps();
    const int32_t paddedW = GetPaddedSize(w, mips, format);
    const int32_t paddedH = GetPaddedSize(h, mips, format);
    // The test from NeedsPadding, applied to the size left after skipping. The texel size still
    // comes from the full size, so it does not change with the number of levels loaded.
    if (w % block == 0 && h % block == 0 && (ownPowerOfTwo || IsNPOTSupported()))
        m_TexelSize = Vector2f(1.0f / float(std::max(m_Width, 1)), 1.0f / float(std::max(m_Height, 1)));
    else
    {
        // The read job makes a filtered copy (decoded for compressed formats) and an unscaled one
        // padded by its edges, each at the padded size.
        const int32_t decoded = IsPixelStoreCompressedFormat(format) ? int32_t(kTexFormatRGBA32) : format;
        const int32_t images = std::max(m_ImageCount, 1);
        record.flags |= kAsyncLoadSplit;
        // Set A matches the resized copy and set B the unscaled one. For a 100x100 DXT1 texture
        // padded to 128x128, level 0 takes 65536 bytes in A as RGBA32 and 8192 in B.
        record.imageSetA = UploadImageSet{nullptr, ComputeMipChainSize(paddedW, paddedH, decoded, levels), paddedW, paddedH, images, decoded, levels};
        record.imageSetB = UploadImageSet{nullptr, ComputeMipChainSize(paddedW, paddedH, format, levels), paddedW, paddedH, images, format, levels};
        if (m_UsageMode == 6)
        {
            m_PaddedWidth = paddedW;
            m_PaddedHeight = paddedH;
        }
    }
    // The low byte carries the level count after skipping; the other bits are kept.
    record.packedSettings = (record.packedSettings & ~0xFFu) | (uint32_t(levels) & 0xFF);
    if (w != paddedW || h != paddedH)
    {
        if (m_UsageMode != 6)
        {
            // Usage mode 6 keeps one texture, so only the other modes claim the second ID, and the
            // flag is raised before that ID is requested.
            m_UnscaledInUse = true;
            record.secondTextureID = static_cast<int32_t>(GetTextureID());
            record.flags |= kAsyncLoadHasSecondTexture;
        }
    }
    if (m_UsageMode == 6)
        m_TexelSize = Vector2f(1.0f / float(std::max(m_PaddedWidth, 1)), 1.0f / float(std::max(m_PaddedHeight, 1)));
    // Set when the request is described, not when the load ends, so DeleteDeviceTextures also
    // releases a texture whose load is still under way.
    m_Uploaded = true;
}

bool Texture2D::RequestAsyncUploadWithSkip(int32_t mipsToSkip)
{
    if (GetStreamData().size == 0)
        return false;
    // At least one level stays: 12 requested of 10 gives 9, and a negative request gives 0. The
    // inner maximum keeps the clamp's bounds in order if the mip count is 0.
    return RequestAsyncUpload(std::clamp(mipsToSkip, 0, std::max(0, GetMipCount() - 1)), false);
}

bool Texture2D::TryAsyncStreamUpload()
{
    if (m_StreamData.path.empty())
        return false;
    // A stream upload does not pass through UploadImageSetToDevice, which registers IDs for store
    // uploads, so the padded case is registered here.
    if (m_UsageMode != 6 && (m_PaddedWidth != m_Width || m_PaddedHeight != m_Height))
        GetTextureIdRegistry().Insert(GetTextureID(), this);
    const bool result = Texture::TryAsyncStreamUpload();
    // The pixels went to the device from the stream; only the CPU copy is dropped.
    if (m_TexData != nullptr)
    {
        TexturePixelStore::Release(m_TexData);
        m_TexData = nullptr;
    }
    return result;
}

AsyncUploadHandle GetPendingUpload(const Object* object)
{
    // The type is checked before the cast; null and objects of other classes get the invalid
    // handle.
    if (object == nullptr || !object->GetTypeDescriptor()->IsDerivedFrom(Texture2D::GetClassTypeStatic()))
        return kInvalidAsyncUploadHandle;
    return static_cast<const Texture2D*>(object)->GetAsyncUploadHandle();
}
