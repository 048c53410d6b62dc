#include "Runtime/Graphics/CubemapArray.h"

#include <cstring>

#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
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

ORVAN_IMPLEMENT_CLASS(CubemapArray, nullptr, nullptr, nullptr)

namespace
{
constexpr uint32_t kCubeArrayShaderCapBit = 1u << 13;

bool HasCubeArrays()
{
    return (GetGraphicsCaps().shaderCaps & kCubeArrayShaderCapBit) != 0;
}
}

CubemapArray::CubemapArray(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
{
}

CubemapArray::~CubemapArray()
{
    FreeImageData();
    m_FaceSize = 0;
    DropGpuTexture();
}

void CubemapArray::FreeImageData()
{
    if (m_ImageData != nullptr)
        FreeWithLabel(m_ImageData, kMemTexture);
    m_ImageData = nullptr;
    m_DataSize = 0;
}

void CubemapArray::CleanupBeforeDestroy()
{
    DropGpuTexture();
    Texture::CleanupBeforeDestroy();
}

void CubemapArray::Reset()
{
    Texture::Reset();
    m_TextureSettings = GLTextureSettings();
}

bool CubemapArray::SetupStorage(int32_t width, int32_t height, int32_t cubemapCount, int32_t format, bool mipChain)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    auto fail = [this](const core::string& message) {
        ErrorStringObject(message.c_str(), GetInstanceID());
        return false;
    };
    if (!HasCubeArrays())
        return fail("TextureCubeArray is not supported on this platform/GPU");
    if (!IsValidTextureFormat(format))
        return fail(FormatString("Invalid texture format (%i) for TextureCubeArray", format));
    if (width < 1 || width > caps.maxTextureSize)
        return fail(FormatString("TextureCubeArray has out of range width (got %i max supported %i)", width, caps.maxTextureSize));
    if (height < 1 || height > caps.maxTextureSize)
        return fail(FormatString("TextureCubeArray has out of range height (got %i max supported %i)", height, caps.maxTextureSize));
    if (cubemapCount < 1 || int64_t(cubemapCount) * 6 > caps.maxTextureArraySlices)
        return fail(FormatString("TextureCubeArray has out of range cubemap count (got %i max supported %i)", cubemapCount,
                                 caps.maxTextureArraySlices / 6));
    const int32_t mipCount = mipChain ? CalculateMipMapCount(width, width, 1) : 1;
    const uint64_t faceSize = ComputeMipChainSize(width, width, format, mipCount);
    if (faceSize * uint64_t(cubemapCount) * 3 >= (uint64_t(1) << 30))
        return fail("TextureCubeArray is too large; only support up to 2GB sizes");
    const uint64_t total = faceSize * uint64_t(cubemapCount) * 6;
    uint8_t* data = static_cast<uint8_t*>(AllocateWithLabelAndOptions(size_t(total), 32, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory,
                                                                      "", __LINE__));
    if (data == nullptr)
        return false;
    std::memset(data, 0xFF, size_t(total));
    FreeImageData();
    DropGpuTexture();
    m_Width = width;
    m_CubemapCount = cubemapCount;
    m_Format = format;
    m_MipCount = mipCount;
    m_FaceSize = faceSize;
    m_ImageData = data;
    m_DataSize = static_cast<uint32_t>(total);
    m_TexelSize = Vector2f(1.0f / float(width), 1.0f / float(width));
    return true;
}

void CubemapArray::ApplyImageData(bool updateMips)
{
    if (updateMips)
        RegenerateMips();
    SendToDevice();
}

void CubemapArray::RegenerateMips()
{
    if (m_MipCount == 1 || m_ImageData == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format) || IsCrunchTextureFormat(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed CubemapArray textures is not supported", GetInstanceID());
        return;
    }
    const uint64_t faces = uint64_t(m_CubemapCount) * 6;
    if (m_FaceSize == 0 || m_FaceSize * faces > m_DataSize)
        return;
    for (uint64_t face = 0; face < faces; ++face)
        BuildMipChainInPlace(m_ImageData + face * m_FaceSize, m_Width, m_Width, 1, m_Format);
}

void CubemapArray::SendToDevice()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    // The faces must all be there: a short buffer is never handed to the device.
    const uint64_t needed = m_FaceSize * uint64_t(std::max(m_CubemapCount, 0)) * 6;
    if (device == nullptr || !HasCubeArrays() || m_ImageData == nullptr || m_FaceSize == 0 || needed > m_DataSize)
        return;
    GraphicsFormat format = GetGraphicsFormatForTextureFormat(m_Format, GetActiveTextureColorSpace() == 1);
    if (format == kFormatNone)
        format = GetGraphicsFormatForTextureFormat(m_Format, false);
    TextureUploadDesc desc;
    desc.dimension = kTexDimCubeArray;
    desc.data = m_ImageData;
    desc.dataSize = needed;
    desc.sliceSize = m_FaceSize;
    desc.width = desc.height = static_cast<uint32_t>(m_Width);
    desc.depth = static_cast<uint32_t>(m_CubemapCount);
    desc.format = format;
    desc.mipCount = static_cast<uint32_t>(std::max(m_MipCount, 1));
    device->LoadTextureCubeArray(m_TextureID, desc);
    GetTextureIdRegistry().Insert(m_TextureID, this);
    ApplySamplerSettings();
    device->LabelTexture(m_TextureID, GetName());
    m_Uploaded = true;
    if (!m_IsReadable)
        FreeImageData();
}

void CubemapArray::DropGpuTexture()
{
    if (!m_Uploaded)
        return;
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        device->ReleaseTexture(m_TextureID);
    m_Uploaded = false;
}

bool CubemapArray::CopyTopImage(const ImageReference& image, int blitMode) const
{
    if (m_ImageData == nullptr)
        return false;
    ImageReference top;
    InitImageReference(top, m_Width, m_Width, int32_t(uint32_t(m_Width) * GetTextureFormatBytesPerPixel(m_Format)), m_Format, m_ImageData);
    BlitImage(image, top, blitMode);
    return true;
}

void CubemapArray::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeAfterLoad(mode);
    if ((mode != kDefaultAwakeFromLoad && mode != kInstantiateOrCreateFromCodeAwakeFromLoad) || m_ImageData != nullptr)
        if (!TryAsyncStreamUpload())
            SendToDevice();
}

void CubemapArray::PrepareLoadedAsset()
{
    if (!m_StreamData.path.empty())
        RequestAsyncUpload(m_MipCount, true);
}

void CubemapArray::DescribeAsyncUpload(AsyncTextureLoadRecord& record, int32_t)
{
    record.textureFormat = m_Format;
    if (FileSystem* files = GetFileSystem())
        record.path = files->ToAbsolutePath(m_StreamData.path.c_str());
    else
        record.path = m_StreamData.path;
    record.fileOffset = m_StreamData.offset;
    record.streamSize = m_StreamData.size;
    record.elementDataSize = m_FaceSize;
    record.dataWidth = record.textureWidth = m_Width;
    record.dataHeight = record.textureHeight = m_Width;
    record.cubemapCount = m_CubemapCount;
    record.elementCount = m_CubemapCount * 6;
    const int32_t mips = packed_texture_settings::MipCount(record.packedSettings);
    record.dataSize = IsCrunchTextureFormat(m_Format) ? uint64_t(m_StreamData.size)
                                                      : ComputeMipChainSize(m_Width, m_Width, m_Format, mips) * uint64_t(record.elementCount);
    record.flags = uint8_t(record.flags & ~(kAsyncLoadSplit | kAsyncLoadHasSecondTexture | kAsyncLoadHasMips));
    if (HasMipMaps())
        record.flags |= kAsyncLoadHasMips;
    m_Uploaded = true;
}

template<class TRead>
void CubemapArray::TakeStoredImageData(int32_t storedBytes, uint32_t serializedDataSize, bool mayStream, TRead&& readBytes)
{
    FreeImageData();
    DropGpuTexture();
    const uint64_t faces = uint64_t(std::max(m_CubemapCount, 0)) * 6;
    m_FaceSize = faces != 0 && serializedDataSize != 0 ? serializedDataSize / faces : 0;
    m_DataSize = uint32_t(std::max(storedBytes, 0));
    if (m_DataSize == 0 && mayStream)
        readBytes(nullptr);
    else
    {
        m_ImageData = static_cast<uint8_t*>(AllocateWithLabel(std::max<size_t>(m_DataSize, 1), kMemTexture, 32, "", __LINE__));
        readBytes(m_ImageData);
    }
    m_TexelSize = Vector2f(1.0f / float(std::max(m_Width, 1)), 1.0f / float(std::max(m_Width, 1)));
}

namespace
{
// A damaged file must not describe faces its bytes do not hold.
bool CheckStoredCubemapArray(int32_t width, int32_t count, int32_t format, int32_t mipCount, uint32_t dataSize, int32_t storedBytes,
                             int32_t instanceID)
{
    const char* problem = nullptr;
    if (width < 0 || width > 16384 || count < 0 || int64_t(count) * 6 > 65536)
        problem = "its size or cubemap count is out of range";
    else if (width > 0 && (!IsValidTextureFormat(format) || mipCount < 1 || mipCount > CalculateMipMapCount(width, width, 1)))
        problem = "its format or mip count is not valid";
    else if (storedBytes != 0 && uint32_t(storedBytes) != dataSize)
        problem = "its pixel bytes do not match its data size";
    else if (width > 0 && count > 0 && !IsCrunchTextureFormat(format)
             && uint64_t(dataSize) / (uint64_t(count) * 6) < ComputeMipChainSize(width, width, format, mipCount))
        problem = "its data size is below its faces";
    if (problem == nullptr)
        return true;
    ErrorStringObject(FormatString("CubemapArray data (%d x %d cubemaps, format %d, %d mips, %u bytes, %d stored) is damaged: %s; it is "
                                   "loaded without pixels",
                                   width, count, format, mipCount, dataSize, storedBytes, problem)
                          .c_str(),
                      instanceID);
    return false;
}
}

void CubemapArray::TransferWrite(StreamWriteTransfer& transfer)
{
    Texture::TransferWrite(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_CubemapCount, "m_CubemapCount");
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_MipCount, "m_MipCount");
    transfer.Transfer(m_DataSize, "m_DataSize");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    m_ColorSpace = m_ColorSpace > 0 ? 1 : 0;
    uint8_t readable = m_IsReadable ? 1 : 0;
    transfer.Transfer(readable, "m_IsReadable");
    transfer.Align();
    int32_t count = m_ImageData != nullptr ? int32_t(m_DataSize) : 0;
    TransferTypeless(transfer, "image data", count);
    TransferTypelessData(transfer, count, m_ImageData);
    transfer.Transfer(m_StreamData, "m_StreamData");
}

void CubemapArray::TransferRead(StreamReadTransfer& transfer)
{
    Texture::TransferRead(transfer);
    int32_t width = 0, count = 0, format = 5, mipCount = 1;
    uint32_t dataSize = 0;
    transfer.Transfer(width, "m_Width");
    transfer.Transfer(count, "m_CubemapCount");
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
    if (!CheckStoredCubemapArray(width, count, format, mipCount, dataSize, storedBytes, GetInstanceID()))
    {
        TransferTypelessData(transfer, storedBytes, nullptr);
        FreeImageData();
        transfer.MarkFailed();
        return;
    }
    m_Width = width;
    m_CubemapCount = count;
    m_Format = format;
    m_MipCount = mipCount;
    const bool mayStream = !m_IsReadable && (transfer.GetFlags() & kReadWriteFromSerializedFile) != 0;
    TakeStoredImageData(storedBytes, dataSize, mayStream, [&](uint8_t* destination) { TransferTypelessData(transfer, storedBytes, destination); });
    transfer.Transfer(m_StreamData, "m_StreamData");
}

void CubemapArray::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Texture::TransferTypeTree(transfer);
    transfer.TransferValue("m_Width", "int", &m_Width, 4, 0x10);
    transfer.TransferValue("m_CubemapCount", "int", &m_CubemapCount, 4, 0x10);
    transfer.TransferValue("m_Format", "int", &m_Format, 4, 0);
    transfer.TransferValue("m_MipCount", "int", &m_MipCount, 4, 0x10);
    transfer.TransferValue("m_DataSize", "unsigned int", &m_DataSize, 4, 0x10);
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

void CubemapArray::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Texture::TransferConvertingRead(transfer);
    using transfer_detail::ReadStoredValue;
    int32_t width = m_Width, count = m_CubemapCount, format = m_Format, mipCount = m_MipCount;
    uint32_t dataSize = m_DataSize;
    ReadStoredValue(transfer, "m_Width", "int", width);
    ReadStoredValue(transfer, "m_CubemapCount", "int", count);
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
    if (!CheckStoredCubemapArray(width, count, format, mipCount, dataSize, storedBytes, GetInstanceID()))
    {
        TransferTypelessData(transfer, storedBytes, nullptr);
        FreeImageData();
        transfer.MarkFailed();
        return;
    }
    m_Width = width;
    m_CubemapCount = count;
    m_Format = format;
    m_MipCount = mipCount;
    const bool mayStream = !m_IsReadable && (transfer.GetFlags() & kReadWriteFromSerializedFile) != 0;
    TakeStoredImageData(storedBytes, dataSize, mayStream, [&](uint8_t* destination) { TransferTypelessData(transfer, storedBytes, destination); });
    transfer.Transfer(m_StreamData, "m_StreamData");
}
