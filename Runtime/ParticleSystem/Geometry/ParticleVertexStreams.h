#pragma once
// The vertex stream kinds a particle renderer can ask for, their sizes, the layouts the
// billboard writers produce, the per-particle stream row and the particle random function.
//
//     uint32_t stride = 0, row = 0;
//     ComputeParticleStreamLayout(settings.streams, stride, row);   // custom layout sizes
//     BuildParticleStreamRow(settings.streams, rows, row, false, data, buffer, scratch, slots, false);
#include <cstddef>
#include <cstdint>

struct ParticleRenderData;
struct ParticleRenderScratch;
class ParticleBuffer;

enum ParticleSystemVertexStream : uint8_t
{
    kStreamPosition = 0,
    kStreamNormal = 1,
    kStreamTangent = 2,
    kStreamColor = 3,
    kStreamTexCoord0 = 4,
    kStreamTexCoord1 = 5,
    kStreamTexCoord2 = 6,
    kStreamTexCoord3 = 7,
    kStreamSheetBlend = 8,
    kStreamSheetFrame = 9,
    kStreamCenter = 10,
    kStreamCorner = 11,
    kStreamSize1 = 12,
    kStreamSize2 = 13,
    kStreamSize3 = 14,
    kStreamRotation = 15,
    kStreamRotation3 = 16,
    kStreamSpin = 17,
    kStreamSpin3 = 18,
    kStreamVelocity = 19,
    kStreamSpeed = 20,
    kStreamAgeFraction = 21,
    kStreamInverseLifetime = 22,
    kStreamFixedRandom1 = 23,
    kStreamFixedRandom4 = 26,
    kStreamAgeRandom1 = 27,
    kStreamAgeRandom4 = 30,
    kStreamCustomA1 = 31,
    kStreamCustomA4 = 34,
    kStreamCustomB1 = 35,
    kStreamCustomB4 = 38,
    kStreamNoiseTotal1 = 39,
    kStreamNoiseTotal3 = 41,
    kStreamNoiseCurrent1 = 42,
    kStreamNoiseCurrent3 = 44,
    kStreamEnd = 45,
};

constexpr int kParticleStreamKindCount = 46;
constexpr uint32_t kDefaultParticleVertexStride = 36;
// Slot table entry of a kind that is absent.
constexpr int32_t kParticleStreamAbsent = -1;
// Slot table entry of a present kind that takes no room in the row.
constexpr int32_t kParticleStreamNoRow = -2;

// Bytes of one stream kind (0 for 45 and for unknown values).
uint32_t ParticleStreamSize(uint32_t kind);
// The first float of the engine generator seeded with s: low 23 bits of its first output, × 2^-23.
inline float ParticleRandomValue(uint32_t seed)
{
    constexpr uint32_t kMultiplier = 1812433253u;
    const uint32_t y = seed * kMultiplier + 1u;
    const uint32_t z = y * kMultiplier + 1u;
    const uint32_t w = z * kMultiplier + 1u;
    const uint32_t t = seed ^ (seed << 11);
    return static_cast<float>((w ^ (w >> 19) ^ t ^ (t >> 8)) & 0x7FFFFFu) * (1.0f / 8388608.0f);
}

// Custom layout: position, then normal, tangent and colour when listed, then the row.
void ComputeParticleStreamLayout(const uint8_t* streams, uint32_t& outStride, uint32_t& outRowSize);

// A kind the writers fill per vertex (UV sets 0 and 1, centre, corner, velocity, speed) listed
// more than once: the slot table names its first place in the row, and each later place is a
// copy of it, made once the vertex is complete.
struct ParticleStreamRepeats
{
    struct Entry
    {
        uint16_t from, to, bytes;
    };
    uint32_t count = 0;
    Entry entries[kParticleStreamKindCount];
};

// Fills row p (at rows + p × rowStride) of every particle with the per-particle values and
// records in slots (one entry per kind) where each per-vertex value first lies in a row, and in
// repeats (when given) its later places.
void BuildParticleStreamRow(const uint8_t* streams, uint8_t* rows, uint32_t rowStride, bool rotation3D, const ParticleRenderData& data,
    const ParticleBuffer& buffer, const ParticleRenderScratch& scratch, int32_t* slots, bool perVertexUV,
    ParticleStreamRepeats* repeats = nullptr);
// Copies each repeated per-vertex value into its later places in count vertices of the stride
// whose rows start rowStart bytes in.
void CopyRepeatedParticleStreams(uint8_t* vertices, size_t count, uint32_t stride, uint32_t rowStart, const ParticleStreamRepeats& repeats);
