/*
 * Creates, checks, reads back and uploads volume textures. ComputeTexture3DByteSize is the shared
 * measure: creation uses it to size the buffer, GetPixels to find a level, and the upload, mip
 * rebuild and load checks to compare the buffer or stored bytes with what the levels need.
 * CreateStorage validates its arguments, allocates and hands the buffer to the base class through
 * AdoptStorage; the other methods work on the m_Data, m_DataSize and dimension members. Code that
 * changes the level layout must keep all of these in step.
 */
#include "Runtime/Graphics/Texture3D.h"

#include <bit>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/GfxDevice/TexelConversion.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"

ORVAN_IMPLEMENT_CLASS(Texture3D, nullptr, nullptr, nullptr)

namespace
{
// The limit itself is already too much, as CreateStorage refuses sizes equal to it: 1024x1024x1024
// at 2 bytes per texel without mips is exactly 2^31 and fails.
constexpr uint64_t kMaxVolumeBytes = uint64_t(1) << 31;

// Zero passes here, and so can the lowest negative value once cast to unsigned; the range check in
// CreateStorage catches that one.
bool IsPowerOfTwoOrZero(int32_t value) { return value == 0 || std::has_single_bit(uint32_t(value)); }

// The GPU's non-power-of-two support for the mip mode: full with mips, any without.
bool NPOTSupported(bool mipmaps)
{
    const int32_t npot = GetGraphicsCaps().npotSupport;
    return mipmaps ? npot == 2 : npot > 0;
}
}

uint64_t ComputeTexture3DByteSize(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t mipCount)
{
    const uint64_t bpp = GetTextureFormatBytesPerPixel(format);
    uint64_t total = 0;
    // For 4x4x2 at 4 bytes per texel the levels take 128, 16 and 4 bytes, 148 in all. Asking for
    // one level gives 128, which is where mip 1 starts; asking for none gives 0. Sides stop at 1,
    // so a shallow depth stays 1 while the others shrink.
    for (int32_t level = 0; level < mipCount; ++level)
    {
        const uint64_t w = uint64_t(std::max(width >> level, 1));
        const uint64_t h = uint64_t(std::max(height >> level, 1));
        const uint64_t d = uint64_t(std::max(depth >> level, 1));
        total += bpp * w * h * d;
    }
    return total;
}

Texture3D::Texture3D(MemLabelId label, ObjectCreationMode mode)
    : LayeredTexture(label, mode)
{
}

const LayeredTexture::StoredLayout& Texture3D::GetStoredLayout() const
{
    // A function-local static, so the returned reference stays valid after the call and is shared
    // by all volumes.
    static const StoredLayout layout{2, "m_Depth", true, true, false, 0, 0, ""};
    return layout;
}

uint64_t Texture3D::GuardBytes(int32_t format) const { return GetTextureFormatBytesPerPixel(format); }

// Storage is adopted only after every check and the allocation have succeeded; each refusal
// returns false before that step.
bool Texture3D::CreateStorage(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmaps)
{
    auto fail = [this](const core::string& message) {
        ErrorStringObject(message.c_str(), GetInstanceID());
        return false;
    };
    // Only the sizes matter here: 100x64x64 is refused unless the device supports such sides for
    // the requested mip mode.
    if ((!IsPowerOfTwoOrZero(width) || !IsPowerOfTwoOrZero(height) || !IsPowerOfTwoOrZero(depth)) && !NPOTSupported(mipmaps))
        return fail(FormatString("NPOT Texture3D is not supported (%dx%dx%d)", width, height, depth));
    if (!IsValidTextureFormat(format))
        return fail(FormatString("Invalid texture format (%d) for Texture3D", format));
    if (IsCompressedTextureFormat(format) || IsCrunchTextureFormat(format))
        return fail(FormatString("Texture3D does not support compressed formats (format %d)", format));
    // Casting to unsigned also rejects negative sides. It comes before the mip count and byte size
    // are computed from them.
    if (uint32_t(width) > uint32_t(kMaxSize) || uint32_t(height) > uint32_t(kMaxSize) || uint32_t(depth) > uint32_t(kMaxSize))
        return fail(FormatString("Texture3D has out of range width / height / depth (%dx%dx%d, max allowed %d)", width, height, depth, kMaxSize));
    const int32_t mipCount = mipmaps ? CalculateMipMapCount(width, height, depth) : 1;
    const uint64_t size = ComputeTexture3DByteSize(width, height, depth, format, mipCount);
    // Sides within range can still be too large together: 2048 each way at 1 byte per texel is
    // 2^33 bytes.
    if (size >= kMaxVolumeBytes)
        return fail(FormatString("Texture3D (%dx%dx%d) is too large, currently up to 2GB is allowed", width, height, depth));
    uint8_t* data = AllocateFilled(size, format, 0xCD);
    if (data == nullptr)
        return false;
    AdoptStorage({width, height, depth, format, mipCount}, data, size);
    return true;
}

void Texture3D::RebuildMips()
{
    if (m_MipCount == 1 || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format) || IsCrunchTextureFormat(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // BuildMipChainInPlace is given no buffer size, so a buffer too short for all levels must be
    // turned away here.
    if (ComputeTexture3DByteSize(m_Width, m_Height, m_Depth, m_Format, m_MipCount) > m_DataSize)
        return;
    BuildMipChainInPlace(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

bool Texture3D::DescribeUpload(TextureUploadDesc& desc) const
{
    if (!GetGraphicsCaps().has3DTextures)
        return false;
    const uint64_t needed = ComputeTexture3DByteSize(m_Width, m_Height, m_Depth, m_Format, m_MipCount);
    // The device never reads past the buffer: a short one makes storage without pixels.
    const bool complete = m_Data != nullptr && needed <= m_DataSize;
    desc.dimension = kTexDim3D;
    desc.data = complete ? m_Data : nullptr;
    desc.dataSize = complete ? needed : 0;
    // The whole chain counts as one slice, because all depth layers and levels go up together.
    desc.sliceSize = desc.dataSize;
    desc.width = uint32_t(m_Width);
    desc.height = uint32_t(m_Height);
    desc.depth = uint32_t(m_Depth);
    desc.format = GetGraphicsFormatForTextureFormat(m_Format, false);
    desc.mipCount = uint32_t(std::max(m_MipCount, 1));
    return true;
}

// The caller must provide room for every texel of the level, as no count is passed: mip 1 of a
// 16x16x4 volume writes 8 * 8 * 2 = 128 colours.
bool Texture3D::GetPixels(ColorRGBAf* colors, int32_t mip) const
{
    if (colors == nullptr)
        return false;
    if (m_Data == nullptr)
    {
        ErrorStringObject("Texture has no data", GetInstanceID());
        return false;
    }
    if (mip < 0 || mip >= m_MipCount)
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    // The size of the levels before this one is its byte offset, so mip 0 starts at 0.
    const uint64_t offset = ComputeTexture3DByteSize(m_Width, m_Height, m_Depth, m_Format, mip);
    const uint64_t w = uint64_t(std::max(m_Width >> mip, 1));
    const uint64_t texels = w * uint64_t(std::max(m_Height >> mip, 1)) * uint64_t(std::max(m_Depth >> mip, 1));
    const uint64_t bpp = GetTextureFormatBytesPerPixel(m_Format);
    // The level must end within the levels' data, and a format without a texel size cannot be
    // stepped through.
    if (bpp == 0 || offset + texels * bpp > m_DataSize)
        return false;
    const uint8_t* level = m_Data + offset;
    for (uint64_t i = 0; i < texels; ++i)
        colors[i] = UnpackToColorFloat(level + i * bpp, m_Format);
    return true;
}

void Texture3D::DescribeAsyncUpload(AsyncTextureLoadRecord& record, int32_t)
{
    // Runs first because the packed settings and data sizes read below come from the record.
    DescribeStreamSource(record);
    record.elementCount = m_Depth;
    const int32_t mips = packed_texture_settings::MipCount(record.packedSettings);
    // A crunched size cannot be computed from the dimensions, so the stream's own length is used;
    // otherwise all levels are counted at the record's width and height. Depth is taken from the
    // texture itself.
    record.dataSize = IsCrunchTextureFormat(m_Format) ? uint64_t(m_StreamData.size)
                                                      : ComputeTexture3DByteSize(record.dataWidth, record.dataHeight, m_Depth, m_Format, mips);
    FinishAsyncRecord(record);
}

void Texture3D::ReadOlderMipFields(ConvertingReadTransfer& transfer, StoredFields& fields)
{
    // Version 1 kept only whether there are mips.
    uint8_t mipMap = 0;
    transfer_detail::ReadStoredValue(transfer, "m_MipMap", "bool", mipMap);
    // Negative stored sizes are raised to 0 so that they do not reach the mip calculation;
    // CheckStoredFields rejects such sizes itself.
    fields.mipCount = mipMap != 0 ? CalculateMipMapCount(std::max(fields.width, 0), std::max(fields.height, 0), std::max(fields.depth, 0)) : 1;
}

// A damaged file must not describe levels its bytes do not hold, nor numbers the tables cannot take.
bool Texture3D::CheckStoredFields(const StoredFields& f) const
{
    // Size and format are tested before the calculations that depend on them. No stored bytes is
    // acceptable, and so are more than needed: a volume whose levels take 148 bytes passes with 0
    // or 148, but not 147.
    const char* problem = nullptr;
    if (uint32_t(f.width) > uint32_t(kMaxSize) || uint32_t(f.height) > uint32_t(kMaxSize) || uint32_t(f.depth) > uint32_t(kMaxSize))
        problem = "its size is out of range";
    else if (!IsValidTextureFormat(f.format) || IsCompressedTextureFormat(f.format) || IsCrunchTextureFormat(f.format))
        problem = "its format is not a volume format";
    else if (f.mipCount < 1 || f.mipCount > CalculateMipMapCount(f.width, f.height, f.depth))
        problem = "its mip count is not valid";
    else if (f.storedBytes < 0
             || (f.storedBytes != 0 && uint64_t(f.storedBytes) < ComputeTexture3DByteSize(f.width, f.height, f.depth, f.format, f.mipCount)))
        problem = "its pixel bytes are fewer than its levels";
    if (problem == nullptr)
        return true;
    ErrorStringObject(FormatString("Texture3D data (%dx%dx%d, format %d, %d mips, %d bytes) is damaged: %s; it is loaded without pixels", f.width,
                                   f.height, f.depth, f.format, f.mipCount, f.storedBytes, problem)
                          .c_str(),
                      GetInstanceID());
    return false;
}
