#pragma once
// A number of cube maps of one square size and format, uploaded as one cube-array texture. The
// faces lie one after another (cube 0 faces 0 to 5, then cube 1 ...), each with its mip chain.
#include <cstdint>

#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Graphics/Texture.h"

class CubemapArray : public Texture
{
    ORVAN_DECLARE_OBJECT_CLASS(CubemapArray)
public:
    CubemapArray(MemLabelId label, ObjectCreationMode mode);
    ~CubemapArray() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void PrepareLoadedAsset() override;
    void Reset() override;
    size_t GetExtraMemorySize() const override { return m_DataSize; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Width; }
    int32_t GetDataDepth() const override { return m_CubemapCount * 6; }
    TextureDimension GetDimension() const override { return kTexDimCubeArray; }
    void DescribeAsyncUpload(AsyncTextureLoadRecord& record, int32_t mipsToSkip) override;
    bool IsReadable() const override { return m_IsReadable; }
    void ReleaseFromDevice(bool) override { DropGpuTexture(); }
    void ReloadToDevice() override { SendToDevice(); }

    bool SetupStorage(int32_t width, int32_t height, int32_t cubemapCount, int32_t format, bool mipChain);
    void ApplyImageData(bool updateMips);
    void RegenerateMips();
    void SendToDevice();
    void DropGpuTexture();
    // Face 0, mip 0 into the image; false without pixels.
    bool CopyTopImage(const ImageReference& image, int blitMode) const;
    bool HasImageData() const { return m_ImageData != nullptr; }

    uint8_t* GetImageData() { return m_ImageData; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint64_t GetFaceSize() const { return m_FaceSize; }
    int32_t GetCubemapCount() const { return m_CubemapCount; }
    int32_t GetFormat() const { return m_Format; }
    bool IsUploaded() const { return m_Uploaded; }
    void SetReadable(bool readable) { m_IsReadable = readable; }

private:
    void FreeImageData();
    template<class TRead>
    void TakeStoredImageData(int32_t storedBytes, uint32_t serializedDataSize, bool mayStream, TRead&& readBytes);

    int32_t m_Width = 0;
    int32_t m_CubemapCount = 0;
    int32_t m_Format = 5;
    uint8_t* m_ImageData = nullptr;
    uint32_t m_DataSize = 0;
    uint64_t m_FaceSize = 0;
    bool m_Uploaded = false;
    bool m_IsReadable = true;
};
