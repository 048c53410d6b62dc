#pragma once
// A number of cube maps of one square size and format, uploaded as one cube-array texture. The
// faces lie one after another (cube 0 faces 0 to 5, then cube 1 ...), each with its mip chain.
#include <cstdint>

#include "Runtime/Graphics/LayeredTexture.h"

class CubemapArray : public LayeredTexture
{
    ORVAN_DECLARE_OBJECT_CLASS(CubemapArray)
public:
    CubemapArray(MemLabelId label, ObjectCreationMode mode);

    // Cube arrays keep the filter they were given.
    void ApplySamplerSettings() override { Texture::ApplySamplerSettings(); }
    int32_t GetDataDepth() const override { return m_Depth * 6; }
    TextureDimension GetDimension() const override { return kTexDimCubeArray; }
    void DescribeAsyncUpload(AsyncTextureLoadRecord& record, int32_t mipsToSkip) override;

    bool CreateStorage(int32_t width, int32_t height, int32_t cubemapCount, int32_t format, bool mipChain);

    uint64_t GetFaceSize() const { return m_SliceSize; }
    int32_t GetCubemapCount() const { return m_Depth; }

private:
    const StoredLayout& GetStoredLayout() const override;
    bool CheckStoredFields(const StoredFields& fields) const override;
};
