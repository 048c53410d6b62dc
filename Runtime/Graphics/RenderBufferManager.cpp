/*
 * Pools temporary render textures and GPU buffers so that repeated requests reuse objects instead
 * of creating them. A texture goes from GetTemporary onto the in-use list and through
 * ReleaseTemporary into the free bucket of its description, where an equal request finds it;
 * buffers are handed out untracked and come back through ReleaseBuffer. Each bucket is a ring
 * whose head is the newest entry and whose head->next is the oldest, so requests take from one end
 * and GarbageCollect expires from the other. GarbageCollect also advances the frame counters that
 * stamp the entries, so ages count its calls.
 */
#include "Runtime/Graphics/RenderBufferManager.h"

#include <xxhash.h>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
constexpr uint32_t kPoolHashSeed = 0x8f37154bu;
constexpr uint32_t kPoolHideFlags = 0x3D;
// A buffer whose target has one of these bits gets a compute buffer ID in AcquireBuffer.
constexpr uint32_t kComputeTargets = 0x1F0u;

RenderBufferManager* gRenderBufferManager = nullptr;

// A power of two has one bit set, which the mask clears: 256 & 255 is 0, but 96 & 95 is 64.
bool IsPowerOfTwoSide(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }
}

RenderBufferManager* GetRenderBufferManagerPointer() { return gRenderBufferManager; }
void SetRenderBufferManager(RenderBufferManager* manager) { gRenderBufferManager = manager; }

void CreateRenderBufferManager()
{
    if (gRenderBufferManager != nullptr)
        return;
    gRenderBufferManager = new RenderBufferManager();
}

void DestroyRenderBufferManager()
{
    if (gRenderBufferManager == nullptr)
        return;
    delete gRenderBufferManager;
    gRenderBufferManager = nullptr;
}

// Hashes the raw bytes of the struct, so descriptions that compare equal must also match byte for
// byte, padding included, or the lookup misses.
size_t RenderBufferManager::DescHash::operator()(const RenderTextureDesc& desc) const { return XXH32(&desc, sizeof(desc), kPoolHashSeed); }

size_t RenderBufferManager::BufferKeyHash::operator()(const BufferKey& key) const
{
    // Spelling the key out as words keeps any padding out of the hash and lets both halves of the
    // 64-bit size count.
    const uint32_t words[4] = {uint32_t(key.size), uint32_t(key.size >> 32), key.target, key.stride};
    return XXH32(words, sizeof(words), kPoolHashSeed);
}

RenderBufferManager::~RenderBufferManager() { Cleanup(); }

// Reusing the latest release lets the older entries age out. The head steps back to the next
// newest entry; taking the last one leaves an empty bucket in the map for Collect to remove.
RenderBufferManager::PoolEntry* RenderBufferManager::TakeNewest(Bucket& bucket)
{
    PoolEntry* newest = bucket.head;
    if (newest == nullptr)
        return nullptr;
    if (newest->next == newest)
        bucket.head = nullptr;
    else
    {
        newest->prev->next = newest->next;
        newest->next->prev = newest->prev;
        bucket.head = newest->prev;
    }
    newest->prev = newest->next = nullptr;
    return newest;
}

void RenderBufferManager::InsertNewest(Bucket& bucket, PoolEntry* entry, int32_t frame)
{
    bucket.lastTouched = frame;
    if (bucket.head == nullptr)
        entry->prev = entry->next = entry;
    else
    {
        // The entry goes between the newest and the oldest and then becomes the head. With entries
        // 1, 2, 3 in order of release, adding 4 makes 3->next = 4 and 4->next = 1.
        PoolEntry* head = bucket.head;
        entry->prev = head;
        entry->next = head->next;
        head->next->prev = entry;
        head->next = entry;
    }
    bucket.head = entry;
}

// Unlike the buckets, this list ends in null. Both use the same prev and next fields, so an entry
// may be in only one of them at a time.
void RenderBufferManager::LinkInUse(PoolEntry* entry)
{
    entry->prev = nullptr;
    entry->next = m_InUse;
    if (m_InUse != nullptr)
        m_InUse->prev = entry;
    m_InUse = entry;
}

void RenderBufferManager::UnlinkInUse(PoolEntry* entry)
{
    // An entry without a prev is either the first one or in no list at all; the comparison with
    // m_InUse tells the two apart.
    if (entry->prev != nullptr)
        entry->prev->next = entry->next;
    else if (m_InUse == entry)
        m_InUse = entry->next;
    if (entry->next != nullptr)
        entry->next->prev = entry->prev;
    entry->prev = entry->next = nullptr;
}

// Resolves the caller's desc in place, so its flags and size may differ afterwards. Null is
// returned when the size, cube shape or sample count cannot be used, or when no object could be
// created.
RenderTexture* RenderBufferManager::GetTemporary(RenderTextureDesc& desc)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The default formats are resolved here only for the sRGB decision.
    int32_t actual = desc.colorFormat;
    if (actual == kRTFormatDefault || actual == kRTFormatDefaultHDR)
        actual = actual == kRTFormatDefault ? kRTFormatARGB32 : kRTFormatARGBHalf;
    // The sRGB flag survives only in linear color space and for formats other than the default HDR
    // one. It has to be settled before the lookup, because the flags are part of the pool key.
    const bool keepSRGB = (desc.flags & kRTFlagSRGB) != 0 && GetActiveColorSpace() == kLinearColorSpace
        && GetGraphicsFormatForRenderTextureFormat(actual, false) != caps.defaultFormats[kDefaultFormatHDRRenderTexture];
    desc.flags = keepSRGB ? (desc.flags | kRTFlagSRGB) : (desc.flags & ~kRTFlagSRGB);

    if (desc.width < 1 || desc.height < 1)
    {
        RectInt camera;
        if (desc.dimension == kTexDimCUBE || m_CameraQuery == nullptr || !m_CameraQuery(m_CameraUser, camera))
            return nullptr;
        // Zero stands for the full camera side and a negative value for a fraction of it: with a
        // 1920x1080 camera, -2 by -2 gives 960x540. The lower limit of 1 covers divisors larger
        // than the side.
        desc.width = std::max(desc.width < 0 ? camera.width / -desc.width : camera.width, 1);
        desc.height = std::max(desc.height < 0 ? camera.height / -desc.height : camera.height, 1);
    }
    if (desc.dimension == kTexDimCUBE && (desc.width != desc.height || !IsPowerOfTwoSide(desc.width)))
        return nullptr;
    if (desc.antiAliasing < 1)
        return nullptr;
    // Done before the lookup so that requests that sanitize to the same description share a
    // bucket. A failed validation does not end the request; it only keeps a new texture from being
    // created on the device below.
    SanitizeRenderTextureDesc(desc);
    const bool valid = ValidateRenderTextureDesc(desc, caps, 0);

    // A find rather than operator[], so that a miss leaves no empty bucket behind.
    auto it = m_FreeTextures.find(desc);
    while (it != m_FreeTextures.end() && it->second.head != nullptr)
    {
        PoolEntry* entry = TakeNewest(it->second);
        RenderTexture* texture = dynamic_cast<RenderTexture*>(InstanceIdToObject(entry->instanceID));
        if (texture == nullptr)
        {
            // Destroyed by someone else while pooled: its entry goes, and the next one is tried.
            delete entry;
            continue;
        }
        LinkInUse(entry);
        entry->inUse = true;
        // The previous user may have changed the sampler state, so it is put back to a fixed
        // starting point.
        GLTextureSettings& settings = texture->GetSettingsForWriting();
        settings = GLTextureSettings();
        settings.m_Aniso = 0;
        settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
        texture->ApplySamplerSettings();
        texture->SetCreatedFromScript((desc.flags & kRTFlagCreatedFromScript) != 0);
        if ((desc.flags & kRTFlagCreatedFromScript) != 0)
            texture->DiscardContents(true, true);
        texture->SetTexelSizeFlip(true);
        return texture;
    }

    ++m_Created;
    RenderTexture* texture = CreateObject<RenderTexture>();
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(kPoolHideFlags);
    // The number counts creations, not live textures: a counter of 7 at 256x128 gives "TempBuffer
    // 7 256x128".
    texture->SetName(FormatString("TempBuffer %d %ix%i", int(m_Created), int(desc.width), int(desc.height)).c_str());
    texture->SetRenderTextureDesc(desc);
    texture->SetUseDynamicScale(false);
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if ((desc.flags & kRTFlagCreatedFromScript) == 0 && valid)
        texture->Create(true);
    PoolEntry* entry = new PoolEntry;
    entry->lastUsed = m_TextureFrame;
    entry->instanceID = texture->GetInstanceID();
    entry->inUse = true;
    // The back pointer lets ReleaseTemporary recognise a pooled texture and find its entry without
    // a search. It stays set while the texture lies in the pool.
    texture->SetTemporaryEntry(entry);
    LinkInUse(entry);
    return texture;
}

RenderTexture* RenderBufferManager::GetTemporarySimple(int32_t width, int32_t height, int32_t depthFormat, int32_t colorFormat, int32_t readWrite,
                                                       uint32_t tempFlags, int32_t antiAliasing, uint32_t memoryless, int32_t volumeDepth)
{
    RenderTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.depthFormat = depthFormat;
    desc.colorFormat = colorFormat;
    desc.antiAliasing = antiAliasing;
    desc.memoryless = memoryless;
    desc.volumeDepth = volumeDepth;
    // The cube bit wins when both the cube and array bits are set.
    desc.dimension = (tempFlags & kTempCube) != 0 ? kTexDimCUBE : (tempFlags & kTempArray) != 0 ? kTexDim2DArray : kTexDim2D;
    desc.shadowSamplingMode = 2;
    desc.vrUsage = 0;
    uint32_t flags = kRTFlagAutoGenerateMips | kRTFlagFlipProjection;
    // Any value but 1 asks for sRGB; GetTemporary decides whether the request holds.
    if (readWrite != 1)
        flags |= kRTFlagSRGB;
    if (tempFlags & kTempMipMap)
        flags |= kRTFlagMipMap;
    if (tempFlags & kTempNoAutoMips)
        flags &= ~kRTFlagAutoGenerateMips;
    if (tempFlags & kTempRandomWrite)
        flags |= kRTFlagRandomWrite;
    if (tempFlags & kTempFromScript)
        flags |= kRTFlagCreatedFromScript;
    if (tempFlags & kTempDepthSurfaceFlag)
        flags |= kRTFlagDepthSurfaceFlag;
    if (tempFlags & kTempDynamicScale)
        flags |= kRTFlagDynamicScale;
    if (tempFlags & kTempBindMS)
        flags |= kRTFlagBindMS;
    desc.flags = flags;
    return GetTemporary(desc);
}

void RenderBufferManager::ReleaseTemporary(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    PoolEntry* entry = static_cast<PoolEntry*>(texture->GetTemporaryEntry());
    if (entry == nullptr)
    {
        ErrorStringObject("Attempting to release a non-temporary RenderTexture as a temporary texture.", texture->GetInstanceID());
        return;
    }
    if (!entry->inUse)
        return; // released twice: it is already free
    entry->inUse = false;
    entry->lastUsed = m_TextureFrame;
    // Must come before the insert, which overwrites the links that the in-use list still depends
    // on.
    UnlinkInUse(entry);
    // Filed under the texture's own description, so it is found again only by a request that
    // resolves to an equal one.
    InsertNewest(m_FreeTextures[texture->GetDesc()], entry, m_TextureFrame);
}

void RenderBufferManager::DestroyTextureEntry(PoolEntry* entry)
{
    if (RenderTexture* texture = dynamic_cast<RenderTexture*>(InstanceIdToObject(entry->instanceID)))
    {
        // Detached first, so that the texture does not point at the entry freed below while it is
        // being deleted.
        texture->SetTemporaryEntry(nullptr);
        DeleteObject(texture);
    }
    delete entry;
}

void RenderBufferManager::DestroyBufferEntry(PoolEntry* entry)
{
    if (entry->buffer != nullptr)
    {
        // Read before the release, after which the buffer may be gone. The ID goes back to the
        // backend device, where AcquireBuffer got it.
        const ComputeBufferID id = entry->buffer->GetDesc().bufferID;
        if (GfxDevice* device = GetGfxDeviceInstancePointer())
            device->ReleaseGpuBuffer(entry->buffer);
        if (id != 0)
            if (GfxDevice* real = GetBackendDevicePointer())
                real->ReleaseComputeBufferID(id);
    }
    delete entry;
}

template<class TMap>
void RenderBufferManager::Collect(TMap& map, int32_t frame, int32_t maxAge, void (*destroy)(PoolEntry*))
{
    for (auto it = map.begin(); it != map.end();)
    {
        Bucket& bucket = it->second;
        while (bucket.head != nullptr)
        {
            // Entries lie in release order, so the walk can stop at the first one young enough. At
            // frame 10 with maxAge 2, an entry stamped 7 has age 3 and goes, while one stamped 8
            // stays. A negative age counts as expired.
            PoolEntry* oldest = bucket.head->next;
            const int32_t age = frame - oldest->lastUsed;
            if (age >= 0 && age <= maxAge)
                break;
            if (oldest == bucket.head)
                bucket.head = nullptr;
            else
            {
                oldest->prev->next = oldest->next;
                oldest->next->prev = oldest->prev;
            }
            destroy(oldest);
        }
        // Buckets stay while in recent use, so a steady request and return pattern allocates nothing.
        const int32_t idle = frame - bucket.lastTouched;
        if (bucket.head == nullptr && (idle < 0 || idle > maxAge))
            it = map.erase(it);
        else
            ++it;
    }
}

void RenderBufferManager::GarbageCollect(int32_t maxAge)
{
    // The counter moves before the collection, so even an entry released just now has age 1: a
    // maxAge of 0 empties the free pool, and 1 keeps that entry for this call.
    ++m_TextureFrame;
    Collect(m_FreeTextures, m_TextureFrame, maxAge, &DestroyTextureEntry);
    ++m_BufferFrame;
    Collect(m_FreeBuffers, m_BufferFrame, maxAge, &DestroyBufferEntry);
}

// Destroys textures still in use as well, so none obtained from the pool may be used afterwards.
// Buffers held by callers are not known here and are left alone.
void RenderBufferManager::Cleanup()
{
    for (auto& [desc, bucket] : m_FreeTextures)
        while (PoolEntry* entry = TakeNewest(bucket))
            DestroyTextureEntry(entry);
    m_FreeTextures.clear();
    while (m_InUse != nullptr)
    {
        PoolEntry* entry = m_InUse;
        // Unlinking moves m_InUse on to the next entry, which is what ends the loop.
        UnlinkInUse(entry);
        DestroyTextureEntry(entry);
    }
    for (auto& [key, bucket] : m_FreeBuffers)
        while (PoolEntry* entry = TakeNewest(bucket))
            DestroyBufferEntry(entry);
    m_FreeBuffers.clear();
}

// Size, target and stride must match exactly; a larger free buffer is not used instead. The caller
// holds the buffer until ReleaseBuffer, and the pool entry is dropped meanwhile. A pooled buffer
// is returned without being filled again.
GfxBuffer* RenderBufferManager::AcquireBuffer(uint64_t size, uint32_t target, uint32_t stride)
{
    auto it = m_FreeBuffers.find(BufferKey{size, target, stride});
    if (it != m_FreeBuffers.end())
        if (PoolEntry* entry = TakeNewest(it->second))
        {
            GfxBuffer* buffer = entry->buffer;
            delete entry;
            return buffer;
        }
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return nullptr;
    GfxBufferDesc desc;
    desc.size = size;
    desc.target = target;
    desc.stride = stride;
    // The ID has to be in the description before the buffer is allocated from it.
    if ((target & kComputeTargets) != 0)
        if (GfxDevice* real = GetBackendDevicePointer())
            desc.bufferID = real->AllocateComputeBufferID();
    GfxBuffer* buffer = device->AllocateGpuBuffer(desc);
    if (buffer != nullptr)
        device->FillNewGpuBuffer(buffer, nullptr, 0);
    return buffer;
}

// The pool takes the buffer over, so the caller must return it once and not use it afterwards.
void RenderBufferManager::ReleaseBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    const GfxBufferDesc& desc = buffer->GetDesc();
    PoolEntry* entry = new PoolEntry;
    entry->lastUsed = m_BufferFrame;
    entry->buffer = buffer;
    InsertNewest(m_FreeBuffers[BufferKey{desc.size, desc.target, desc.stride}], entry, m_BufferFrame);
}

namespace
{
template<class TMap>
size_t CountFree(const TMap& map)
{
    size_t count = 0;
    for (const auto& pair : map)
    {
        const RenderBufferManager::PoolEntry* head = pair.second.head;
        if (head == nullptr)
            continue;
        const RenderBufferManager::PoolEntry* e = head;
        // A ring has no null end, so the head is counted first and the loop stops on coming back
        // to it.
        do
        {
            ++count;
            e = e->next;
        } while (e != head);
    }
    return count;
}
}

size_t RenderBufferManager::GetFreeTextureCount() const { return CountFree(m_FreeTextures); }
size_t RenderBufferManager::GetFreeBufferCount() const { return CountFree(m_FreeBuffers); }

size_t RenderBufferManager::GetInUseTextureCount() const
{
    size_t count = 0;
    for (const PoolEntry* e = m_InUse; e != nullptr; e = e->next)
        ++count;
    return count;
}
