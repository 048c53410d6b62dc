/*
 * Turns a list of vertex stream kinds into the vertex sizes and a packed row of bytes per
 * particle. One size table drives both the layout and the row builder, so an entry must match what
 * its fill writes. The builder walks the list once and hands out offsets: values held per particle
 * are filled there and then, while kinds left to the vertex writers only get a recorded slot. Once
 * those slots are written, a last pass copies kinds that were listed more than once.
 */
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
// Indexed by the stream enum's value, so the two must change together. The row fills divide these
// sizes by 4 to get a number of floats; the final 0 belongs to the end marker.
constexpr uint8_t kStreamSizes[kParticleStreamKindCount] = {
    12, 12, 16, 4, 8, 8, 8, 8, 4, 4, 12, 4, 4, 8, 12, 4, 12, 4, 12, 12, 4, 4, 4, //
    4, 8, 12, 16, 4, 8, 12, 16, 4, 8, 12, 16, 4, 8, 12, 16, 4, 8, 12, 4, 8, 12, 0};

constexpr uint32_t kStreamRandomOffset = 1068538453u;

// Every particle's row entry of one kind: N values from valueOf(i, v), the kind's decisions taken
// once outside the particle loop.
template<uint32_t N, class ValueOf>
void FillStreamRows(uint8_t* rows, uint32_t rowStride, size_t count, ValueOf valueOf)
{
    for (size_t i = 0; i < count; ++i)
    {
        // Zeroed anew for each particle, so components that valueOf leaves alone come out as 0.
        // The zero fill and the flat rotation and spin cases, which set z alone, rely on this.
        float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        valueOf(i, v);
        // Copying bytes avoids any need for float alignment in the row. Just N of the four floats
        // are written, so the neighbouring streams stay untouched.
        std::memcpy(rows + i * rowStride, v, N * sizeof(float));
    }
}

template<uint32_t N>
void FillStreamZeros(uint8_t* rows, uint32_t rowStride, size_t count)
{
    FillStreamRows<N>(rows, rowStride, count, [](size_t, float (&)[4]) {});
}

template<uint32_t N>
void FillStreamVector(uint8_t* rows, uint32_t rowStride, size_t count, const float* x, const float* y, const float* z)
{
    FillStreamRows<N>(rows, rowStride, count, [&](size_t i, float (&v)[4]) {
        v[0] = x[i];
        // The constexpr tests remove the reads of y and z for smaller N, which is why single-value
        // callers may pass nullptr for them.
        if constexpr (N > 1)
            v[1] = y[i];
        if constexpr (N > 2)
            v[2] = z[i];
    });
}

// Component k is a draw seeded k higher, so the three-value variant begins with the same numbers
// as the two-value one. Without byAge the values depend on the particle's seed alone.
template<uint32_t N>
void FillStreamRandom(uint8_t* rows, uint32_t rowStride, size_t count, const ParticleBuffer& buffer, bool byAge)
{
    const uint32_t* seeds = buffer.randomSeed.data();
    const float* life = buffer.lifePercent.data();
    FillStreamRows<N>(rows, rowStride, count, [&](size_t i, float (&v)[4]) {
        uint32_t seed = seeds[i];
        // Age shifts the seed: a life of 12.5 adds 1,250,000. Going through int32_t lets a
        // negative age wrap around, since converting a negative float straight to unsigned can be
        // undefined.
        if (byAge)
            seed += static_cast<uint32_t>(static_cast<int32_t>(life[i] * 100000.0f));
        for (uint32_t k = 0; k < N; ++k)
            v[k] = ParticleRandomValue(seed + kStreamRandomOffset + k);
    });
}

template<uint32_t N>
void FillStreamCustomData(uint8_t* rows, uint32_t rowStride, size_t count, const ParticleCustomDataChannel& c)
{
    const float* channels[4] = {c.x.data(), c.y.data(), c.z.data(), c.w.data()};
    FillStreamRows<N>(rows, rowStride, count, [&](size_t i, float (&v)[4]) {
        for (uint32_t k = 0; k < N; ++k)
            v[k] = channels[k][i];
    });
}

// Each variant of a kind whose size grows with its last digit (1 .. 4 values).
template<template<uint32_t> class Fill, class... Args>
void StreamByComponents(uint32_t components, Args&&... args)
{
    // Turns the run-time count into a template argument, outside the particle loop. Any count
    // other than 1 to 3, even 0, takes the four-value fill and writes 16 bytes, so callers must
    // rule out 0 first.
    switch (components)
    {
    case 1: Fill<1>::Run(args...); break;
    case 2: Fill<2>::Run(args...); break;
    case 3: Fill<3>::Run(args...); break;
    default: Fill<4>::Run(args...); break;
    }
}

template<uint32_t N>
struct StreamZerosFill
{
    static void Run(uint8_t* rows, uint32_t rowStride, size_t count) { FillStreamZeros<N>(rows, rowStride, count); }
};
template<uint32_t N>
struct StreamVectorFill
{
    static void Run(uint8_t* rows, uint32_t rowStride, size_t count, const float* x, const float* y, const float* z)
    {
        FillStreamVector<N>(rows, rowStride, count, x, y, z);
    }
};
template<uint32_t N>
struct StreamRandomFill
{
    static void Run(uint8_t* rows, uint32_t rowStride, size_t count, const ParticleBuffer& buffer, bool byAge)
    {
        FillStreamRandom<N>(rows, rowStride, count, buffer, byAge);
    }
};
template<uint32_t N>
struct StreamCustomDataFill
{
    static void Run(uint8_t* rows, uint32_t rowStride, size_t count, const ParticleCustomDataChannel& c) { FillStreamCustomData<N>(rows, rowStride, count, c); }
};

// The per-particle values of a kind that the row holds for all four corners, for every particle.
void FillParticleStreamRows(uint32_t kind, uint8_t* rows, uint32_t rowStride, size_t count, bool rotation3D, const ParticleBuffer& buffer,
    const ParticleRenderScratch& scratch, const ParticleRenderData& data)
{
    const uint32_t components = kStreamSizes[kind] / 4;
    const ParticleVectorChannel& sizes = buffer.usesCurrentSize ? buffer.currentSize : buffer.size;
    switch (kind)
    {
    case kStreamTexCoord2:
    case kStreamTexCoord3:
        // No billboard writer has a value for the third and fourth UV sets: zeros, never stale bytes.
        FillStreamZeros<2>(rows, rowStride, count);
        return;
    case kStreamSheetBlend:
    case kStreamSheetFrame:
        if (scratch.frames == nullptr)
            FillStreamZeros<1>(rows, rowStride, count);
        else
        {
            // A value of 0.3 with 16 frames gives 4.8. The frame stream keeps all of it and the
            // blend stream keeps the 0.8 above the floor, so both describe the same position in
            // the sheet.
            const float* frames = scratch.frames;
            const float frameCount = data.sheetFrameCount;
            if (kind == kStreamSheetFrame)
                FillStreamRows<1>(rows, rowStride, count, [&](size_t i, float (&v)[4]) { v[0] = frames[i] * frameCount; });
            else
                FillStreamRows<1>(rows, rowStride, count, [&](size_t i, float (&v)[4]) {
                    const float frame = frames[i] * frameCount;
                    v[0] = frame - std::floor(frame);
                });
        }
        return;
    case kStreamSize1:
    case kStreamSize2:
    case kStreamSize3:
    {
        // With uniform sizes y and z point at the x channel: a particle of size 2 yields 2, 2, 2,
        // and the other two channels are not read.
        const float* x = sizes.x.data();
        const float* y = buffer.uses3DSize ? sizes.y.data() : x;
        const float* z = buffer.uses3DSize ? sizes.z.data() : x;
        StreamByComponents<StreamVectorFill>(components, rows, rowStride, count, x, y, z);
        return;
    }
    case kStreamRotation:
        FillStreamVector<1>(rows, rowStride, count, buffer.rotation.z.data(), nullptr, nullptr);
        return;
    case kStreamRotation3:
        if (rotation3D)
            FillStreamVector<3>(rows, rowStride, count, buffer.rotation.x.data(), buffer.rotation.y.data(), buffer.rotation.z.data());
        else
        {
            const float* z = buffer.rotation.z.data();
            FillStreamRows<3>(rows, rowStride, count, [&](size_t i, float (&v)[4]) { v[2] = z[i]; });
        }
        return;
    case kStreamSpin:
        if (buffer.usesAngularVelocity)
            FillStreamVector<1>(rows, rowStride, count, buffer.angularVelocity.z.data(), nullptr, nullptr);
        else
            FillStreamZeros<1>(rows, rowStride, count);
        return;
    case kStreamSpin3:
        if (!buffer.usesAngularVelocity)
            FillStreamZeros<3>(rows, rowStride, count);
        else if (rotation3D)
            FillStreamVector<3>(rows, rowStride, count, buffer.angularVelocity.x.data(), buffer.angularVelocity.y.data(), buffer.angularVelocity.z.data());
        else
        {
            const float* z = buffer.angularVelocity.z.data();
            FillStreamRows<3>(rows, rowStride, count, [&](size_t i, float (&v)[4]) { v[2] = z[i]; });
        }
        return;
    case kStreamAgeFraction:
    {
        const float* life = buffer.lifePercent.data();
        // Life is held in percent: 25 becomes 0.25.
        FillStreamRows<1>(rows, rowStride, count, [&](size_t i, float (&v)[4]) { v[0] = life[i] * 0.01f; });
        return;
    }
    case kStreamInverseLifetime:
        FillStreamVector<1>(rows, rowStride, count, buffer.startLifetimeReciprocal.data(), nullptr, nullptr);
        return;
    default:
        break;
    }
    // These range tests rely on the enum values being contiguous and in order: fixed random is 23
    // to 26 and age random 27 to 30, so kind 28 is an age variant with two values.
    if (kind >= kStreamFixedRandom1 && kind <= kStreamAgeRandom4)
        StreamByComponents<StreamRandomFill>(components, rows, rowStride, count, buffer, kind >= kStreamAgeRandom1);
    else if (kind >= kStreamCustomA1 && kind <= kStreamCustomB4)
    {
        const int stream = kind >= kStreamCustomB1 ? 1 : 0;
        if (buffer.usesCustomData[stream])
            StreamByComponents<StreamCustomDataFill>(components, rows, rowStride, count, buffer.customData[stream]);
        else
            StreamByComponents<StreamZerosFill>(components, rows, rowStride, count);
    }
    else if (kind >= kStreamNoiseTotal1 && kind <= kStreamNoiseCurrent3)
    {
        const bool total = kind <= kStreamNoiseTotal3;
        const ParticleVectorChannel& noise = total ? buffer.noiseTotal : buffer.noiseCurrent;
        if (total ? buffer.usesNoiseTotal : buffer.usesNoiseCurrent)
            StreamByComponents<StreamVectorFill>(components, rows, rowStride, count, noise.x.data(), noise.y.data(), noise.z.data());
        else
            StreamByComponents<StreamZerosFill>(components, rows, rowStride, count);
    }
    else if (components != 0)
        StreamByComponents<StreamZerosFill>(components, rows, rowStride, count);
}
}

uint32_t ParticleStreamSize(uint32_t kind) { return kind < kParticleStreamKindCount ? kStreamSizes[kind] : 0; }


void ComputeParticleStreamLayout(const uint8_t* streams, uint32_t& outStride, uint32_t& outRowSize)
{
    // The fixed attributes are flags, so listing one twice costs nothing extra, while each listing
    // of another kind adds its bytes to the row.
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
    // Position is counted even when it is not listed. Colour, one UV set and centre give 12 + 4 =
    // 16 fixed bytes and a row of 8 + 12 = 20, so a stride of 36.
    uint32_t stride = 12;
    stride += listed[kStreamNormal] ? 12 : 0;
    stride += listed[kStreamTangent] ? 16 : 0;
    stride += listed[kStreamColor] ? 4 : 0;
    outRowSize = row;
    outStride = stride + row;
}

void BuildParticleStreamRow(const uint8_t* streams, uint8_t* rows, uint32_t rowStride, bool rotation3D, const ParticleRenderData& data,
    const ParticleBuffer& buffer, const ParticleRenderScratch& scratch, int32_t* slots, bool perVertexUV, ParticleStreamRepeats* repeats)
{
    for (int k = 0; k < kParticleStreamKindCount; ++k)
        slots[k] = kParticleStreamAbsent;
    if (repeats != nullptr)
        repeats->count = 0;
    const size_t count = buffer.GetParticleCount();
    uint32_t offset = 0;
    for (int s = 0; s < kMaxParticleVertexStreams && streams[s] != kStreamEnd; ++s)
    {
        const uint32_t kind = streams[s];
        // The end marker stops the loop, so this catches values from 46 up. They must go before
        // kind indexes slots or the size table, and they take no row bytes.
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
        // With perVertexUV the UV sets take no room in the row: the offset stays put and later
        // kinds move up.
        if (uvKind && perVertexUV)
        {
            slots[kind] = kParticleStreamNoRow;
            continue;
        }
        const bool perVertex = (uvKind && kind <= kStreamTexCoord1) || kind == kStreamCenter || kind == kStreamCorner || kind == kStreamVelocity ||
            kind == kStreamSpeed;
        // Both slot markers are negative, so a stored offset of 0 already counts as listed. With
        // centre at offsets 0 and 16, the slot stays 0 and the repeat entry reads from 0, to 16,
        // 12 bytes.
        if (perVertex && slots[kind] >= 0)
        {
            // Listed before: the writers fill the first place only.
            if (repeats != nullptr && repeats->count < kParticleStreamKindCount)
                repeats->entries[repeats->count++] = {uint16_t(slots[kind]), uint16_t(offset), uint16_t(kStreamSizes[kind])};
        }
        else
            slots[kind] = static_cast<int32_t>(offset);
        // Per-particle kinds are filled at each place they are listed, so they need no repeat
        // entry.
        if (!perVertex)
            FillParticleStreamRows(kind, rows + offset, rowStride, count, rotation3D, buffer, scratch, data);
        offset += kStreamSizes[kind];
    }
}

void CopyRepeatedParticleStreams(uint8_t* vertices, size_t count, uint32_t stride, uint32_t rowStart, const ParticleStreamRepeats& repeats)
{
    if (repeats.count == 0)
        return;
    // This must run after the first places are written, since it copies whatever they hold. Source
    // and destination are separate places in the same row, so they do not overlap, as memcpy
    // requires.
    for (size_t v = 0; v < count; ++v)
    {
        uint8_t* row = vertices + v * stride + rowStart;
        for (uint32_t r = 0; r < repeats.count; ++r)
            std::memcpy(row + repeats.entries[r].to, row + repeats.entries[r].from, repeats.entries[r].bytes);
    }
}
