/*
 * Builds a vertex layout in two passes over a list of active streams. FillActiveStreams picks the
 * list, from the user's streams or from defaults for the render mode. BuildParticleVertexLayout
 * then places the fixed channels and packs the remaining streams into texture-coordinate channels
 * of up to four floats, adding up stride and mask on the way. The key is a hash of the finished
 * list. ComputeParticleInstanceStride sizes the per-instance record from such a list.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleVertexLayout.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"

namespace particle_vertex_layout_detail
{
// Components of each stream kind (colour counts as one packed value).
uint32_t StreamComponents(uint32_t kind) { return kind == kStreamColor ? 1u : ParticleStreamSize(kind) / 4u; }

// Writes the list and its end marker. At most kMaxParticleVertexStreams entries are kept, and list
// needs one byte more for the marker. Mesh mode without a mesh yields an empty list.
void FillActiveStreams(const ParticleVertexLayoutInput& in, uint8_t* list, uint32_t& uvSets, uint32_t& strideBonus)
{
    int n = 0;
    auto add = [&](uint8_t id) {
        if (n < kMaxParticleVertexStreams)
            list[n++] = id;
    };
    if (in.customStreams && in.userStreams != nullptr)
    {
        for (int i = 0; i < kMaxParticleVertexStreams && in.userStreams[i] != kStreamEnd; ++i)
            add(in.userStreams[i]);
    }
    else if (in.renderMode == kRenderMesh)
    {
        if (in.hasMesh)
        {
            const uint32_t u = std::min<uint32_t>(in.meshUVSets, 4);
            if (in.instancing)
            {
                add(kStreamPosition);
                add(kStreamColor);
                add(kStreamSheetFrame);
                // No texture-coordinate stream is listed here, so the count is passed out
                // directly; the other cases are counted while the channels are packed.
                uvSets = u;
            }
            else
            {
                // Room past the declared channels for the second set's four-float channel.
                if (u >= 2)
                    strideBonus = 8;
                add(kStreamPosition);
                if (in.meshNormals)
                    add(kStreamNormal);
                if (in.meshTangents)
                    add(kStreamTangent);
                add(kStreamColor);
                for (uint32_t s = 0; s < u; ++s)
                    add(uint8_t(kStreamTexCoord0 + s));
            }
        }
    }
    else
    {
        add(kStreamPosition);
        add(kStreamNormal);
        add(kStreamColor);
        add(kStreamTexCoord0);
    }
    list[n] = kStreamEnd;
}
}

// Hashes the whole array, including the bytes after the end marker. Equal lists get equal keys
// only if those bytes match too, which BuildParticleVertexLayout ensures by zeroing the layout
// first.
uint32_t ParticleVertexLayoutKey(const uint8_t* activeStreams) { return XXH32(activeStreams, kParticleStreamListBytes, kParticleLayoutKeySeed); }

void BuildParticleVertexLayout(const ParticleVertexLayoutInput& in, ParticleVertexLayout& out)
{
    using namespace particle_vertex_layout_detail;
    out = ParticleVertexLayout();
    uint32_t uvSets = 0, strideBonus = 0;
    FillActiveStreams(in, out.activeStreams, uvSets, strideBonus);
    out.stride = strideBonus;
    out.uvStreamCount = uvSets;
    const bool instanced = in.renderMode == kRenderMesh && in.instancing;
    const bool custom = in.customStreams;
    // Fixed channels first, in channel order, as the vertex writers lay them out.
    bool fixed[4] = {};
    // Collects flags rather than offsets, so list order does not matter here and a repeated stream
    // takes space once.
    for (int i = 0; i < kMaxParticleVertexStreams && out.activeStreams[i] != kStreamEnd; ++i)
        if (out.activeStreams[i] <= kStreamColor)
            fixed[out.activeStreams[i]] = true;
    constexpr uint32_t kFixedBytes[4] = {12, 12, 16, 4};
    constexpr uint8_t kFixedFormat[4] = {kVertexFormatFloat, kVertexFormatFloat, kVertexFormatFloat, kVertexFormatUNorm8};
    constexpr uint8_t kFixedDimension[4] = {3, 3, 4, 4};
    uint32_t offset = 0;
    for (int c = 0; c < 4; ++c)
        if (fixed[c])
        {
            // Plain billboards get position at 0, normal at 12 and colour at 24; their texture
            // coordinates follow at 28 and end the 36-byte vertex.
            out.channels.channels[c] = {0, uint8_t(offset), kFixedFormat[c], kFixedDimension[c]};
            out.channelMask |= 1u << c;
            offset += kFixedBytes[c];
            out.stride += kFixedBytes[c];
        }
    // pending counts components not yet declared, t the channels completed so far.
    uint32_t pending = 0, t = 0;
    uint32_t channelOffset = offset;
    auto declare = [&](uint8_t dimension) {
        // Texture-coordinate channels use slots 4 to 11; anything past the eighth lands on the
        // last one. The offset is capped to fit its single byte.
        const uint32_t slot = std::min<uint32_t>(t, 7) + 4;
        out.channels.channels[slot] = {0, uint8_t(std::min<uint32_t>(channelOffset, 255)), kVertexFormatFloat, dimension};
        out.channelMask |= 1u << slot;
    };
    for (int i = 0; i < kMaxParticleVertexStreams && out.activeStreams[i] != kStreamEnd; ++i)
    {
        const uint8_t id = out.activeStreams[i];
        if (id <= kStreamColor)
            continue;
        if (id > kStreamEnd)
        {
            ErrorString(FormatString("Unexpected Particle System vertex stream (%d)", int(id)).c_str());
            continue;
        }
        if (id == kStreamEnd)
            break;
        uint32_t bytes;
        if (id >= kStreamTexCoord0 && id <= kStreamTexCoord3)
        {
            bytes = 8;
            out.extraBytes += 8;
            // Custom streams share channels, so a set counts its two floats. Otherwise it counts
            // as four, which closes a channel for each stream.
            pending += custom ? 2 : 4;
            out.uvStreamCount += 1;
        }
        else
        {
            if (id >= kStreamNoiseTotal1 && id <= kStreamNoiseTotal3)
                out.noiseSumStreams = true;
            if (id >= kStreamNoiseCurrent1 && id <= kStreamNoiseCurrent3)
                out.noiseImpulseStreams = true;
            // Instanced particles carry these streams in the instance record, so they take no
            // vertex bytes; the noise flags above are still needed.
            if (instanced)
                continue;
            bytes = ParticleStreamSize(id);
            out.extraBytes += bytes;
            pending += custom ? StreamComponents(id) : 4;
        }
        // Custom example: a two-float set followed by a four-float stream makes 6 pending. One
        // four-float channel is declared, and the 2 left over become a channel 16 bytes further
        // on.
        while (pending >= 4)
        {
            // Without custom streams the second set is declared with four floats. For a mesh with
            // position, colour and two sets it starts at 24 and ends at 40, which matches the
            // stride of 16 + 16 plus the bonus of 8.
            declare(custom || std::min<uint32_t>(t, 7) == 1 ? 4 : 2);
            pending -= 4;
            ++t;
            channelOffset += custom ? 16 : bytes;
        }
    }
    if (pending > 0)
        declare(uint8_t(pending));
    out.stride += out.extraBytes;
    out.key = ParticleVertexLayoutKey(out.activeStreams);
}

// The default instanced list gives 48 + 4 plus the size of the sheet-frame stream, and extraBytes
// holds just that last part. Normals, tangents and texture coordinates add nothing.
uint32_t ComputeParticleInstanceStride(const uint8_t* streams, uint32_t& extraBytes)
{
    uint32_t stride = 0;
    extraBytes = 0;
    for (int i = 0; i < kMaxParticleVertexStreams && streams[i] != kStreamEnd; ++i)
    {
        const uint8_t id = streams[i];
        if (id > kStreamEnd)
        {
            ErrorString(FormatString("Unexpected Particle System vertex stream (%d)", int(id)).c_str());
            continue;
        }
        if (id == kStreamPosition)
            stride += 48;
        else if (id == kStreamColor)
            stride += 4;
        else if (id == kStreamNormal || id == kStreamTangent || (id >= kStreamTexCoord0 && id <= kStreamTexCoord3))
            continue;
        else
        {
            stride += ParticleStreamSize(id);
            extraBytes += ParticleStreamSize(id);
        }
    }
    return stride;
}
