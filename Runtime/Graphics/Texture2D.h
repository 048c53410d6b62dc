#pragma once
// A texture with CPU-side pixels: one image (or six faces for a cubemap) with its mip chain, in a
// shared block copies of the texture hold until one of them writes. Uploads from those pixels or
// from a resource stream; pads textures the device cannot hold at their own size.
#include <cstdint>

#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorRGBA.h"

class Texture2D : public Texture
{
    ORVAN_DECLARE_OBJECT_CLASS(Texture2D)
public:
    // Bits of the creation flags.
    enum CreationFlags : int32_t
    {
        kMipChain = 0x1,
        kDontFillNewMemory = 0x4,
        kKeepDeviceTextures = 0x8,
        kExternalTexture = 0x10,
        kPassUploadFlag = 0x20,
        kUnknownSize = 0x40,
    };
    static constexpr int32_t kMaxSize = 16384;
    static constexpr int32_t kClassVersion = 2;
    // Option bit of a read: allocate the pixels even for a non-readable texture without stored bytes.
    static constexpr uint32_t kAllocatePixelsOption = 0x1000000;

    Texture2D(MemLabelId label, ObjectCreationMode mode);
    ~Texture2D() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void PrepareLoadedAsset() override;
    void Reset() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    void ApplySamplerSettings() override;
    TextureID GetTextureID() const override { return m_UnscaledInUse ? m_UnscaledTextureID : m_TextureID; }
    int32_t GetWidth() const override { return m_PaddedWidth; }
    int32_t GetHeight() const override { return m_PaddedHeight; }
    Vector2f GetTexelSize() const override;
    bool IsNPOTSupported() const override;
    bool CanReloadData() const override;
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    TextureDimension GetDimension() const override { return static_cast<TextureDimension>(m_Dimension); }
    void DescribeAsyncUpload(AsyncTextureLoadRecord& record, int32_t mipsToSkip) override;
    bool TryAsyncStreamUpload() override;
    bool IsReadable() const override { return m_IsReadable; }
    void ReleaseFromDevice(bool force) override;
    void ReloadToDevice() override;
    // From the CPU copy; without one, "Texture is not accessible.".
    bool CopyToImage(const ImageReference& image, int blitMode, bool fitMip, int32_t imageIndex) const override;

    virtual void UploadTexture(bool streamingHint);
    // As stored: -1 when never set.
    int32_t GetStoredTextureFormat() const { return m_Format; }
    virtual bool InitTexture(int32_t width, int32_t height, int32_t format, int32_t flags, int32_t imageCount, int32_t mipCount,
                             intptr_t nativeTexture, TextureDimension dimension);
    bool InitTexture(int32_t width, int32_t height, int32_t format, int32_t flags = kMipChain, int32_t mipCount = -1)
    {
        return InitTexture(width, height, format, flags, 1, mipCount, 0, kTexDim2D);
    }
    virtual void RebuildMipMap();
    // An image of the texture's own size and format straight to the device, for a texture without
    // CPU pixels; false otherwise.
    bool UploadExternalImage(const ImageReference& image, int32_t uploadFlags);
    void ApplyWithMipRebuild();
    void ApplyUpload() { UploadTexture(false); }
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);

    // The pixel data's format when there is any, else the stored one (-1 as 5).
    int32_t GetTextureFormat() const;
    void UnshareTextureData();
    bool GetWritableImage(ImageReference& image, int32_t imageIndex, int32_t mip);
    bool SetSharedTextureData(TexturePixelStore* data);
    TexturePixelStore* GetTexData() const { return m_TexData; }
    // The whole of mip `mip` of image 0 as 8-bit RGBA (r in the lowest byte), compressed formats
    // decoded on the CPU. False without CPU pixels; a buffer of fewer than width x height colours
    // (the sides raised to the format's minimum for compressed data) is refused with an error.
    bool GetPixels32(int32_t mip, ColorRGBA32* colors, int32_t count) const;
    // The per-texel API on the CPU pixels (row 0 at the bottom). Each checks the texture has pixels
    // and the image (0, or 0-5 for faces) and mip exist, and posts the reason when not; writers make
    // the pixels private first and count an update, but none uploads: Apply does.
    bool CheckPixelAccess() const;
    // Mip 0 texel at (x, y), wrapped or clamped as the texture's wrap modes say.
    void SetPixel(int32_t image, int32_t x, int32_t y, const ColorRGBAf& colour);
    // Bilinear, without a half-texel offset; white when the pixels cannot be read.
    ColorRGBAf GetPixelBilinear(int32_t image, float u, float v) const;
    // `count` colours, w per row from row y; true when they were written.
    bool SetPixels(int32_t x, int32_t y, int32_t width, int32_t height, int64_t count, const ColorRGBAf* colours, int32_t mip, int32_t image);
    bool GetPixels(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mip, ColorRGBAf* colours, int32_t image) const;
    bool GetPixels32Rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mip, ColorRGBA32* colours, int32_t image) const;
    // A whole mip of image 0 from exactly width x height 8-bit colours.
    void SetPixels32(int32_t mip, const ColorRGBA32* colours, int64_t count);
    // Options of ReadPixels.
    static constexpr uint32_t kReadPixelsFlip = 0x1;
    static constexpr uint32_t kReadPixelsRebuildMips = 0x100;
    // Copies (sx, sy, w, h) of the active render target to (dx, dy) of mip 0, clipped to both.
    void ReadPixels(int32_t image, int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t dx, int32_t dy, uint32_t options);
    void DeleteDeviceTextures();
    void ReleaseTexData();
    bool IsUploaded() const { return m_Uploaded; }
    bool IsUnscaledInUse() const { return m_UnscaledInUse; }
    bool IsDataDiscarded() const { return m_DataDiscarded; }
    int32_t GetCreationFlags() const { return m_CreationFlags; }
    int32_t GetImageCount() const { return m_ImageCount; }
    uint64_t GetImageSize() const { return uint64_t(uint32_t(m_ImageSize)); }
    bool IsPowerOfTwo() const { return m_IsPowerOfTwo; }
    // For builders of stored textures; Apply is how a running game makes a texture non-readable.
    void SetStoredReadable(bool readable) { m_IsReadable = readable; }
    // What Apply does to a texture scripts may no longer read, without the upload.
    void MarkNoLongerReadable()
    {
        m_IsReadable = false;
        m_DataDiscarded = true;
    }

    bool GetStreamingMipmaps() const { return m_StreamingMipmaps; }
    void SetStreamingMipmaps(bool streaming) { m_StreamingMipmaps = streaming; }
    int32_t GetStreamingMipmapsPriority() const { return m_StreamingMipmapsPriority; }
    // The slot the texture streaming manager gave the texture, -1 for none.
    int32_t GetStreamingIndex() const { return m_StreamingIndex; }
    void SetStreamingIndex(int32_t index) { m_StreamingIndex = index; }
    // Uploads again from the stream data with the top `mipsToSkip` levels left out (limited to the
    // mip count); false without stream data or when the upload could not be queued.
    bool RequestAsyncUploadWithSkip(int32_t mipsToSkip);

    // The device texture size for one side.
    static int32_t GetPaddedSize(int32_t size, bool mips, int32_t format);

protected:
    // Stores the sizes and makes the pixels; no checks.
    void InitTextureInternal(int32_t width, int32_t height, int32_t format, uint64_t imageSize, int32_t imageCount, int32_t flags,
                             int32_t mipCount);
    void UpdatePowerOfTwoFlag();
    // Uploads one image set to a device texture and gives it its sampler settings.
    // `transient`: the image is a copy made for this upload and freed right after it.
    void UploadImageSetToDevice(TextureID id, TexturePixelStore& image, bool padded, bool transient = false);
    bool NeedsPadding() const;
    // Uploads padded copies of the pixels: a filtered one under the texture's id and the unscaled
    // one, padded by its edges, under the second id (or, with usage mode 6, only the latter).
    void UploadPadded();
    TexturePixelStore* MakeUnscaledPaddedCopy(TexturePixelStore& source) const;
    TexturePixelStore* MakeScaledPaddedCopy(TexturePixelStore& source) const;
    template<class TTransfer>
    void ApplyReadFields(TTransfer& transfer, int32_t width, int32_t height, int32_t format, int32_t imageSize, int32_t imageCount,
                         int32_t mipCount, int32_t storedBytes, bool& keepBytes);

    int32_t m_Dimension = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Format = -1;
    int32_t m_ImageSize = 0;
    int32_t m_ImageCount = 0;
    int32_t m_PaddedWidth = 0;
    int32_t m_PaddedHeight = 0;
    int32_t m_CreationFlags = 0;
    bool m_IsPowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_UnscaledInUse = false;
    bool m_IsReadable = true;
    bool m_StreamingMipmaps = false;
    int32_t m_StreamingMipmapsPriority = 0;
    bool m_DataDiscarded = false;
    TextureID m_UnscaledTextureID = 0;
    int32_t m_StreamingIndex = -1;
};

// The handle of an object's pending asynchronous upload: a Texture2D's, else an empty handle.
AsyncUploadHandle GetPendingUpload(const Object* object);
