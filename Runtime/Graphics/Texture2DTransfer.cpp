// The stored form of Texture2D (class version 2): the base part, then the sizes and format of its
// pixels, readability, streaming, image count, dimension, sampler settings, usage mode, colour
// space, the pixel bytes and where the stream data lies.
#include <algorithm>

#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Serialize/TypelessData.h"

namespace
{
// What one read found before it is taken over.
struct StoredTexture2D
{
    // Together the defaults describe an empty texture that CheckStoredTexture accepts: 0x0, format
    // 0, one mip and no bytes.
    int32_t width = 0;
    int32_t height = 0;
    // Bytes of one image including its mip chain; a stored pixel block holds imageCount of these.
    int32_t imageSize = 0;
    int32_t format = 0;
    int32_t mipCount = 1;
    uint8_t isReadable = 1;
    uint8_t streamingMipmaps = 0;
    int32_t streamingPriority = 0;
    int32_t imageCount = 0;
    int32_t dimension = 0;
    int32_t usageMode = 0;
    int32_t colorSpace = 0;
    // Length of the pixel block in the file. It may be 0 while imageSize is not, which means that
    // no pixels are stored in the block.
    int32_t storedBytes = 0;
};

// A damaged file must not size a buffer its bytes do not fill, or describe levels it lacks.
bool CheckStoredTexture(const StoredTexture2D& stored, int32_t instanceID)
{
    // The first failing test names the problem. Their order matters: size and format are checked
    // before the mip and byte calculations use them.
    const char* problem = nullptr;
    // A negative side turns into a huge unsigned number, so one comparison covers both ends of the
    // range. Zero passes.
    if (uint32_t(stored.width) > uint32_t(Texture2D::kMaxSize) || uint32_t(stored.height) > uint32_t(Texture2D::kMaxSize))
        problem = "its size is out of range";
    else if (!IsValidTextureFormat(stored.format) && !(stored.width == 0 && stored.height == 0 && stored.format == 0))
        problem = "its format is not valid";
    else if (stored.imageCount < 0 || stored.imageSize < 0 || stored.mipCount < 1
             || stored.mipCount > std::max(CalculateMipMapCount(std::max(stored.width, 1), std::max(stored.height, 1), 1), 1))
        problem = "its image count, image size or mip count is out of range";
    else if (stored.storedBytes != 0 && uint64_t(stored.storedBytes) != uint64_t(stored.imageSize) * uint64_t(stored.imageCount))
        problem = "its pixel bytes do not match its image size and count";
    else if (!IsCrunchTextureFormat(stored.format) && stored.width > 0 && stored.height > 0
             && uint64_t(stored.imageSize) < ComputeMipChainByteSize(stored.width, stored.height, stored.format, stored.mipCount))
        problem = "its image size is below its mip chain";
    // With an imageSize of 1024 and 6 images, the block must hold 6144 bytes or none. A negative
    // length fails as well, because widening makes it larger than any product of two non-negative
    // 32-bit values. Crunched formats skip the chain test, since their packed size does not follow
    // from the dimensions.
    if (problem == nullptr)
        return true;
    ErrorStringObject(FormatString("Texture2D data (%dx%d, format %d, %d mips, %d images of %d bytes, %d bytes stored) is damaged: %s; it "
                                   "is loaded without pixels",
                                   stored.width, stored.height, stored.format, stored.mipCount, stored.imageCount, stored.imageSize,
                                   stored.storedBytes, problem)
                          .c_str(),
                      instanceID);
    return false;
}

// Reverses the byte order of multi-byte pixel units in place, across all images and mips at once.
// Formats not named here are left as they are.
void SwapPixelWords(TexturePixelStore& store)
{
    uint8_t* bytes = store.pixels.data();
    const size_t size = store.pixels.size();
    // These formats swap in pairs, so bytes 12 34 become 34 12. The i + 1 < size bound leaves an
    // odd last byte untouched.
    if (store.format == 2 || store.format == 7 || store.format == 13)
        for (size_t i = 0; i + 1 < size; i += 2)
            std::swap(bytes[i], bytes[i + 1]);
    else if (store.format == 6)
        for (size_t i = 0; i + 3 < size; i += 4)
        {
            // The outer and inner pairs trade places, so 1 2 3 4 becomes 4 3 2 1.
            std::swap(bytes[i], bytes[i + 3]);
            std::swap(bytes[i + 1], bytes[i + 2]);
        }
}
}

// Writes the fields in the exact order TransferRead consumes them. That reader takes values by
// position, so a field added, moved or resized here must change there and in TransferTypeTree too.
void Texture2D::TransferWrite(StreamWriteTransfer& transfer)
{
    Texture::TransferWrite(transfer);
    // Runs before the m_TexData pointer is taken, so everything written below describes the data
    // as it stands after this call.
    UnshareTextureData();
    const TexturePixelStore* data = m_TexData;
    // A texture without data is written as 0x0, format 0, one mip and no images, a combination
    // CheckStoredTexture accepts on the way back.
    int32_t width = data != nullptr ? data->width : 0;
    int32_t height = data != nullptr ? data->height : 0;
    int32_t imageSize = data != nullptr ? int32_t(data->imageSize) : 0;
    int32_t format = data != nullptr ? data->format : 0;
    int32_t mipCount = data != nullptr ? data->mipCount : 1;
    int32_t imageCount = data != nullptr ? data->imageCount : 0;
    transfer.Transfer(width, "m_Width");
    transfer.Transfer(height, "m_Height");
    transfer.Transfer(imageSize, "m_CompleteImageSize");
    transfer.Transfer(format, "m_TextureFormat");
    transfer.Transfer(mipCount, "m_MipCount");
    uint8_t readable = m_IsReadable ? 1 : 0;
    uint8_t streaming = m_StreamingMipmaps ? 1 : 0;
    transfer.Transfer(readable, "m_IsReadable");
    transfer.Transfer(streaming, "m_StreamingMipmaps");
    // The two flags take one byte each, so the stream is realigned before the next integer. The
    // readers must align at the same points.
    transfer.Align();
    transfer.Transfer(m_StreamingMipmapsPriority, "m_StreamingMipmapsPriority");
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount");
    transfer.Transfer(m_Dimension, "m_TextureDimension");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_UsageMode, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    m_ColorSpace = m_ColorSpace > 0 ? 1 : 0;
    // The smaller of the described size and the bytes really held, so the copy cannot run past the
    // pixels. An empty buffer gives 0, which loads as a texture with no stored pixels.
    int32_t count = data != nullptr ? int32_t(std::min<uint64_t>(data->imageSize * uint64_t(data->imageCount), data->pixels.size())) : 0;
    // The length goes first, then the bytes themselves; the readers need it to check and size the
    // buffer before the bytes arrive.
    TransferTypeless(transfer, "image data", count);
    TransferTypelessData(transfer, count, data != nullptr ? data->pixels.data() : nullptr);
    transfer.Transfer(m_StreamData, "m_StreamData");
}

// Takes over fields that have passed CheckStoredTexture and creates the pixel store they describe.
// It must run between reading the block's length and reading its bytes, because it makes the
// buffer those bytes go into. m_IsReadable must already be set, as it helps decide whether memory
// is allocated.
template<class TTransfer>
void Texture2D::ApplyReadFields(TTransfer& transfer, int32_t width, int32_t height, int32_t format, int32_t imageSize, int32_t imageCount,
                                int32_t mipCount, int32_t storedBytes, bool& keepBytes)
{
    m_Width = width;
    m_Height = height;
    m_Format = format;
    if (IsCrunchTextureFormat(format))
        m_CreationFlags |= kUnknownSize;
    m_ImageSize = imageSize;
    m_ImageCount = imageCount;
    m_PaddedWidth = GetPaddedSize(width, mipCount > 1, format);
    m_PaddedHeight = GetPaddedSize(height, mipCount > 1, format);
    m_MipCount = mipCount;
    // The old store is let go before m_TexData is overwritten with the new one.
    ReleaseTexData();
    // Pixel memory is wanted if the texture is readable, the transfer asks for it, or the file has
    // bytes to load. Otherwise the store carries only the description.
    const bool allocate = m_IsReadable || (transfer.GetFlags() & kAllocatePixelsOption) != 0 || storedBytes != 0;
    m_TexData = TexturePixelStore::Create(kMemTexture, width, height, format, uint64_t(uint32_t(imageSize)), imageCount, mipCount,
                                          uint16_t(allocate ? 0x100 : 0));
    // The lower bound of 1 avoids dividing by zero for an empty texture. A padded width of 256
    // gives a texel width of 1/256.
    m_TexelSize = Vector2f(1.0f / float(std::max(m_PaddedWidth, 1)), 1.0f / float(std::max(m_PaddedHeight, 1)));
    UpdatePowerOfTwoFlag();
    // Tells the caller whether there is a buffer to read into; when false it passes null as the
    // destination.
    keepBytes = allocate && !m_TexData->pixels.empty();
}

// Reads by position into a local copy first, checks it, then applies it, so a damaged size never
// reaches the allocation. The base part and m_TextureSettings are the exceptions: they are read
// straight into the object.
void Texture2D::TransferRead(StreamReadTransfer& transfer)
{
    Texture::TransferRead(transfer);
    StoredTexture2D stored;
    transfer.Transfer(stored.width, "m_Width");
    transfer.Transfer(stored.height, "m_Height");
    transfer.Transfer(stored.imageSize, "m_CompleteImageSize");
    transfer.Transfer(stored.format, "m_TextureFormat");
    transfer.Transfer(stored.mipCount, "m_MipCount");
    transfer.Transfer(stored.isReadable, "m_IsReadable");
    transfer.Transfer(stored.streamingMipmaps, "m_StreamingMipmaps");
    transfer.Align();
    transfer.Transfer(stored.streamingPriority, "m_StreamingMipmapsPriority");
    transfer.Align();
    transfer.Transfer(stored.imageCount, "m_ImageCount");
    transfer.Transfer(stored.dimension, "m_TextureDimension");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(stored.usageMode, "m_LightmapFormat");
    transfer.Transfer(stored.colorSpace, "m_ColorSpace");
    // Only the length is taken here; the bytes wait until the fields are checked and a buffer
    // exists.
    TransferTypeless(transfer, "image data", stored.storedBytes);
    // After a stream error the local values may be meaningless, so nothing from them is copied
    // into the members and the old pixels stay.
    if (transfer.HadError())
        return;
    m_IsReadable = stored.isReadable != 0;
    m_StreamingMipmaps = stored.streamingMipmaps != 0;
    m_StreamingMipmapsPriority = stored.streamingPriority;
    m_Dimension = stored.dimension;
    m_UsageMode = stored.usageMode;
    m_ColorSpace = stored.colorSpace > 0 ? 1 : 0;
    if (!CheckStoredTexture(stored, GetInstanceID()))
    {
        // The block is still passed through the transfer, with no destination, before the old
        // pixels are dropped and the read is marked as failed. Sizes and format in the members are
        // not updated on this path.
        TransferTypelessData(transfer, stored.storedBytes, nullptr);
        ReleaseTexData();
        transfer.MarkFailed();
        return;
    }
    bool keepBytes = false;
    ApplyReadFields(transfer, stored.width, stored.height, stored.format, stored.imageSize, stored.imageCount, stored.mipCount,
                    stored.storedBytes, keepBytes);
    // CheckStoredTexture has ensured that a non-zero length equals imageSize times imageCount, the
    // same figures the store was created from.
    TransferTypelessData(transfer, stored.storedBytes, keepBytes ? m_TexData->pixels.data() : nullptr);
    transfer.Transfer(m_StreamData, "m_StreamData");
}

// Describes the layout rather than the contents: names, types and sizes in the order used by
// TransferWrite and TransferRead, including both alignment points.
void Texture2D::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Texture::TransferTypeTree(transfer);
    transfer.SetVersion(kClassVersion);
    // Stands in for the pixel block's length, so the description does not depend on how many bytes
    // this texture holds.
    int32_t value = 0;
    transfer.TransferValue("m_Width", "int", &m_Width, 4, 0x10);
    transfer.TransferValue("m_Height", "int", &m_Height, 4, 0x10);
    transfer.TransferValue("m_CompleteImageSize", "int", &m_ImageSize, 4, 0x10);
    transfer.TransferValue("m_TextureFormat", "int", &m_Format, 4, 0x1);
    transfer.TransferValue("m_MipCount", "int", &m_MipCount, 4, 0x10);
    transfer.TransferValue("m_IsReadable", "bool", &m_IsReadable, 1, 0);
    transfer.TransferValue("m_StreamingMipmaps", "bool", &m_StreamingMipmaps, 1, 0);
    transfer.Align();
    transfer.TransferValue("m_StreamingMipmapsPriority", "int", &m_StreamingMipmapsPriority, 4, 0);
    transfer.Align();
    transfer.TransferValue("m_ImageCount", "int", &m_ImageCount, 4, 0x10);
    transfer.TransferValue("m_TextureDimension", "int", &m_Dimension, 4, 0x1);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.TransferValue("m_LightmapFormat", "int", &m_UsageMode, 4, 0);
    transfer.TransferValue("m_ColorSpace", "int", &m_ColorSpace, 4, 0);
    m_ColorSpace = m_ColorSpace > 0 ? 1 : 0;
    TransferTypeless(transfer, "image data", value);
    TransferTypelessData(transfer, 0, nullptr);
    transfer.Transfer(m_StreamData, "m_StreamData");
}

// Reads data whose layout may differ from the current one, looking fields up by name and type. It
// then follows the same path as TransferRead: check, apply, load the bytes, with byte swapping
// added at the end.
void Texture2D::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Texture::TransferConvertingRead(transfer);
    using transfer_detail::ReadStoredValue;
    StoredTexture2D stored;
    ReadStoredValue(transfer, "m_Width", "int", stored.width);
    ReadStoredValue(transfer, "m_Height", "int", stored.height);
    ReadStoredValue(transfer, "m_CompleteImageSize", "int", stored.imageSize);
    ReadStoredValue(transfer, "m_TextureFormat", "int", stored.format);
    // Records whether the file has a mip count at all. Only if it does not is the older m_MipMap
    // flag looked for.
    bool mipCountStored = false;
    ReadStoredValue(transfer, "m_MipCount", "int", stored.mipCount, &mipCountStored);
    uint8_t oldMipMap = 0;
    bool oldMipMapStored = false;
    if (!mipCountStored)
        ReadStoredValue(transfer, "m_MipMap", "bool", oldMipMap, &oldMipMapStored);
    ReadStoredValue(transfer, "m_IsReadable", "bool", stored.isReadable);
    ReadStoredValue(transfer, "m_StreamingMipmaps", "bool", stored.streamingMipmaps);
    ReadStoredValue(transfer, "m_StreamingMipmapsPriority", "int", stored.streamingPriority);
    ReadStoredValue(transfer, "m_ImageCount", "int", stored.imageCount);
    ReadStoredValue(transfer, "m_TextureDimension", "int", stored.dimension);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    ReadStoredValue(transfer, "m_LightmapFormat", "int", stored.usageMode);
    ReadStoredValue(transfer, "m_ColorSpace", "int", stored.colorSpace);
    // The old flag says only yes or no, so the count is derived: a full chain for the padded size
    // if set, otherwise 1. This needs width, height and format to be read already, and must come
    // before CheckStoredTexture tests the count.
    if (oldMipMapStored)
        stored.mipCount = oldMipMap != 0 ? CalculateMipMapCount(GetPaddedSize(stored.width, true, stored.format),
                                                                GetPaddedSize(stored.height, true, stored.format), 1)
                                         : 1;
    TransferTypeless(transfer, "image data", stored.storedBytes);
    m_IsReadable = stored.isReadable != 0;
    m_StreamingMipmaps = stored.streamingMipmaps != 0;
    m_StreamingMipmapsPriority = stored.streamingPriority;
    m_Dimension = stored.dimension;
    m_UsageMode = stored.usageMode;
    m_ColorSpace = stored.colorSpace > 0 ? 1 : 0;
    if (!CheckStoredTexture(stored, GetInstanceID()))
    {
        // As in TransferRead, the block is passed through without a destination, the old pixels
        // are released and the read is marked as failed.
        TransferTypelessData(transfer, stored.storedBytes, nullptr);
        ReleaseTexData();
        transfer.MarkFailed();
        return;
    }
    bool keepBytes = false;
    ApplyReadFields(transfer, stored.width, stored.height, stored.format, stored.imageSize, stored.imageCount, stored.mipCount,
                    stored.storedBytes, keepBytes);
    TransferTypelessData(transfer, stored.storedBytes, keepBytes ? m_TexData->pixels.data() : nullptr);
    // The pixel block is raw bytes, so multi-byte pixels from a file of the other byte order are
    // corrected here, once they are in memory. Without kept bytes there is nothing to swap.
    if (keepBytes && transfer.NeedsSwap())
        SwapPixelWords(*m_TexData);
    transfer.Transfer(m_StreamData, "m_StreamData");
}
