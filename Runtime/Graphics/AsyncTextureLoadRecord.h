#pragma once
// What travels with one asynchronous texture load: filled by the texture on the loading thread,
// read into by the upload manager's reading thread, worked on by a job and uploaded on the device
// thread. One stage owns a record at a time; records are pooled (AsyncTextureLoadPool.h).
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Graphics/UploadImageSet.h"
#include "Runtime/Threads/LockFreeNode.h"

// Bits of AsyncTextureLoadRecord::packedSettings.
namespace packed_texture_settings
{
constexpr uint32_t Field(uint32_t packed, int shift, int bits)
{
    return (packed >> shift) & ((1u << bits) - 1u);
}
constexpr uint32_t Pack(uint32_t mipCount, uint32_t anisoLevel, uint32_t dimension, uint32_t lightmapFormat, uint32_t filterMode, uint32_t wrapU,
                        uint32_t wrapV, uint32_t wrapW)
{
    return (mipCount & 0xFF) | ((anisoLevel & 0x3F) << 8) | ((dimension & 0xF) << 14) | ((lightmapFormat & 0xF) << 18) | ((filterMode & 0x7) << 22)
           | ((wrapU & 0x3) << 25) | ((wrapV & 0x3) << 27) | ((wrapW & 0x3) << 29);
}
constexpr int32_t MipCount(uint32_t p) { return int32_t(Field(p, 0, 8)); }
constexpr int32_t AnisoLevel(uint32_t p) { return int32_t(Field(p, 8, 6)); }
constexpr int32_t Dimension(uint32_t p) { return int32_t(Field(p, 14, 4)); }
constexpr int32_t LightmapFormat(uint32_t p) { return int32_t(Field(p, 18, 4)); }
constexpr int32_t FilterMode(uint32_t p) { return int32_t(Field(p, 22, 3)); }
constexpr int32_t WrapU(uint32_t p) { return int32_t(Field(p, 25, 2)); }
constexpr int32_t WrapV(uint32_t p) { return int32_t(Field(p, 27, 2)); }
constexpr int32_t WrapW(uint32_t p) { return int32_t(Field(p, 29, 2)); }
}

// Bits of AsyncTextureLoadRecord::flags.
enum AsyncTextureLoadFlags : uint8_t
{
    kAsyncLoadColorSpaceMask = 0x3,
    kAsyncLoadSplit = 1 << 2,
    kAsyncLoadHasSecondTexture = 1 << 3,
    kAsyncLoadHasMips = 1 << 4,
    kAsyncLoadDownscaleFallback = 1 << 5,
};

enum AsyncTextureJobKind : uint8_t
{
    kAsyncTextureJobNone = 0,
    kAsyncTextureJobSplit = 1,
    kAsyncTextureJobDecrunch = 2,
    kAsyncTextureJobCubemapMipLimit = 3,
};

class AsyncTextureLoadOwner;

struct AsyncTextureLoadRecord
{
    LockFreeNode link;
    int32_t textureID = 0;
    int32_t secondTextureID = 0;
    uint64_t dataSize = 0;
    uint64_t perFaceSize = 0;
    uint64_t elementDataSize = 0;
    int32_t imageCount = 1;
    int32_t cubemapCount = 0;
    int32_t dataWidth = 0;
    int32_t dataHeight = 0;
    int32_t elementCount = 0;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    float mipBias = 0.0f;
    int32_t textureFormat = 0;
    int32_t forcedFallbackFormat = 0;
    uint32_t packedSettings = 0;
    uint8_t flags = 0;
    uint8_t* data = nullptr;
    uint8_t* decodedBuffer = nullptr;
    UploadImageSet imageSetB;
    UploadImageSet imageSetA;
    uint32_t fileOffset = 0;
    uint32_t bufferSize = 0;
    int32_t mipLimit = 0;
    core::string path;
    core::string name;
    uint8_t jobKind = kAsyncTextureJobNone;
    AsyncTextureLoadOwner* owner = nullptr;
    // The stream's byte count the layout must fit (the texture's stream data size); 0 when the
    // texture gives none.
    uint64_t streamSize = 0;
    // The start of the read buffer, which `data` may move inside.
    uint8_t* readBuffer = nullptr;

    AsyncTextureLoadRecord();
};

// The texture side of a load: fills the record and hears when its data has arrived. A texture
// that goes away while its load is in flight must wait for the load, or detach, first.
class AsyncTextureLoadOwner
{
public:
    virtual ~AsyncTextureLoadOwner() = default;
    // Fills the common and class-specific fields; the record arrives with its image sets cleared
    // and job kind 0.
    virtual void FillAsyncLoadRecord(AsyncTextureLoadRecord& record, int32_t mipLimit, bool notify) = 0;
    // Runs on the reading thread once the read finished, whether or not it succeeded.
    virtual void OnAsyncLoadDataArrived() = 0;
};
