#pragma once
// The vertices of a mesh or sprite: up to 14 attribute channels spread over up to 4 interleaved
// streams in one block. The channel records are the source of truth; the stream records, vertex
// size, channel mask, data size, standard-layout and packing flags are derived from them by UpdateStreams.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexLayoutTypes.h"
#include "Runtime/Memory/MemLabel.h"

// Each byte is (stream << 4) | channel; the byte order is the order of the channels inside their streams.
struct VertexStreamsLayout
{
    uint8_t channels[kShaderChannelCount];
};

struct VertexChannelFormat
{
    uint8_t format;
    uint8_t dimension;
};

// {format, dimension} per channel.
struct VertexChannelsLayout
{
    VertexChannelFormat channels[kShaderChannelCount];
};

// Every channel in stream 0, in channel order.
VertexStreamsLayout DefaultVertexStreamsLayout();
// The format a channel gets when it is added without one.
const VertexChannelsLayout& DefaultVertexChannelsLayout();
// The word used for a channel in messages ("vertices", "uv2", ...).
const char* GetShaderChannelName(int channel);

// A strided pointer to one channel; empty (null) when the channel cannot be read as asked.
template<class T>
struct StrideIterator
{
    T* pointer = nullptr;
    uint32_t stride = 0;

    bool IsEmpty() const { return pointer == nullptr; }
    T& operator[](size_t vertex) const
    {
        using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
        return *reinterpret_cast<T*>(reinterpret_cast<Byte*>(pointer) + vertex * stride);
    }
};

struct StridedChannel
{
    uint8_t* pointer;
    uint32_t stride;
};

class VertexData
{
public:
    explicit VertexData(MemLabelId ownerLabel = kMemVertexData);
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // The layout rule: streams, vertex size, channel mask, data size and the standard-layout flag
    // from the channels and the vertex count.
    void UpdateStreams();
    // Changes the vertex count and the channel set; keeps (and converts) every channel present
    // before and after for the vertices that remain.
    void Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels, const VertexStreamsLayout& streams,
        const VertexChannelsLayout& formats);
    // A resize to this many vertices with the same channels in the current placement (the streams layout and
    // channel formats the data has now).
    void ResizeInPlacement(uint32_t vertexCount);
    // No vertices, the channels kept in place.
    void ClearVertices();
    // One channel alone in stream 0; describes a destination, the block is not touched.
    void InitSingleChannel(uint32_t vertexCount, int channel, VertexChannelFormat format);

    VertexStreamsLayout GetStreamsLayout() const;
    VertexChannelsLayout GetChannelsLayout() const;

    // A strided view of the channel when it is present with this format and at least this dimension.
    StridedChannel GetChannel(int channel, uint32_t format, uint32_t minDimension) const;
    template<class T>
    StrideIterator<T> MakeStrideIterator(int channel, uint32_t format, uint32_t minDimension) const
    {
        const StridedChannel c = GetChannel(channel, format, minDimension);
        return {reinterpret_cast<T*>(c.pointer), c.stride};
    }

    // Colour bytes become 0xFF, every other channel 0, for vertices [first, first + count).
    void FillDefaultValues(uint32_t firstVertex, uint32_t vertexCount, uint32_t channelMask);

    // All 14 channel records and all 4 stream records equal.
    bool LayoutEquals(const VertexData& other) const;
    // Everything but the block and the label.
    void CopyLayout(const VertexData& other);
    void Swap(VertexData& other);

    // Replaces the channel records (a read or a test) and applies the layout rule.
    void SetChannels(const VertexChannelsInfo& channels, uint32_t vertexCount);
    // Frees the block and, with a size above 0, allocates a zeroed block of exactly that size.
    // A read uses it: the stored byte count wins over the layout's.
    void AllocateBlock(size_t dataSize);
    void FreeBlock();

    const ChannelInfo& GetChannel(int channel) const { return m_Channels.channels[channel]; }
    const VertexChannelsInfo& GetChannels() const { return m_Channels; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    bool HasChannel(int channel) const { return (m_CurrentChannels & (1u << channel)) != 0; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    size_t GetDataSize() const { return m_DataSize; }
    bool IsStandardLayout() const { return m_StandardLayout; }
    MemLabelId GetMemLabel() const { return m_OwnerLabel; }
    uint8_t* GetDataPtr() const { return m_Data; }
    // Largest stream + 1 over the present channels.
    int GetStreamCount() const;

private:
    // Each stream's channels lie in channel order without gaps, as a resize places them.
    bool ComputePackedInChannelOrder() const;
    // A resize in this streams layout would give every present channel the place it has.
    bool KeepsPlacement(const VertexStreamsLayout& streams) const;
    // The stream offsets and the data size for the vertex count (the second half of the layout rule).
    void PlaceStreams();
    // The channel records of a resize, in the order the streams layout gives, then the layout rule.
    void PlaceChannels(uint32_t newMask, uint32_t oldMask, const VertexChannelsInfo& oldChannels, const VertexStreamsLayout& streams,
        const VertexChannelsLayout& formats);
    // The block for the new placement: grown in place when nothing moved, else converted into a new one.
    void MoveBlockToPlacement(const VertexChannelsInfo& oldChannels, const StreamInfo* oldStreams, uint32_t oldMask, uint32_t oldCount,
        size_t oldSize);

    VertexChannelsInfo m_Channels{};
    StreamInfo m_Streams[kMaxVertexStreams];
    uint32_t m_VertexSize = 0;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    size_t m_DataSize = 0;
    bool m_StandardLayout = false;
    // Derived with the streams: a resize in the current placement keeps every channel record.
    bool m_PackedInChannelOrder = true;
    MemLabelId m_OwnerLabel;
    uint8_t* m_Data = nullptr;
};

// Inline: the mesh setters and bounds passes look a channel up several times per edit.
inline StridedChannel VertexData::GetChannel(int channel, uint32_t format, uint32_t minDimension) const
{
    if (channel < 0 || channel >= kShaderChannelCount || m_Data == nullptr)
        return {nullptr, 0};
    const ChannelInfo& info = m_Channels.channels[channel];
    if (!info.IsValid() || info.format != format || info.GetDimension() < minDimension)
        return {nullptr, 0};
    const StreamInfo& stream = m_Streams[info.stream & (kMaxVertexStreams - 1)];
    return {m_Data + stream.offset + info.offset, stream.stride};
}

// {pointer to the channel of vertex i, stream stride}; null (and stride 1) when there is no block,
// the channel is -1 or the channel has no dimension.
StridedChannel VertexDataGetChannelStrided(const VertexChannelsInfo& channels, const StreamInfo* streams, uint8_t* data,
    int channel, uint32_t vertex);

// The placement a mesh asks for when it resizes: the current placement, or the skinning layout
// (channels 0-2 in stream 0, 3-11 in the next stream when any is present, the blend channels after
// them) when the new mask has blend indices or the mesh has blend shapes.
VertexStreamsLayout GetMeshStreamsLayout(const VertexData& data, uint32_t newChannelMask, bool hasBlendShapes);
