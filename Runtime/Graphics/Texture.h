#pragma once
// The base of every texture class: the device texture id it owns, its sampler settings, texel
// size, mip count, colour space and usage mode, the fallback fields, where its pixel data lies in
// a resource file and the state of an asynchronous upload of that data.
#include <atomic>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/Graphics/AsyncTextureLoadRecord.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Serialize/StreamingInfo.h"

class TexturePixelStore;
struct ImageReference;

class Texture : public NamedObject, public AsyncTextureLoadOwner
{
    ORVAN_DECLARE_OBJECT_CLASS(Texture)
public:
    Texture(MemLabelId label, ObjectCreationMode mode);
    ~Texture() override;

    void CleanupBeforeDestroy() override;
    void CheckConsistency() override;
    void Reset() override;
    void SetName(const char* name) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Re-sends the sampler settings to the device.
    virtual void ApplySamplerSettings();
    virtual TextureID GetTextureID() const { return m_TextureID; }
    TextureID GetOwnTextureID() const { return m_TextureID; }
    Vector2f GetStoredTexelSize() const { return m_TexelSize; }
    virtual int32_t GetWidth() const { return GetDataWidth(); }
    virtual int32_t GetHeight() const { return GetDataHeight(); }
    virtual Vector2f GetTexelSize() const { return m_TexelSize; }
    virtual bool HasMipMaps() const { return m_MipCount > 1; }
    virtual int32_t GetMipCount() const { return m_MipCount; }
    // Raised each time the texels change after creation.
    int32_t GetUpdateCount() const { return m_UpdateCount; }
    void IncrementUpdateCount() { ++m_UpdateCount; }
    virtual int32_t GetShadowSamplingMode() const { return 2; }
    virtual bool HasDepthFormat() const { return false; }
    virtual bool IsNPOTSupported() const { return false; }
    virtual bool CanReloadData() const { return true; }
    virtual bool IsMemoryless() const { return false; }
    virtual bool GetBindTextureMS() const { return false; }
    virtual bool IsRandomWriteEnabled() const { return false; }
    virtual int32_t GetDataWidth() const = 0;
    virtual int32_t GetDataHeight() const = 0;
    virtual int32_t GetDataDepth() const { return 1; }
    virtual TextureDimension GetDimension() const = 0;
    virtual int32_t GetVRUsage() const { return 0; }
    // The class's part of an asynchronous upload request.
    virtual void DescribeAsyncUpload(AsyncTextureLoadRecord&, int32_t) {}
    // Completes loading from the stream data; false when there is none.
    virtual bool TryAsyncStreamUpload();
    virtual bool IsReadable() const { return true; }
    virtual void ReleaseFromDevice(bool force) = 0;
    virtual void ReloadToDevice() = 0;
    // The texels of one image into the view with the blit mode; with fitMip the mip nearest the view's size.
    // False when the class keeps no texels it can copy.
    virtual bool CopyToImage(const ImageReference& image, int blitMode, bool fitMip, int32_t imageIndex) const = 0;

    // Each stores the value and re-applies the sampler settings only when it changed.
    void SetFilterMode(int32_t mode);
    // All three directions; unchanged only when all three already equal the mode.
    void SetWrapMode(int32_t mode);
    void SetAnisoLevel(int32_t level);
    void SetMipMapBias(float bias);
    void SetUsageMode(int32_t mode);
    void SetStoredColorSpace(int32_t space);
    void SetStoredColorSpaceNoApply(int32_t space) { m_ColorSpace = space; }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettingsForWriting() { return m_TextureSettings; }
    int32_t GetUsageMode() const { return m_UsageMode; }
    int32_t GetStoredColorSpace() const { return m_ColorSpace; }
    // The colour space the device samples with: the stored one in a linear project, else 0.
    int32_t GetActiveTextureColorSpace() const;
    int32_t GetForcedFallbackFormat() const { return m_ForcedFallbackFormat; }
    bool GetDownscaleFallback() const { return m_DownscaleFallback; }

    void Retain() { ++m_UseCount; }
    // The last release destroys the texture.
    void Release();

    const serialize::StreamingInfo& GetStreamData() const { return m_StreamData; }
    serialize::StreamingInfo& GetStreamDataForWriting() { return m_StreamData; }

    // For a texture without CPU pixels that is not readable: reads the object again from its file
    // (which uploads it), keeping its sampler settings. False, doing nothing, otherwise.
    bool ReloadFromFile();
    // The texture was loaded from a file the persistent manager still knows.
    bool HasReloadableFile() const;

    // Queues a load of the stream data; false when there is none or it could not be queued.
    bool RequestAsyncUpload(int32_t mipsToSkip, bool notify);
    bool IsAsyncUploadDone() const;
    bool IsAsyncUploadDoneFlagSet() const { return m_AsyncUploadDone.load(std::memory_order_acquire) != 0; }
    AsyncUploadHandle GetAsyncUploadHandle() const { return m_AsyncUploadHandle; }

    void FillAsyncLoadRecord(AsyncTextureLoadRecord& record, int32_t mipLimit, bool notify) override;
    void OnAsyncLoadDataArrived() override;

protected:
    // From the real device, or the id pool without one.
    static TextureID AllocateDeviceTextureID();
    static void ReleaseDeviceTextureID(TextureID id);
    // Empties every texture property of the global shader property sheet that holds the ID, so
    // no draw binds a texture that is gone.
    static void ClearGlobalTextureReferences(TextureID id);

    GLTextureSettings m_TextureSettings;
    TextureID m_TextureID = 0;
    TexturePixelStore* m_TexData = nullptr;
    int32_t m_UsageMode = 0;
    int32_t m_ColorSpace = 0;
    int32_t m_UseCount = 0;
    int32_t m_ForcedFallbackFormat = 4;
    bool m_DownscaleFallback = false;
    Vector2f m_TexelSize{1.0f, 1.0f};
    int32_t m_MipCount = 1;
    serialize::StreamingInfo m_StreamData;
    AsyncUploadHandle m_AsyncUploadHandle;
    // Written on the reading thread, read on the main thread.
    std::atomic<int32_t> m_AsyncUploadDone{0};
    int32_t m_UpdateCount = 0;
};

// The snapshot of a texture the lighting and render-path code binds.
struct TextureBindingInfo
{
    TextureID textureID = 0;
    int32_t dimension = 0;
    int32_t vrUsage = 0;
    bool bindMS = false;
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    int32_t width = 0;
    int32_t height = 0;
    Vector4f hdrDecode{0.0f, 0.0f, 0.0f, 0.0f};
};
// With a null texture only the id is set, to 0.
void FillTextureBindingInfo(TextureBindingInfo& info, const Texture* texture, bool useOwnID);

// The texture that owns a device texture id, or null.
Texture* FindTextureByID(TextureID id);
// Installs the hooks through which the global texture settings reach every live texture.
void InstallLoadedTextureHooks();
// Every live texture in instance-ID order: with release it leaves the device (force passed on),
// with reload it is uploaded again; then every sprite is refreshed.
void ReloadAllTextures(bool release, bool reload, bool force);
