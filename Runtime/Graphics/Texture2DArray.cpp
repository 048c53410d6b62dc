#include "Runtime/Graphics/Texture2DArray.h"

#include <cstring>

#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/ImageBlit.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/TextureIdRegistry.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Serialize/TypelessData.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

ORVAN_IMPLEMENT_CLASS(Texture2DArray, nullptr, nullptr, nullptr)

namespace
{
constexpr int32_t kTexture2DArrayVersion = 1;
constexpr uint64_t kMaxArrayBytes = uint64_t(1) << 31;
constexpr uint32_t kTextureArrayCapBit = 0x400;
// Slices a stored file may describe; beyond any device's limit.
constexpr int32_t kMaxStoredSlices = 65536;

bool HasTextureArrays() { return (GetGraphicsCaps().shaderCaps & kTextureArrayCapBit) != 0; }
}

Texture2DArray::Texture2DArray(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
{
}

Texture2DArray::~Texture2DArray()
{
    FreeData();
    m_SliceSize = 0;
    ReleaseDeviceTexture();
}

void Texture2DArray::FreeData()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemTexture);
    m_Data = nullptr;
    m_DataSize = 0;
}

void Texture2DArray::CleanupBeforeDestroy()
{
    ReleaseDeviceTexture();
    Texture::CleanupBeforeDestroy();
}

void Texture2DArray::Reset()
{
    Texture::Reset();
    m_TextureSettings = GLTextureSettings();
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
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipmaps ? CalculateMipMapCount(width, height, 1) : 1;
    const uint64_t sliceSize = ComputeMipChainSize(width, height, format, m_MipCount);
    const uint64_t total = sliceSize * uint64_t(depth);
    if (total >= kMaxArrayBytes)
        return fail("Texture2DArray is too large; only support up to 2GB sizes");
    uint8_t* data = static_cast<uint8_t*>(
        AllocateWithLabelAndOptions(size_t(std::max<uint64_t>(total, 1)), 32, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    if (data == nullptr)
        return false;
    std::memset(data, 0xFF, size_t(total));
    FreeData();
    ReleaseDeviceTexture();
    m_Data = data;
    m_DataSize = total;
    m_SliceSize = sliceSize;
    m_TexelSize = Vector2f(1.0f / float(width), 1.0f / float(height));
    return true;
}

void Texture2DArray::Apply(bool rebuildMips)
{
    if (rebuildMips)
        RebuildMips();
    UploadToDevice();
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

void Texture2DArray::UploadToDevice()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    const uint64_t needed = m_SliceSize * uint64_t(std::max(m_Depth, 0));
    // Every slice must be there: a short buffer is never handed to the device.
    if (device == nullptr || !HasTextureArrays() || m_Data == nullptr || m_SliceSize == 0 || needed > m_DataSize
        || m_SliceSize < ComputeMipChainSize(m_Width, m_Height, m_Format, m_MipCount))
        return;
    GraphicsFormat format = GetGraphicsFormatForTextureFormat(m_Format, GetActiveTextureColorSpace() == 1);
    if (format == kFormatNone)
        format = GetGraphicsFormatForTextureFormat(m_Format, false);
    TextureUploadDesc desc;
    desc.dimension = kTexDim2DArray;
    desc.data = m_Data;
    desc.dataSize = needed;
    desc.sliceSize = m_SliceSize;
    desc.width = uint32_t(m_Width);
    desc.height = uint32_t(m_Height);
    desc.depth = uint32_t(m_Depth);
    desc.format = format;
    desc.mipCount = uint32_t(std::max(m_MipCount, 1));
    device->LoadTexture2DArray(m_TextureID, desc);
    GetTextureIdRegistry().Insert(m_TextureID, this);
    ApplySamplerSettings();
    device->LabelTexture(m_TextureID, GetName());
    m_Uploaded = true;
    if (!m_IsReadable)
        FreeData();
}

void Texture2DArray::ReleaseDeviceTexture()
{
    if (!m_Uploaded)
        return;
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        device->ReleaseTexture(m_TextureID);
    m_Uploaded = false;
}

void Texture2DArray::ApplySamplerSettings()
{
    m_TextureSettings.ForcePointFilterIfUnsupported(static_cast<TextureFormat>(m_Format));
    Texture::ApplySamplerSettings();
}

bool Texture2DArray::CopyToImage(const ImageReference& image, int blitMode) const
{
    if (m_Data == nullptr)
        return false;
    ImageReference top;
    InitImageReference(top, m_Width, m_Height, int32_t(uint32_t(m_Width) * GetTextureFormatBytesPerPixel(m_Format)), m_Format, m_Data);
    BlitImage(image, top, blitMode);
    return true;
}

void Texture2DArray::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeAfterLoad(mode);
    if ((int(mode) & ~int(kInstantiateOrCreateFromCodeAwakeFromLoad)) != 0 || m_Data != nullptr)
        if (!TryAsyncStreamUpload())
            UploadToDevice();
}

void Texture2DArray::PrepareLoadedAsset()
{
    if (!m_StreamData.path.empty())
        RequestAsyncUpload(m_MipCount, true);
}

void Texture2DArray::DescribeAsyncUpload(AsyncTextureLoadRecord& record, int32_t)
{
    record.textureFormat = m_Format;
    if (FileSystem* files = GetFileSystem())
        record.path = files->ToAbsolutePath(m_StreamData.path.c_str());
    else
        record.path = m_StreamData.path;
    record.fileOffset = m_StreamData.offset;
    record.streamSize = m_StreamData.size;
    record.elementDataSize = m_SliceSize;
    record.elementCount = m_Depth;
    const int32_t mips = packed_texture_settings::MipCount(record.packedSettings);
    record.dataSize = IsCrunchTextureFormat(m_Format)
        ? uint64_t(m_StreamData.size)
        : ComputeMipChainSize(record.dataWidth, record.dataHeight, m_Format, mips) * uint64_t(std::max(m_Depth, 0));
    record.flags = uint8_t(record.flags & ~(kAsyncLoadSplit | kAsyncLoadHasSecondTexture | kAsyncLoadHasMips));
    if (HasMipMaps())
        record.flags |= kAsyncLoadHasMips;
    m_Uploaded = true;
}

namespace
{
// A damaged file must not describe slices its bytes do not hold, nor numbers the tables cannot take.
bool CheckStoredArray(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t mipCount, int32_t storedBytes, int32_t instanceID)
{
    const char* problem = nullptr;
    if (width < 0 || width > 16384 || height < 0 || height > 16384 || depth < 0 || depth > kMaxStoredSlices)
        problem = "its size or slice count is out of range";
    else if (!IsValidTextureFormat(format))
        problem = "its format is not valid";
    else if (mipCount < 1 || mipCount > CalculateMipMapCount(std::max(width, 1), std::max(height, 1), 1))
        problem = "its mip count is not valid";
    else if (storedBytes < 0
             || (storedBytes != 0 && !IsCrunchTextureFormat(format)
                 && uint64_t(storedBytes) < ComputeMipChainSize(width, height, format, mipCount) * uint64_t(depth)))
        problem = "its pixel bytes are fewer than its slices";
    if (problem == nullptr)
        return true;
    ErrorStringObject(FormatString("Texture2DArray data (%dx%dx%d, format %d, %d mips, %d bytes) is damaged: %s; it is loaded without pixels",
                                   width, height, depth, format, mipCount, storedBytes, problem)
                          .c_str(),
                      instanceID);
    return false;
}
}

template<class TRead>
bool Texture2DArray::TakeStoredData(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t mipCount, int32_t storedBytes,
                                    bool mayStream, TRead&& readBytes)
{
    FreeData();
    ReleaseDeviceTexture();
    if (!CheckStoredArray(width, height, depth, format, mipCount, storedBytes, GetInstanceID()))
    {
        readBytes(nullptr);
        m_SliceSize = 0;
        return false;
    }
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipCount;
    m_DataSize = uint64_t(storedBytes);
    if (m_DataSize == 0 && !m_IsReadable && mayStream)
        readBytes(nullptr);
    else
    {
        m_Data = static_cast<uint8_t*>(AllocateWithLabel(size_t(std::max<uint64_t>(m_DataSize, 1)), kMemTexture, 32, "", __LINE__));
        readBytes(m_Data);
    }
    m_TexelSize = Vector2f(1.0f / float(std::max(width, 1)), 1.0f / float(std::max(height, 1)));
    return true;
}

void Texture2DArray::TransferWrite(StreamWriteTransfer& transfer)
{
    Texture::TransferWrite(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_MipCount, "m_MipCount");
    uint32_t dataSize = uint32_t(m_DataSize);
    transfer.Transfer(dataSize, "m_DataSize");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    m_ColorSpace = m_ColorSpace > 0 ? 1 : 0;
    uint8_t readable = m_IsReadable ? 1 : 0;
    transfer.Transfer(readable, "m_IsReadable");
    transfer.Align();
    int32_t count = m_Data != nullptr ? int32_t(m_DataSize) : 0;
    TransferTypeless(transfer, "image data", count);
    TransferTypelessData(transfer, count, m_Data);
    transfer.Transfer(m_StreamData, "m_StreamData");
}

void Texture2DArray::TransferRead(StreamReadTransfer& transfer)
{
    Texture::TransferRead(transfer);
    int32_t width = 0, height = 0, depth = 0, format = 5, mipCount = 1;
    uint32_t dataSize = 0;
    transfer.Transfer(width, "m_Width");
    transfer.Transfer(height, "m_Height");
    transfer.Transfer(depth, "m_Depth");
    transfer.Transfer(format, "m_Format");
    transfer.Transfer(mipCount, "m_MipCount");
    transfer.Transfer(dataSize, "m_DataSize");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    m_ColorSpace = m_ColorSpace > 0 ? 1 : 0;
    uint8_t readable = 1;
    transfer.Transfer(readable, "m_IsReadable");
    transfer.Align();
    m_IsReadable = readable != 0;
    int32_t storedBytes = 0;
    TransferTypeless(transfer, "image data", storedBytes);
    if (transfer.HadError())
        return;
    const bool mayStream = (transfer.GetFlags() & kReadWriteFromSerializedFile) != 0;
    if (!TakeStoredData(width, height, depth, format, mipCount, storedBytes, mayStream,
                        [&](uint8_t* destination) { TransferTypelessData(transfer, storedBytes, destination); }))
    {
        transfer.MarkFailed();
        return;
    }
    m_SliceSize = dataSize != 0 && depth != 0 ? dataSize / uint32_t(depth) : 0;
    transfer.Transfer(m_StreamData, "m_StreamData");
}

void Texture2DArray::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Texture::TransferTypeTree(transfer);
    transfer.SetVersion(kTexture2DArrayVersion);
    transfer.TransferValue("m_Width", "int", &m_Width, 4, 0x10);
    transfer.TransferValue("m_Height", "int", &m_Height, 4, 0x10);
    transfer.TransferValue("m_Depth", "int", &m_Depth, 4, 0x10);
    transfer.TransferValue("m_Format", "int", &m_Format, 4, 0);
    transfer.TransferValue("m_MipCount", "int", &m_MipCount, 4, 0x10);
    uint32_t dataSize = uint32_t(m_DataSize);
    transfer.TransferValue("m_DataSize", "unsigned int", &dataSize, 4, 0x10);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.TransferValue("m_ColorSpace", "int", &m_ColorSpace, 4, 0);
    m_ColorSpace = m_ColorSpace > 0 ? 1 : 0;
    transfer.TransferValue("m_IsReadable", "bool", &m_IsReadable, 1, 0);
    transfer.Align();
    int32_t count = 0;
    TransferTypeless(transfer, "image data", count);
    TransferTypelessData(transfer, 0, nullptr);
    transfer.Transfer(m_StreamData, "m_StreamData");
}

void Texture2DArray::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Texture::TransferConvertingRead(transfer);
    using transfer_detail::ReadStoredValue;
    int32_t width = m_Width, height = m_Height, depth = m_Depth, format = m_Format, mipCount = m_MipCount;
    uint32_t dataSize = 0;
    ReadStoredValue(transfer, "m_Width", "int", width);
    ReadStoredValue(transfer, "m_Height", "int", height);
    ReadStoredValue(transfer, "m_Depth", "int", depth);
    ReadStoredValue(transfer, "m_Format", "int", format);
    ReadStoredValue(transfer, "m_MipCount", "int", mipCount);
    ReadStoredValue(transfer, "m_DataSize", "unsigned int", dataSize);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    ReadStoredValue(transfer, "m_ColorSpace", "int", m_ColorSpace);
    m_ColorSpace = m_ColorSpace > 0 ? 1 : 0;
    uint8_t readable = m_IsReadable ? 1 : 0;
    ReadStoredValue(transfer, "m_IsReadable", "bool", readable);
    m_IsReadable = readable != 0;
    int32_t storedBytes = 0;
    TransferTypeless(transfer, "image data", storedBytes);
    const bool mayStream = (transfer.GetFlags() & kReadWriteFromSerializedFile) != 0;
    if (!TakeStoredData(width, height, depth, format, mipCount, storedBytes, mayStream,
                        [&](uint8_t* destination) { TransferTypelessData(transfer, storedBytes, destination); }))
    {
        transfer.MarkFailed();
        return;
    }
    m_SliceSize = dataSize != 0 && depth != 0 ? dataSize / uint32_t(depth) : 0;
    transfer.Transfer(m_StreamData, "m_StreamData");
}
