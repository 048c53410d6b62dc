#include "Runtime/ParticleSystem/Geometry/BillboardVertexWriters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
constexpr uint32_t kFlipSeedU = 693089735u;
constexpr uint32_t kFlipSeedV = 13945730u;
constexpr size_t kStackRowBytes = 2000;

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

[[gnu::always_inline]] inline Vector3f NormalizeOr(const Vector3f& v, const Vector3f& fallback)
{
    const float sq = SqrMagnitude(v);
    return sq <= kDegenerateSquaredLength ? fallback : v * (1.0f / std::sqrt(sq));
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
    if (std::fabs(x) < 1e9f)
    {
        const float truncated = static_cast<float>(static_cast<int32_t>(x));
        const float diff = x - truncated;
        return diff >= 0.5f ? truncated + 1.0f : (diff <= -0.5f ? truncated - 1.0f : truncated);
    }
    return std::nearbyint(x);
}

[[gnu::always_inline]] inline void WriterSinCos(float theta, float& outCos, float& outSin)
{
    const float u = theta * (1.0f / kBillboardTwoPi);
    const float t = 0.25f - std::fabs(u - NearestWhole(u));
    const float u2 = u - 0.25f;
    const float t2 = 0.25f - std::fabs(u2 - NearestWhole(u2));
    outCos = BillboardSine(t);
    outSin = BillboardSine(t2);
}

struct CornerUVs
{
    float uv[4][2];
};

void PlainCornerUVs(CornerUVs& out)
{
    const float plain[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    std::memcpy(out.uv, plain, sizeof(plain));
}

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
    const float last = static_cast<float>(sprites.count - 1);
    const float clamped = index > 0.0f ? std::min(index, last) : 0.0f;
    return sprites.rects[static_cast<uint32_t>(clamped)];
}

// Texture-sheet UVs of one particle; the second set is the next frame (grid rows do not wrap,
// sprites wrap to the first at the frame count).
void SheetUVs(const ParticleRenderData& data, const SheetSprites& sprites, float frameValue, bool wantSecond, CornerUVs& first, CornerUVs& second)
{
    const uint32_t flags = data.flags;
    const float tilesX = static_cast<float>(std::max<uint32_t>((flags >> kParticleFlagTilesXShift) & 1023u, 1u));
    const float tilesY = static_cast<float>(std::max<uint32_t>((flags >> kParticleFlagTilesYShift) & 1023u, 1u));
    const uint32_t mask = (flags >> kParticleFlagUVMaskShift) & 63u;
    const float f = frameValue * data.sheetFrameCount;
    const float fi = std::floor(f);
    if (sprites.count != 0)
    {
        if ((mask & 1u) != 0)
            RectCornerUVs(SpriteAt(sprites, fi), first);
        else
            PlainCornerUVs(first);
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
    if (wantSecond && (mask & 2u) != 0)
        GridCornerUVs(frame + 1, std::floor((f + 1.0f) / tilesX), tilesX, tilesY, second);
    else
        PlainCornerUVs(second);
}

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
    bool hasNormal, hasTangent, hasColor;
    int32_t slots[kParticleStreamKindCount];
    const uint8_t* rows;
    uint32_t rowSize;
};

struct ParticleCorners
{
    Vector3f corner[4];
    Vector3f center;
    Vector3f worldVelocity;
    // Normal directions of corners 0 and 1 (2 and 3 are their negations).
    Vector3f d0, d1;
};

uint8_t* PutFloats(uint8_t* out, const float* values, size_t count)
{
    std::memcpy(out, values, count * sizeof(float));
    return out + count * sizeof(float);
}

uint8_t* PutVector(uint8_t* out, const Vector3f& v) { return PutFloats(out, v.GetPtr(), 3); }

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
    const uint32_t seed = ctx.buffer->randomSeed[particle];
    const bool fu = ctx.settings->m_Flip.x > ParticleRandomValue(seed + kFlipSeedU);
    const bool fv = ctx.settings->m_Flip.y > ParticleRandomValue(seed + kFlipSeedV);
    return fu ? (fv ? 2 : 1) : (fv ? 3 : 0);
}

// A stream row (whole 4-byte values) in fixed-size steps, the last overlapping the one before.
[[gnu::always_inline]] inline void CopyStreamRow(uint8_t* out, const uint8_t* row, uint32_t size)
{
    if (size >= 16)
    {
        for (uint32_t at = 0; at + 16 < size; at += 16)
            std::memcpy(out + at, row + at, 16);
        std::memcpy(out + size - 16, row + size - 16, 16);
    }
    else if (size >= 8)
    {
        std::memcpy(out, row, 8);
        std::memcpy(out + size - 8, row + size - 8, 8);
    }
    else if (size == 4)
        std::memcpy(out, row, 4);
}

// Custom layout: one particle's four vertices (position, the listed normal, tangent and colour,
// then its stream row with the per-vertex entries filled in).
uint8_t* EmitParticle(const WriterContext& ctx, uint32_t particle, const ParticleCorners& pc, uint8_t* out)
{
    const ParticleRenderData& data = *ctx.data;
    const ParticleBuffer& buffer = *ctx.buffer;
    const uint32_t color = ctx.scratch->colors != nullptr ? ctx.scratch->colors[particle] : buffer.color[particle];
    const int m = FlipCornerMask(ctx, particle);
    CornerUVs first, second;
    if (ctx.sheet)
        SheetUVs(data, ctx.sprites, ctx.scratch->frames != nullptr ? ctx.scratch->frames[particle] : 0.0f, true, first, second);
    else
    {
        PlainCornerUVs(first);
        PlainCornerUVs(second);
    }
    // Everything read below is held in locals: the vertex stores could alias it otherwise.
    const bool hasNormal = ctx.hasNormal, hasTangent = ctx.hasTangent, hasColor = ctx.hasColor;
    const uint32_t rowSize = ctx.rowSize;
    const uint8_t* row = ctx.rows + size_t(particle) * rowSize;
    const int32_t slotUV0 = ctx.slots[kStreamTexCoord0], slotUV1 = ctx.slots[kStreamTexCoord1], slotCenter = ctx.slots[kStreamCenter],
                  slotCorner = ctx.slots[kStreamCorner], slotVelocity = ctx.slots[kStreamVelocity], slotSpeed = ctx.slots[kStreamSpeed];
    const Vector3f baseNormal = data.baseNormal;
    const float normalBend = data.normalBend;
    const Vector3f dirs[4] = {pc.d0, pc.d1, -pc.d0, -pc.d1};
    // Every vertex of the quad has the same tangent.
    const Vector3f t = hasTangent ? NormalizeOrZero(pc.corner[1] - pc.corner[0]) : Vector3f(0.0f, 0.0f, 0.0f);
    const float tangent[4] = {t.x, t.y, t.z, -1.0f};
    const float speed = slotSpeed >= 0 ? Magnitude(pc.worldVelocity) : 0.0f;
    for (int k = 0; k < 4; ++k)
    {
        const int uvCorner = k ^ m;
        out = PutVector(out, pc.corner[k]);
        if (hasNormal)
            out = PutVector(out, baseNormal + dirs[k] * normalBend);
        if (hasTangent)
            out = PutFloats(out, tangent, 4);
        if (hasColor)
        {
            std::memcpy(out, &color, 4);
            out += 4;
        }
        if (rowSize == 0)
            continue;
        CopyStreamRow(out, row, rowSize);
        if (slotUV0 >= 0)
            PutFloats(out + slotUV0, first.uv[uvCorner], 2);
        if (slotUV1 >= 0)
            PutFloats(out + slotUV1, second.uv[uvCorner], 2);
        if (slotCenter >= 0)
            PutVector(out + slotCenter, pc.center);
        if (slotCorner >= 0)
        {
            const float corner = static_cast<float>(k);
            PutFloats(out + slotCorner, &corner, 1);
        }
        if (slotVelocity >= 0)
            PutVector(out + slotVelocity, pc.worldVelocity);
        if (slotSpeed >= 0)
            PutFloats(out + slotSpeed, &speed, 1);
        out += rowSize;
    }
    return out;
}

// Four particles side by side, one lane each. Every lane operation is the correctly rounded
// single-precision one in the order the one-particle formulas give, so each lane holds the bits a
// particle-at-a-time writer would.
using BillboardF4 = Float4Vector;
using BillboardI4 = Int4Vector;

[[gnu::always_inline]] inline BillboardF4 BillboardSplat(float x) { return BillboardF4{x, x, x, x}; }

[[gnu::always_inline]] inline BillboardF4 BillboardSelect(BillboardI4 mask, BillboardF4 whenTrue, BillboardF4 whenFalse)
{
    return (BillboardF4)((mask & (BillboardI4)whenTrue) | (~mask & (BillboardI4)whenFalse));
}

[[gnu::always_inline]] inline BillboardF4 BillboardAbs4(BillboardF4 a)
{
    return (BillboardF4)((BillboardI4)a & BillboardI4{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF});
}

[[gnu::always_inline]] inline BillboardF4 BillboardReciprocalRoot4(BillboardF4 a)
{
    // Exact 1/sqrt per lane: the vector root is correctly rounded, as std::sqrt is.
    return BillboardSplat(1.0f) / __builtin_ia32_sqrtps(a);
}

// std::max(a, b) and std::min(a, b) lane by lane, NaN lanes included.
[[gnu::always_inline]] inline BillboardF4 BillboardMax4(BillboardF4 a, BillboardF4 b) { return BillboardSelect(a < b, b, a); }
[[gnu::always_inline]] inline BillboardF4 BillboardMin4(BillboardF4 a, BillboardF4 b) { return BillboardSelect(b < a, b, a); }

struct BillboardLanes3
{
    BillboardF4 x, y, z;
};

[[gnu::always_inline]] inline BillboardLanes3 BillboardSplat3(const Vector3f& v) { return {BillboardSplat(v.x), BillboardSplat(v.y), BillboardSplat(v.z)}; }
[[gnu::always_inline]] inline BillboardLanes3 operator+(const BillboardLanes3& a, const BillboardLanes3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
[[gnu::always_inline]] inline BillboardLanes3 operator-(const BillboardLanes3& a, const BillboardLanes3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
[[gnu::always_inline]] inline BillboardLanes3 operator-(const BillboardLanes3& a) { return {-a.x, -a.y, -a.z}; }
[[gnu::always_inline]] inline BillboardLanes3 operator*(const BillboardLanes3& a, BillboardF4 s) { return {a.x * s, a.y * s, a.z * s}; }
[[gnu::always_inline]] inline BillboardF4 BillboardDot3(const BillboardLanes3& a, const BillboardLanes3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
[[gnu::always_inline]] inline BillboardLanes3 BillboardCross3(const BillboardLanes3& a, const BillboardLanes3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
[[gnu::always_inline]] inline BillboardLanes3 BillboardSelect3(BillboardI4 mask, const BillboardLanes3& whenTrue, const BillboardLanes3& whenFalse)
{
    return {BillboardSelect(mask, whenTrue.x, whenFalse.x), BillboardSelect(mask, whenTrue.y, whenFalse.y), BillboardSelect(mask, whenTrue.z, whenFalse.z)};
}

// Normalised, or the fallback where the squared length is at most 1e-30.
[[gnu::always_inline]] inline BillboardLanes3 BillboardNormalizeOr4(const BillboardLanes3& v, const BillboardLanes3& fallback)
{
    const BillboardF4 sq = BillboardDot3(v, v);
    return BillboardSelect3(sq <= BillboardSplat(kDegenerateSquaredLength), fallback, v * BillboardReciprocalRoot4(sq));
}

[[gnu::always_inline]] inline BillboardLanes3 BillboardNormalizeOrZero4(const BillboardLanes3& v)
{
    return BillboardNormalizeOr4(v, BillboardSplat3(Vector3f(0.0f, 0.0f, 0.0f)));
}

// A matrix's upper three rows, each element in all four lanes.
struct BillboardMatrix4
{
    BillboardF4 m[16];

    static BillboardMatrix4 From(const Matrix4x4f& source)
    {
        BillboardMatrix4 r;
        for (int i = 0; i < 16; ++i)
            r.m[i] = BillboardSplat(source.m_Data[i]);
        return r;
    }
};

[[gnu::always_inline]] inline BillboardLanes3 BillboardMultiplyPoint4(const BillboardMatrix4& m, const BillboardLanes3& p)
{
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
        m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

[[gnu::always_inline]] inline BillboardLanes3 BillboardMultiplyVector4(const BillboardMatrix4& m, const BillboardLanes3& v)
{
    return {m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z, m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z, m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z};
}

// |u - n| for the integer n nearest u, as the one-particle form gives it. At a tie both
// neighbours are half away, so the rounding direction there does not matter: below 2^23, adding
// and taking away 2^23 (with u's sign) rounds to a nearest integer exactly, and from 2^23 up (and
// for NaN and infinities) u is its own nearest integer.
[[gnu::always_inline]] inline BillboardF4 BillboardTurnDistance4(BillboardF4 u)
{
    const BillboardI4 signBit{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    const BillboardF4 big = (BillboardF4)(((BillboardI4)u & signBit) | (BillboardI4)BillboardSplat(8388608.0f));
    const BillboardF4 rounded = (u + big) - big;
    const BillboardF4 whole = BillboardSelect(BillboardAbs4(u) < BillboardSplat(8388608.0f), rounded, u);
    return BillboardAbs4(u - whole);
}

[[gnu::always_inline]] inline BillboardF4 BillboardSine4(BillboardF4 t)
{
    const BillboardF4 t2 = t * t;
    return t *
        (BillboardSplat(6.283185f) +
            t2 * (BillboardSplat(-41.34166f) + t2 * (BillboardSplat(81.60182f) + t2 * (BillboardSplat(-76.56862f) + t2 * BillboardSplat(39.657032f)))));
}

[[gnu::always_inline]] inline void BillboardSinCos4(BillboardF4 theta, BillboardF4& outCos, BillboardF4& outSin)
{
    const BillboardF4 u = theta * BillboardSplat(1.0f / kBillboardTwoPi);
    const BillboardF4 t = BillboardSplat(0.25f) - BillboardTurnDistance4(u);
    const BillboardF4 u2 = u - BillboardSplat(0.25f);
    const BillboardF4 t2 = BillboardSplat(0.25f) - BillboardTurnDistance4(u2);
    outCos = BillboardSine4(t);
    outSin = BillboardSine4(t2);
}

struct BillboardFrame4
{
    BillboardLanes3 right, up, forward;
};

// Rotation of the corner frame by Ry(-y) Rx(-x) Rz(-z), in basis coordinates.
[[gnu::always_inline]] inline BillboardFrame4 BillboardRotateEuler4(const BillboardFrame4& basis, BillboardF4 rx, BillboardF4 ry, BillboardF4 rz)
{
    BillboardF4 cx, sx, cy, sy, cz, sz;
    BillboardSinCos4(-rx, cx, sx);
    BillboardSinCos4(-ry, cy, sy);
    BillboardSinCos4(-rz, cz, sz);
    // Columns of Rz: e_x -> (cz, sz, 0), e_y -> (-sz, cz, 0), e_z -> (0, 0, 1); then Rx, then Ry.
    auto applyXY = [&](const BillboardLanes3& v) {
        const BillboardLanes3 afterX{v.x, cx * v.y - sx * v.z, sx * v.y + cx * v.z};
        return BillboardLanes3{cy * afterX.x + sy * afterX.z, afterX.y, -sy * afterX.x + cy * afterX.z};
    };
    const BillboardF4 zero = BillboardSplat(0.0f);
    const BillboardF4 one = BillboardSplat(1.0f);
    auto toWorld = [&](const BillboardLanes3& l) { return basis.right * l.x + basis.up * l.y + basis.forward * l.z; };
    return {toWorld(applyXY({cz, sz, zero})), toWorld(applyXY({-sz, cz, zero})), toWorld(applyXY({zero, zero, one}))};
}

// The four corners of one group's particles, one lane each, and what the emitter reads of them.
struct BillboardGroup
{
    uint32_t index[4];
    BillboardLanes3 corner[4];
    BillboardLanes3 center;
    BillboardLanes3 worldVelocity;
    // Normal directions of corners 0 and 1 (2 and 3 are their negations).
    BillboardLanes3 d0, d1;
};


// Rows r0..r3 (one value of four particles each) become the four particles' runs of those values.
[[gnu::always_inline]] inline void BillboardTranspose4(BillboardF4 r0, BillboardF4 r1, BillboardF4 r2, BillboardF4 r3, BillboardF4 (&out)[4])
{
    const BillboardF4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
    const BillboardF4 t1 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
    const BillboardF4 t2 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
    const BillboardF4 t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
    out[0] = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
    out[1] = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
    out[2] = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
    out[3] = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
}

// Lane by lane through the one-particle emitter (custom layouts): the group's 24 rows, in the
// order of ParticleCorners' members, become the four particles' records by 4 × 4 transposes.
static_assert(sizeof(ParticleCorners) == 24 * sizeof(float));
uint8_t* EmitGroupPerParticle(const WriterContext& ctx, const BillboardGroup& group, uint8_t* out)
{
    const BillboardLanes3* fields[8] = {&group.corner[0], &group.corner[1], &group.corner[2], &group.corner[3], &group.center, &group.worldVelocity,
        &group.d0, &group.d1};
    BillboardF4 rows[24];
    for (int f = 0; f < 8; ++f)
    {
        rows[3 * f] = fields[f]->x;
        rows[3 * f + 1] = fields[f]->y;
        rows[3 * f + 2] = fields[f]->z;
    }
    ParticleCorners pc[4];
    for (int block = 0; block < 6; ++block)
    {
        BillboardF4 runs[4];
        BillboardTranspose4(rows[4 * block], rows[4 * block + 1], rows[4 * block + 2], rows[4 * block + 3], runs);
        for (int lane = 0; lane < 4; ++lane)
            std::memcpy(reinterpret_cast<uint8_t*>(&pc[lane]) + block * sizeof(BillboardF4), &runs[lane], sizeof(BillboardF4));
    }
    for (int lane = 0; lane < 4; ++lane)
        out = EmitParticle(ctx, group.index[lane], pc[lane], out);
    return out;
}

// Flipped or sheet UVs of a group, lane by lane: corner k of a lane takes its particle's corner k ^ m.
void FlippedSheetUVs(const WriterContext& ctx, const uint32_t (&index)[4], BillboardF4 (&u)[4], BillboardF4 (&v)[4])
{
    for (int lane = 0; lane < 4; ++lane)
    {
        const uint32_t particle = index[lane];
        const int m = FlipCornerMask(ctx, particle);
        CornerUVs first, second;
        if (ctx.sheet)
            SheetUVs(*ctx.data, ctx.sprites, ctx.scratch->frames != nullptr ? ctx.scratch->frames[particle] : 0.0f, false, first, second);
        else
            PlainCornerUVs(first);
        for (int k = 0; k < 4; ++k)
        {
            u[k][lane] = first.uv[k ^ m][0];
            v[k][lane] = first.uv[k ^ m][1];
        }
    }
}

// Four rows of one 16-byte column of the group's vertices, stored as each particle's run.
[[gnu::always_inline]] inline void BillboardStoreColumn(uint8_t* out, int column, BillboardF4 r0, BillboardF4 r1, BillboardF4 r2, BillboardF4 r3)
{
    constexpr size_t kParticleBytes = 4 * sizeof(DefaultLayoutVertex);
    BillboardF4 runs[4];
    BillboardTranspose4(r0, r1, r2, r3, runs);
    for (int lane = 0; lane < 4; ++lane)
        std::memcpy(out + lane * kParticleBytes + column * sizeof(BillboardF4), &runs[lane], sizeof(BillboardF4));
}

// The default layout for a whole group: the 36 values of a particle's four vertices are built as
// rows over the four particles and turned into each particle's 144 bytes by 4 × 4 transposes.
[[gnu::always_inline]] inline uint8_t* EmitGroupDefault(const BillboardGroup& group, BillboardF4 colorBits, const BillboardF4 (&u)[4], const BillboardF4 (&v)[4],
    const BillboardLanes3& base, BillboardF4 bend, uint8_t* out)
{
    const BillboardLanes3 bend0 = group.d0 * bend;
    const BillboardLanes3 bend1 = group.d1 * bend;
    const BillboardLanes3 n0 = base + bend0, n1 = base + bend1, n2 = base - bend0, n3 = base - bend1;
    const BillboardLanes3 *p = group.corner;
    // Vertex k holds x y z, nx ny nz, colour, u v: values 9k .. 9k + 8 of the particle's 36.
    BillboardStoreColumn(out, 0, p[0].x, p[0].y, p[0].z, n0.x);
    BillboardStoreColumn(out, 1, n0.y, n0.z, colorBits, u[0]);
    BillboardStoreColumn(out, 2, v[0], p[1].x, p[1].y, p[1].z);
    BillboardStoreColumn(out, 3, n1.x, n1.y, n1.z, colorBits);
    BillboardStoreColumn(out, 4, u[1], v[1], p[2].x, p[2].y);
    BillboardStoreColumn(out, 5, p[2].z, n2.x, n2.y, n2.z);
    BillboardStoreColumn(out, 6, colorBits, u[2], v[2], p[3].x);
    BillboardStoreColumn(out, 7, p[3].y, p[3].z, n3.x, n3.y);
    BillboardStoreColumn(out, 8, n3.z, colorBits, u[3], v[3]);
    return out + 16 * sizeof(DefaultLayoutVertex);
}

template<BillboardWriterFamily Family, bool Rotation3D, bool Pivot>
[[gnu::always_inline]] inline void WriteBillboardsBody(const WriterContext& ctx, uint8_t* out)
{
    const ParticleRenderData& data = *ctx.data;
    const ParticleRenderSettings& settings = *ctx.settings;
    const ParticleBuffer& buffer = *ctx.buffer;
    const ParticleRenderScratch& scratch = *ctx.scratch;
    const uint32_t count = static_cast<uint32_t>(buffer.GetParticleCount());
    const uint32_t c4 = (count + 3u) & ~3u;
    const Matrix4x4f& M = data.systemMatrix;
    const ParticleVectorChannel& sizes = buffer.usesCurrentSize ? buffer.currentSize : buffer.size;
    // Camera frame of the stretched writer: view axes normalised by their mean length.
    Vector3f viewRow[3];
    for (int r = 0; r < 3; ++r)
        viewRow[r] = Vector3f(data.worldToCamera.Get(r, 0), data.worldToCamera.Get(r, 1), data.worldToCamera.Get(r, 2));
    const float meanSq = (SqrMagnitude(viewRow[0]) + SqrMagnitude(viewRow[1]) + SqrMagnitude(viewRow[2])) / 3.0f;
    const float viewScale = meanSq > 0.0f ? 1.0f / std::sqrt(meanSq) : 1.0f;
    const Vector3f cameraVelocityView =
        Vector3f(Dot(viewRow[0], data.cameraVelocity), Dot(viewRow[1], data.cameraVelocity), Dot(viewRow[2], data.cameraVelocity)) * viewScale *
        (settings.m_CameraVelocityScale * data.renderScale.x);
    const float lengthScale = settings.m_LengthScale * data.renderScale.x;
    const BillboardFrame4 basis{BillboardSplat3(ctx.basis.right), BillboardSplat3(ctx.basis.up), BillboardSplat3(ctx.basis.forward)};
    const BillboardLanes3 cameraBack = BillboardSplat3(ctx.cameraBack);
    const BillboardF4 zero = BillboardSplat(0.0f);
    const float* positionX = buffer.position.x.data();
    const float* positionY = buffer.position.y.data();
    const float* positionZ = buffer.position.z.data();
    const float* velocityX = buffer.velocity.x.data();
    const float* velocityY = buffer.velocity.y.data();
    const float* velocityZ = buffer.velocity.z.data();
    const float* moduleVelocityX = buffer.moduleVelocity.x.data();
    const float* moduleVelocityY = buffer.moduleVelocity.y.data();
    const float* moduleVelocityZ = buffer.moduleVelocity.z.data();
    const float* speedModifier = buffer.usesSpeedModifier ? buffer.speedModifier.data() : nullptr;
    const float* sizeXs = sizes.x.data();
    const bool uses3DSize = buffer.uses3DSize;
    const float* sizeYs = uses3DSize ? sizes.y.data() : sizeXs;
    const float* rotationZ = buffer.rotation.z.data();
    const float* rotationX = Rotation3D ? buffer.rotation.x.data() : nullptr;
    const float* rotationY = Rotation3D ? buffer.rotation.y.data() : nullptr;
    const float* lifePercent = buffer.lifePercent.data();
    const uint32_t* colorSource = scratch.colors != nullptr ? scratch.colors : buffer.color.data();
    const bool flippedOrSheet = ctx.flip || ctx.sheet;
    const BillboardF4 plainU[4] = {BillboardSplat(0.0f), BillboardSplat(1.0f), BillboardSplat(1.0f), BillboardSplat(0.0f)};
    const BillboardF4 plainV[4] = {BillboardSplat(1.0f), BillboardSplat(1.0f), BillboardSplat(0.0f), BillboardSplat(0.0f)};
    const BillboardLanes3 baseNormal = BillboardSplat3(data.baseNormal);
    const BillboardF4 bend = BillboardSplat(data.normalBend);
    // Everything the loop reads of the settings, held in locals: the vertex stores could alias
    // them otherwise and force a reload per group.
    const BillboardMatrix4 system = BillboardMatrix4::From(M);
    const BillboardMatrix4 worldToCamera = BillboardMatrix4::From(data.worldToCamera);
    const BillboardF4 depthA = BillboardSplat(data.depthPlane.x), depthB = BillboardSplat(data.depthPlane.y), depthC = BillboardSplat(data.depthPlane.z),
                      depthD = BillboardSplat(data.depthPlane.w);
    const BillboardF4 minSlope = BillboardSplat(data.minSlope), minOffset = BillboardSplat(data.minOffset), maxSlope = BillboardSplat(data.maxSlope),
                      maxOffset = BillboardSplat(data.maxOffset);
    const BillboardF4 shadowBias = BillboardSplat(ctx.shadowBias), roll = BillboardSplat(ctx.roll);
    const BillboardLanes3 pivot = BillboardSplat3(settings.m_Pivot);
    const BillboardLanes3 referenceRight = BillboardSplat3(data.referenceRight), referenceUp = BillboardSplat3(data.referenceUp);
    const BillboardLanes3 planeNormal = BillboardSplat3(
        NormalizeOrZero(Family == kBillboardPlaneHorizontal ? Cross(data.referenceUp, data.referenceRight) : Cross(data.referenceRight, data.referenceUp)));
    const BillboardLanes3 cameraPosition = BillboardSplat3(ctx.cameraPosition), cameraUp = BillboardSplat3(ctx.cameraUp);
    const BillboardF4 velocityScale = BillboardSplat(settings.m_VelocityScale);
    const bool sprites = ctx.sprites.count != 0;
    const bool custom = ctx.custom;
    const ParticleSortEntry* sortEntries = scratch.sortEntries;
    BillboardGroup group;
    uint32_t index[4];
    for (uint32_t start = 0; start < c4; start += 4)
    {
        // Filler slots past the count repeat the last particle (so do the padded sort entries).
        for (uint32_t lane = 0; lane < 4; ++lane)
        {
            const uint32_t slot = std::min(start + lane, count - 1);
            index[lane] = sortEntries != nullptr ? sortEntries[slot].index : slot;
        }
        const bool consecutive = sortEntries == nullptr && start + 4 <= count;
        auto gather = [&](const float* channel) {
            BillboardF4 lanes;
            if (consecutive)
                std::memcpy(&lanes, channel + start, sizeof(lanes));
            else
                lanes = BillboardF4{channel[index[0]], channel[index[1]], channel[index[2]], channel[index[3]]};
            return lanes;
        };
        auto gatherBits = [&](const uint32_t* channel) {
            BillboardI4 lanes;
            std::memcpy(&lanes, channel + start, sizeof(lanes));
            return lanes;
        };
        const BillboardLanes3 p{gather(positionX), gather(positionY), gather(positionZ)};
        const BillboardF4 modifier = speedModifier != nullptr ? gather(speedModifier) : BillboardSplat(1.0f);
        const BillboardLanes3 v = BillboardLanes3{gather(velocityX) + gather(moduleVelocityX), gather(velocityY) + gather(moduleVelocityY),
                                      gather(velocityZ) + gather(moduleVelocityZ)} *
            modifier;
        BillboardF4 sizeX = gather(sizeXs);
        BillboardF4 sizeY = uses3DSize ? gather(sizeYs) : sizeX;
        group.center = BillboardMultiplyPoint4(system, p) + cameraBack * (shadowBias * sizeX);
        group.worldVelocity = BillboardMultiplyVector4(system, v);
        const BillboardLanes3& c = group.center;
        // Size clamp against the screen-size limits at the particle's depth.
        const BillboardF4 t = depthA * p.x + depthB * p.y + depthC * p.z + depthD;
        const BillboardF4 lo = t * minSlope + minOffset;
        const BillboardF4 hi = t * maxSlope + maxOffset;
        // max(x, x) is x, NaN included.
        const BillboardF4 s = BillboardMax4(uses3DSize ? BillboardMax4(sizeX, sizeY) : sizeX, BillboardSplat(0.000001f));
        BillboardF4 half = BillboardSelect(lo >= zero, BillboardMax4(s, lo) * BillboardSplat(0.5f), zero);
        half = BillboardSelect(hi >= zero, BillboardMin4(half, hi * BillboardSplat(0.5f)), half);
        const BillboardF4 k = half / s;
        const BillboardI4 expired = gather(lifePercent) >= BillboardSplat(100.0f);
        BillboardF4 hx = BillboardSelect(expired, zero, sizeX * k);
        BillboardF4 hy = BillboardSelect(expired, zero, sizeY * k);
        BillboardF4 spritePivotX = zero, spritePivotY = zero;
        if (sprites)
        {
            BillboardF4 width, height;
            for (int lane = 0; lane < 4; ++lane)
            {
                const float frame = scratch.frames != nullptr ? scratch.frames[index[lane]] : 0.0f;
                const UVSpriteRect& sprite = SpriteAt(ctx.sprites, std::floor(frame * data.sheetFrameCount));
                width[lane] = sprite.relativeWidth;
                height[lane] = sprite.relativeHeight;
                spritePivotX[lane] = sprite.pivotOffsetX;
                spritePivotY[lane] = sprite.pivotOffsetY;
            }
            sizeX = sizeX * width;
            sizeY = sizeY * height;
            hx = hx * width;
            hy = hy * height;
        }
        BillboardLanes3 offset{zero, zero, zero};
        if constexpr (Pivot)
        {
            offset = BillboardLanes3{pivot.x * sizeX, pivot.y * sizeY, pivot.z * sizeX};
            if (sprites)
                offset = offset + BillboardLanes3{spritePivotX * sizeX, spritePivotY * sizeY, zero};
        }
        const BillboardF4 theta = gather(rotationZ) + roll;
        if constexpr (Family == kBillboardStretched)
        {
            const BillboardLanes3 row0 = BillboardSplat3(viewRow[0]), row1 = BillboardSplat3(viewRow[1]), row2 = BillboardSplat3(viewRow[2]);
            const BillboardF4 scale = BillboardSplat(viewScale);
            auto toView = [&](const BillboardLanes3& w) { return BillboardLanes3{BillboardDot3(row0, w), BillboardDot3(row1, w), BillboardDot3(row2, w)} * scale; };
            // Back from camera space (orthonormal after the scale): the transpose.
            auto toWorld = [&](const BillboardLanes3& q) { return (row0 * q.x + row1 * q.y + row2 * q.z) * scale; };
            const BillboardLanes3 vc = toView(group.worldVelocity) - BillboardSplat3(cameraVelocityView);
            const BillboardF4 vcSq = BillboardDot3(vc, vc);
            // The estimate's correction factor is kept so lengths match the reference to within
            // 0.2 %; 1/sqrt here is exact.
            const BillboardF4 lengthTerm =
                BillboardSelect(vcSq <= BillboardSplat(kDegenerateSquaredLength), zero, BillboardSplat(lengthScale) * sizeY * BillboardReciprocalRoot4(vcSq) * BillboardSplat(1.0019569f));
            const BillboardLanes3 stretch = vc * velocityScale + vc * lengthTerm;
            const BillboardLanes3 head = BillboardMultiplyPoint4(worldToCamera, c);
            const BillboardLanes3 tail = head - stretch;
            const BillboardLanes3 crossHT = BillboardCross3(tail, head);
            const BillboardLanes3 widthDir = BillboardNormalizeOrZero4(BillboardLanes3{crossHT.x, crossHT.y, zero});
            const BillboardLanes3 w = toWorld(widthDir * hx);
            const BillboardLanes3 stretchWorld = toWorld(stretch);
            BillboardLanes3 pivotWorld{zero, zero, zero};
            if constexpr (Pivot)
                pivotWorld = toWorld(widthDir) * offset.x + BillboardNormalizeOrZero4(stretchWorld) * offset.y + cameraBack * offset.z;
            group.corner[0] = c + w + pivotWorld;
            group.corner[1] = c - stretchWorld + w + pivotWorld;
            group.corner[2] = c - stretchWorld - w + pivotWorld;
            group.corner[3] = c - w + pivotWorld;
            group.d0 = BillboardNormalizeOrZero4(w);
            group.d1 = group.d0;
        }
        else if constexpr (Family == kBillboardPlaneHorizontal || Family == kBillboardPlaneVertical)
        {
            BillboardF4 cp, sp;
            BillboardSinCos4(theta + BillboardSplat(0.78539816339744830962f), cp, sp);
            const BillboardLanes3& R = referenceRight;
            const BillboardLanes3& U = referenceUp;
            const BillboardLanes3 A = R * (hx * cp) + U * (hy * sp);
            const BillboardLanes3 B = R * (-hx * sp) + U * (hy * cp);
            BillboardLanes3 pivotWorld{zero, zero, zero};
            if constexpr (Pivot)
            {
                // The offset turns with the negated angle in the plane; the third component
                // leaves the plane (horizontal: along U × R, vertical: along R × U).
                BillboardF4 ct, st;
                BillboardSinCos4(-theta, ct, st);
                pivotWorld = R * (offset.x * ct + offset.y * st) + U * (offset.y * ct - offset.x * st) + planeNormal * offset.z;
            }
            group.corner[0] = c + A + pivotWorld;
            group.corner[1] = c + B + pivotWorld;
            group.corner[2] = c - A + pivotWorld;
            group.corner[3] = c - B + pivotWorld;
            group.d0 = BillboardNormalizeOrZero4(group.corner[0] - c);
            group.d1 = BillboardNormalizeOrZero4(group.corner[1] - c);
        }
        else
        {
            BillboardFrame4 frame = basis;
            if constexpr (Family == kBillboardFacing)
            {
                const BillboardLanes3 dir = BillboardNormalizeOr4(c - cameraPosition, basis.forward);
                const BillboardLanes3 right = BillboardNormalizeOr4(BillboardCross3(cameraUp, dir), basis.right);
                frame = {right, BillboardCross3(dir, right), dir};
            }
            else if constexpr (Family == kBillboardVelocity)
            {
                const BillboardF4 vSq = BillboardDot3(v, v);
                const BillboardI4 still = vSq <= BillboardSplat(kDegenerateSquaredLength);
                const BillboardLanes3 vhat = BillboardSelect3(still, BillboardLanes3{zero, zero, zero}, v * BillboardReciprocalRoot4(vSq));
                const BillboardLanes3 w = BillboardSelect3(still, basis.forward, BillboardMultiplyVector4(system, vhat));
                const BillboardLanes3 right = BillboardNormalizeOr4(BillboardMultiplyVector4(system, BillboardLanes3{-vhat.y, vhat.x, zero}), basis.right);
                frame = {right, BillboardCross3(w, right), w};
            }
            BillboardLanes3 right, up, forward;
            if constexpr (Rotation3D)
            {
                const BillboardFrame4 turned = BillboardRotateEuler4(frame, gather(rotationX), gather(rotationY), theta);
                right = turned.right;
                up = turned.up;
                forward = turned.forward;
            }
            else
            {
                BillboardF4 ct, st;
                BillboardSinCos4(theta, ct, st);
                right = frame.right * ct - frame.up * st;
                up = frame.up * ct + frame.right * st;
                forward = frame.forward;
            }
            const BillboardLanes3 depth = forward * offset.z;
            group.corner[0] = c + right * (offset.x - hx) + up * (offset.y + hy) + depth;
            group.corner[1] = c + right * (offset.x + hx) + up * (offset.y + hy) + depth;
            group.corner[2] = c + right * (offset.x + hx) + up * (offset.y - hy) + depth;
            group.corner[3] = c + right * (offset.x - hx) + up * (offset.y - hy) + depth;
            group.d0 = BillboardNormalizeOrZero4(group.corner[0] - c);
            group.d1 = BillboardNormalizeOrZero4(group.corner[1] - c);
        }
        if (custom)
        {
            // A copy for the out-of-line emitter: the group itself stays in registers.
            BillboardGroup escaped = group;
            std::memcpy(escaped.index, index, sizeof(index));
            out = EmitGroupPerParticle(ctx, escaped, out);
        }
        else
        {
            BillboardF4 u[4], v[4];
            if (flippedOrSheet)
                FlippedSheetUVs(ctx, index, u, v);
            else
                for (int corner = 0; corner < 4; ++corner)
                {
                    u[corner] = plainU[corner];
                    v[corner] = plainV[corner];
                }
            const BillboardF4 colorBits = (BillboardF4)(consecutive ? gatherBits(colorSource)
                                                                     : BillboardI4{static_cast<int32_t>(colorSource[index[0]]),
                                                                           static_cast<int32_t>(colorSource[index[1]]),
                                                                           static_cast<int32_t>(colorSource[index[2]]),
                                                                           static_cast<int32_t>(colorSource[index[3]])});
            out = EmitGroupDefault(group, colorBits, u, v, baseNormal, bend, out);
        }
    }
}

template<BillboardWriterFamily Family, bool Rotation3D, bool Pivot>
void WriteBillboards(const WriterContext& ctx, uint8_t* out)
{
    WriteBillboardsBody<Family, Rotation3D, Pivot>(ctx, out);
}

// The same body in the three-operand encoding where the processor has it: the same operations,
// so the same bits, with fewer register copies.
template<BillboardWriterFamily Family, bool Rotation3D, bool Pivot>
[[gnu::target("avx")]] void WriteBillboardsVex(const WriterContext& ctx, uint8_t* out)
{
    WriteBillboardsBody<Family, Rotation3D, Pivot>(ctx, out);
}

using BillboardBody = void (*)(const WriterContext&, uint8_t*);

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
constexpr BillboardBody kBillboardBodies[18] = ORVAN_BILLBOARD_BODIES(WriteBillboards);
constexpr BillboardBody kBillboardBodiesVex[18] = ORVAN_BILLBOARD_BODIES(WriteBillboardsVex);
#undef ORVAN_BILLBOARD_BODIES

const BillboardBody* BillboardBodyTable()
{
    static const bool vex = __builtin_cpu_supports("avx");
    return vex ? kBillboardBodiesVex : kBillboardBodies;
}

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

float ComputeCameraRoll(const Quaternionf& q)
{
    const Vector3f forward = RotateVectorByQuat(q, Vector3f(0.0f, 0.0f, 1.0f));
    const Vector3f axis = Cross(Vector3f(0.0f, 0.0f, 1.0f), forward);
    Quaternionf r(axis.x, axis.y, axis.z, 1.0f + forward.z);
    const float len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    if (len <= 1e-15f)
        r = Quaternionf(0.0f, 1.0f, 0.0f, 0.0f); // looking straight back: half a turn about up
    else
        r = Quaternionf(r.x / len, r.y / len, r.z / len, r.w / len);
    const Vector3f upRef = RotateVectorByQuat(r, Vector3f(0.0f, 1.0f, 0.0f));
    const Vector3f upCam = RotateVectorByQuat(q, Vector3f(0.0f, 1.0f, 0.0f));
    const float x = std::clamp(Dot(upCam, upRef), -1.0f, 1.0f);
    auto atanPoly = [](float a) {
        const float a2 = a * a;
        return a * (0.99999946f + a2 * (-0.3332646f + a2 * (0.19881524f + a2 * (-0.13487266f + a2 * (0.08387136f + a2 * (-0.037013143f + a2 * 0.007862508f))))));
    };
    auto atanApprox = [&](float a) {
        if (std::fabs(a) <= 1.0f)
            return atanPoly(a);
        const float half = a > 0.0f ? 1.57079632679489661923f : -1.57079632679489661923f;
        return half - atanPoly(1.0f / a);
    };
    float angle;
    if (x == 0.0f)
        angle = 1.57079632679489661923f;
    else
    {
        angle = atanApprox(std::sqrt(1.0f - x * x) / x);
        if (x < 0.0f)
            angle += 3.14159265358979323846f;
    }
    const float side = Dot(forward, Cross(upCam, upRef));
    return side < 0.0f ? angle : -angle;
}

namespace
{
bool SheetInSpriteMode(const ParticleRenderData& data, const ParticleSystemModules* modules)
{
    return (data.flags & kParticleFlagSheet) != 0 && modules != nullptr && modules->uv.enabled && modules->uv.mode == kAnimationSprites;
}
}

BillboardWriterChoice ChooseBillboardWriter(
    const ParticleRenderData& data, const ParticleRenderSettings& settings, const ParticleSystemModules* modules, const ParticleBuffer& buffer)
{
    BillboardWriterChoice choice{kBillboardBasis, buffer.uses3DRotation, false};
    const Vector3f& pivot = settings.m_Pivot;
    choice.pivot = SqrMagnitude(pivot) > 0.00001f || buffer.uses3DSize || SheetInSpriteMode(data, modules);
    switch (settings.m_RenderMode)
    {
    case kRenderStretched: choice.family = kBillboardStretched; break;
    case kRenderHorizontal: choice.family = kBillboardPlaneHorizontal; break;
    case kRenderVertical: choice.family = kBillboardPlaneVertical; break;
    default:
        if (settings.m_RenderAlignment == kAlignFacing && (data.flags & kParticleFlagShadowCaster) == 0)
            choice.family = kBillboardFacing;
        else if (settings.m_RenderAlignment == kAlignVelocity)
            choice.family = kBillboardVelocity;
        break;
    }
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
    ctx.roll = (settings.m_AllowRoll == 0 && rollAlignment) ? ComputeCameraRoll(data.cameraRotation) : 0.0f;
    ctx.shadowBias = (data.flags & kParticleFlagShadowCaster) != 0 ? settings.m_ShadowBias : 0.0f;
    ctx.custom = settings.m_UseCustomVertexStreams != 0;
    ctx.sheet = (data.flags & kParticleFlagSheet) != 0;
    ctx.flip = (data.flags & kParticleFlagFlip) != 0;
    if (SheetInSpriteMode(data, modules) && !modules->uv.spriteRects.empty())
        ctx.sprites = {modules->uv.spriteRects.data(), static_cast<uint32_t>(modules->uv.spriteRects.size())};
    const uint32_t c4 = (count + 3u) & ~3u;
    uint8_t stackRows[kStackRowBytes];
    uint8_t* heapRows = nullptr;
    if (ctx.custom)
    {
        for (int s = 0; s < kMaxParticleVertexStreams && settings.streams[s] != kStreamEnd; ++s)
        {
            ctx.hasNormal |= settings.streams[s] == kStreamNormal;
            ctx.hasTangent |= settings.streams[s] == kStreamTangent;
            ctx.hasColor |= settings.streams[s] == kStreamColor;
        }
        uint32_t stride = 0;
        ComputeParticleStreamLayout(settings.streams, stride, ctx.rowSize);
        // Rows are indexed by buffer index, so the block covers the buffer's count rounded up.
        const size_t bytes = size_t(ctx.rowSize) * c4;
        uint8_t* rows = stackRows;
        if (bytes > kStackRowBytes)
            rows = heapRows = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
        BuildParticleStreamRow(settings.streams, rows, ctx.rowSize, choice.rotation3D, data, buffer, scratch, ctx.slots, false);
        ctx.rows = rows;
    }
    BillboardBodyTable()[BillboardBodyIndex(choice)](ctx, static_cast<uint8_t*>(destination));
    if (heapRows != nullptr)
        ORVAN_FREE(kMemTempAlloc, heapRows);
}
