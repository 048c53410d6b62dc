#pragma once
// The pool of temporary render textures and GPU buffers. Returned textures are kept under their
// full descriptor and handed out again, newest first; ones nobody asked for during the collections'
// maximum age are destroyed. GPU buffers are pooled the same way by size, target and stride.
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/GfxDevice/GfxDeviceResources.h"

class GfxBuffer;

// Bits of the temporary request flags of GetTemporaryRenderTextureSimple.
enum TemporaryRenderTextureFlags : uint32_t
{
    kTempCube = 1u << 0,
    kTempFromScript = 1u << 1,
    kTempDepthSurfaceFlag = 1u << 2,
    kTempRandomWrite = 1u << 4,
    kTempArray = 1u << 5,
    kTempDynamicScale = 1u << 6,
    kTempBindMS = 1u << 7,
    kTempMipMap = 1u << 8,
    kTempNoAutoMips = 1u << 9,
};

class RenderBufferManager
{
public:
    // The pixel rectangle of the current camera, or false when there is none. Camera-relative
    // sizes (0 or -n) resolve against it.
    using CurrentCameraRect = bool (*)(void* user, RectInt& rect);

    RenderBufferManager() = default;
    ~RenderBufferManager();
    RenderBufferManager(const RenderBufferManager&) = delete;
    RenderBufferManager& operator=(const RenderBufferManager&) = delete;

    void SetCurrentCameraRectQuery(CurrentCameraRect query, void* user)
    {
        m_CameraQuery = query;
        m_CameraUser = user;
    }

    // A texture matching desc (adjusted in place), or null for requests that cannot be met.
    RenderTexture* GetTemporary(RenderTextureDesc& desc);
    RenderTexture* GetTemporarySimple(int32_t width, int32_t height, int32_t depthFormat, int32_t colorFormat, int32_t readWrite, uint32_t tempFlags,
                                      int32_t antiAliasing, uint32_t memoryless, int32_t volumeDepth = 1);
    // Posts an error for textures that did not come from the pool.
    void ReleaseTemporary(RenderTexture* texture);
    // Destroys pooled textures and buffers unused for more than maxAge collections.
    void GarbageCollect(int32_t maxAge);
    // Destroys every pooled texture, free or in use, and every free buffer.
    void Cleanup();

    GfxBuffer* AcquireBuffer(uint64_t size, uint32_t target, uint32_t stride);
    void ReleaseBuffer(GfxBuffer* buffer);

    // 0 without stereo, 1 stereo, 2 single-pass stereo: set by camera setup while a camera is put
    // on the device.
    void SetStereoMode(int mode) { m_StereoMode = mode; }
    int GetStereoMode() const { return m_StereoMode; }

    uint32_t GetCreatedCount() const { return m_Created; }
    size_t GetFreeTextureCount() const;
    size_t GetInUseTextureCount() const;
    size_t GetFreeBufferCount() const;

    struct PoolEntry
    {
        PoolEntry* prev = nullptr;
        PoolEntry* next = nullptr;
        int32_t lastUsed = 0;
        int32_t instanceID = 0;
        GfxBuffer* buffer = nullptr;
        bool inUse = false;
    };

private:
    struct Bucket
    {
        PoolEntry* head = nullptr; // the newest; its next is the oldest
        int32_t lastTouched = 0;
    };
    struct DescHash
    {
        size_t operator()(const RenderTextureDesc& desc) const;
    };
    struct DescEqual
    {
        bool operator()(const RenderTextureDesc& a, const RenderTextureDesc& b) const { return std::memcmp(&a, &b, sizeof(a)) == 0; }
    };
    struct BufferKey
    {
        uint64_t size;
        uint32_t target;
        uint32_t stride;
        bool operator==(const BufferKey&) const = default;
    };
    struct BufferKeyHash
    {
        size_t operator()(const BufferKey& key) const;
    };
    using TextureMap = std::unordered_map<RenderTextureDesc, Bucket, DescHash, DescEqual>;
    using BufferMap = std::unordered_map<BufferKey, Bucket, BufferKeyHash>;

    static PoolEntry* TakeNewest(Bucket& bucket);
    static void InsertNewest(Bucket& bucket, PoolEntry* entry, int32_t frame);
    void LinkInUse(PoolEntry* entry);
    void UnlinkInUse(PoolEntry* entry);
    static void DestroyTextureEntry(PoolEntry* entry);
    static void DestroyBufferEntry(PoolEntry* entry);
    template<class TMap>
    static void Collect(TMap& map, int32_t frame, int32_t maxAge, void (*destroy)(PoolEntry*));

    TextureMap m_FreeTextures;
    PoolEntry* m_InUse = nullptr;
    uint32_t m_Created = 0;
    int32_t m_TextureFrame = 0;
    BufferMap m_FreeBuffers;
    int32_t m_BufferFrame = 0;
    int m_StereoMode = 0;
    CurrentCameraRect m_CameraQuery = nullptr;
    void* m_CameraUser = nullptr;
};

// The engine's manager, made at graphics start-up; null before and after.
RenderBufferManager* GetRenderBufferManagerPointer();
void SetRenderBufferManager(RenderBufferManager* manager);
// Makes the engine's manager; its destruction destroys every pooled texture and buffer first.
void CreateRenderBufferManager();
void DestroyRenderBufferManager();
