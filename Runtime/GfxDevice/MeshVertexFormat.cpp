/*
 * Turns vertex layouts into device vertex declarations and fills in the channels a shader requests
 * but a mesh lacks. The manager interns each distinct layout as one format object, which caches
 * its declarations by a small bucket number worked out from the requested and present channels.
 * Missing channels are pointed at another texture coordinate or at a fallback stream placed after
 * the mesh's own streams, so the buffers appended at draw time must follow the stream numbers the
 * declaration assumed. Static handles are registered first, receive their formats when resolved,
 * and lose them when cleared.
 */
#include "Runtime/GfxDevice/MeshVertexFormat.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr int kMeshDeclarationSelector = 0;
constexpr int kSpriteDeclarationSelector = 2;

bool IsTexCoordChannel(int c) { return c >= kShaderChannelTexCoord0 && c <= kShaderChannelTexCoord7; }

// Layout of one 16-byte fallback vertex, four bytes per entry. Every channel other than normal,
// tangent and color shares the entry at 12.
uint8_t DefaultStreamOffset(int channel)
{
    switch (channel)
    {
    case kShaderChannelNormal: return 0;
    case kShaderChannelTangent: return 4;
    case kShaderChannelColor: return 8;
    default: return 12;
    }
}

uint32_t PresentMask(const VertexChannelsInfo& channels)
{
    uint32_t mask = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (channels.channels[c].IsValid())
            mask |= 1u << c;
    }
    return mask;
}

// Gives the highest used stream index plus one, not the number of distinct streams: channels in
// streams 0 and 2 give 3. The result is therefore also the first free stream index.
int StreamCountOf(const VertexChannelsInfo& channels, uint32_t mask)
{
    int count = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((mask & (1u << c)) != 0 && channels.channels[c].IsValid())
            count = std::max(count, channels.channels[c].stream + 1);
    }
    return count;
}

RuntimeStatic<MeshVertexFormatManager> s_MeshVertexFormatManager(kMemDefault, "Managers", "MeshVertexFormatManager");

// A function-local list is built on first use, so handles can register during static
// initialisation whatever the order of the source files. It stores bare pointers, so a registered
// handle must stay alive for as long as the list is walked.
std::vector<StaticVertexFormat*>& StaticFormatList()
{
    static std::vector<StaticVertexFormat*> list;
    return list;
}
}

MeshVertexFormat::MeshVertexFormat(const VertexChannelsInfo& channels)
    : m_Channels(channels)
    , m_ChannelMask(PresentMask(channels))
    , m_StreamCount(StreamCountOf(channels, kVertexAllChannelsMask))
{
}

// Packs a request into 0 to 15: bit 0 for a missing normal, tangent or color, bits 1 and 2 for how
// far the missing texture coordinates reach, bit 3 for requested blend channels. With 0x3F
// requested and 0x11 present, 0x2E is missing, which sets bit 0 and gives UV level 1, so the
// bucket is 3.
int MeshVertexFormat::GetDeclarationBucket(uint32_t requestedChannels, uint32_t presentChannels)
{
    const uint32_t missing = requestedChannels & ~presentChannels;
    int bucket = (missing & kVertexNormalTangentColorMask) != 0 ? 1 : 0;
    const uint32_t missingUV = missing & kVertexTexCoordsMask;
    int uvLevel = 0;
    // The level depends on the highest missing coordinate: 1 up to the second, 2 up to the fourth,
    // 3 beyond. A missing 0x40 alone gives level 2.
    if (missingUV != 0)
        uvLevel = (missingUV & ~0x30u) == 0 ? 1 : (missingUV & ~0xF0u) == 0 ? 2 : 3;
    bucket |= uvLevel << 1;
    if ((requestedChannels & kVertexBlendMask) != 0)
        bucket |= 8;
    return bucket;
}

// Widens a bucket back to a channel set that suits every request falling into it, so the cached
// declaration does not depend on which request came first. Bucket 3 with 0x11 present gives 0x3F.
// The UV masks must stay in step with the level tests in GetDeclarationBucket.
uint32_t MeshVertexFormat::GetBucketChannels(int bucket, uint32_t presentChannels)
{
    uint32_t mask = presentChannels;
    if ((bucket & 1) != 0)
        mask |= kVertexNormalTangentColorMask;
    constexpr uint32_t kUVLevelMasks[4] = {0, 0x30, 0xF0, 0xFF0};
    mask |= kUVLevelMasks[(bucket >> 1) & 3];
    // Blend channels the mesh has are left out unless the request asked for them.
    if ((bucket & 8) == 0)
        mask &= ~kVertexBlendMask;
    return mask;
}

VertexChannelsInfo BuildDeclarationChannels(const VertexChannelsInfo& channels, uint32_t requestedChannels, int freeStream)
{
    VertexChannelsInfo out{};
    int lastUV = -1;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const bool present = channels.channels[c].IsValid();
        // Recorded before the request test, so a coordinate that is present but not requested can
        // still stand in for a later missing one.
        if (present && IsTexCoordChannel(c))
            lastUV = c;
        if ((requestedChannels & (1u << c)) == 0)
            continue;
        if (present)
            out.channels[c] = channels.channels[c];
        else if (IsTexCoordChannel(c) && lastUV >= 0)
            out.channels[c] = channels.channels[lastUV];
        else
            out.channels[c] = {uint8_t(freeStream), DefaultStreamOffset(c), kVertexFormatColor, 4};
    }
    return out;
}

VertexDeclaration* MeshVertexFormat::GetDeclaration(GfxDevice& device, uint32_t requestedChannels, const MeshVertexFormat* second)
{
    if (second != nullptr)
    {
        // The second format's streams are numbered after those the requested channels use in this
        // format, so buffers must be bound in that same order. Where both formats have a channel,
        // the second one wins.
        const int firstStreams = StreamCountOf(m_Channels, requestedChannels);
        VertexChannelsInfo merged = m_Channels;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            ChannelInfo info = second->m_Channels.channels[c];
            if (!info.IsValid())
                continue;
            const int stream = info.stream + firstStreams;
            if (stream >= kMaxVertexStreams)
            {
                // A channel pushed past the stream limit is treated as absent, so it gets a
                // substitute like any other missing channel.
                merged.channels[c] = ChannelInfo{};
                continue;
            }
            info.stream = uint8_t(stream);
            merged.channels[c] = info;
        }
        const VertexChannelsInfo key = BuildDeclarationChannels(merged, requestedChannels, firstStreams + second->m_StreamCount);
        return device.LookupCachedVertexLayout(key, kMeshDeclarationSelector);
    }
    // Cached declarations belong to one device instance, so a new serial empties the cache before
    // any slot is read.
    if (m_DeclarationDevice != device.GetInstanceSerial())
    {
        std::fill(std::begin(m_Declarations), std::end(m_Declarations), nullptr);
        m_DeclarationDevice = device.GetInstanceSerial();
    }
    const int bucket = GetDeclarationBucket(requestedChannels, m_ChannelMask);
    VertexDeclaration*& slot = m_Declarations[bucket];
    if (slot == nullptr)
    {
        const VertexChannelsInfo key = BuildDeclarationChannels(m_Channels, GetBucketChannels(bucket, m_ChannelMask), m_StreamCount);
        slot = device.LookupCachedVertexLayout(key, kMeshDeclarationSelector);
    }
    return slot;
}

MeshVertexFormatManager::MeshVertexFormatManager(MemLabelId) {}

MeshVertexFormatManager::~MeshVertexFormatManager()
{
    for (auto& entry : m_Formats)
        ORVAN_DELETE(entry.second, kMemGeometry);
}

MeshVertexFormat* MeshVertexFormatManager::GetFormat(const VertexChannelsInfo& channels)
{
    // The lock spans both lookup and insertion, so two threads asking for the same layout get the
    // same object. Equal layouts can then be compared by format pointer.
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Formats.find(channels);
    if (found != m_Formats.end())
        return found->second;
    MeshVertexFormat* format = ORVAN_NEW(MeshVertexFormat, kMemGeometry, channels);
    m_Formats.emplace(channels, format);
    return format;
}

MeshVertexFormatManager& GetMeshVertexFormatManager() { return *s_MeshVertexFormatManager.Get(); }

MeshVertexFormat* MeshVertexFormatManagerGetFormat(MeshVertexFormatManager& manager, const VertexChannelsInfo& channels)
{
    return manager.GetFormat(channels);
}

VertexDeclaration* VertexFormatGetDeclaration(MeshVertexFormat* format, GfxDevice& device, uint32_t requestedChannels,
    const MeshVertexFormat* second)
{
    return format != nullptr ? format->GetDeclaration(device, requestedChannels, second) : nullptr;
}

// Only records the mask; the layout is worked out in ResolveStaticVertexFormats, so registering
// does not touch the manager.
void RegisterStaticVertexFormat(StaticVertexFormat& handle, uint32_t channelMask)
{
    handle.channelMask = channelMask;
    handle.hasLayout = false;
    StaticFormatList().push_back(&handle);
}

void RegisterStaticVertexFormat(StaticVertexFormat& handle, const VertexChannelsInfo& layout)
{
    handle.layout = layout;
    handle.hasLayout = true;
    StaticFormatList().push_back(&handle);
}

void ResolveStaticVertexFormats()
{
    for (StaticVertexFormat* handle : StaticFormatList())
    {
        VertexChannelsInfo layout = handle->layout;
        if (!handle->hasLayout)
        {
            layout = VertexChannelsInfo{};
            uint32_t offset = 0;
            for (int c = 0; c < kShaderChannelCount; ++c)
            {
                if ((handle->channelMask & (1u << c)) == 0)
                    continue;
                const VertexChannelFormat& f = DefaultVertexChannelsLayout().channels[c];
                // Channels are packed without gaps into stream 0 in channel order, each one
                // starting where the previous one ended.
                layout.channels[c] = {0, uint8_t(offset), f.format, f.dimension};
                offset += ChannelByteSize(layout.channels[c]);
            }
        }
        handle->format = GetMeshVertexFormatManager().GetFormat(layout);
    }
}

// Drops the pointers but keeps the registrations, so the handles can be resolved again later.
void ClearStaticVertexFormats()
{
    for (StaticVertexFormat* handle : StaticFormatList())
        handle->format = nullptr;
}

namespace
{
StaticVertexFormat& EngineStaticFormat(int index)
{
    static StaticVertexFormat formats[4];
    static const bool registered = [] {
        // Bit 0 is position, bits 1 to 3 are normal, tangent and color, and bits 4 and 5 are the
        // first two texture coordinates, so 25 is position, color and the first coordinate. The
        // order must match the indices used by the getters below.
        const uint32_t masks[4] = {17, 25, 31, 63};
        for (int i = 0; i < 4; ++i)
            RegisterStaticVertexFormat(formats[i], masks[i]);
        return true;
    }();
    (void)registered;
    return formats[index];
}

// Registers the engine's formats during static initialisation.
[[maybe_unused]] const bool s_EngineStaticFormatsRegistered = (EngineStaticFormat(0), true);
}

StaticVertexFormat& GetStaticVertexFormatPositionUV() { return EngineStaticFormat(0); }
StaticVertexFormat& GetStaticVertexFormatPositionColorUV() { return EngineStaticFormat(1); }
StaticVertexFormat& GetStaticVertexFormatPositionNormalTangentColorUV() { return EngineStaticFormat(2); }
StaticVertexFormat& GetStaticVertexFormatPositionNormalTangentColorUV01() { return EngineStaticFormat(3); }

// Tells whether a substitute has to come from the fallback stream. A missing coordinate needs it
// only when no lower one is present to read from: with only the second present, a missing first
// needs it but a missing third does not.
bool VertexFormatNeedsDefaultStream(uint32_t requestedChannels, uint32_t presentChannels)
{
    const uint32_t missing = requestedChannels & ~presentChannels;
    if (missing == 0)
        return false;
    if ((missing & kVertexNormalTangentColorMask) != 0)
        return true;
    const uint32_t missingUV = missing & kVertexTexCoordsMask;
    if (missingUV == 0 || (presentChannels & (1u << kShaderChannelTexCoord0)) != 0)
        return false;
    const uint32_t presentUV = presentChannels & kVertexTexCoordsMask;
    if (presentUV == 0)
        return true;
    return __builtin_ctz(missingUV) < __builtin_ctz(presentUV);
}

int AppendDefaultStreamBuffer(GfxDevice& device, GfxBuffer** streams, int* strides, int streamCount, int vertexCount,
    uint32_t requestedChannels, uint32_t presentChannels)
{
    // When nothing is needed or the stream limit is reached, the arrays are left alone and the
    // count comes back unchanged.
    if (!VertexFormatNeedsDefaultStream(requestedChannels, presentChannels) || streamCount >= kMaxVertexStreams)
        return streamCount;
    const auto [buffer, stride] = device.GetFallbackVertexStream(0, vertexCount);
    streams[streamCount] = buffer;
    strides[streamCount] = stride;
    return streamCount + 1;
}

// Unlike BuildDeclarationChannels, a missing texture coordinate here reads the fallback stream
// even when a lower one is present. Float normals and tangents need a fallback stream of their
// own, so up to two streams can be added.
DefaultStreamDeclaration MakeDefaultStreamDeclaration(GfxDevice& device, const VertexChannelsInfo& present, uint32_t requestedChannels,
    int firstFreeStream, bool floatNormals)
{
    DefaultStreamDeclaration result;
    VertexChannelsInfo key{};
    int kindStream[2] = {-1, -1};
    int nextStream = firstFreeStream;
    int kindsUsed = 0;
    uint32_t presentMask = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (present.channels[c].IsValid())
            presentMask |= 1u << c;
        if ((requestedChannels & (1u << c)) == 0)
            continue;
        if (present.channels[c].IsValid())
        {
            key.channels[c] = present.channels[c];
            continue;
        }
        const bool floatKind = floatNormals && (c == kShaderChannelNormal || c == kShaderChannelTangent);
        const int kind = floatKind ? 1 : 0;
        if (kindStream[kind] < 0)
        {
            // Streams are handed out in the order the kinds are first met, and that order is
            // recorded for the binding step. With float normals, first free stream 1, and normal
            // and color missing, normal takes stream 1 and color stream 2, so kinds starts 1, 0.
            kindStream[kind] = nextStream++;
            result.kinds[kindsUsed++] = kind;
        }
        if (floatKind)
            key.channels[c] = {uint8_t(kindStream[kind]), uint8_t(c == kShaderChannelNormal ? 0 : 12), kVertexFormatFloat,
                uint8_t(c == kShaderChannelNormal ? 3 : 4)};
        else
            key.channels[c] = {uint8_t(kindStream[kind]), DefaultStreamOffset(c), kVertexFormatColor, 4};
    }
    const uint32_t missing = requestedChannels & ~presentMask;
    result.missingChannels = missing & kVertexNormalTangentColorMask;
    // Missing coordinates are reported as the first one's bit, and only when the mesh lacks that
    // first one.
    if ((missing & kVertexTexCoordsMask) != 0 && (presentMask & (1u << kShaderChannelTexCoord0)) == 0)
        result.missingChannels |= 1u << kShaderChannelTexCoord0;
    result.declaration = device.LookupCachedVertexLayout(key, kSpriteDeclarationSelector);
    return result;
}

// Appends buffers in the recorded kind order, so streamCount must equal the firstFreeStream the
// declaration was made with; otherwise its channels would read the wrong buffers.
int AppendDefaultStreamDeclarationBuffers(GfxDevice& device, const DefaultStreamDeclaration& declaration, GfxBuffer** streams,
    int* strides, int streamCount, int vertexCount)
{
    for (int kind : declaration.kinds)
    {
        if (kind < 0 || streamCount >= kMaxVertexStreams)
            continue;
        const auto [buffer, stride] = device.GetFallbackVertexStream(kind, vertexCount);
        streams[streamCount] = buffer;
        strides[streamCount] = stride;
        ++streamCount;
    }
    return streamCount;
}
