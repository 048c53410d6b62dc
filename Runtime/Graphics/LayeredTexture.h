#pragma once
// What the textures made of several layers share: one CPU buffer of every layer's texels, its
// upload to the device, its release, the stored fields and the checks a stored file must pass.
// Each kind keeps what differs: its dimension, its size rules, the fields it stores and their order.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Graphics/Texture.h"

struct TextureUploadDesc;

class LayeredTexture : public Texture
{
public:
    ~LayeredTexture() override;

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
    bool IsReadable() const override { return m_IsReadable; }
    void ReleaseFromDevice(bool) override { ReleaseDeviceTexture(); }
    void ReloadToDevice() override { UploadToDevice(); }

    void Apply(bool rebuildMips);
    // Each slice's chain from its level 0; compressed formats are refused.
    virtual void RebuildMips();
    void UploadToDevice();
    void ReleaseDeviceTexture();
    // Layer 0, mip 0 into the image; false without pixels.
    bool CopyToImage(const ImageReference& image, int blitMode, bool fitMip, int32_t imageIndex) const override;
    bool CopyToImage(const ImageReference& image, int blitMode) const { return CopyToImage(image, blitMode, false, 0); }

    bool HasImageData() const { return m_Data != nullptr; }
    uint8_t* GetImageData() { return m_Data; }
    uint64_t GetDataSize() const { return m_DataSize; }
    int32_t GetFormat() const { return m_Format; }
    bool IsUploaded() const { return m_Uploaded; }
    void SetReadable(bool readable) { m_IsReadable = readable; }

protected:
    LayeredTexture(MemLabelId label, ObjectCreationMode mode);

    // The stored fields, in the order and under the names a kind writes them.
    struct StoredLayout
    {
        int32_t version = 0; // 0: the kind sets none
        const char* depthField = "m_Depth";
        bool storesHeight = true;       // false: square layers, height is the width
        bool alignsAfterMipCount = false;
        bool storesColorSpace = true;
        // Slices of one layer in the buffer (6 for cubes); 0 where the levels are not kept by slice.
        int32_t slicesPerLayer = 1;
        // The shader capability the device needs for the kind; 0: none.
        uint32_t shaderCapBit = 0;
        // How the kind is named when its compressed mips cannot be rebuilt.
        const char* mipRebuildName = "";
    };
    struct StoredFields
    {
        int32_t width = 0;
        int32_t height = 0;
        int32_t depth = 0;
        int32_t format = 5;
        int32_t mipCount = 1;
        uint32_t dataSize = 0;
        int32_t storedBytes = 0;
    };

    virtual const StoredLayout& GetStoredLayout() const = 0;
    // Logs and answers false when a stored file describes more than its bytes hold.
    virtual bool CheckStoredFields(const StoredFields& fields) const = 0;
    // Bytes allocated past the texels (a guard for filtering reads at the very end).
    virtual uint64_t GuardBytes(int32_t) const { return 0; }
    // Fields older files stored instead of the mip count.
    virtual void ReadOlderMipFields(ConvertingReadTransfer&, StoredFields&) {}
    // Fills the upload from the buffer; false when the device must not be called.
    virtual bool DescribeUpload(TextureUploadDesc& desc) const;
    bool DeviceSupportsKind() const;
    // The checks a new array's layers pass before its layer count is looked at; false after logging why.
    bool CheckNewArrayLayers(const char* kindName, int32_t width, int32_t height, int32_t format) const;
    void LogObjectError(const core::string& message) const;
    // Bytes of one slice's mip chain as the fields describe it; 0 where slices are not kept apart.
    uint64_t StoredSliceSize(const StoredFields& fields) const;

    // The part of an async upload record every kind fills the same way.
    void DescribeStreamSource(AsyncTextureLoadRecord& record) const;
    void FinishAsyncRecord(AsyncTextureLoadRecord& record);
    // A new buffer of `bytes` (plus the format's guard) filled with `fill`; null when out of memory.
    uint8_t* AllocateFilled(uint64_t bytes, int32_t format, uint8_t fill) const;
    // Takes the buffer made by AllocateFilled after the kind's checks have passed.
    void AdoptStorage(const StoredFields& fields, uint8_t* data, uint64_t dataSize);
    void FreeData();

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    int32_t m_Format = 5;
    uint8_t* m_Data = nullptr;
    uint64_t m_DataSize = 0;
    uint64_t m_SliceSize = 0;
    bool m_Uploaded = false;
    bool m_IsReadable = true;

private:
    template<class TRead>
    bool TakeStoredData(const StoredFields& fields, bool mayStream, TRead&& readBytes);
    template<class TTransfer>
    void ReadStoredPixels(TTransfer& transfer, StoredFields& fields);
};
