#pragma once
// A volume texture: width x height x depth texels of one uncompressed format, its whole mip chain
// in one CPU buffer (mip 0's depth layers of rows, then mip 1 at half size each way ...), handed
// to the device in one upload.
#include <cstdint>

#include "Runtime/Graphics/LayeredTexture.h"
#include "Runtime/Math/ColorRGBA.h"

// Bytes of the first mipCount levels of a volume; also the byte offset of level mipCount.
uint64_t ComputeTexture3DByteSize(int32_t width, int32_t height, int32_t depth, int32_t format, int32_t mipCount);

class Texture3D : public LayeredTexture
{
    ORVAN_DECLARE_OBJECT_CLASS(Texture3D)
public:
    static constexpr int32_t kMaxSize = 2048;

    Texture3D(MemLabelId label, ObjectCreationMode mode);

    int32_t GetDataDepth() const override { return m_Depth; }
    TextureDimension GetDimension() const override { return kTexDim3D; }
    void DescribeAsyncUpload(AsyncTextureLoadRecord& record, int32_t mipsToSkip) override;

    // Checks the size and format, then a buffer of all levels plus one texel filled with 0xCD.
    bool CreateStorage(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmaps);
    void RebuildMips() override;
    // The level's w x h x d colours, x fastest, then y, then z.
    bool GetPixels(ColorRGBAf* colors, int32_t mip) const;

private:
    const StoredLayout& GetStoredLayout() const override;
    bool CheckStoredFields(const StoredFields& fields) const override;
    // The extra texel guards filtering reads at the very end; the data size is the levels'.
    uint64_t GuardBytes(int32_t format) const override;
    void ReadOlderMipFields(ConvertingReadTransfer& transfer, StoredFields& fields) override;
    bool DescribeUpload(TextureUploadDesc& desc) const override;
};
