#pragma once
// Depth slices of width x height texels sampled as one array texture. The CPU buffer holds slice
// 0's whole mip chain, then slice 1's, and so on; block-compressed formats are allowed.
#include <cstdint>

#include "Runtime/Graphics/LayeredTexture.h"

class Texture2DArray : public LayeredTexture
{
    ORVAN_DECLARE_OBJECT_CLASS(Texture2DArray)
public:
    Texture2DArray(MemLabelId label, ObjectCreationMode mode);

    int32_t GetDataDepth() const override { return m_Depth; }
    TextureDimension GetDimension() const override { return kTexDim2DArray; }
    void DescribeAsyncUpload(AsyncTextureLoadRecord& record, int32_t mipsToSkip) override;

    // Checks support, format and sizes, then a buffer of exactly all slices filled with 0xFF.
    bool CreateStorage(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmaps);

    uint64_t GetSliceSize() const { return m_SliceSize; }

private:
    const StoredLayout& GetStoredLayout() const override;
    bool CheckStoredFields(const StoredFields& fields) const override;
};
