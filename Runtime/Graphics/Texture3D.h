#pragma once
// A volume texture: width x height x depth texels of one uncompressed format, its whole mip chain
// in one CPU buffer (mip 0's depth layers of rows, then mip 1 at half size each way ...), handed
// to the device in one upload.
#include <cstdint>

#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorRGBA.h"

// Bytes of the first mipCount levels of a volume; also the byte offset of level mipCount.
uint64_t ComputeTexture3DByteSize(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t mipCount);

class Texture3D : public Texture
{
    ORVAN_DECLARE_OBJECT_CLASS(Texture3D)
public:
    static constexpr int32_t kMaxSize = 2048;

    Texture3D(MemLabelId label, ObjectCreationMode mode);
    ~Texture3D() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void PrepareLoadedAsset() override;
    void Reset() override;
    size_t GetExtraMemorySize() const override { return size_t(m_DataSize); }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    void ApplySamplerSettings() override;
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    int32_t GetDataDepth() const override { return m_Depth; }
    TextureDimension GetDimension() const override { return kTexDim3D; }
    void DescribeAsyncUpload(AsyncTextureLoadRecord& record, int32_t mipsToSkip) override;
    bool IsReadable() const override { return m_IsReadable; }
    void ReleaseFromDevice(bool) override { ReleaseDeviceTexture(); }
    void ReloadToDevice() override { UploadToDevice(); }

    // Checks the size and format, then a buffer of all levels plus one texel filled with 0xCD.
    bool CreateStorage(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmaps);
    void Apply(bool rebuildMips);
    void RebuildMips();
    void UploadToDevice();
    void ReleaseDeviceTexture();
    // The level's w x h x d colours, x fastest, then y, then z.
    bool GetPixels(ColorRGBAf* colors, int32_t mip) const;
    bool CopyToImage(const ImageReference& image, int blitMode) const;

    uint8_t* GetImageData() { return m_Data; }
    uint64_t GetDataSize() const { return m_DataSize; }
    int32_t GetFormat() const { return m_Format; }
    bool IsUploaded() const { return m_Uploaded; }
    void SetReadable(bool readable) { m_IsReadable = readable; }

private:
    void FreeData();
    template<class TRead>
    bool TakeStoredData(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t mipCount, int32_t storedBytes, bool mayStream,
                        TRead&& readBytes);

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    int32_t m_Format = 5;
    uint8_t* m_Data = nullptr;
    uint64_t m_DataSize = 0;
    bool m_Uploaded = false;
    bool m_IsReadable = true;
};
