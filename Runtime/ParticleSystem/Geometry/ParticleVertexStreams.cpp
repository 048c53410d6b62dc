#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Random.h"
#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace
{
constexpr uint8_t kStreamSizes[kParticleStreamKindCount] = {
    12, 12, 16, 4, 8, 8, 8, 8, 4, 4, 12, 4, 4, 8, 12, 4, 12, 4, 12, 12, 4, 4, 4, //
    4, 8, 12, 16, 4, 8, 12, 16, 4, 8, 12, 16, 4, 8, 12, 16, 4, 8, 12, 4, 8, 12, 0};

constexpr uint32_t kStreamRandomOffset = 1068538453u;

void StoreRowFloats(uint8_t* row, const float* values, uint32_t count) { std::memcpy(row, values, count * sizeof(float)); }

float ChannelValue(const ParticleFloatChannel& channel, size_t i, bool present) { return present ? channel[i] : 0.0f; }

// The per-particle value of a kind that the row holds for all four corners.
void WriteParticleStreamValue(uint32_t kind, uint8_t* row, size_t i, bool rotation3D, const ParticleBuffer& buffer, const ParticleRenderScratch& scratch,
    const ParticleRenderData& data)
{
    float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const uint32_t size = kStreamSizes[kind];
    const uint32_t components = size / 4;
    const ParticleVectorChannel& sizes = buffer.usesCurrentSize ? buffer.currentSize : buffer.size;
    switch (kind)
    {
    case kStreamTexCoord2:
    case kStreamTexCoord3:
        // No billboard writer has a value for the third and fourth UV sets: zeros, never stale bytes.
        break;
    case kStreamSheetBlend:
    case kStreamSheetFrame:
        if (scratch.frames != nullptr)
        {
            const float frame = scratch.frames[i] * data.sheetFrameCount;
            v[0] = kind == kStreamSheetFrame ? frame : frame - std::floor(frame);
        }
        break;
    case kStreamSize1:
    case kStreamSize2:
    case kStreamSize3:
        v[0] = sizes.x[i];
        v[1] = buffer.uses3DSize ? sizes.y[i] : v[0];
        v[2] = buffer.uses3DSize ? sizes.z[i] : v[0];
        break;
    case kStreamRotation:
        v[0] = buffer.rotation.z[i];
        break;
    case kStreamRotation3:
        v[0] = rotation3D ? buffer.rotation.x[i] : 0.0f;
        v[1] = rotation3D ? buffer.rotation.y[i] : 0.0f;
        v[2] = buffer.rotation.z[i];
        break;
    case kStreamSpin:
        v[0] = ChannelValue(buffer.angularVelocity.z, i, buffer.usesAngularVelocity);
        break;
    case kStreamSpin3:
        v[0] = rotation3D ? ChannelValue(buffer.angularVelocity.x, i, buffer.usesAngularVelocity) : 0.0f;
        v[1] = rotation3D ? ChannelValue(buffer.angularVelocity.y, i, buffer.usesAngularVelocity) : 0.0f;
        v[2] = ChannelValue(buffer.angularVelocity.z, i, buffer.usesAngularVelocity);
        break;
    case kStreamAgeFraction:
        v[0] = buffer.lifePercent[i] * 0.01f;
        break;
    case kStreamInverseLifetime:
        v[0] = buffer.startLifetimeReciprocal[i];
        break;
    default:
        if (kind >= kStreamFixedRandom1 && kind <= kStreamAgeRandom4)
        {
            uint32_t seed = buffer.randomSeed[i];
            if (kind >= kStreamAgeRandom1)
                seed += static_cast<uint32_t>(static_cast<int32_t>(buffer.lifePercent[i] * 100000.0f));
            for (uint32_t k = 0; k < components; ++k)
                v[k] = ParticleRandomValue(seed + kStreamRandomOffset + k);
        }
        else if (kind >= kStreamCustomA1 && kind <= kStreamCustomB4)
        {
            const int stream = kind >= kStreamCustomB1 ? 1 : 0;
            if (buffer.usesCustomData[stream])
            {
                const ParticleCustomDataChannel& c = buffer.customData[stream];
                const float all[4] = {c.x[i], c.y[i], c.z[i], c.w[i]};
                std::memcpy(v, all, sizeof(all));
            }
        }
        else if (kind >= kStreamNoiseTotal1 && kind <= kStreamNoiseCurrent3)
        {
            const bool total = kind <= kStreamNoiseTotal3;
            const ParticleVectorChannel& noise = total ? buffer.noiseTotal : buffer.noiseCurrent;
            if (total ? buffer.usesNoiseTotal : buffer.usesNoiseCurrent)
            {
                v[0] = noise.x[i];
                v[1] = noise.y[i];
                v[2] = noise.z[i];
            }
        }
        break;
    }
    StoreRowFloats(row, v, components);
}
}

uint32_t ParticleStreamSize(uint32_t kind) { return kind < kParticleStreamKindCount ? kStreamSizes[kind] : 0; }


void ComputeParticleStreamLayout(const uint8_t* streams, uint32_t& outStride, uint32_t& outRowSize)
{
    bool listed[4] = {true, false, false, false};
    uint32_t row = 0;
    for (int i = 0; i < kMaxParticleVertexStreams && streams[i] != kStreamEnd; ++i)
    {
        const uint32_t kind = streams[i];
        if (kind < 4)
            listed[kind] = true;
        else
            row += ParticleStreamSize(kind);
    }
    uint32_t stride = 12;
    stride += listed[kStreamNormal] ? 12 : 0;
    stride += listed[kStreamTangent] ? 16 : 0;
    stride += listed[kStreamColor] ? 4 : 0;
    outRowSize = row;
    outStride = stride + row;
}

void BuildParticleStreamRow(const uint8_t* streams, uint8_t* rows, uint32_t rowStride, bool rotation3D, const ParticleRenderData& data,
    const ParticleBuffer& buffer, const ParticleRenderScratch& scratch, int32_t* slots, bool perVertexUV)
{
    for (int k = 0; k < kParticleStreamKindCount; ++k)
        slots[k] = kParticleStreamAbsent;
    const size_t count = buffer.GetParticleCount();
    uint32_t offset = 0;
    for (int s = 0; s < kMaxParticleVertexStreams && streams[s] != kStreamEnd; ++s)
    {
        const uint32_t kind = streams[s];
        if (kind > kStreamEnd)
        {
            ErrorString(FormatString("Unexpected Particle System vertex stream (%d)", static_cast<int>(kind)).c_str());
            continue;
        }
        if (kind <= kStreamColor)
        {
            slots[kind] = kParticleStreamNoRow;
            continue;
        }
        const bool uvKind = kind >= kStreamTexCoord0 && kind <= kStreamTexCoord3;
        if (uvKind && perVertexUV)
        {
            slots[kind] = kParticleStreamNoRow;
            continue;
        }
        const bool perVertex = (uvKind && kind <= kStreamTexCoord1) || kind == kStreamCenter || kind == kStreamCorner || kind == kStreamVelocity ||
            kind == kStreamSpeed;
        slots[kind] = static_cast<int32_t>(offset);
        if (!perVertex)
            for (size_t i = 0; i < count; ++i)
                WriteParticleStreamValue(kind, rows + i * rowStride + offset, i, rotation3D, buffer, scratch, data);
        offset += kStreamSizes[kind];
    }
}
