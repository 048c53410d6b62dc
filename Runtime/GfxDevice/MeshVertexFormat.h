#pragma once
// One record per distinct channel layout, shared by every mesh with that layout, with the device
// vertex declarations made for it. Channels a shader needs but the layout lacks are read from the
// device's default stream, or, for a UV set, from the last lower UV set present.
#include <cstdint>
#include <map>
#include <mutex>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

class GfxBuffer;
class GfxDevice;

constexpr int kMeshVertexFormatDeclarationSlots = 16;

class MeshVertexFormat
{
public:
    explicit MeshVertexFormat(const VertexChannelsInfo& channels);

    const VertexChannelsInfo& GetChannels() const { return m_Channels; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    int GetStreamCount() const { return m_StreamCount; }
    // The declaration that supplies every channel of the mask; with a second format, whose streams
    // follow this format's, the declaration is built for the merged channels and not cached.
    VertexDeclaration* GetDeclaration(GfxDevice& device, uint32_t requestedChannels, const MeshVertexFormat* second = nullptr);
    // The cache slot a request falls into, and the channels the slot's declaration is built for.
    static int GetDeclarationBucket(uint32_t requestedChannels, uint32_t presentChannels);
    static uint32_t GetBucketChannels(int bucket, uint32_t presentChannels);

private:
    VertexChannelsInfo m_Channels;
    VertexDeclaration* m_Declarations[kMeshVertexFormatDeclarationSlots] = {};
    // The device the cached declarations belong to (its instance serial; 0 for none).
    uint64_t m_DeclarationDevice = 0;
    uint32_t m_ChannelMask = 0;
    int m_StreamCount = 0;
};

// The 14 channel records for the requested channels: present ones unchanged, missing UV sets read
// the last lower UV set present, every other missing channel reads the default stream `freeStream`.
VertexChannelsInfo BuildDeclarationChannels(const VertexChannelsInfo& channels, uint32_t requestedChannels, int freeStream);

class MeshVertexFormatManager
{
public:
    explicit MeshVertexFormatManager(MemLabelId label);
    ~MeshVertexFormatManager();
    MeshVertexFormatManager(const MeshVertexFormatManager&) = delete;
    MeshVertexFormatManager& operator=(const MeshVertexFormatManager&) = delete;

    // The record for exactly this layout, made on first request. Records live as long as the manager.
    MeshVertexFormat* GetFormat(const VertexChannelsInfo& channels);
    size_t GetFormatCount() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Formats.size();
    }

private:
    // The main thread inserts; a device's immediate-mode recorder may ask from its own thread.
    mutable std::mutex m_Mutex;
    std::map<VertexChannelsInfo, MeshVertexFormat*, VertexChannelsInfoLess> m_Formats;
};

MeshVertexFormatManager& GetMeshVertexFormatManager();
MeshVertexFormat* MeshVertexFormatManagerGetFormat(MeshVertexFormatManager& manager, const VertexChannelsInfo& channels);
VertexDeclaration* VertexFormatGetDeclaration(MeshVertexFormat* format, GfxDevice& device, uint32_t requestedChannels,
    const MeshVertexFormat* second = nullptr);

// A format declared at static-initialisation time; `format` is set when graphics start and cleared
// when they shut down.
struct StaticVertexFormat
{
    MeshVertexFormat* format = nullptr;
    uint32_t channelMask = 0;
    bool hasLayout = false;
    VertexChannelsInfo layout{};
};
void RegisterStaticVertexFormat(StaticVertexFormat& handle, uint32_t channelMask);
void RegisterStaticVertexFormat(StaticVertexFormat& handle, const VertexChannelsInfo& layout);
void ResolveStaticVertexFormats();
void ClearStaticVertexFormats();

// The engine's own static formats.
StaticVertexFormat& GetStaticVertexFormatPositionUV();            // mask 17
StaticVertexFormat& GetStaticVertexFormatPositionColorUV();       // mask 25
StaticVertexFormat& GetStaticVertexFormatPositionNormalTangentColorUV();   // mask 31
StaticVertexFormat& GetStaticVertexFormatPositionNormalTangentColorUV01(); // mask 63

// Default streams for mesh drawing: whether the request needs the device's default buffer, and
// appending it to the stream list (returns the new stream count).
bool VertexFormatNeedsDefaultStream(uint32_t requestedChannels, uint32_t presentChannels);
int AppendDefaultStreamBuffer(GfxDevice& device, GfxBuffer** streams, int* strides, int streamCount, int vertexCount,
    uint32_t requestedChannels, uint32_t presentChannels);

// Sprite drawing: the declaration with missing channels in default streams of kind 0 (bytes) or,
// with float normals, kind 1 (float normal and tangent). Each kind used gets the next stream from
// `firstFreeStream`; `kindsUsed` gets the kinds in stream order (-1 when unused).
struct DefaultStreamDeclaration
{
    VertexDeclaration* declaration = nullptr;
    int kinds[2] = {-1, -1};
    // (requested & ~present) & 0xE, plus UV set 0 when a UV set is missing and UV set 0 is not present.
    uint32_t missingChannels = 0;
};
DefaultStreamDeclaration MakeDefaultStreamDeclaration(GfxDevice& device, const VertexChannelsInfo& present, uint32_t requestedChannels,
    int firstFreeStream, bool floatNormals);
// Appends the default buffers of the declaration's kinds; returns the new stream count.
int AppendDefaultStreamDeclarationBuffers(GfxDevice& device, const DefaultStreamDeclaration& declaration, GfxBuffer** streams,
    int* strides, int streamCount, int vertexCount);
