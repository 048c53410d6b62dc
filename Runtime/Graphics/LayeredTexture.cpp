/*
 * Keeps the CPU pixels of a texture made of several slices (2D array, cube array or 3D), loads and
 * stores them, and hands them to the graphics device. Pixels enter through AdoptStorage or through
 * the transfer functions, which end in TakeStoredData; both drop the old CPU and device copies
 * first. Upload goes through DescribeUpload, which refuses incomplete data, and afterwards frees
 * the CPU copy unless the texture is readable. GetStoredLayout supplies what differs between the
 * kinds, and m_Uploaded records whether there is a device texture to release.
 */
#include "Runtime/Graphics/LayeredTexture.h"

#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/GfxDevice/ImageBlit.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/TextureIdRegistry.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Serialize/TypelessData.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

LayeredTexture::LayeredTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
{
}

LayeredTexture::~LayeredTexture()
{
    // Both calls may follow earlier ones: FreeData leaves a null pointer behind, and
    // ReleaseDeviceTexture does nothing once CleanupBeforeDestroy has cleared m_Uploaded.
    FreeData();
    ReleaseDeviceTexture();
}

void LayeredTexture::FreeData()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemTexture);
    m_Data = nullptr;
    m_DataSize = 0;
}

void LayeredTexture::CleanupBeforeDestroy()
{
    ReleaseDeviceTexture();
    Texture::CleanupBeforeDestroy();
}

void LayeredTexture::Reset()
{
    Texture::Reset();
    m_TextureSettings = GLTextureSettings();
}

uint8_t* LayeredTexture::AllocateFilled(uint64_t bytes, int32_t format, uint8_t fill) const
{
    // Guard bytes are added behind the pixels and filled like them, but are not part of the data
    // size. The minimum of 1 avoids a zero-byte request.
    const uint64_t allocation = std::max<uint64_t>(bytes + GuardBytes(format), 1);
    auto* data = static_cast<uint8_t*>(
        AllocateWithLabelAndOptions(size_t(allocation), 32, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    // Running out of memory gives null instead of stopping, so the caller has to test the result.
    if (data != nullptr)
        std::memset(data, fill, size_t(allocation));
    return data;
}

// Takes ownership of `data`, which must come from a kMemTexture allocation because FreeData
// releases it with that label. It must not be the current m_Data, which is freed first. Nothing is
// uploaded here.
void LayeredTexture::AdoptStorage(const StoredFields& fields, uint8_t* data, uint64_t dataSize)
{
    FreeData();
    ReleaseDeviceTexture();
    m_Width = fields.width;
    m_Height = fields.height;
    m_Depth = fields.depth;
    m_Format = fields.format;
    m_MipCount = fields.mipCount;
    m_Data = data;
    m_DataSize = dataSize;
    StoredFields described = fields;
    // The slice size is worked out from the bytes really handed over, not from the size the fields
    // carry.
    described.dataSize = uint32_t(dataSize);
    m_SliceSize = StoredSliceSize(described);
    // The max keeps a zero side from dividing by zero.
    m_TexelSize = Vector2f(1.0f / float(std::max(m_Width, 1)), 1.0f / float(std::max(m_Height, 1)));
}

void LayeredTexture::Apply(bool rebuildMips)
{
    // Mips have to be rebuilt before the upload, since uploading a texture that is not readable
    // frees the pixels they are built from.
    if (rebuildMips)
        RebuildMips();
    UploadToDevice();
}

void LayeredTexture::UploadToDevice()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return;
    // When the description is refused, the function leaves before m_Uploaded is set and before the
    // pixels are freed.
    TextureUploadDesc desc;
    if (!DescribeUpload(desc))
        return;
    switch (GetDimension())
    {
        case kTexDim3D: device->LoadTexture3D(m_TextureID, desc); break;
        case kTexDimCubeArray: device->LoadTextureCubeArray(m_TextureID, desc); break;
        default: device->LoadTexture2DArray(m_TextureID, desc); break;
    }
    GetTextureIdRegistry().Insert(m_TextureID, this);
    ApplySamplerSettings();
    device->LabelTexture(m_TextureID, GetName());
    m_Uploaded = true;
    // From here on a non-readable texture has no CPU pixels, so a later RebuildMips, CopyToImage
    // or upload finds m_Data null and does nothing.
    if (!m_IsReadable)
        FreeData();
}

bool LayeredTexture::DeviceSupportsKind() const
{
    const uint32_t bit = GetStoredLayout().shaderCapBit;
    // A cap bit of 0 means the kind needs no special GPU feature.
    return bit == 0 || (GetGraphicsCaps().shaderCaps & bit) != 0;
}

void LayeredTexture::LogObjectError(const core::string& message) const
{
    ErrorStringObject(message.c_str(), GetInstanceID());
}

bool LayeredTexture::CheckNewArrayLayers(const char* kindName, int32_t width, int32_t height, int32_t format) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    core::string problem;
    // The tests are chained, so only the first problem is reported, and device support comes
    // before any argument.
    if (!DeviceSupportsKind())
        problem = FormatString("%s is not supported on this platform/GPU", kindName);
    else if (!IsValidTextureFormat(format))
        problem = FormatString("Invalid texture format (%i) for %s", format, kindName);
    else if (width < 1 || width > caps.maxTextureSize)
        problem = FormatString("%s has out of range width (got %i max supported %i)", kindName, width, caps.maxTextureSize);
    else if (height < 1 || height > caps.maxTextureSize)
        problem = FormatString("%s has out of range height (got %i max supported %i)", kindName, height, caps.maxTextureSize);
    if (problem.empty())
        return true;
    LogObjectError(problem);
    return false;
}

// Bytes of one slice with all its mips. A depth of 2 with 6 slices per layer is 12 slices, so
// 12288 bytes give 1024 each. 0 stands for no usable data, and both RebuildMips and DescribeUpload
// stop on it.
uint64_t LayeredTexture::StoredSliceSize(const StoredFields& fields) const
{
    const uint64_t slices = uint64_t(std::max(fields.depth, 0)) * uint64_t(GetStoredLayout().slicesPerLayer);
    return slices != 0 && fields.dataSize != 0 ? fields.dataSize / slices : 0;
}

void LayeredTexture::RebuildMips()
{
    // Tested before the format, so a compressed texture with a single mip returns without an
    // error.
    if (m_MipCount == 1 || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format) || IsCrunchTextureFormat(m_Format))
    {
        ErrorStringObject(FormatString("Rebuilding mipmaps of compressed %s textures is not supported", GetStoredLayout().mipRebuildName).c_str(),
                          GetInstanceID());
        return;
    }
    const uint64_t slices = uint64_t(std::max(m_Depth, 0)) * uint64_t(GetStoredLayout().slicesPerLayer);
    // The slice size can come from the stored m_DataSize field while m_DataSize counts the bytes
    // held, so the two are compared before any slice is written.
    if (m_SliceSize == 0 || m_SliceSize * slices > m_DataSize)
        return;
    // Each slice carries its own 2D mip chain, one after the other, hence the depth of 1 in the
    // call.
    for (uint64_t slice = 0; slice < slices; ++slice)
        BuildMipChainInPlace(m_Data + slice * m_SliceSize, m_Width, m_Height, 1, m_Format);
}

bool LayeredTexture::DescribeUpload(TextureUploadDesc& desc) const
{
    const uint64_t slices = uint64_t(std::max(m_Depth, 0)) * uint64_t(GetStoredLayout().slicesPerLayer);
    // Only complete slices are counted; bytes left over from the division in StoredSliceSize are
    // not passed on.
    const uint64_t needed = m_SliceSize * slices;
    // Every slice must be there: a short buffer is never handed to the device.
    if (!DeviceSupportsKind() || m_Data == nullptr || m_SliceSize == 0 || needed > m_DataSize
        || m_SliceSize < ComputeMipChainSize(m_Width, m_Height, m_Format, m_MipCount))
        return false;
    GraphicsFormat format = GetGraphicsFormatForTextureFormat(m_Format, GetActiveTextureColorSpace() == 1);
    // A format without an sRGB variant falls back to its linear one, so a linear project can still
    // upload it.
    if (format == kFormatNone)
        format = GetGraphicsFormatForTextureFormat(m_Format, false);
    desc.dimension = GetDimension();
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

void LayeredTexture::ReleaseDeviceTexture()
{
    if (!m_Uploaded)
        return;
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        device->ReleaseTexture(m_TextureID);
    // Cleared even when the device is already gone, so the release is not tried again. m_TextureID
    // is kept for the next upload.
    m_Uploaded = false;
}

void LayeredTexture::ApplySamplerSettings()
{
    // This changes the stored settings themselves, before the base class applies them.
    m_TextureSettings.ForcePointFilterIfUnsupported(static_cast<TextureFormat>(m_Format));
    Texture::ApplySamplerSettings();
}

bool LayeredTexture::CopyToImage(const ImageReference& image, int blitMode, bool, int32_t) const
{
    if (m_Data == nullptr)
        return false;
    ImageReference top;
    // m_Data begins with the top mip of the first slice, so that is the image copied; the other
    // slices are not reachable through this call.
    InitImageReference(top, m_Width, m_Height, int32_t(uint32_t(m_Width) * GetTextureFormatBytesPerPixel(m_Format)), m_Format, m_Data);
    BlitImage(image, top, blitMode);
    return true;
}

void LayeredTexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeAfterLoad(mode);
    // Uploads if the mode has any bit besides the instantiate-or-create one, or if CPU pixels are
    // present. The direct upload is used only when the streamed one was not taken.
    if ((int(mode) & ~int(kInstantiateOrCreateFromCodeAwakeFromLoad)) != 0 || m_Data != nullptr)
        if (!TryAsyncStreamUpload())
            UploadToDevice();
}

void LayeredTexture::PrepareLoadedAsset()
{
    // An empty path means the pixels were stored inline, and no request is made.
    if (!m_StreamData.path.empty())
        RequestAsyncUpload(m_MipCount, true);
}

void LayeredTexture::DescribeStreamSource(AsyncTextureLoadRecord& record) const
{
    record.textureFormat = m_Format;
    // The stored path is made absolute when a file system exists; otherwise it is passed on as
    // stored.
    if (FileSystem* files = GetFileSystem())
        record.path = files->ToAbsolutePath(m_StreamData.path.c_str());
    else
        record.path = m_StreamData.path;
    record.fileOffset = m_StreamData.offset;
    record.streamSize = m_StreamData.size;
}

void LayeredTexture::FinishAsyncRecord(AsyncTextureLoadRecord& record)
{
    // The three flags are cleared first, so a value left in the record cannot survive, and the mip
    // flag is then set from this texture alone.
    record.flags = uint8_t(record.flags & ~(kAsyncLoadSplit | kAsyncLoadHasSecondTexture | kAsyncLoadHasMips));
    if (HasMipMaps())
        record.flags |= kAsyncLoadHasMips;
    // This path does not pass through UploadToDevice, so the mark is set here; without it
    // ReleaseDeviceTexture would skip the device texture.
    m_Uploaded = true;
}

template<class TRead>
bool LayeredTexture::TakeStoredData(const StoredFields& fields, bool mayStream, TRead&& readBytes)
{
    FreeData();
    ReleaseDeviceTexture();
    // Checked before any member takes a new value. Refused fields leave the old dimensions, but no
    // pixels, a data size of 0 and a slice size of 0, so nothing can be uploaded from them.
    if (!CheckStoredFields(fields))
    {
        readBytes(nullptr);
        m_SliceSize = 0;
        return false;
    }
    m_Width = fields.width;
    m_Height = fields.height;
    m_Depth = fields.depth;
    m_Format = fields.format;
    m_MipCount = fields.mipCount;
    m_DataSize = uint64_t(fields.storedBytes);
    // No inline bytes in a non-readable texture from a serialized file: m_Data stays null and the
    // pixels are left to the stream data. In every other case a buffer is allocated, even for 0
    // bytes.
    if (m_DataSize == 0 && !m_IsReadable && mayStream)
        readBytes(nullptr);
    else
    {
        const uint64_t allocation = std::max<uint64_t>(m_DataSize + GuardBytes(fields.format), 1);
        m_Data = static_cast<uint8_t*>(AllocateWithLabel(size_t(allocation), kMemTexture, 32, "", __LINE__));
        readBytes(m_Data);
    }
    // Uses the dataSize field, not storedBytes, so a streamed texture with no inline bytes still
    // gets its real slice size.
    m_SliceSize = StoredSliceSize(fields);
    m_TexelSize = Vector2f(1.0f / float(std::max(m_Width, 1)), 1.0f / float(std::max(m_Height, 1)));
    return true;
}

template<class TTransfer>
void LayeredTexture::ReadStoredPixels(TTransfer& transfer, StoredFields& fields)
{
    // Kinds that store no height are square.
    if (!GetStoredLayout().storesHeight)
        fields.height = fields.width;
    const bool mayStream = (transfer.GetFlags() & kReadWriteFromSerializedFile) != 0;
    // fields.storedBytes gives the length of the blob with or without a destination. After a
    // refusal the transfer is marked failed and m_StreamData is not read.
    if (!TakeStoredData(fields, mayStream, [&](uint8_t* destination) { TransferTypelessData(transfer, fields.storedBytes, destination); }))
    {
        transfer.MarkFailed();
        return;
    }
    transfer.Transfer(m_StreamData, "m_StreamData");
}

// The order of fields and the alignment points must agree with TransferRead and TransferTypeTree;
// a change in one has to be made in all three.
void LayeredTexture::TransferWrite(StreamWriteTransfer& transfer)
{
    const StoredLayout& layout = GetStoredLayout();
    Texture::TransferWrite(transfer);
    transfer.Transfer(m_Width, "m_Width");
    if (layout.storesHeight)
        transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Depth, layout.depthField);
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_MipCount, "m_MipCount");
    if (layout.alignsAfterMipCount)
        transfer.Align();
    uint32_t dataSize = uint32_t(m_DataSize);
    transfer.Transfer(dataSize, "m_DataSize");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    if (layout.storesColorSpace)
    {
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        m_ColorSpace = m_ColorSpace > 0 ? 1 : 0;
    }
    uint8_t readable = m_IsReadable ? 1 : 0;
    transfer.Transfer(readable, "m_IsReadable");
    transfer.Align();
    // Without CPU pixels the count is 0, so no bytes are taken from the null pointer.
    int32_t count = m_Data != nullptr ? int32_t(m_DataSize) : 0;
    TransferTypeless(transfer, "image data", count);
    TransferTypelessData(transfer, count, m_Data);
    transfer.Transfer(m_StreamData, "m_StreamData");
}

void LayeredTexture::TransferRead(StreamReadTransfer& transfer)
{
    const StoredLayout& layout = GetStoredLayout();
    Texture::TransferRead(transfer);
    // Read into a local first, because the members may change only after TakeStoredData has
    // checked the whole set.
    StoredFields fields;
    transfer.Transfer(fields.width, "m_Width");
    if (layout.storesHeight)
        transfer.Transfer(fields.height, "m_Height");
    transfer.Transfer(fields.depth, layout.depthField);
    transfer.Transfer(fields.format, "m_Format");
    transfer.Transfer(fields.mipCount, "m_MipCount");
    if (layout.alignsAfterMipCount)
        transfer.Align();
    transfer.Transfer(fields.dataSize, "m_DataSize");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    if (layout.storesColorSpace)
    {
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        // Any positive value becomes 1 and everything else 0.
        m_ColorSpace = m_ColorSpace > 0 ? 1 : 0;
    }
    uint8_t readable = 1;
    transfer.Transfer(readable, "m_IsReadable");
    transfer.Align();
    // Has to be set before ReadStoredPixels, since TakeStoredData uses it to decide whether a
    // buffer is needed.
    m_IsReadable = readable != 0;
    TransferTypeless(transfer, "image data", fields.storedBytes);
    // Stops before storedBytes from a broken stream can size an allocation.
    if (transfer.HadError())
        return;
    ReadStoredPixels(transfer, fields);
}

void LayeredTexture::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    const StoredLayout& layout = GetStoredLayout();
    Texture::TransferTypeTree(transfer);
    if (layout.version != 0)
        transfer.SetVersion(layout.version);
    transfer.TransferValue("m_Width", "int", &m_Width, 4, 0x10);
    if (layout.storesHeight)
        transfer.TransferValue("m_Height", "int", &m_Height, 4, 0x10);
    transfer.TransferValue(layout.depthField, "int", &m_Depth, 4, 0x10);
    transfer.TransferValue("m_Format", "int", &m_Format, 4, 0);
    transfer.TransferValue("m_MipCount", "int", &m_MipCount, 4, 0x10);
    if (layout.alignsAfterMipCount)
        transfer.Align();
    uint32_t dataSize = uint32_t(m_DataSize);
    transfer.TransferValue("m_DataSize", "unsigned int", &dataSize, 4, 0x10);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    if (layout.storesColorSpace)
    {
        transfer.TransferValue("m_ColorSpace", "int", &m_ColorSpace, 4, 0);
        m_ColorSpace = m_ColorSpace > 0 ? 1 : 0;
    }
    transfer.TransferValue("m_IsReadable", "bool", &m_IsReadable, 1, 0);
    transfer.Align();
    // Only the shape of the blob is described, so its count is 0 and no pixels are passed.
    int32_t count = 0;
    TransferTypeless(transfer, "image data", count);
    TransferTypelessData(transfer, 0, nullptr);
    transfer.Transfer(m_StreamData, "m_StreamData");
}

void LayeredTexture::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    const StoredLayout& layout = GetStoredLayout();
    Texture::TransferConvertingRead(transfer);
    using transfer_detail::ReadStoredValue;
    // Starts from the current values, so a field absent from the stored data keeps what the object
    // has. The two sizes start at 0.
    StoredFields fields{m_Width, m_Height, m_Depth, m_Format, m_MipCount, 0, 0};
    ReadStoredValue(transfer, "m_Width", "int", fields.width);
    if (layout.storesHeight)
        ReadStoredValue(transfer, "m_Height", "int", fields.height);
    ReadStoredValue(transfer, layout.depthField, "int", fields.depth);
    ReadStoredValue(transfer, "m_Format", "int", fields.format);
    bool mipCountStored = false;
    ReadStoredValue(transfer, "m_MipCount", "int", fields.mipCount, &mipCountStored);
    // Data without m_MipCount describes its mips through older fields, which are turned into a mip
    // count here.
    if (!mipCountStored)
        ReadOlderMipFields(transfer, fields);
    ReadStoredValue(transfer, "m_DataSize", "unsigned int", fields.dataSize);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    if (layout.storesColorSpace)
    {
        ReadStoredValue(transfer, "m_ColorSpace", "int", m_ColorSpace);
        m_ColorSpace = m_ColorSpace > 0 ? 1 : 0;
    }
    uint8_t readable = m_IsReadable ? 1 : 0;
    ReadStoredValue(transfer, "m_IsReadable", "bool", readable);
    m_IsReadable = readable != 0;
    TransferTypeless(transfer, "image data", fields.storedBytes);
    // From here the path is the same as in TransferRead, including the check of the fields.
    ReadStoredPixels(transfer, fields);
}
