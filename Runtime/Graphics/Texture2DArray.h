#pragma once
// Depth slices of width x height texels sampled as one array texture. The CPU buffer holds slice
// 0's whole mip chain, then slice 1's, and so on; block-compressed formats are allowed.
#include <cstdint>

#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Graphics/Texture.h"

class Texture2DArray : public Texture
{
    ORVAN_DECLARE_OBJECT_CLASS(Texture2DArray)
public:
    Texture2DArray(MemLabelId label, ObjectCreationMode mode);
    ~Texture2DArray() override;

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
    TextureDimension GetDimension() const override { return kTexDim2DArray; }
    void DescribeAsyncUpload(AsyncTextureLoadRecord& record, int32_t mipsToSkip) override;
    bool IsReadable() const override { return m_IsReadable; }
    void ReleaseFromDevice(bool) override { ReleaseDeviceTexture(); }
    void ReloadToDevice() override { UploadToDevice(); }

    // Checks support, format and sizes, then a buffer of exactly all slices filled with 0xFF.
    bool CreateStorage(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmaps);
    void Apply(bool rebuildMips);
    void RebuildMips();
    void UploadToDevice();
    void ReleaseDeviceTexture();
    bool CopyToImage(const ImageReference& image, int blitMode) const;

    uint8_t* GetImageData() { return m_Data; }
    uint64_t GetDataSize() const { return m_DataSize; }
    uint64_t GetSliceSize() const { return m_SliceSize; }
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
    uint64_t m_SliceSize = 0;
    bool m_Uploaded = false;
    bool m_IsReadable = true;
};
