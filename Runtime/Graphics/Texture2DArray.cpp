/*
 * Sizes, allocates and checks the pixel block of a texture made of equal depth slices, leaving
 * what layered textures share to LayeredTexture. A new texture goes through CreateStorage, which
 * turns down bad requests before it allocates and then hands the filled block to AdoptStorage. A
 * stored one is judged by CheckStoredFields on its raw numbers, while DescribeAsyncUpload sizes
 * the record for a streamed upload. Except for Crunch data, the byte count is one slice's mip
 * chain times the depth.
 */
#include "Runtime/Graphics/Texture2DArray.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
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
}

Texture2DArray::Texture2DArray(MemLabelId label, ObjectCreationMode mode)
    : LayeredTexture(label, mode)
{
}

const LayeredTexture::StoredLayout& Texture2DArray::GetStoredLayout() const
{
    static const StoredLayout layout{1, "m_Depth", true, false, true, 1, kTextureArrayCapBit, "2DArray"};
    return layout;
}

bool Texture2DArray::CreateStorage(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmaps)
{
    if (!CheckNewArrayLayers("Texture2DArray", width, height, format))
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    auto fail = [this](const core::string& message) {
        LogObjectError(message);
        return false;
    };
    if (depth < 1 || depth > caps.maxTextureArraySlices)
        return fail(FormatString("Texture2DArray has out of range depth (got %i max supported %i)", depth, caps.maxTextureArraySlices));
    const int32_t mipCount = mipmaps ? CalculateMipMapCount(width, height, 1) : 1;
    const uint64_t total = ComputeMipChainSize(width, height, format, mipCount) * uint64_t(depth);
    // The limit itself is refused: 1024x1024 at 4 bytes a texel without mips is 4 MiB a slice, so
    // 511 slices fit and 512, exactly 2^31 bytes, do not.
    if (total >= kMaxArrayBytes)
        return fail("Texture2DArray is too large; only support up to 2GB sizes");
    uint8_t* data = AllocateFilled(total, format, 0xFF);
    if (data == nullptr)
        return false;
    AdoptStorage({width, height, depth, format, mipCount}, data, total);
    return true;
}

void Texture2DArray::DescribeAsyncUpload(AsyncTextureLoadRecord& record, int32_t)
{
    // Has to come first, since the packed settings and data sizes used below are read back from
    // the record.
    DescribeStreamSource(record);
    record.elementDataSize = m_SliceSize;
    record.elementCount = m_Depth;
    const int32_t mips = packed_texture_settings::MipCount(record.packedSettings);
    // Crunch data has no size that follows from its dimensions, so the stream's own byte count is
    // used. A negative depth counts as 0, because the unsigned cast would make it huge.
    record.dataSize = IsCrunchTextureFormat(m_Format)
        ? uint64_t(m_StreamData.size)
        : ComputeMipChainSize(record.dataWidth, record.dataHeight, m_Format, mips) * uint64_t(std::max(m_Depth, 0));
    FinishAsyncRecord(record);
}

// A damaged file must not describe slices its bytes do not hold, nor numbers the tables cannot take.
bool Texture2DArray::CheckStoredFields(const StoredFields& f) const
{
    // The order of the tests matters: ranges and format are settled before the size helpers use
    // them, and a negative byte count is caught before its unsigned cast. Zero stored bytes pass
    // at any size, and so do surplus bytes.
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
