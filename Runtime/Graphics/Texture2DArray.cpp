#include "Runtime/Graphics/Texture2DArray.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"

ORVAN_IMPLEMENT_CLASS(Texture2DArray, nullptr, nullptr, nullptr)

namespace
{
constexpr uint64_t kMaxArrayBytes = uint64_t(1) << 31;
constexpr uint32_t kTextureArrayCapBit = 0x400;
// Slices a stored file may describe; beyond any device's limit.
constexpr int32_t kMaxStoredSlices = 65536;

bool HasTextureArrays() { return (GetGraphicsCaps().shaderCaps & kTextureArrayCapBit) != 0; }
}

Texture2DArray::Texture2DArray(MemLabelId label, ObjectCreationMode mode)
    : LayeredTexture(label, mode)
{
}

const LayeredTexture::StoredLayout& Texture2DArray::GetStoredLayout() const
{
    static const StoredLayout layout{1, "m_Depth", true, false, true};
    return layout;
}

bool Texture2DArray::CreateStorage(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmaps)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    auto fail = [this](const core::string& message) {
        ErrorStringObject(message.c_str(), GetInstanceID());
        return false;
    };
    if (!HasTextureArrays())
        return fail("Texture2DArray is not supported on this platform/GPU");
    if (!IsValidTextureFormat(format))
        return fail(FormatString("Invalid texture format (%i) for Texture2DArray", format));
    if (width < 1 || width > caps.maxTextureSize)
        return fail(FormatString("Texture2DArray has out of range width (got %i max supported %i)", width, caps.maxTextureSize));
    if (height < 1 || height > caps.maxTextureSize)
        return fail(FormatString("Texture2DArray has out of range height (got %i max supported %i)", height, caps.maxTextureSize));
    if (depth < 1 || depth > caps.maxTextureArraySlices)
        return fail(FormatString("Texture2DArray has out of range depth (got %i max supported %i)", depth, caps.maxTextureArraySlices));
    const int32_t mipCount = mipmaps ? CalculateMipMapCount(width, height, 1) : 1;
    const uint64_t total = ComputeMipChainSize(width, height, format, mipCount) * uint64_t(depth);
    if (total >= kMaxArrayBytes)
        return fail("Texture2DArray is too large; only support up to 2GB sizes");
    uint8_t* data = AllocateFilled(total, format, 0xFF);
    if (data == nullptr)
        return false;
    AdoptStorage({width, height, depth, format, mipCount}, data, total);
    return true;
}

void Texture2DArray::RebuildMips()
{
    if (m_MipCount == 1 || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format) || IsCrunchTextureFormat(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed 2DArray textures is not supported", GetInstanceID());
        return;
    }
    if (m_SliceSize == 0 || m_SliceSize * uint64_t(m_Depth) > m_DataSize)
        return;
    for (int32_t slice = 0; slice < m_Depth; ++slice)
        BuildMipChainInPlace(m_Data + uint64_t(slice) * m_SliceSize, m_Width, m_Height, 1, m_Format);
}

bool Texture2DArray::DescribeUpload(TextureUploadDesc& desc) const
{
    const uint64_t needed = m_SliceSize * uint64_t(std::max(m_Depth, 0));
    // Every slice must be there: a short buffer is never handed to the device.
    if (!HasTextureArrays() || m_Data == nullptr || m_SliceSize == 0 || needed > m_DataSize
        || m_SliceSize < ComputeMipChainSize(m_Width, m_Height, m_Format, m_MipCount))
        return false;
    GraphicsFormat format = GetGraphicsFormatForTextureFormat(m_Format, GetActiveTextureColorSpace() == 1);
    if (format == kFormatNone)
        format = GetGraphicsFormatForTextureFormat(m_Format, false);
    desc.dimension = kTexDim2DArray;
    desc.data = m_Data;
    desc.dataSize = needed;
    desc.sliceSize = m_SliceSize;
    desc.width = uint32_t(m_Width);
    desc.height = uint32_t(m_Height);
    desc.depth = uint32_t(m_Depth);
    desc.format = format;
    desc.mipCount = uint32_t(std::max(m_MipCount, 1));
    return true;
}

void Texture2DArray::LoadOnDevice(GfxDevice& device, const TextureUploadDesc& desc) const
{
    device.LoadTexture2DArray(m_TextureID, desc);
}

void Texture2DArray::DescribeAsyncUpload(AsyncTextureLoadRecord& record, int32_t)
{
    DescribeStreamSource(record);
    record.elementDataSize = m_SliceSize;
    record.elementCount = m_Depth;
    const int32_t mips = packed_texture_settings::MipCount(record.packedSettings);
    record.dataSize = IsCrunchTextureFormat(m_Format)
        ? uint64_t(m_StreamData.size)
        : ComputeMipChainSize(record.dataWidth, record.dataHeight, m_Format, mips) * uint64_t(std::max(m_Depth, 0));
    FinishAsyncRecord(record);
}

uint64_t Texture2DArray::StoredSliceSize(const StoredFields& fields) const
{
    return fields.dataSize != 0 && fields.depth != 0 ? fields.dataSize / uint32_t(fields.depth) : 0;
}

// A damaged file must not describe slices its bytes do not hold, nor numbers the tables cannot take.
bool Texture2DArray::CheckStoredFields(const StoredFields& f) const
{
    const char* problem = nullptr;
    if (f.width < 0 || f.width > 16384 || f.height < 0 || f.height > 16384 || f.depth < 0 || f.depth > kMaxStoredSlices)
        problem = "its size or slice count is out of range";
    else if (!IsValidTextureFormat(f.format))
        problem = "its format is not valid";
    else if (f.mipCount < 1 || f.mipCount > CalculateMipMapCount(std::max(f.width, 1), std::max(f.height, 1), 1))
        problem = "its mip count is not valid";
    else if (f.storedBytes < 0
             || (f.storedBytes != 0 && !IsCrunchTextureFormat(f.format)
                 && uint64_t(f.storedBytes) < ComputeMipChainSize(f.width, f.height, f.format, f.mipCount) * uint64_t(f.depth)))
        problem = "its pixel bytes are fewer than its slices";
    if (problem == nullptr)
        return true;
    ErrorStringObject(FormatString("Texture2DArray data (%dx%dx%d, format %d, %d mips, %d bytes) is damaged: %s; it is loaded without pixels",
                                   f.width, f.height, f.depth, f.format, f.mipCount, f.storedBytes, problem)
                          .c_str(),
                      GetInstanceID());
    return false;
}
