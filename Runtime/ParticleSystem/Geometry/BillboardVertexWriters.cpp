/*
 * Writes billboard particles as quads of four vertices each into a vertex buffer.
 * BillboardVertexWriter picks a body with ChooseBillboardWriter, fills a WriterContext with the
 * scaled axes, camera roll, flip and sheet state, and for custom vertex streams also builds the
 * stream rows and a layout program. It then calls the body through a function table chosen once by
 * processor: four lanes, the same in AVX encoding, or eight lanes with AVX2. The bodies come from
 * one header included in two namespaces, which supply vector types and helpers under the same
 * names. The context points into the caller's data and the writer's stack, so it is valid for that
 * one call only.
 */
#include "Runtime/ParticleSystem/Geometry/BillboardVertexWriters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/CpuFeatures.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"
#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/Kernels/ParticleLane4.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

namespace
{
constexpr float kBillboardTwoPi = 6.28318530717958647692f;
constexpr float kDegenerateSquaredLength = 1e-30f;
// Added to the particle's seed so that the U and V flips are separate draws from the same seed.
constexpr uint32_t kFlipSeedU = 693089735u;
constexpr uint32_t kFlipSeedV = 13945730u;
constexpr size_t kStackRowBytes = 2000;

// The axes a quad is spanned with. BillboardVertexWriter multiplies them by the render scale, so
// they are not unit length in general; the camera axes in WriterContext stay unscaled.
struct BillboardBasis
{
    Vector3f right;
    Vector3f up;
    Vector3f forward;
};

// Exact reciprocal square root; squared lengths at most 1e-30 count as zero.
[[gnu::always_inline]] inline Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float sq = SqrMagnitude(v);
    return sq <= kDegenerateSquaredLength ? Vector3f(0.0f, 0.0f, 0.0f) : v * (1.0f / std::sqrt(sq));
}

[[gnu::always_inline]] inline float BillboardSine(float t)
{
    const float t2 = t * t;
    return t * (6.283185f + t2 * (-41.34166f + t2 * (81.60182f + t2 * (-76.56862f + t2 * 39.657032f))));
}

// The nearest integer; through an integer conversion while the value fits one (the common case
// and much cheaper than the library call), else the library.
[[gnu::always_inline]] inline float NearestWhole(float x)
{
    // NaN fails this test and takes the library path, as do huge values, so the integer conversion
    // below never sees a value it cannot hold.
    if (std::fabs(x) < 1e9f)
    {
        // The conversion cuts towards zero, so the remainder has the sign of x: 2.6 gives 2 and
        // 0.6, rounded to 3; -2.6 gives -2 and -0.6, rounded to -3. Exact halves go away from
        // zero.
        const float truncated = static_cast<float>(static_cast<int32_t>(x));
        const float diff = x - truncated;
        return diff >= 0.5f ? truncated + 1.0f : (diff <= -0.5f ? truncated - 1.0f : truncated);
    }
    return std::nearbyint(x);
}

// Both results come from the same sine polynomial. The distance from u to the nearest whole turn
// is at most 0.5, so a quarter minus it lies in -0.25 to 0.25, and its sine is the cosine of u.
// The sine is the cosine a quarter turn earlier. For theta = pi/2, u is 0.25, so t is 0 and the
// cosine 0, while u2 is 0, so t2 is 0.25 and the sine 1.
[[gnu::always_inline]] inline void WriterSinCos(float theta, float& outCos, float& outSin)
{
    const float u = theta * (1.0f / kBillboardTwoPi);
    const float t = 0.25f - std::fabs(u - NearestWhole(u));
    const float u2 = u - 0.25f;
    const float t2 = 0.25f - std::fabs(u2 - NearestWhole(u2));
    outCos = BillboardSine(t);
    outSin = BillboardSine(t2);
}

// Corners run round the quad: 0 is (min U, max V), 1 is (max U, max V), 2 is (max U, min V), 3 is
// (min U, min V). FlipCornerMask depends on this order.
struct CornerUVs
{
    float uv[4][2];
};

void PlainCornerUVs(CornerUVs& out)
{
    const float plain[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    std::memcpy(out.uv, plain, sizeof(plain));
}

// Row 0 is the top of the texture while V grows upwards, hence the subtraction from 1. Frame 5 on
// a sheet of 4 by 2 tiles is in row 1: U runs from (5 - 4) / 4 = 0.25 to 0.5 and V from 1 - 0.5 -
// 0.5 = 0 to 0.5.
void GridCornerUVs(int frame, float row, float tilesX, float tilesY, CornerUVs& out)
{
    const float umin = (static_cast<float>(frame) - tilesX * row) / tilesX;
    const float umax = umin + 1.0f / tilesX;
    const float vmin = 1.0f - 1.0f / tilesY - row / tilesY;
    const float vmax = vmin + 1.0f / tilesY;
    const float uv[4][2] = {{umin, vmax}, {umax, vmax}, {umax, vmin}, {umin, vmin}};
    std::memcpy(out.uv, uv, sizeof(uv));
}

void RectCornerUVs(const UVSpriteRect& r, CornerUVs& out)
{
    const float uv[4][2] = {{r.uMin, r.vMax}, {r.uMax, r.vMax}, {r.uMax, r.vMin}, {r.uMin, r.vMin}};
    std::memcpy(out.uv, uv, sizeof(uv));
}

// The sheet's sprites when the sheet runs in sprite mode (count 0 otherwise).
struct SheetSprites
{
    const UVSpriteRect* rects = nullptr;
    uint32_t count = 0;
};

// The sprite of frame index i; out-of-range and NaN frames take the nearest sprite.
const UVSpriteRect& SpriteAt(const SheetSprites& sprites, float index)
{
    // The count must be at least 1, since 0 - 1 wraps to a huge last index; SheetUVs comes here
    // only with sprites present.
    const float last = static_cast<float>(sprites.count - 1);
    const float clamped = index > 0.0f ? std::min(index, last) : 0.0f;
    return sprites.rects[static_cast<uint32_t>(clamped)];
}

// Texture-sheet UVs of one particle; the second set is the next frame (grid rows do not wrap,
// sprites wrap to the first at the frame count).
void SheetUVs(const ParticleRenderData& data, const SheetSprites& sprites, float frameValue, bool wantSecond, CornerUVs& first, CornerUVs& second)
{
    const uint32_t flags = data.flags;
    // The tile counts are ten-bit fields in the flags; a zero is raised to 1 because the grid
    // divides by them.
    const float tilesX = static_cast<float>(std::max<uint32_t>((flags >> kParticleFlagTilesXShift) & 1023u, 1u));
    const float tilesY = static_cast<float>(std::max<uint32_t>((flags >> kParticleFlagTilesYShift) & 1023u, 1u));
    // Bit 0 of the mask lets the sheet drive the first UV set and bit 1 the second; a set whose
    // bit is clear shows the whole texture.
    const uint32_t mask = (flags >> kParticleFlagUVMaskShift) & 63u;
    // The frame value is a fraction of the sheet: 0.5 of 8 frames is frame 4.
    const float f = frameValue * data.sheetFrameCount;
    const float fi = SheetFrameFloor(f);
    if (sprites.count != 0)
    {
        if ((mask & 1u) != 0)
            RectCornerUVs(SpriteAt(sprites, fi), first);
        else
            PlainCornerUVs(first);
        // With 4 frames, frame 3 is followed by sprite 0, so blending between the two sets closes
        // the loop.
        const float next = fi + 1.0f >= data.sheetFrameCount ? 0.0f : fi + 1.0f;
        if (wantSecond && (mask & 2u) != 0)
            RectCornerUVs(SpriteAt(sprites, next), second);
        else
            PlainCornerUVs(second);
        return;
    }
    const int frame = static_cast<int>(fi);
    if ((mask & 1u) != 0)
        GridCornerUVs(frame, std::floor(static_cast<float>(frame) / tilesX), tilesX, tilesY, first);
    else
        PlainCornerUVs(first);
    // On 4 by 2 tiles the frame after 7 is 8, in row 2: its V runs from -0.5 to 0, outside the 0
    // to 1 range.
    if (wantSecond && (mask & 2u) != 0)
        GridCornerUVs(frame + 1, std::floor((f + 1.0f) / tilesX), tilesX, tilesY, second);
    else
        PlainCornerUVs(second);
}

// Custom layouts: the rows of a group's source table. Rows 0 .. kBillboardSourceRow - 1 are the
// per-vertex values (corner k's position and normal, the tangent, the colour, corner k's UVs of
// both sets, centre, corner index k, velocity, speed); then the stream row's values, one row each.
constexpr uint16_t kBillboardSourceCorner = 1; // row 0 is zero
// Each start is the previous start plus the length of that block, so changing one block moves all
// that follow. Four corners of three values from row 1 put the normals at 13, four normals put the
// tangent at 25, and its four values put the colour at 29.
constexpr uint16_t kBillboardSourceNormal = 13;
constexpr uint16_t kBillboardSourceTangent = 25;
constexpr uint16_t kBillboardSourceColor = 29;
constexpr uint16_t kBillboardSourceUV0 = 30;
constexpr uint16_t kBillboardSourceUV1 = 38;
constexpr uint16_t kBillboardSourceCenter = 46;
constexpr uint16_t kBillboardSourceCornerIndex = 49;
constexpr uint16_t kBillboardSourceVelocity = 53;
constexpr uint16_t kBillboardSourceSpeed = 56;
constexpr uint16_t kBillboardSourceRow = 57;
// A stream list holds at most kMaxParticleVertexStreams kinds of at most 16 bytes each.
constexpr uint32_t kBillboardMaxRowFloats = kMaxParticleVertexStreams * 4;
// The 11 is the longest prefix before the stream row: position 3, normal 3, tangent 4 and packed
// colour 1.
constexpr uint32_t kBillboardMaxVertexFloats = 11 + kBillboardMaxRowFloats;
constexpr uint32_t kBillboardSourceCount = kBillboardSourceRow + kBillboardMaxRowFloats;
// Row reads take whole 16-byte runs; the row block is padded by one run past its end.
constexpr size_t kBillboardRowPadding = 16;

// Which optional values a body has to compute, and the recipe for laying them out. It is worked
// out once per call, so the bodies need not look at the stream list for each particle.
struct BillboardCustomLayout
{
    bool hasNormal = false, hasTangent = false, hasUV = false, hasSpeed = false;
    uint32_t floatsPerVertex = 0;
    uint32_t rowChunks = 0;
    // The source row of each of a particle's 4 x floatsPerVertex values, in output order.
    uint16_t program[4 * kBillboardMaxVertexFloats];
};

// All that a body reads, shared by every particle of the call. The layout, rows and rowSize are
// set only for custom streams, and sprites stays at count 0 outside sprite mode.
struct WriterContext
{
    const ParticleRenderData* data;
    const ParticleRenderSettings* settings;
    const ParticleBuffer* buffer;
    const ParticleRenderScratch* scratch;
    BillboardBasis basis;
    Vector3f cameraRight, cameraUp, cameraBack, cameraPosition;
    float roll;
    float shadowBias;
    bool custom;
    bool sheet;
    bool flip;
    SheetSprites sprites;
    // Custom layout.
    const BillboardCustomLayout* layout;
    const uint8_t* rows;
    uint32_t rowSize;
};

// Where every value of a custom vertex comes from: position, the listed normal, tangent and
// colour, then the stream row with its per-vertex entries taken from the corner's values.
void BuildBillboardCustomLayout(const uint8_t* streams, uint32_t rowSize, const int32_t* slots, const ParticleStreamRepeats& repeats,
    BillboardCustomLayout& layout)
{
    bool hasColor = false;
    for (int s = 0; s < kMaxParticleVertexStreams && streams[s] != kStreamEnd; ++s)
    {
        layout.hasNormal |= streams[s] == kStreamNormal;
        layout.hasTangent |= streams[s] == kStreamTangent;
        hasColor |= streams[s] == kStreamColor;
    }
    // A slot is the kind's byte offset in the stream row, negative when the kind is not listed.
    const int32_t slotUV0 = slots[kStreamTexCoord0], slotUV1 = slots[kStreamTexCoord1], slotCenter = slots[kStreamCenter],
                  slotCorner = slots[kStreamCorner], slotVelocity = slots[kStreamVelocity], slotSpeed = slots[kStreamSpeed];
    layout.hasUV = slotUV0 >= 0 || slotUV1 >= 0;
    layout.hasSpeed = slotSpeed >= 0;
    const uint32_t rowFloats = rowSize / 4;
    // Rounded up to whole runs of four values: a row of 5 values takes 2 runs and reads 12 bytes
    // beyond its end, which the padding covers for the last row.
    layout.rowChunks = (rowFloats + 3) / 4;
    const uint32_t prefix = 3 + (layout.hasNormal ? 3 : 0) + (layout.hasTangent ? 4 : 0) + (hasColor ? 1 : 0);
    layout.floatsPerVertex = prefix + rowFloats;
    for (int k = 0; k < 4; ++k)
    {
        uint16_t* vertex = layout.program + k * layout.floatsPerVertex;
        uint16_t* at = vertex;
        for (int c = 0; c < 3; ++c)
            *at++ = uint16_t(kBillboardSourceCorner + 3 * k + c);
        if (layout.hasNormal)
            for (int c = 0; c < 3; ++c)
                *at++ = uint16_t(kBillboardSourceNormal + 3 * k + c);
        if (layout.hasTangent)
            for (int c = 0; c < 4; ++c)
                *at++ = uint16_t(kBillboardSourceTangent + c);
        if (hasColor)
            *at++ = kBillboardSourceColor;
        // At first every row value is taken straight from the particle's stream row; the patches
        // then redirect those that the writer computes itself or that differ between corners.
        for (uint32_t j = 0; j < rowFloats; ++j)
            at[j] = uint16_t(kBillboardSourceRow + j);
        auto patch = [&](int32_t slot, uint16_t first, int values) {
            if (slot >= 0)
                for (int c = 0; c < values; ++c)
                    at[slot / 4 + c] = uint16_t(first + c);
        };
        // With the first UV set at byte 8, corner 2 gets source rows 30 + 2 * 2 = 34 and 35 at
        // places 2 and 3 after the prefix. All patches come before the repeats, which copy the
        // patched entries.
        patch(slotUV0, uint16_t(kBillboardSourceUV0 + 2 * k), 2);
        patch(slotUV1, uint16_t(kBillboardSourceUV1 + 2 * k), 2);
        patch(slotCenter, kBillboardSourceCenter, 3);
        patch(slotCorner, uint16_t(kBillboardSourceCornerIndex + k), 1);
        patch(slotVelocity, kBillboardSourceVelocity, 3);
        patch(slotSpeed, kBillboardSourceSpeed, 1);
        // A kind listed again takes the same values in its later places.
        for (uint32_t r = 0; r < repeats.count; ++r)
            for (uint32_t c = 0; c < repeats.entries[r].bytes / 4u; ++c)
                at[repeats.entries[r].to / 4u + c] = at[repeats.entries[r].from / 4u + c];
    }
}

// The vertex used without custom streams: nine four-byte values, the colour packed into one. The
// assertion below ties its size to the stride declared elsewhere.
struct DefaultLayoutVertex
{
    float position[3];
    float normal[3];
    uint32_t color;
    float uv[2];
};
static_assert(sizeof(DefaultLayoutVertex) == kDefaultParticleVertexStride);

// Corner k takes the UVs of corner k ^ m: 1 mirrors U, 3 mirrors V, 2 both.
int FlipCornerMask(const WriterContext& ctx, uint32_t particle)
{
    if (!ctx.flip)
        return 0;
    // The choice rests on the particle's seed alone, so a particle keeps its orientation from
    // frame to frame while the flip settings stay the same.
    const uint32_t seed = ctx.buffer->randomSeed[particle];
    const bool fu = ctx.settings->m_Flip.x > ParticleRandomValue(seed + kFlipSeedU);
    const bool fv = ctx.settings->m_Flip.y > ParticleRandomValue(seed + kFlipSeedV);
    // Masks combine by exclusive or, so both flips give 1 ^ 3 = 2: corner 0 takes corner 2's UVs
    // and corner 1 takes corner 3's.
    return fu ? (fv ? 2 : 1) : (fv ? 3 : 0);
}

// Four lanes: SSE2, and the same body in the three-operand encoding where the processor has AVX
// (the same operations, so the same bits, with fewer register copies).
namespace BillboardFourLanes
{
using BillboardF = Float4Vector;
using BillboardI = Int4Vector;
constexpr uint32_t kBillboardLanes = 4;

[[gnu::always_inline]] inline BillboardF BillboardSplat(float x) { return BillboardF{x, x, x, x}; }
[[gnu::always_inline]] inline BillboardI BillboardSplatBits(int32_t x) { return BillboardI{x, x, x, x}; }
// The vector root is correctly rounded, as std::sqrt is.
[[gnu::always_inline]] inline BillboardF BillboardSqrt(BillboardF a) { return __builtin_ia32_sqrtps(a); }

// Rows r0..r3 (one value of four particles each) become the four particles' runs of those values.
[[gnu::always_inline]] inline void BillboardTranspose4(BillboardF r0, BillboardF r1, BillboardF r2, BillboardF r3, BillboardF (&out)[4])
{
    // First pairs of rows are interleaved, then the pairs joined. With rows a, b, c and d, t0 is
    // a0 b0 a1 b1 and t1 is c0 d0 c1 d1, so out[0] is a0 b0 c0 d0, the first particle's run.
    const BillboardF t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
    const BillboardF t1 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
    const BillboardF t2 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
    const BillboardF t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
    out[0] = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
    out[1] = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
    out[2] = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
    out[3] = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
}

// Each particle lane's run of four values to its slot (particleBytes apart).
[[gnu::always_inline]] inline void BillboardStoreRuns(uint8_t* out, size_t particleBytes, BillboardF run0, BillboardF run1, BillboardF run2, BillboardF run3, bool)
{
    // All four lanes are written whatever the particle count, so the destination needs room for a
    // whole group of four. The unnamed flag is there to match the eight-lane signature. Copying by
    // memcpy puts no alignment demand on the buffer.
    std::memcpy(out, &run0, sizeof(BillboardF));
    std::memcpy(out + particleBytes, &run1, sizeof(BillboardF));
    std::memcpy(out + 2 * particleBytes, &run2, sizeof(BillboardF));
    std::memcpy(out + 3 * particleBytes, &run3, sizeof(BillboardF));
}

// Each lane's four values at rows + index × rowSize.
[[gnu::always_inline]] inline void BillboardLoadRuns(const uint8_t* rows, uint32_t rowSize, const uint32_t (&index)[4], BillboardF (&runs)[4])
{
    // Widening the index to size_t keeps the byte offset from wrapping at 32 bits.
    for (int lane = 0; lane < 4; ++lane)
        std::memcpy(&runs[lane], rows + size_t(index[lane]) * rowSize, sizeof(BillboardF));
}

#include "Runtime/ParticleSystem/Geometry/BillboardWriterLanesInline.h"

// Wraps the included body so that its address can go into a table; each combination of template
// arguments becomes a separate function with its branches settled at compile time.
template<BillboardWriterFamily Family, bool Rotation3D, bool Pivot>
void WriteBillboards(const WriterContext& ctx, uint8_t* out)
{
    WriteBillboardsBody<Family, Rotation3D, Pivot>(ctx, out);
}

template<BillboardWriterFamily Family, bool Rotation3D, bool Pivot>
[[gnu::target("avx")]] void WriteBillboardsVex(const WriterContext& ctx, uint8_t* out)
{
    WriteBillboardsBody<Family, Rotation3D, Pivot>(ctx, out);
}
}

// Eight lanes where the processor has AVX2: two four-particle groups per operation. Lanes 0-3 and
// 4-7 are the two 128-bit halves, so the 4 × 4 transposes work within each half.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace BillboardEightLanes
{
typedef float BillboardF __attribute__((vector_size(32)));
typedef int32_t BillboardI __attribute__((vector_size(32)));
constexpr uint32_t kBillboardLanes = 8;

[[gnu::always_inline]] inline BillboardF BillboardSplat(float x) { return BillboardF{x, x, x, x, x, x, x, x}; }
[[gnu::always_inline]] inline BillboardI BillboardSplatBits(int32_t x) { return BillboardI{x, x, x, x, x, x, x, x}; }
[[gnu::always_inline]] inline BillboardF BillboardSqrt(BillboardF a) { return __builtin_ia32_sqrtps256(a); }

[[gnu::always_inline]] inline void BillboardTranspose4(BillboardF r0, BillboardF r1, BillboardF r2, BillboardF r3, BillboardF (&out)[4])
{
    // The four-lane interleave done in both halves at once. Indices 0 to 7 pick from the first
    // operand and 8 to 15 from the second, so out[0] ends up with particle 0's run in the low half
    // and particle 4's in the high half.
    const BillboardF t0 = __builtin_shufflevector(r0, r1, 0, 8, 1, 9, 4, 12, 5, 13);
    const BillboardF t1 = __builtin_shufflevector(r2, r3, 0, 8, 1, 9, 4, 12, 5, 13);
    const BillboardF t2 = __builtin_shufflevector(r0, r1, 2, 10, 3, 11, 6, 14, 7, 15);
    const BillboardF t3 = __builtin_shufflevector(r2, r3, 2, 10, 3, 11, 6, 14, 7, 15);
    out[0] = __builtin_shufflevector(t0, t1, 0, 1, 8, 9, 4, 5, 12, 13);
    out[1] = __builtin_shufflevector(t0, t1, 2, 3, 10, 11, 6, 7, 14, 15);
    out[2] = __builtin_shufflevector(t2, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    out[3] = __builtin_shufflevector(t2, t3, 2, 3, 10, 11, 6, 7, 14, 15);
}

// runs[l] holds particle l's run in its low half and particle l + 4's in its high half; the high
// halves of a group past the rounded count are not stored.
[[gnu::always_inline]] inline void BillboardStoreHalves(uint8_t* low, uint8_t* high, BillboardF run, bool fullGroup)
{
    const Float4Vector lowHalf = __builtin_shufflevector(run, run, 0, 1, 2, 3);
    std::memcpy(low, &lowHalf, sizeof(lowHalf));
    if (fullGroup)
    {
        const Float4Vector highHalf = __builtin_shufflevector(run, run, 4, 5, 6, 7);
        std::memcpy(high, &highHalf, sizeof(highHalf));
    }
}

// Run l goes to slot l and, for a full group, slot l + 4. With 10 particles rounded up to 12, the
// second group spans slots 8 to 15; without the flag only 8 to 11 are written, and the memory
// behind them is left untouched.
[[gnu::always_inline]] inline void BillboardStoreRuns(
    uint8_t* out, size_t particleBytes, BillboardF run0, BillboardF run1, BillboardF run2, BillboardF run3, bool fullGroup)
{
    BillboardStoreHalves(out, out + 4 * particleBytes, run0, fullGroup);
    BillboardStoreHalves(out + particleBytes, out + 5 * particleBytes, run1, fullGroup);
    BillboardStoreHalves(out + 2 * particleBytes, out + 6 * particleBytes, run2, fullGroup);
    BillboardStoreHalves(out + 3 * particleBytes, out + 7 * particleBytes, run3, fullGroup);
}

// Puts the row of lane l in the low half and that of lane l + 4 in the high half, the same split
// that the store expects.
[[gnu::always_inline]] inline void BillboardLoadRuns(const uint8_t* rows, uint32_t rowSize, const uint32_t (&index)[8], BillboardF (&runs)[4])
{
    for (int lane = 0; lane < 4; ++lane)
    {
        Float4Vector low, high;
        std::memcpy(&low, rows + size_t(index[lane]) * rowSize, sizeof(low));
        std::memcpy(&high, rows + size_t(index[lane + 4]) * rowSize, sizeof(high));
        runs[lane] = __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
    }
}

#include "Runtime/ParticleSystem/Geometry/BillboardWriterLanesInline.h"

template<BillboardWriterFamily Family, bool Rotation3D, bool Pivot>
void WriteBillboards(const WriterContext& ctx, uint8_t* out)
{
    WriteBillboardsBody<Family, Rotation3D, Pivot>(ctx, out);
}
}
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

using BillboardBody = void (*)(const WriterContext&, uint8_t*);

// The order of the entries is a contract with BillboardBodyIndex: pivot before no pivot, and 3D
// rotation before plain rotation for the three families that have it. Adding or moving an entry
// means changing both, and the array sizes of 18 as well.
#define ORVAN_BILLBOARD_BODIES(Writer)                                                                                                                    \
    {                                                                                                                                                     \
        &Writer<kBillboardStretched, false, true>, &Writer<kBillboardStretched, false, false>, &Writer<kBillboardPlaneHorizontal, false, true>,          \
            &Writer<kBillboardPlaneHorizontal, false, false>, &Writer<kBillboardPlaneVertical, false, true>, &Writer<kBillboardPlaneHorizontal, false, false>, \
            &Writer<kBillboardFacing, true, true>, &Writer<kBillboardFacing, true, false>, &Writer<kBillboardFacing, false, true>,                         \
            &Writer<kBillboardFacing, false, false>, &Writer<kBillboardVelocity, true, true>, &Writer<kBillboardVelocity, true, false>,                   \
            &Writer<kBillboardVelocity, false, true>, &Writer<kBillboardVelocity, false, false>, &Writer<kBillboardBasis, true, true>,                    \
            &Writer<kBillboardBasis, true, false>, &Writer<kBillboardBasis, false, true>, &Writer<kBillboardBasis, false, false>,                         \
    }

// The eighteen members; both plane modes share the body without pivot.
constexpr BillboardBody kBillboardBodies[18] = ORVAN_BILLBOARD_BODIES(BillboardFourLanes::WriteBillboards);
constexpr BillboardBody kBillboardBodiesVex[18] = ORVAN_BILLBOARD_BODIES(BillboardFourLanes::WriteBillboardsVex);
constexpr BillboardBody kBillboardBodiesEight[18] = ORVAN_BILLBOARD_BODIES(BillboardEightLanes::WriteBillboards);
#undef ORVAN_BILLBOARD_BODIES

const BillboardBody* BillboardBodyTable()
{
    // A function-local static, so the processor is asked on the first call only, and first calls
    // from several threads at once are serialised by the language. The wider bodies are merely
    // addresses until the matching feature is found.
    static const BillboardBody* const table =
        CpuHasAvx2() ? kBillboardBodiesEight : (CpuHasAvx() ? kBillboardBodiesVex : kBillboardBodies);
    return table;
}

// Maps a choice to its place in the table. Velocity without 3D rotation and without pivot is 10 +
// 2 + 1 = 13. Stretched and the two plane families have two entries each and ignore rotation3D.
int BillboardBodyIndex(const BillboardWriterChoice& choice)
{
    const int pivotColumn = choice.pivot ? 0 : 1;
    switch (choice.family)
    {
    case kBillboardStretched: return pivotColumn;
    case kBillboardPlaneHorizontal: return 2 + pivotColumn;
    case kBillboardPlaneVertical: return 4 + pivotColumn;
    case kBillboardFacing: return 6 + (choice.rotation3D ? 0 : 2) + pivotColumn;
    case kBillboardVelocity: return 10 + (choice.rotation3D ? 0 : 2) + pivotColumn;
    default: return 14 + (choice.rotation3D ? 0 : 2) + pivotColumn;
    }
}
}

void BillboardSinCos(float theta, float& outCos, float& outSin) { WriterSinCos(theta, outCos, outSin); }

// The camera's roll about its view direction, in radians: the angle between its actual up and the
// up it would have if turned from +Z to its forward direction by the shortest way. A camera turned
// 90 degrees about +Z keeps its forward direction, its up becomes (-1, 0, 0) against (0, 1, 0),
// and the result is +pi/2.
float ComputeCameraRoll(const Quaternionf& q)
{
    const Vector3f forward = RotateVectorByQuat(q, Vector3f(0.0f, 0.0f, 1.0f));
    const Vector3f axis = Cross(Vector3f(0.0f, 0.0f, 1.0f), forward);
    // The cross product together with 1 plus the cosine is, once normalised, the shortest rotation
    // from +Z to forward. It vanishes when forward is -Z, where no shortest axis exists, and the
    // branch below picks one.
    Quaternionf r(axis.x, axis.y, axis.z, 1.0f + forward.z);
    const float len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    if (len <= 1e-15f)
        r = Quaternionf(0.0f, 1.0f, 0.0f, 0.0f); // looking straight back: half a turn about up
    else
        r = Quaternionf(r.x / len, r.y / len, r.z / len, r.w / len);
    const Vector3f upRef = RotateVectorByQuat(r, Vector3f(0.0f, 1.0f, 0.0f));
    const Vector3f upCam = RotateVectorByQuat(q, Vector3f(0.0f, 1.0f, 0.0f));
    // Rounding can push the product of two unit vectors just past 1, and the square root below
    // would then turn into NaN.
    const float x = std::clamp(Dot(upCam, upRef), -1.0f, 1.0f);
    auto atanPoly = [](float a) {
        const float a2 = a * a;
        return a * (0.99999946f + a2 * (-0.3332646f + a2 * (0.19881524f + a2 * (-0.13487266f + a2 * (0.08387136f + a2 * (-0.037013143f + a2 * 0.007862508f))))));
    };
    auto atanApprox = [&](float a) {
        if (std::fabs(a) <= 1.0f)
            return atanPoly(a);
        // The polynomial is used only up to 1 in magnitude; beyond that the arctangent is a
        // quarter turn, with the sign of a, minus the arctangent of 1 / a.
        const float half = a > 0.0f ? 1.57079632679489661923f : -1.57079632679489661923f;
        return half - atanPoly(1.0f / a);
    };
    float angle;
    if (x == 0.0f)
        angle = 1.57079632679489661923f;
    else
    {
        // The arccosine of x by way of the arctangent, which needs half a turn added for negative
        // x: -0.5 gives atan(-1.732) = -1.047, and adding pi gives 2.094, or 120 degrees. Zero is
        // handled apart because of the division.
        angle = atanApprox(std::sqrt(1.0f - x * x) / x);
        if (x < 0.0f)
            angle += 3.14159265358979323846f;
    }
    // The arccosine has no sign; it comes from which side of the reference up the camera's up
    // leans to, seen along forward.
    const float side = Dot(forward, Cross(upCam, upRef));
    return side < 0.0f ? angle : -angle;
}

namespace
{
// The null test stands before the module is read, so a true result also tells the caller that
// modules can be dereferenced.
bool SheetInSpriteMode(const ParticleRenderData& data, const ParticleSystemModules* modules)
{
    return (data.flags & kParticleFlagSheet) != 0 && modules != nullptr && modules->uv.enabled && modules->uv.mode == kAnimationSprites;
}
}

// Picks the family from render mode and alignment, then the rotation and pivot variants.
// Stretched, horizontal and vertical modes decide the family alone; alignment counts only for the
// remaining modes, and what fits no case uses the fixed basis.
BillboardWriterChoice ChooseBillboardWriter(
    const ParticleRenderData& data, const ParticleRenderSettings& settings, const ParticleSystemModules* modules, const ParticleBuffer& buffer)
{
    BillboardWriterChoice choice{kBillboardBasis, buffer.uses3DRotation, false};
    const Vector3f& pivot = settings.m_Pivot;
    // A pivot shorter than about 0.003 (the limit is on the squared length) counts as none.
    // Per-axis sizes and sprite mode also need the pivot body, even with a zero pivot.
    choice.pivot = SqrMagnitude(pivot) > 0.00001f || buffer.uses3DSize || SheetInSpriteMode(data, modules);
    switch (settings.m_RenderMode)
    {
    case kRenderStretched: choice.family = kBillboardStretched; break;
    case kRenderHorizontal: choice.family = kBillboardPlaneHorizontal; break;
    case kRenderVertical: choice.family = kBillboardPlaneVertical; break;
    default:
        // In the shadow pass facing alignment drops to the fixed basis, which
        // BillboardVertexWriter then sets to the camera's axes.
        if (settings.m_RenderAlignment == kAlignFacing && (data.flags & kParticleFlagShadowCaster) == 0)
            choice.family = kBillboardFacing;
        else if (settings.m_RenderAlignment == kAlignVelocity)
            choice.family = kBillboardVelocity;
        break;
    }
    // These families have no 3D rotation body. The flag also goes to BuildParticleStreamRow, so it
    // must be cleared here and not just ignored by the index.
    if (choice.family == kBillboardStretched || choice.family == kBillboardPlaneHorizontal || choice.family == kBillboardPlaneVertical)
        choice.rotation3D = false;
    return choice;
}

void BillboardVertexWriter(void* destination, const ParticleRenderData& data, const ParticleRenderSettings& settings, const ParticleSystemModules* modules,
    const ParticleBuffer& buffer, const ParticleRenderScratch& scratch)
{
    const uint32_t count = static_cast<uint32_t>(buffer.GetParticleCount());
    if (destination == nullptr || count == 0)
        return;
    const BillboardWriterChoice choice = ChooseBillboardWriter(data, settings, modules, buffer);
    WriterContext ctx{};
    ctx.data = &data;
    ctx.settings = &settings;
    ctx.buffer = &buffer;
    ctx.scratch = &scratch;
    ctx.cameraRight = data.cameraToWorld.GetAxisX();
    ctx.cameraUp = data.cameraToWorld.GetAxisY();
    ctx.cameraBack = data.cameraToWorld.GetAxisZ();
    ctx.cameraPosition = data.cameraToWorld.GetPosition();
    Vector3f scale = data.renderScale;
    switch (settings.m_RenderAlignment)
    {
    case kAlignWorld: ctx.basis = {Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)}; break;
    case kAlignLocal:
        if ((data.flags & kParticleFlagScaledLocal) != 0)
        {
            // The system matrix's axes are taken with whatever scale they carry, so the render
            // scale is set to 1 to keep it from being applied as well.
            ctx.basis = {data.systemMatrix.GetAxisX(), data.systemMatrix.GetAxisY(), data.systemMatrix.GetAxisZ()};
            scale = Vector3f(1.0f, 1.0f, 1.0f);
        }
        else
            ctx.basis = {RotateVectorByQuat(data.systemRotation, Vector3f(1.0f, 0.0f, 0.0f)), RotateVectorByQuat(data.systemRotation, Vector3f(0.0f, 1.0f, 0.0f)),
                RotateVectorByQuat(data.systemRotation, Vector3f(0.0f, 0.0f, 1.0f))};
        break;
    default: ctx.basis = {ctx.cameraRight, ctx.cameraUp, ctx.cameraBack}; break;
    }
    if (settings.m_RenderMode == kRenderBillboard && (data.flags & kParticleFlagShadowCaster) != 0 && settings.m_RenderAlignment == kAlignFacing)
        ctx.basis = {ctx.cameraRight, ctx.cameraUp, ctx.cameraBack};
    ctx.basis.right = Scale(ctx.basis.right, scale);
    ctx.basis.up = Scale(ctx.basis.up, scale);
    ctx.basis.forward = Scale(ctx.basis.forward, scale);
    const bool rollAlignment = settings.m_RenderAlignment == kAlignView || settings.m_RenderAlignment == kAlignFacing;
    // Roll is worked out only where the quads follow the camera and rolling is disallowed;
    // otherwise 0 leaves them as they are.
    ctx.roll = (settings.m_AllowRoll == 0 && rollAlignment) ? ComputeCameraRoll(data.cameraRotation) : 0.0f;
    ctx.shadowBias = (data.flags & kParticleFlagShadowCaster) != 0 ? settings.m_ShadowBias : 0.0f;
    ctx.custom = settings.m_UseCustomVertexStreams != 0;
    ctx.sheet = (data.flags & kParticleFlagSheet) != 0;
    ctx.flip = (data.flags & kParticleFlagFlip) != 0;
    // With an empty sprite list the count stays 0 and SheetUVs uses the grid, so SpriteAt is not
    // asked for a sprite that does not exist.
    if (SheetInSpriteMode(data, modules) && !modules->uv.spriteRects.empty())
        ctx.sprites = {modules->uv.spriteRects.data(), static_cast<uint32_t>(modules->uv.spriteRects.size())};
    // The count rounded up to whole groups of four: 5 becomes 8.
    const uint32_t c4 = (count + 3u) & ~3u;
    uint8_t stackRows[kStackRowBytes];
    uint8_t* heapRows = nullptr;
    BillboardCustomLayout layout;
    if (ctx.custom)
    {
        uint32_t stride = 0;
        ComputeParticleStreamLayout(settings.streams, stride, ctx.rowSize);
        // Rows are indexed by buffer index, so the block covers the buffer's count rounded up.
        const size_t bytes = size_t(ctx.rowSize) * c4 + kBillboardRowPadding;
        // Small systems avoid the allocation. With 32-byte rows, 60 particles need 60 * 32 + 16 =
        // 1936 bytes and stay on the stack; 61 round up to 64 and need 2064, which goes to the
        // heap.
        uint8_t* rows = stackRows;
        if (bytes > kStackRowBytes)
            rows = heapRows = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
        int32_t slots[kParticleStreamKindCount];
        ParticleStreamRepeats repeats;
        // This fills the slots and repeats that the layout is built from, so it has to run first.
        BuildParticleStreamRow(settings.streams, rows, ctx.rowSize, choice.rotation3D, data, buffer, scratch, slots, false, &repeats);
        BuildBillboardCustomLayout(settings.streams, ctx.rowSize, slots, repeats, layout);
        ctx.rows = rows;
        ctx.layout = &layout;
    }
    BillboardBodyTable()[BillboardBodyIndex(choice)](ctx, static_cast<uint8_t*>(destination));
    // The body has returned and nothing else keeps the rows, so the block can go; heapRows is null
    // when the stack buffer was used.
    if (heapRows != nullptr)
        ORVAN_FREE(kMemTempAlloc, heapRows);
}
