// Whole vertex channels of a mesh set and read as arrays, as scripts do.
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/VertexDataConversion.h"
#include "Runtime/GfxDevice/VertexTransform.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/MessageIdentifiers.h"

namespace
{
// Size of one vertex's value: three components of 4 bytes give 12.
uint32_t ElementBytes(VertexChannelFormat format)
{
    return VertexFormatComponentSize(format.format) * format.dimension;
}

// Values are tightly packed while the output advances by the stride: with 12-byte values and a
// stride of 32, vertex 2 is read at byte 24 and written at byte 64. The bytes between values
// belong to other channels and stay untouched.
template<uint32_t kBytes>
void CopyIntoStride(uint8_t* out, uint32_t stride, const uint8_t* values, uint32_t count)
{
    for (uint32_t v = 0; v < count; ++v)
        std::memcpy(out + size_t(v) * stride, values + size_t(v) * kBytes, kBytes);
}

// Re-declares a channel in the asked format; an existing channel is converted first. Out of line:
// a refill in the same formats never comes here and need not carry its frame.
[[gnu::noinline]] void RedeclareChannel(VertexData& vertices, int channel, VertexChannelFormat format, bool hasBlendShapes)
{
    // A copy of the current formats in which one entry changes, so the other channels keep theirs
    // through the conversion.
    VertexChannelsLayout formats = vertices.GetChannelsLayout();
    formats.channels[channel] = format;
    const uint32_t mask = vertices.GetChannelMask() | (1u << channel);
    VertexData converted(vertices.GetMemLabel());
    CreateConvertedVertexData(converted, vertices, mask, GetMeshStreamsLayout(vertices, mask, hasBlendShapes), formats);
    // The swap replaces the whole vertex block, so channel, stream and data pointers taken before
    // the call must be fetched again.
    vertices.Swap(converted);
}

// The common element sizes copy with a fixed size (a few moves, not a call per vertex).
void CopyIntoStride(uint8_t* out, uint32_t stride, const uint8_t* values, uint32_t bytes, uint32_t count)
{
    switch (bytes)
    {
    case 4: CopyIntoStride<4>(out, stride, values, count); return;
    case 8: CopyIntoStride<8>(out, stride, values, count); return;
    case 12: CopyIntoStride<12>(out, stride, values, count); return;
    case 16: CopyIntoStride<16>(out, stride, values, count); return;
    default:
        // Takes the remaining sizes, such as 6 bytes for three 2-byte components.
        for (uint32_t v = 0; v < count; ++v)
            std::memcpy(out + size_t(v) * stride, values + size_t(v) * bytes, bytes);
    }
}
}

// Positions are outside the accepted channels. A refused call returns before the upload flag is
// set and the users are told.
bool Mesh::SetChannelValues(int channel, VertexChannelFormat format, const void* values, uint32_t count)
{
    if (channel < kShaderChannelNormal || channel > kShaderChannelTexCoord7 || format.dimension < 1 || format.dimension > 4)
    {
        ErrorStringObject("Mesh component setting not implemented", GetInstanceID());
        return false;
    }
    // Comes before any reference into the vertex data: unsharing may replace the record, and an
    // older reference would write into geometry that other holders still see.
    SharedMeshData& data = GetWritableMeshData();
    VertexData& vertices = data.vertexData;
    const uint32_t bit = 1u << channel;
    const uint32_t vertexCount = vertices.GetVertexCount();
    // A null list removes the channel whatever the count says. For channel 1 and a mask of 1011 in
    // binary, the bit is 0010 and the streams are laid out for the remaining 1001.
    if (values == nullptr || count == 0)
    {
        if (vertices.HasChannel(channel))
            vertices.Resize(vertexCount, 0, bit, GetMeshStreamsLayout(vertices, vertices.GetChannelMask() & ~bit, !m_Shapes.channels.empty()),
                vertices.GetChannelsLayout());
    }
    else
    {
        // On a mesh without vertices this refuses every non-empty list, as its count cannot be 0.
        if (count != vertexCount)
        {
            ErrorStringObject(
                FormatString("Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", GetShaderChannelName(channel))
                    .c_str(),
                GetInstanceID());
            return false;
        }
        // A matching format and dimension overwrite the values in place, which spares a refill the
        // conversion of the whole block.
        if (!vertices.HasChannel(channel) || vertices.GetChannel(channel).format != format.format ||
            vertices.GetChannel(channel).GetDimension() != format.dimension)
            RedeclareChannel(vertices, channel, format, !m_Shapes.channels.empty());
        // Looked up only now because redeclaring can move the channel to another stream or offset.
        const ChannelInfo& info = vertices.GetChannel(channel);
        const StreamInfo& stream = vertices.GetStream(info.stream);
        uint8_t* base = vertices.GetDataPtr();
        if (base == nullptr)
            return false;
        // Address of vertex 0's value: with a stream offset of 0, a channel offset of 12 and a
        // stride of 40, vertex 1 is then written at byte 52.
        base += stream.offset + info.offset;
        CopyIntoStride(base, stream.stride, static_cast<const uint8_t*>(values), ElementBytes(format), count);
    }
    // Neither positions nor indices can change here, so the vertex bit is enough and the collision
    // data is left alone.
    m_UploadFlags |= kMeshVerticesDirty;
    NotifyObjectUsers(kOnDidModifyMesh);
    return true;
}

// Reads the shared geometry without unsharing it, and accepts positions too, unlike the setter.
// The output is cleared first, so a false result leaves it empty.
bool Mesh::GetChannelValues(int channel, VertexChannelFormat format, dynamic_array<uint8_t>& out) const
{
    out.clear();
    const VertexData& vertices = m_SharedData->vertexData;
    if (channel < 0 || channel >= kShaderChannelCount || !vertices.HasChannel(channel) || vertices.GetDataPtr() == nullptr)
        return false;
    // A temporary holding this one channel in the asked format lets the general converter do the
    // work.
    VertexData single(kMemTempAlloc);
    single.InitSingleChannel(vertices.GetVertexCount(), channel, format);
    single.AllocateBlock(single.GetDataSize());
    ConvertVertexChannels(1u << channel, vertices, single);
    out.resize_uninitialized(single.GetDataSize());
    if (!out.empty())
        std::memcpy(out.data(), single.GetDataPtr(), out.size());
    return true;
}

// Only reports: it does not test m_IsReadable, so the caller decides when access is refused.
void Mesh::PostCantAccessChannel(int channel) const
{
    ErrorStringObject(FormatString("Not allowed to access %s on mesh '%s' (isReadable is false; Read/Write must be enabled in import settings)",
                          GetShaderChannelName(channel), GetName())
                          .c_str(),
        GetInstanceID());
}
