/*
 * Builds, uploads and serializes a cube texture on top of Texture2D, which does the shared work
 * for initialization and each transfer. Pixels sit in one shared store as six equally sized images
 * laid end to end, each starting with its largest mip. UploadTexture passes that store to
 * UploadCubemapPixels and drops it afterwards if the texture isn't readable, so RebuildMipMap has
 * to run while the pixels are still held. DescribeAsyncUpload instead fills a record for loading
 * the pixels from a file. The transfer methods append the source texture references after the base
 * data, and their layouts must stay in step.
 */
#include "Runtime/Graphics/Cubemap.h"

#include <bit>

#include "Runtime/GfxDevice/CrunchDecompression.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/TextureIdRegistry.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Graphics/TextureUploadRequest.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

ORVAN_IMPLEMENT_CLASS(Cubemap, nullptr, nullptr, nullptr)

namespace
{
// Shared by all the transfer methods, so the type name written, read and described for a reference
// is the same everywhere.
constexpr const char* kSourceTextureType = "PPtr<Texture2D>";
constexpr int32_t kFaceCount = 6;
}

Cubemap::Cubemap(MemLabelId label, ObjectCreationMode mode)
    : Texture2D(label, mode)
    , m_SourceTextures(kMemTexture)
{
    // Six is only the starting capacity, not a limit: reading resizes the list to whatever count
    // was stored.
    m_SourceTextures.reserve(kFaceCount);
}

// The image count argument is ignored and six is always passed on. Both checks run before the base
// class is called, so a refused size leaves the texture as it was.
bool Cubemap::InitTexture(int32_t width, int32_t height, int32_t format, int32_t flags, int32_t, int32_t mipCount, intptr_t nativeTexture,
                          TextureDimension dimension)
{
    const int32_t npot = GetGraphicsCaps().npotSupport;
    // Zero and negative sides become 0, which has no bit set, so they count as not being a power
    // of two.
    const bool powerOfTwo = std::has_single_bit(uint32_t(std::max(width, 0))) && std::has_single_bit(uint32_t(std::max(height, 0)));
    const bool mips = mipCount > 1 || (mipCount == -1 && (flags & kMipChain) != 0);
    // With mips, other sizes need support level 2; without mips any level above 0 is enough. At
    // level 1, a 100x100 cubemap passes with one mip and is refused with a chain. A 64x128 one
    // passes here and fails the square check below.
    if (!powerOfTwo && !(mips ? npot == 2 : npot > 0))
    {
        ErrorStringObject("NPOT Cubemaps are not supported", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    return Texture2D::InitTexture(width, width, format, flags, kFaceCount, mipCount, nativeTexture, dimension);
}

// The caller keeps ownership of data. An unpacked copy belongs to this function and is freed on
// every path after it has been made.
bool UploadCubemapPixels(GfxDevice& device, TextureID texture, const uint8_t* data, uint64_t size, uint64_t faceSize, int32_t width,
                         int32_t mipCount, GraphicsFormat format, int32_t flags)
{
    uint8_t* unpacked = nullptr;
    if ((flags & kTextureUploadCrunched) != 0)
    {
        size_t unpackedSize = static_cast<size_t>(size);
        TextureFormat blockFormat = kTexFormatNone;
        unpacked = DecrunchTexture(data, unpackedSize, blockFormat, mipCount, width, width, kFaceCount, kMemTempAlloc);
        if (unpacked == nullptr)
            return false;
        // From here the unpacked buffer stands in for the caller's data, so size, face size and
        // format must change with it. 6000 unpacked bytes give 1000 per face. The block format
        // comes from the unpacker, while the sRGB choice is carried over from the format passed
        // in.
        data = unpacked;
        size = unpackedSize;
        faceSize = size / kFaceCount;
        flags &= ~kTextureUploadAlways;
        format = GetGraphicsFormatForTextureFormat(blockFormat, IsSRGBFormat(format));
    }
    if (data == nullptr || faceSize == 0 || size < faceSize * kFaceCount)
    {
        if (unpacked != nullptr)
            FreeWithLabel(unpacked, kMemTempAlloc);
        return false;
    }
    TextureUploadDesc desc;
    desc.dimension = kTexDimCUBE;
    desc.data = data;
    desc.dataSize = size;
    desc.sliceSize = faceSize;
    desc.width = desc.height = static_cast<uint32_t>(width);
    desc.format = format;
    // A mip count of zero or less is described to the device as a single level.
    desc.mipCount = static_cast<uint32_t>(std::max(mipCount, 1));
    desc.flags = static_cast<uint32_t>(flags);
    device.LoadTextureCube(texture, desc);
    if (unpacked != nullptr)
        FreeWithLabel(unpacked, kMemTempAlloc);
    return true;
}

void Cubemap::UploadTexture(bool)
{
    if (GetWidth() != GetHeight() || m_TexData == nullptr || m_TexData->imageCount != kFaceCount)
    {
        ErrorString("GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6");
        // Nothing is uploaded without the six faces' pixels.
        if (m_TexData == nullptr || m_TexData->imageCount != kFaceCount)
            return;
    }
    UnshareTextureData();
    const int32_t format = GetTextureFormat();
    const bool crunched = IsCrunchTextureFormat(format) || (m_CreationFlags & kUnknownSize) != 0;
    const uint64_t faceSize = m_TexData->imageSize;
    // Crunched pixels are one packed block covering all six faces, so the image size is already
    // the total. The face size passed along is then replaced after unpacking. Otherwise the total
    // is six times the image size.
    const uint64_t size = crunched ? m_TexData->imageSize : faceSize * kFaceCount;
    // Bit 0 would tell the device the pixels outlive the call; they do not (a non-readable cubemap drops them
    // just after, a readable one may be written before a threaded device reads), so the device copies.
    const int32_t flags = crunched ? kTextureUploadCrunched : 0;
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return;
    // The extra reference keeps the pixels alive across the device call. It is given back before
    // the result is looked at, so success and failure both balance it.
    TexturePixelStore* held = m_TexData;
    held->AddReference();
    GraphicsFormat graphicsFormat = GetGraphicsFormatForTextureFormat(format, GetActiveTextureColorSpace() == 1);
    // A format without an sRGB variant falls back to its linear one.
    if (graphicsFormat == kFormatNone)
        graphicsFormat = GetGraphicsFormatForTextureFormat(format, false);
    // The size is capped at the bytes really stored, so a short store fails the six-face test in
    // UploadCubemapPixels instead of being read past its end.
    const bool uploaded = UploadCubemapPixels(*device, m_TextureID, held->pixels.data(), std::min<uint64_t>(size, held->pixels.size()),
                                              faceSize, GetWidth(), m_MipCount, graphicsFormat, flags);
    TexturePixelStore::Release(held);
    // On failure the texture is neither registered nor marked uploaded, and its pixels are kept.
    if (!uploaded)
    {
        ErrorStringObject("Decrunching failed.", GetInstanceID());
        return;
    }
    GetTextureIdRegistry().Insert(m_TextureID, this);
    // The wrap modes must be set before the sampler settings are applied, or the device would get
    // the old ones.
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    ApplySamplerSettings();
    m_Uploaded = true;
    device->LabelTexture(m_TextureID, GetName());
    if (!m_IsReadable)
    {
        TexturePixelStore::Release(m_TexData);
        // Clearing the pointer lets later calls to UploadTexture and RebuildMipMap stop at their
        // null checks.
        m_TexData = nullptr;
    }
}

void Cubemap::RebuildMipMap()
{
    if (!HasMipMaps())
        return;
    const int32_t format = GetTextureFormat();
    if (IsCompressedTextureFormat(format) || IsCrunchTextureFormat(format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_TexData == nullptr || m_TexData->imageCount != kFaceCount)
    {
        ErrorString("Cubemap must have 6 faces");
        return;
    }
    // The mips are written in place, so the store must belong to this texture alone first.
    UnshareTextureData();
    const uint64_t chain = ComputeMipChainByteSize(m_TexData->width, m_TexData->width, format, m_TexData->mipCount);
    for (int32_t face = 0; face < kFaceCount; ++face)
    {
        const uint64_t start = uint64_t(face) * m_TexData->imageSize;
        // Faces start at multiples of the image size: with 84 bytes each, face 2 starts at byte
        // 168. If one chain would pass the end of the pixels, so would those of all later faces,
        // hence the break.
        if (chain > m_TexData->imageSize || start + chain > m_TexData->pixels.size())
            break;
        BuildMipChainInPlace(m_TexData->pixels.data() + start, m_TexData->width, m_TexData->width, 1, format);
    }
}

void Cubemap::DescribeAsyncUpload(AsyncTextureLoadRecord& record, int32_t)
{
    record.textureFormat = GetStoredTextureFormat() == -1 ? int32_t(kTexFormatARGB32) : GetStoredTextureFormat();
    if (FileSystem* files = GetFileSystem())
        record.path = files->ToAbsolutePath(m_StreamData.path.c_str());
    else
        record.path = m_StreamData.path;
    record.fileOffset = m_StreamData.offset;
    record.streamSize = m_StreamData.size;
    record.perFaceSize = GetImageSize();
    // A negative image count gives a data size of 0 rather than wrapping to a huge unsigned value.
    record.dataSize = GetImageSize() * uint64_t(std::max(m_ImageCount, 0));
    record.imageCount = 1;
    record.dataWidth = record.textureWidth = GetDataWidth();
    record.dataHeight = record.textureHeight = GetDataHeight();
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    // Three two-bit wrap fields at bits 25, 27 and 29. They are cleared before each is set to 1,
    // so an earlier value such as 2 can't combine into 3.
    constexpr uint32_t kWrapBits = (3u << 25) | (3u << 27) | (3u << 29);
    record.packedSettings = (record.packedSettings & ~kWrapBits) | (1u << 25) | (1u << 27) | (1u << 29);
    // The mip flag is cleared along with the others and set again only if this texture has mips,
    // so a reused record carries nothing over.
    record.flags = uint8_t(record.flags & ~(kAsyncLoadSplit | kAsyncLoadHasSecondTexture | kAsyncLoadHasMips));
    if (HasMipMaps())
        record.flags |= kAsyncLoadHasMips;
    m_Uploaded = true;
}

void Cubemap::TransferWrite(StreamWriteTransfer& transfer)
{
    Texture2D::TransferWrite(transfer);
    // The count comes first, then the references, then alignment; TransferRead consumes them in
    // the same order.
    transfer.WriteInt32(int32_t(m_SourceTextures.size()));
    for (int32_t& source : m_SourceTextures)
        TransferPPtr(transfer, source, "data", kSourceTextureType);
    transfer.Align();
}

void Cubemap::TransferRead(StreamReadTransfer& transfer)
{
    Texture2D::TransferRead(transfer);
    if (transfer.HadError())
        return;
    int32_t count = 0;
    // A reference is 12 bytes stored.
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, 12))
    {
        transfer.MarkFailed();
        return;
    }
    m_SourceTextures.resize_initialized(size_t(count), 0);
    for (int32_t& source : m_SourceTextures)
        TransferPPtr(transfer, source, "data", kSourceTextureType);
    transfer.Align();
}

void Cubemap::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Texture2D::TransferRemap(transfer);
    // Each ID is passed by reference so that it can be replaced in place; the list keeps its
    // length and order.
    for (int32_t& source : m_SourceTextures)
        TransferPPtr(transfer, source, "data", kSourceTextureType);
}

void Cubemap::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Texture2D::TransferTypeTree(transfer);
    transfer.TransferContainer("m_SourceTextures", "vector", &m_SourceTextures, 0, [&transfer]() {
        // A placeholder element describes the layout, so the element type is recorded even when
        // the list is empty.
        int32_t source = 0;
        TransferPPtr(transfer, source, "data", kSourceTextureType);
    });
}

void Cubemap::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Texture2D::TransferConvertingRead(transfer);
    // Data without this field leaves the current list unchanged, and EndField is reached only for
    // a field that was begun.
    if (transfer.BeginField("m_SourceTextures", "vector", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    transfer_detail::ConvertingReadArray(
        transfer, m_SourceTextures.size(), kSourceTextureType, 0,
        [this](size_t n) { return m_SourceTextures.resize_initialized(n, 0); }, [this](int32_t i) -> void* { return &m_SourceTextures[i]; },
        [this, &transfer](int32_t i) { TransferPPtr(transfer, m_SourceTextures[i], "data", kSourceTextureType); });
    transfer.EndField();
}
