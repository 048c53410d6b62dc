#pragma once
// The six-face cube texture: a Texture2D whose pixels hold six square faces, each with its own mip
// chain, uploaded as one cube texture and always sampled clamped. It keeps the 2D textures it was
// made from as references.
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Graphics/Texture2D.h"

class Cubemap : public Texture2D
{
    ORVAN_DECLARE_OBJECT_CLASS(Cubemap)
public:
    Cubemap(MemLabelId label, ObjectCreationMode mode);

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    int32_t GetDataDepth() const override { return 6; }
    TextureDimension GetDimension() const override { return kTexDimCUBE; }
    void DescribeAsyncUpload(AsyncTextureLoadRecord& record, int32_t mipsToSkip) override;
    void UploadTexture(bool streamingHint) override;
    // Square faces, six images, power-of-two sides unless the device allows others.
    bool InitTexture(int32_t width, int32_t height, int32_t format, int32_t flags, int32_t imageCount, int32_t mipCount,
                     intptr_t nativeTexture, TextureDimension dimension) override;
    using Texture2D::InitTexture;
    void RebuildMipMap() override;

    // Instance IDs of the 2D textures the cubemap was made from.
    dynamic_array<int32_t>& GetSourceTextures() { return m_SourceTextures; }

private:
    dynamic_array<int32_t> m_SourceTextures;
};

// Uploads six faces of faceSize bytes each; with kTextureUploadCrunched in flags the data is
// unpacked first. False when that fails or the data is shorter than six faces.
bool UploadCubemapPixels(GfxDevice& device, TextureID texture, const uint8_t* data, uint64_t size, uint64_t faceSize, int32_t width,
                         int32_t mipCount, GraphicsFormat format, int32_t flags);
