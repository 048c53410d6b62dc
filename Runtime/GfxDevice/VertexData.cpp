/*
 * Stores vertices as interleaved streams in one block and rebuilds that block when the vertex
 * count or the channel set changes. A resize saves the old records, writes the new ones, then
 * moves the bytes, reading the old block through the saved records. UpdateStreams turns channel
 * records into strides, masks and flags; PlaceStreams turns strides and the vertex count into
 * stream offsets and the data size. SetChannels, InitSingleChannel and CopyLayout change the
 * description alone, so a matching block has to be allocated separately.
 */
#include "Runtime/GfxDevice/VertexData.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "Runtime/GfxDevice/VertexChannelConversion.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Spare bytes after the last vertex, so wide loads may read a little past it.
constexpr size_t kVertexBlockPadding = 16;
constexpr size_t kVertexBlockAlignment = 32;
// Must stay a power of two, because PlaceStreams rounds with a bit mask. It divides
// kVertexBlockAlignment, so a stream's start is 16-byte aligned in memory as well as within the
// block.
constexpr uint32_t kStreamAlignment = 16;

// Indexed by channel number, in the order of kChannelNames: 3 is the colour, 4 to 11 the UV sets,
// 12 and 13 the blend weights and indices.
constexpr VertexChannelsLayout kDefaultChannelsLayout = {{
    {kVertexFormatFloat, 3},
    {kVertexFormatFloat, 3},
    {kVertexFormatFloat, 4},
    {kVertexFormatColor, 4},
    {kVertexFormatFloat, 2},
    {kVertexFormatFloat, 2},
    {kVertexFormatFloat, 2},
    {kVertexFormatFloat, 2},
    {kVertexFormatFloat, 2},
    {kVertexFormatFloat, 2},
    {kVertexFormatFloat, 2},
    {kVertexFormatFloat, 2},
    {kVertexFormatFloat, 4},
    {kVertexFormatUInt32, 4},
}};

constexpr const char* kChannelNames[kShaderChannelCount] = {"vertices", "normals", "tangents", "colors", "uv", "uv2", "uv3",
    "uv4", "uv5", "uv6", "uv7", "uv8", "blend weights", "blend indices"};

// The padding is cleared with the vertices but is not part of m_DataSize, so code that reallocates
// a block has to add it again. A size of 0 gives null, not a block of padding alone.
uint8_t* AllocateVertexBlock(size_t dataSize)
{
    if (dataSize == 0)
        return nullptr;
    auto* block = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(kMemVertexData, dataSize + kVertexBlockPadding, kVertexBlockAlignment));
    std::memset(block, 0, dataSize + kVertexBlockPadding);
    return block;
}

// Compares raw bytes, so the upper bits of a dimension and the records of absent channels count as
// well.
bool ChannelsEqual(const VertexChannelsInfo& a, const VertexChannelsInfo& b)
{
    return std::memcmp(&a, &b, sizeof(VertexChannelsInfo)) == 0;
}

// Stream offsets depend on the vertex count, so the same channels can compare unequal at two
// counts. With 12-byte vertices in stream 0, stream 1 starts at 48 for 3 or 4 vertices but at 64
// for 5.
bool StreamsEqual(const StreamInfo* a, const StreamInfo* b)
{
    return std::equal(a, a + kMaxVertexStreams, b);
}

// Position, normal and tangent as float3, float3, float4 one after the other from offset 0 in
// stream 0, then the colour and UV channels of stream 0 packed without gaps.
bool ComputeStandardLayout(const VertexChannelsInfo& channels)
{
    uint32_t offset = 0;
    const uint8_t kDimensions[3] = {3, 3, 4};
    for (int c = 0; c < 3; ++c)
    {
        const ChannelInfo& info = channels.channels[c];
        if (!info.IsValid())
            continue;
        // The expected offset advances over present channels alone, so a missing normal is not a
        // gap: position at 0 and tangent at 12 pass.
        if (info.stream != 0 || info.format != kVertexFormatFloat || info.GetDimension() != kDimensions[c] || info.offset != offset)
            return false;
        offset += ChannelByteSize(info);
    }
    bool first = true;
    uint32_t next = 0;
    uint32_t total = 0;
    for (int c = kShaderChannelColor; c <= kShaderChannelTexCoord7; ++c)
    {
        const ChannelInfo& info = channels.channels[c];
        if (!info.IsValid())
            continue;
        if (info.stream != 0)
            return false;
        // The first present channel sets where the run begins; the ones after it must each start
        // where the previous one ended. Their formats are free.
        if (first)
            next = info.offset;
        else if (info.offset != next)
            return false;
        first = false;
        next += ChannelByteSize(info);
        total += ChannelByteSize(info);
    }
    // Three 2-byte channels would total 6 and fail; with no colour or UV channel the total is 0
    // and passes.
    return total % 4 == 0;
}
}

VertexStreamsLayout DefaultVertexStreamsLayout()
{
    VertexStreamsLayout layout{};
    for (int c = 0; c < kShaderChannelCount; ++c)
        layout.channels[c] = uint8_t(c);
    return layout;
}

const VertexChannelsLayout& DefaultVertexChannelsLayout() { return kDefaultChannelsLayout; }

const char* GetShaderChannelName(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount ? kChannelNames[channel] : "";
}

VertexData::VertexData(MemLabelId ownerLabel)
    : m_OwnerLabel(ownerLabel)
{
}

VertexData::~VertexData() { FreeBlock(); }

void VertexData::FreeBlock()
{
    if (m_Data != nullptr)
        ORVAN_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
}

// The given size replaces the one PlaceStreams computed and holds until the next layout update.
// The old contents are lost, since the old block is freed before the new one is made.
void VertexData::AllocateBlock(size_t dataSize)
{
    FreeBlock();
    m_DataSize = dataSize;
    m_Data = AllocateVertexBlock(dataSize);
}

// Needs m_Channels and m_VertexCount to be set already. The stream records are reset first because
// strides and masks accumulate, and PlaceStreams runs after the loop because it needs finished
// strides.
void VertexData::UpdateStreams()
{
    m_VertexSize = 0;
    m_CurrentChannels = 0;
    for (StreamInfo& stream : m_Streams)
        stream = StreamInfo{};
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = m_Channels.channels[c];
        if (!info.IsValid())
            continue;
        const uint32_t size = ChannelByteSize(info);
        // The mask keeps the index inside the four stream records whatever the stored stream
        // number is.
        StreamInfo& stream = m_Streams[info.stream & (kMaxVertexStreams - 1)];
        m_VertexSize += size;
        m_CurrentChannels |= 1u << c;
        stream.channelMask |= 1u << c;
        stream.stride += size;
    }
    PlaceStreams();
    m_StandardLayout = ComputeStandardLayout(m_Channels);
    m_PackedInChannelOrder = ComputePackedInChannelOrder();
}

void VertexData::PlaceStreams()
{
    size_t offset = 0;
    for (StreamInfo& stream : m_Streams)
    {
        if (stream.stride == 0)
            continue;
        // With strides 12 and 8 and 5 vertices, stream 0 takes bytes 0 to 59, stream 1 starts at
        // 64 and the data size is 104. The end of the last stream is not rounded up.
        offset = (offset + kStreamAlignment - 1) & ~size_t(kStreamAlignment - 1);
        stream.offset = uint32_t(offset);
        offset += size_t(stream.stride) * m_VertexCount;
    }
    m_DataSize = offset;
}

void VertexData::SetChannels(const VertexChannelsInfo& channels, uint32_t vertexCount)
{
    m_Channels = channels;
    m_VertexCount = vertexCount;
    UpdateStreams();
}

// The formats matter just for channels that were absent before; a channel that stays keeps its old
// format even if the table names another. The old records are copied up front because the
// placement step overwrites the members while m_Data still has the old arrangement.
void VertexData::Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels, const VertexStreamsLayout& streams,
    const VertexChannelsLayout& formats)
{
    const VertexChannelsInfo oldChannels = m_Channels;
    StreamInfo oldStreams[kMaxVertexStreams];
    std::copy(m_Streams, m_Streams + kMaxVertexStreams, oldStreams);
    const uint32_t oldMask = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    const size_t oldSize = m_DataSize;

    // Adding wins over removing: a channel named in both masks ends up present, and if it was
    // there before, its data is kept.
    const uint32_t newMask = (addChannels | (oldMask & ~removeChannels)) & kVertexAllChannelsMask;
    m_VertexCount = vertexCount;
    // When the channel records would be rebuilt as they are, only the streams move with the count.
    if (newMask == oldMask && KeepsPlacement(streams))
        PlaceStreams();
    else
        PlaceChannels(newMask, oldMask, oldChannels, streams, formats);

    // The block goes, but the channel and stream records stay, so a later resize can bring
    // vertices back in the same layout.
    if (m_VertexCount == 0 || m_DataSize == 0)
    {
        FreeBlock();
        return;
    }
    MoveBlockToPlacement(oldChannels, oldStreams, oldMask, oldCount, oldSize);
}

// Accepts just a layout listed in plain channel order, where entry c names channel c. The recorded
// stream of an absent channel is compared too; a mismatch there merely sends Resize through
// PlaceChannels.
bool VertexData::KeepsPlacement(const VertexStreamsLayout& streams) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (streams.channels[c] != uint8_t(((m_Channels.channels[c].stream & (kMaxVertexStreams - 1)) << 4) | c))
            return false;
    }
    return m_PackedInChannelOrder;
}

// Walks the layout's bytes in order and puts each wanted channel at the current end of its stream.
// For float3, float3 and float4 channels, the entries 0x00, 0x11, 0x02 put channel 0 at offset 0
// of stream 0, channel 1 at offset 0 of stream 1 and channel 2 at offset 12 of stream 0. The
// layout should name a channel once, since a repeat would add its size to the stride again.
void VertexData::PlaceChannels(uint32_t newMask, uint32_t oldMask, const VertexChannelsInfo& oldChannels, const VertexStreamsLayout& streams,
    const VertexChannelsLayout& formats)
{
    VertexChannelsInfo channels{};
    uint32_t runningStride[kMaxVertexStreams] = {};
    for (uint8_t entry : streams.channels)
    {
        const int c = entry & 0xF;
        const int stream = (entry >> 4) & (kMaxVertexStreams - 1);
        if (c >= kShaderChannelCount || (newMask & (1u << c)) == 0)
            continue;
        ChannelInfo info;
        if ((oldMask & (1u << c)) != 0)
        {
            info = oldChannels.channels[c];
        }
        else
        {
            info.format = formats.channels[c].format;
            info.dimension = formats.channels[c].dimension;
        }
        info.stream = uint8_t(stream);
        info.offset = uint8_t(runningStride[stream]);
        channels.channels[c] = info;
        runningStride[stream] += ChannelByteSize(info);
    }
    m_Channels = channels;
    UpdateStreams();
}

// Runs after the members describe the new placement, while m_Data is still the old block; the old
// arguments are what make its bytes readable.
void VertexData::MoveBlockToPlacement(const VertexChannelsInfo& oldChannels, const StreamInfo* oldStreams, uint32_t oldMask, uint32_t oldCount,
    size_t oldSize)
{
    if (ChannelsEqual(oldChannels, m_Channels) && StreamsEqual(oldStreams, m_Streams) && m_Data != nullptr)
    {
        // Same placement: grow or shrink in place; new bytes start as zero.
        uint8_t* block = static_cast<uint8_t*>(
            ORVAN_REALLOC_ALIGNED(kMemVertexData, m_Data, m_DataSize + kVertexBlockPadding, kVertexBlockAlignment));
        // Growing from 96 to 160 bytes clears bytes 96 to 175, which covers the old padding, the
        // added data and the new padding. Shrinking clears just the new padding.
        const size_t kept = std::min(oldSize, m_DataSize);
        std::memset(block + kept, 0, m_DataSize + kVertexBlockPadding - kept);
        m_Data = block;
        return;
    }
    uint8_t* block = AllocateVertexBlock(m_DataSize);
    if (m_Data != nullptr)
    {
        // Vertices and channels found on both sides are converted; the rest of the new block keeps
        // the zeros from its allocation. The old block is the source, so it can be freed only
        // afterwards.
        ConvertVertexChannels(std::min(oldCount, m_VertexCount), oldMask & m_CurrentChannels, oldStreams, oldChannels.channels, m_Data,
            m_Streams, m_Channels.channels, block);
    }
    FreeBlock();
    m_Data = block;
}

// The channel indexes the records directly and must be in 0 to 13. Afterwards GetDataSize tells
// how large a block the destination needs.
void VertexData::InitSingleChannel(uint32_t vertexCount, int channel, VertexChannelFormat format)
{
    m_Channels = VertexChannelsInfo{};
    m_Channels.channels[channel] = {0, 0, format.format, format.dimension};
    m_VertexCount = vertexCount;
    UpdateStreams();
}

bool VertexData::ComputePackedInChannelOrder() const
{
    uint32_t next[kMaxVertexStreams] = {};
    // Clearing the lowest set bit each round visits the present channels in ascending order. The
    // stream number is checked here, not masked, because it indexes next as stored.
    for (uint32_t present = m_CurrentChannels; present != 0; present &= present - 1)
    {
        const ChannelInfo& info = m_Channels.channels[std::countr_zero(present)];
        if (info.stream >= kMaxVertexStreams || info.offset != next[info.stream])
            return false;
        next[info.stream] += ChannelByteSize(info);
    }
    return true;
}

void VertexData::ClearVertices() { ResizeInPlacement(0); }

void VertexData::ResizeInPlacement(uint32_t vertexCount)
{
    // A packed placement is what the resize would rebuild: only the count, the stream offsets and the size change.
    if (!m_PackedInChannelOrder)
    {
        // Passing the data's own layouts with empty masks keeps the channels and their order, but
        // closes gaps between them.
        Resize(vertexCount, 0, 0, GetStreamsLayout(), GetChannelsLayout());
        return;
    }
    StreamInfo oldStreams[kMaxVertexStreams];
    std::copy(m_Streams, m_Streams + kMaxVertexStreams, oldStreams);
    const uint32_t oldCount = m_VertexCount;
    const size_t oldSize = m_DataSize;
    m_VertexCount = vertexCount;
    PlaceStreams();
    if (m_VertexCount == 0 || m_DataSize == 0)
    {
        FreeBlock();
        return;
    }
    // The channel records have not changed, so the stream records decide between growing in place
    // and converting. A single stream stays at offset 0 and can grow in place.
    MoveBlockToPlacement(m_Channels, oldStreams, m_CurrentChannels, oldCount, oldSize);
}

// Lists channels in plain order when the offsets in each stream never fall as the channel number
// rises; otherwise it sorts them by position. If channel 1 is at offset 0 and channel 0 at offset
// 12 of stream 0, the bytes begin 0x01, 0x00.
VertexStreamsLayout VertexData::GetStreamsLayout() const
{
    VertexStreamsLayout layout{};
    bool ordered = true;
    // Starting at -1 lets a first channel at offset 0 pass.
    int lastOffset[kMaxVertexStreams] = {-1, -1, -1, -1};
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = m_Channels.channels[c];
        if (!info.IsValid())
            continue;
        const int s = info.stream & (kMaxVertexStreams - 1);
        if (int(info.offset) < lastOffset[s])
            ordered = false;
        lastOffset[s] = info.offset;
    }
    if (ordered)
    {
        for (int c = 0; c < kShaderChannelCount; ++c)
            layout.channels[c] = uint8_t(((m_Channels.channels[c].stream & (kMaxVertexStreams - 1)) << 4) | c);
        return layout;
    }
    int order[kShaderChannelCount];
    int present = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (m_Channels.channels[c].IsValid())
            order[present++] = c;
    }
    // A stable sort keeps channels that share one offset in channel order.
    std::stable_sort(order, order + present, [this](int a, int b) {
        const ChannelInfo& x = m_Channels.channels[a];
        const ChannelInfo& y = m_Channels.channels[b];
        return std::pair(x.stream, x.offset) < std::pair(y.stream, y.offset);
    });
    int n = 0;
    for (int i = 0; i < present; ++i)
        layout.channels[n++] = uint8_t(((m_Channels.channels[order[i]].stream & (kMaxVertexStreams - 1)) << 4) | order[i]);
    // Absent channels fill the remaining entries as stream 0, so the layout still names each
    // channel once.
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!m_Channels.channels[c].IsValid())
            layout.channels[n++] = uint8_t(c);
    }
    return layout;
}

VertexChannelsLayout VertexData::GetChannelsLayout() const
{
    VertexChannelsLayout layout{};
    for (int c = 0; c < kShaderChannelCount; ++c)
        layout.channels[c] = {m_Channels.channels[c].format, m_Channels.channels[c].dimension};
    return layout;
}

void VertexData::FillDefaultValues(uint32_t firstVertex, uint32_t vertexCount, uint32_t channelMask)
{
    if (m_Data == nullptr)
        return;
    // The end is clamped to the vertex count; a first vertex at or beyond that count writes
    // nothing.
    const uint32_t end = std::min(firstVertex + vertexCount, m_VertexCount);
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & m_CurrentChannels & (1u << c)) == 0)
            continue;
        const ChannelInfo& info = m_Channels.channels[c];
        const StreamInfo& stream = m_Streams[info.stream & (kMaxVertexStreams - 1)];
        const uint8_t value = c == kShaderChannelColor ? 0xFF : 0;
        for (uint32_t v = firstVertex; v < end; ++v)
            std::memset(m_Data + stream.offset + size_t(v) * stream.stride + info.offset, value, ChannelByteSize(info));
    }
}

bool VertexData::LayoutEquals(const VertexData& other) const
{
    return ChannelsEqual(m_Channels, other.m_Channels) && StreamsEqual(m_Streams, other.m_Streams);
}

// The data size is copied too, so until AllocateBlock runs it may not match the block this object
// still holds.
void VertexData::CopyLayout(const VertexData& other)
{
    m_Channels = other.m_Channels;
    std::copy(other.m_Streams, other.m_Streams + kMaxVertexStreams, m_Streams);
    m_VertexSize = other.m_VertexSize;
    m_CurrentChannels = other.m_CurrentChannels;
    m_VertexCount = other.m_VertexCount;
    m_DataSize = other.m_DataSize;
    m_StandardLayout = other.m_StandardLayout;
    m_PackedInChannelOrder = other.m_PackedInChannelOrder;
}

// Blocks can change owner because they are allocated and freed under kMemVertexData, not under the
// owner label swapped here.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_StandardLayout, other.m_StandardLayout);
    std::swap(m_PackedInChannelOrder, other.m_PackedInChannelOrder);
    std::swap(m_OwnerLabel, other.m_OwnerLabel);
    std::swap(m_Data, other.m_Data);
}

// Empty streams below the highest one count: channels in streams 0 and 2 give 3.
int VertexData::GetStreamCount() const
{
    int count = 0;
    for (const ChannelInfo& info : m_Channels.channels)
    {
        if (info.IsValid())
            count = std::max(count, (info.stream & (kMaxVertexStreams - 1)) + 1);
    }
    return count;
}

// The vertex is not checked against any count, so the caller must keep it in range. With stride
// 24, stream offset 64 and channel offset 12, vertex 2 lies at byte 48 + 64 + 12 = 124.
StridedChannel VertexDataGetChannelStrided(const VertexChannelsInfo& channels, const StreamInfo* streams, uint8_t* data, int channel,
    uint32_t vertex)
{
    if (data == nullptr || channel < 0 || channel >= kShaderChannelCount || channels.channels[channel].GetDimension() == 0)
        return {nullptr, 1};
    const ChannelInfo& info = channels.channels[channel];
    const StreamInfo& stream = streams[info.stream & (kMaxVertexStreams - 1)];
    return {data + size_t(vertex) * stream.stride + stream.offset + info.offset, stream.stride};
}

VertexStreamsLayout GetMeshStreamsLayout(const VertexData& data, uint32_t newChannelMask, bool hasBlendShapes)
{
    if ((newChannelMask & (1u << kShaderChannelBlendIndices)) == 0 && !hasBlendShapes)
        return data.GetStreamsLayout();
    // The mask 0xFF8 covers bits 3 to 11, the colour and UV channels. Without them the blend
    // channels move down to stream 1, so no empty stream is left between: blend indices become
    // 0x1D instead of 0x2D.
    const bool hasAttributes = (newChannelMask & 0xFF8) != 0;
    const uint8_t attributeStream = hasAttributes ? 1 : 0;
    const uint8_t blendStream = uint8_t(attributeStream + 1);
    VertexStreamsLayout layout{};
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const uint8_t stream = c <= kShaderChannelTangent ? 0 : c <= kShaderChannelTexCoord7 ? attributeStream : blendStream;
        layout.channels[c] = uint8_t((stream << 4) | c);
    }
    return layout;
}
