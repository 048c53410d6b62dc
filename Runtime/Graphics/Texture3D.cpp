#include "Runtime/Graphics/Texture3D.h"

#include <bit>
#include <cstring>

#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/ImageBlit.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/GfxDevice/TexelConversion.h"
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

ORVAN_IMPLEMENT_CLASS(Texture3D, nullptr, nullptr, nullptr)

namespace
{
constexpr int32_t kTexture3DVersion = 2;
constexpr uint64_t kMaxVolumeBytes = uint64_t(1) << 31;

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
    : Texture(label, mode)
{
}

Texture3D::~Texture3D()
{
    FreeData();
    ReleaseDeviceTexture();
}

void Texture3D::FreeData()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemTexture);
    m_Data = nullptr;
    m_DataSize = 0;
}

void Texture3D::CleanupBeforeDestroy()
{
    ReleaseDeviceTexture();
    Texture::CleanupBeforeDestroy();
}

void Texture3D::Reset()
{
    Texture::Reset();
    m_TextureSettings = GLTextureSettings();
}

bool Texture3D::CreateStorage(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmaps)
{
    auto fail = [this](const core::string& message) {
        ErrorStringObject(message.c_str(), GetInstanceID());
        return false;
    };
    if ((!IsPowerOfTwoOrZero(width) || !IsPowerOfTwoOrZero(height) || !IsPowerOfTwoOrZero(depth)) && !NPOTSupported(mipmaps))
        return fail(FormatString("NPOT Texture3D is not supported (%dx%dx%d)", width, height, depth));
    if (!IsValidTextureFormat(format))
        return fail(FormatString("Invalid texture format (%d) for Texture3D", format));
    if (IsCompressedTextureFormat(format) || IsCrunchTextureFormat(format))
        return fail(FormatString("Texture3D does not support compressed formats (format %d)", format));
    if (uint32_t(width) > uint32_t(kMaxSize) || uint32_t(height) > uint32_t(kMaxSize) || uint32_t(depth) > uint32_t(kMaxSize))
        return fail(FormatString("Texture3D has out of range width / height / depth (%dx%dx%d, max allowed %d)", width, height, depth, kMaxSize));
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipmaps ? CalculateMipMapCount(width, height, depth) : 1;
    const uint64_t size = ComputeTexture3DByteSize(width, height, depth, format, m_MipCount);
    if (size >= kMaxVolumeBytes)
        return fail(FormatString("Texture3D (%dx%dx%d) is too large, currently up to 2GB is allowed", width, height, depth));
    const uint64_t allocation = size + GetTextureFormatBytesPerPixel(format);
    uint8_t* data = static_cast<uint8_t*>(
        AllocateWithLabelAndOptions(size_t(allocation), 32, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    if (data == nullptr)
        return false;
    std::memset(data, 0xCD, size_t(allocation));
    FreeData();
    ReleaseDeviceTexture();
    // The extra texel guards filtering reads at the very end; the data size is the levels'.
    m_Data = data;
    m_DataSize = size;
    m_TexelSize = Vector2f(1.0f / float(std::max(width, 1)), 1.0f / float(std::max(height, 1)));
    return true;
}

void Texture3D::Apply(bool rebuildMips)
{
    if (rebuildMips)
        RebuildMips();
    UploadToDevice();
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
    if (ComputeTexture3DByteSize(m_Width, m_Height, m_Depth, m_Format, m_MipCount) > m_DataSize)
        return;
    BuildMipChainInPlace(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

void Texture3D::UploadToDevice()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr || !GetGraphicsCaps().has3DTextures)
        return;
    const uint64_t needed = ComputeTexture3DByteSize(m_Width, m_Height, m_Depth, m_Format, m_MipCount);
    // The device never reads past the buffer: a short one makes storage without pixels.
    const bool complete = m_Data != nullptr && needed <= m_DataSize;
    TextureUploadDesc desc;
    desc.dimension = kTexDim3D;
    desc.data = complete ? m_Data : nullptr;
    desc.dataSize = complete ? needed : 0;
    desc.sliceSize = desc.dataSize;
    desc.width = uint32_t(m_Width);
    desc.height = uint32_t(m_Height);
    desc.depth = uint32_t(m_Depth);
    desc.format = GetGraphicsFormatForTextureFormat(m_Format, false);
    desc.mipCount = uint32_t(std::max(m_MipCount, 1));
    device->LoadTexture3D(m_TextureID, desc);
    GetTextureIdRegistry().Insert(m_TextureID, this);
    ApplySamplerSettings();
    device->LabelTexture(m_TextureID, GetName());
    m_Uploaded = true;
    if (!m_IsReadable)
        FreeData();
}

void Texture3D::ReleaseDeviceTexture()
{
    if (!m_Uploaded)
        return;
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        device->ReleaseTexture(m_TextureID);
    m_Uploaded = false;
}

void Texture3D::ApplySamplerSettings()
{
    m_TextureSettings.ForcePointFilterIfUnsupported(static_cast<TextureFormat>(m_Format));
    Texture::ApplySamplerSettings();
}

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
    const uint64_t offset = ComputeTexture3DByteSize(m_Width, m_Height, m_Depth, m_Format, mip);
    const uint64_t w = uint64_t(std::max(m_Width >> mip, 1));
    const uint64_t texels = w * uint64_t(std::max(m_Height >> mip, 1)) * uint64_t(std::max(m_Depth >> mip, 1));
    const uint64_t bpp = GetTextureFormatBytesPerPixel(m_Format);
    if (bpp == 0 || offset + texels * bpp > m_DataSize)
        return false;
    const uint8_t* level = m_Data + offset;
    for (uint64_t i = 0; i < texels; ++i)
        colors[i] = UnpackToColorFloat(level + i * bpp, m_Format);
    return true;
}

bool Texture3D::CopyToImage(const ImageReference& image, int blitMode) const
{
    if (m_Data == nullptr)
        return false;
    ImageReference top;
    InitImageReference(top, m_Width, m_Height, int32_t(uint32_t(m_Width) * GetTextureFormatBytesPerPixel(m_Format)), m_Format, m_Data);
    BlitImage(image, top, blitMode);
    return true;
}

void Texture3D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeAfterLoad(mode);
    if ((int(mode) & ~int(kInstantiateOrCreateFromCodeAwakeFromLoad)) != 0 || m_Data != nullptr)
        if (!TryAsyncStreamUpload())
            UploadToDevice();
}

void Texture3D::PrepareLoadedAsset()
{
    if (!m_StreamData.path.empty())
        RequestAsyncUpload(m_MipCount, true);
}

void Texture3D::DescribeAsyncUpload(AsyncTextureLoadRecord& record, int32_t)
{
    record.textureFormat = m_Format;
    if (FileSystem* files = GetFileSystem())
        record.path = files->ToAbsolutePath(m_StreamData.path.c_str());
    else
        record.path = m_StreamData.path;
    record.fileOffset = m_StreamData.offset;
    record.streamSize = m_StreamData.size;
    record.elementCount = m_Depth;
    const int32_t mips = packed_texture_settings::MipCount(record.packedSettings);
    record.dataSize = IsCrunchTextureFormat(m_Format) ? uint64_t(m_StreamData.size)
                                                      : ComputeTexture3DByteSize(record.dataWidth, record.dataHeight, m_Depth, m_Format, mips);
    record.flags = uint8_t(record.flags & ~(kAsyncLoadSplit | kAsyncLoadHasSecondTexture | kAsyncLoadHasMips));
    if (HasMipMaps())
        record.flags |= kAsyncLoadHasMips;
    m_Uploaded = true;
}

namespace
{
// A damaged file must not describe levels its bytes do not hold, nor numbers the tables cannot take.
bool CheckStoredVolume(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t mipCount, int32_t storedBytes, bool mayBeEmpty,
                       int32_t instanceID)
{
    const char* problem = nullptr;
    if (uint32_t(width) > uint32_t(Texture3D::kMaxSize) || uint32_t(height) > uint32_t(Texture3D::kMaxSize)
        || uint32_t(depth) > uint32_t(Texture3D::kMaxSize))
        problem = "its size is out of range";
    else if (!IsValidTextureFormat(format) || IsCompressedTextureFormat(format) || IsCrunchTextureFormat(format))
        problem = "its format is not a volume format";
    else if (mipCount < 1 || mipCount > CalculateMipMapCount(width, height, depth))
        problem = "its mip count is not valid";
    else if (storedBytes < 0 || (!(mayBeEmpty && storedBytes == 0) && uint64_t(storedBytes) < ComputeTexture3DByteSize(width, height, depth, format, mipCount)))
        problem = "its pixel bytes are fewer than its levels";
    if (problem == nullptr)
        return true;
    ErrorStringObject(FormatString("Texture3D data (%dx%dx%d, format %d, %d mips, %d bytes) is damaged: %s; it is loaded without pixels", width,
                                   height, depth, format, mipCount, storedBytes, problem)
                          .c_str(),
                      instanceID);
    return false;
}
}

template<class TRead>
bool Texture3D::TakeStoredData(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t mipCount, int32_t storedBytes, bool mayStream,
                               TRead&& readBytes)
{
    FreeData();
    ReleaseDeviceTexture();
    if (!CheckStoredVolume(width, height, depth, format, mipCount, storedBytes, true, GetInstanceID()))
    {
        readBytes(nullptr);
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
        const uint64_t allocation = m_DataSize + GetTextureFormatBytesPerPixel(format);
        m_Data = static_cast<uint8_t*>(AllocateWithLabel(size_t(allocation), kMemTexture, 32, "", __LINE__));
        readBytes(m_Data);
    }
    m_TexelSize = Vector2f(1.0f / float(std::max(width, 1)), 1.0f / float(std::max(height, 1)));
    return true;
}

void Texture3D::TransferWrite(StreamWriteTransfer& transfer)
{
    Texture::TransferWrite(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_MipCount, "m_MipCount");
    transfer.Align();
    uint32_t dataSize = uint32_t(m_DataSize);
    transfer.Transfer(dataSize, "m_DataSize");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    uint8_t readable = m_IsReadable ? 1 : 0;
    transfer.Transfer(readable, "m_IsReadable");
    transfer.Align();
    int32_t count = m_Data != nullptr ? int32_t(m_DataSize) : 0;
    TransferTypeless(transfer, "image data", count);
    TransferTypelessData(transfer, count, m_Data);
    transfer.Transfer(m_StreamData, "m_StreamData");
}

void Texture3D::TransferRead(StreamReadTransfer& transfer)
{
    Texture::TransferRead(transfer);
    int32_t width = 0, height = 0, depth = 0, format = 5, mipCount = 1;
    uint32_t dataSize = 0;
    transfer.Transfer(width, "m_Width");
    transfer.Transfer(height, "m_Height");
    transfer.Transfer(depth, "m_Depth");
    transfer.Transfer(format, "m_Format");
    transfer.Transfer(mipCount, "m_MipCount");
    transfer.Align();
    transfer.Transfer(dataSize, "m_DataSize");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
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
    transfer.Transfer(m_StreamData, "m_StreamData");
}

void Texture3D::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Texture::TransferTypeTree(transfer);
    transfer.SetVersion(kTexture3DVersion);
    transfer.TransferValue("m_Width", "int", &m_Width, 4, 0x10);
    transfer.TransferValue("m_Height", "int", &m_Height, 4, 0x10);
    transfer.TransferValue("m_Depth", "int", &m_Depth, 4, 0x10);
    transfer.TransferValue("m_Format", "int", &m_Format, 4, 0);
    transfer.TransferValue("m_MipCount", "int", &m_MipCount, 4, 0x10);
    transfer.Align();
    uint32_t dataSize = uint32_t(m_DataSize);
    transfer.TransferValue("m_DataSize", "unsigned int", &dataSize, 4, 0x10);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.TransferValue("m_IsReadable", "bool", &m_IsReadable, 1, 0);
    transfer.Align();
    int32_t count = 0;
    TransferTypeless(transfer, "image data", count);
    TransferTypelessData(transfer, 0, nullptr);
    transfer.Transfer(m_StreamData, "m_StreamData");
}

void Texture3D::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Texture::TransferConvertingRead(transfer);
    using transfer_detail::ReadStoredValue;
    int32_t width = m_Width, height = m_Height, depth = m_Depth, format = m_Format, mipCount = 1;
    uint32_t dataSize = 0;
    ReadStoredValue(transfer, "m_Width", "int", width);
    ReadStoredValue(transfer, "m_Height", "int", height);
    ReadStoredValue(transfer, "m_Depth", "int", depth);
    ReadStoredValue(transfer, "m_Format", "int", format);
    bool mipCountStored = false;
    ReadStoredValue(transfer, "m_MipCount", "int", mipCount, &mipCountStored);
    if (!mipCountStored)
    {
        // Version 1 kept only whether there are mips.
        uint8_t mipMap = 0;
        ReadStoredValue(transfer, "m_MipMap", "bool", mipMap);
        mipCount = mipMap != 0 ? CalculateMipMapCount(std::max(width, 0), std::max(height, 0), std::max(depth, 0)) : 1;
    }
    ReadStoredValue(transfer, "m_DataSize", "unsigned int", dataSize);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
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
    transfer.Transfer(m_StreamData, "m_StreamData");
}
