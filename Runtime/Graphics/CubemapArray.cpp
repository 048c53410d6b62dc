/*
 * Keeps an array of square cube maps as one run of faces, six to a cube, and checks the numbers
 * that describe it. New arrays come through CreateStorage, stored ones have their fields judged by
 * CheckStoredFields, and DescribeAsyncUpload turns the current state into a load record. The
 * LayeredTexture base holds the storage, with m_Depth counting cubemaps and m_SliceSize giving the
 * bytes of one face, so slice counts and byte totals must multiply by six.
 */
#include "Runtime/Graphics/CubemapArray.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"

ORVAN_IMPLEMENT_CLASS(CubemapArray, nullptr, nullptr, nullptr)

namespace
{
constexpr uint32_t kCubeArrayShaderCapBit = 1u << 13;
}

CubemapArray::CubemapArray(MemLabelId label, ObjectCreationMode mode)
    : LayeredTexture(label, mode)
{
}

const LayeredTexture::StoredLayout& CubemapArray::GetStoredLayout() const
{
    // Built on the first call and shared by all cube arrays, so the returned reference stays
    // valid.
    static const StoredLayout layout{0, "m_CubemapCount", false, false, true, 6, kCubeArrayShaderCapBit, "CubemapArray"};
    return layout;
}

bool CubemapArray::CreateStorage(int32_t width, int32_t height, int32_t cubemapCount, int32_t format, bool mipChain)
{
    if (!CheckNewArrayLayers("TextureCubeArray", width, height, format))
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    auto fail = [this](const core::string& message) {
        LogObjectError(message);
        return false;
    };
    // Graphics limits count slices, not cubes: with a limit of 2048, 341 cubemaps (2046 slices)
    // pass and 342 (2052) fail. The product is taken in 64 bits because a huge count would
    // overflow 32.
    if (cubemapCount < 1 || int64_t(cubemapCount) * 6 > caps.maxTextureArraySlices)
        return fail(FormatString("TextureCubeArray has out of range cubemap count (got %i max supported %i)", cubemapCount,
                                 caps.maxTextureArraySlices / 6));
    const int32_t mipCount = mipChain ? CalculateMipMapCount(width, width, 1) : 1;
    const uint64_t faceSize = ComputeMipChainSize(width, width, format, mipCount);
    // Three faces per cube against 1 GiB is the same test as six against 2 GiB. With 4 MiB faces,
    // 85 cubemaps (2040 MiB) pass and 86 (2064 MiB) are refused.
    if (faceSize * uint64_t(cubemapCount) * 3 >= (uint64_t(1) << 30))
        return fail("TextureCubeArray is too large; only support up to 2GB sizes");
    const uint64_t total = faceSize * uint64_t(cubemapCount) * 6;
    uint8_t* data = AllocateFilled(total, format, 0xFF);
    if (data == nullptr)
        return false;
    // The faces are square: the height asked for is only checked.
    AdoptStorage({width, width, cubemapCount, format, mipCount}, data, total);
    return true;
}

void CubemapArray::DescribeAsyncUpload(AsyncTextureLoadRecord& record, int32_t)
{
    DescribeStreamSource(record);
    record.elementDataSize = m_SliceSize;
    record.dataWidth = record.textureWidth = m_Width;
    record.dataHeight = record.textureHeight = m_Width;
    record.cubemapCount = m_Depth;
    record.elementCount = m_Depth * 6;
    const int32_t mips = packed_texture_settings::MipCount(record.packedSettings);
    // Crunched data has no size that follows from its dimensions, so the stream's own size is
    // used.
    record.dataSize = IsCrunchTextureFormat(m_Format) ? uint64_t(m_StreamData.size)
                                                      : ComputeMipChainSize(m_Width, m_Width, m_Format, mips) * uint64_t(record.elementCount);
    FinishAsyncRecord(record);
}

// A damaged file must not describe faces its bytes do not hold.
bool CubemapArray::CheckStoredFields(const StoredFields& f) const
{
    // The first failing test names the problem, and later tests rely on earlier ones: the face
    // size is computed only once format and mip count are known to be valid. Zero width or depth
    // is allowed as an empty array. Dividing the data size rounds down, so 12 faces of 100 bytes
    // need 1200 bytes; 1199 gives 99 and fails.
    const char* problem = nullptr;
    if (f.width < 0 || f.width > 16384 || f.depth < 0 || int64_t(f.depth) * 6 > 65536)
        problem = "its size or cubemap count is out of range";
    else if (f.width > 0 && (!IsValidTextureFormat(f.format) || f.mipCount < 1 || f.mipCount > CalculateMipMapCount(f.width, f.width, 1)))
        problem = "its format or mip count is not valid";
    else if (f.storedBytes != 0 && uint32_t(f.storedBytes) != f.dataSize)
        problem = "its pixel bytes do not match its data size";
    else if (f.width > 0 && f.depth > 0 && !IsCrunchTextureFormat(f.format)
             && uint64_t(f.dataSize) / (uint64_t(f.depth) * 6) < ComputeMipChainSize(f.width, f.width, f.format, f.mipCount))
        problem = "its data size is below its faces";
    if (problem == nullptr)
        return true;
    ErrorStringObject(FormatString("CubemapArray data (%d x %d cubemaps, format %d, %d mips, %u bytes, %d stored) is damaged: %s; it is "
                                   "loaded without pixels",
                                   f.width, f.depth, f.format, f.mipCount, f.dataSize, f.storedBytes, problem)
                          .c_str(),
                      GetInstanceID());
    return false;
}
