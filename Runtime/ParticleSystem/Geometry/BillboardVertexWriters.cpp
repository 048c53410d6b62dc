#include "Runtime/ParticleSystem/Geometry/BillboardVertexWriters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"
#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"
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

// Rotation of the corner frame by Ry(-y) Rx(-x) Rz(-z), in basis coordinates.
void RotateBasisEuler(const BillboardBasis& basis, float rx, float ry, float rz, Vector3f& outRight, Vector3f& outUp, Vector3f& outForward)
{
    float cx, sx, cy, sy, cz, sz;
    WriterSinCos(-rx, cx, sx);
    WriterSinCos(-ry, cy, sy);
    WriterSinCos(-rz, cz, sz);
    // Columns of Rz: e_x -> (cz, sz, 0), e_y -> (-sz, cz, 0), e_z -> (0, 0, 1).
    auto applyXY = [&](Vector3f v) {
        // Rx then Ry.
        const Vector3f afterX(v.x, cx * v.y - sx * v.z, sx * v.y + cx * v.z);
        return Vector3f(cy * afterX.x + sy * afterX.z, afterX.y, -sy * afterX.x + cy * afterX.z);
    };
    const Vector3f localRight = applyXY(Vector3f(cz, sz, 0.0f));
    const Vector3f localUp = applyXY(Vector3f(-sz, cz, 0.0f));
    const Vector3f localForward = applyXY(Vector3f(0.0f, 0.0f, 1.0f));
    auto toWorld = [&](const Vector3f& l) { return basis.right * l.x + basis.up * l.y + basis.forward * l.z; };
    outRight = toWorld(localRight);
    outUp = toWorld(localUp);
    outForward = toWorld(localForward);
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

uint8_t* EmitParticle(const WriterContext& ctx, uint32_t particle, const ParticleCorners& pc, uint8_t* out)
{
    const ParticleRenderData& data = *ctx.data;
    const ParticleBuffer& buffer = *ctx.buffer;
    const uint32_t color = ctx.scratch->colors != nullptr ? ctx.scratch->colors[particle] : buffer.color[particle];
    int m = 0;
    if (ctx.flip)
    {
        const uint32_t seed = buffer.randomSeed[particle];
        const bool fu = ctx.settings->m_Flip.x > ParticleRandomValue(seed + kFlipSeedU);
        const bool fv = ctx.settings->m_Flip.y > ParticleRandomValue(seed + kFlipSeedV);
        m = fu ? (fv ? 2 : 1) : (fv ? 3 : 0);
    }
    CornerUVs first, second;
    if (ctx.sheet)
        SheetUVs(data, ctx.sprites, ctx.scratch->frames != nullptr ? ctx.scratch->frames[particle] : 0.0f, ctx.custom, first, second);
    else
    {
        PlainCornerUVs(first);
        PlainCornerUVs(second);
    }
    if (!ctx.custom)
    {
        // Values are gathered into locals first (byte stores would alias every input), then
        // stored field by field: a staged quad copied out whole reads back its own narrow stores
        // as wide loads, which stall.
        const Vector3f bend0 = pc.d0 * data.normalBend;
        const Vector3f bend1 = pc.d1 * data.normalBend;
        const Vector3f normals[4] = {data.baseNormal + bend0, data.baseNormal + bend1, data.baseNormal - bend0, data.baseNormal - bend1};
        const Vector3f corners[4] = {pc.corner[0], pc.corner[1], pc.corner[2], pc.corner[3]};
        float uvs[4][2];
        for (int k = 0; k < 4; ++k)
        {
            uvs[k][0] = first.uv[k ^ m][0];
            uvs[k][1] = first.uv[k ^ m][1];
        }
        for (int k = 0; k < 4; ++k)
        {
            uint8_t* v = out + k * sizeof(DefaultLayoutVertex);
            const float x = corners[k].x, y = corners[k].y, z = corners[k].z;
            const float nx = normals[k].x, ny = normals[k].y, nz = normals[k].z;
            const float u = uvs[k][0], w = uvs[k][1];
            std::memcpy(v + 0, &x, 4);
            std::memcpy(v + 4, &y, 4);
            std::memcpy(v + 8, &z, 4);
            std::memcpy(v + 12, &nx, 4);
            std::memcpy(v + 16, &ny, 4);
            std::memcpy(v + 20, &nz, 4);
            std::memcpy(v + 24, &color, 4);
            std::memcpy(v + 28, &u, 4);
            std::memcpy(v + 32, &w, 4);
        }
        return out + 4 * sizeof(DefaultLayoutVertex);
    }
    const Vector3f dirs[4] = {pc.d0, pc.d1, -pc.d0, -pc.d1};
    for (int k = 0; k < 4; ++k)
    {
        const Vector3f normal = data.baseNormal + dirs[k] * data.normalBend;
        const int uvCorner = k ^ m;
        out = PutVector(out, pc.corner[k]);
        if (ctx.hasNormal)
            out = PutVector(out, normal);
        if (ctx.hasTangent)
        {
            const Vector3f t = NormalizeOrZero(pc.corner[1] - pc.corner[0]);
            const float tangent[4] = {t.x, t.y, t.z, -1.0f};
            out = PutFloats(out, tangent, 4);
        }
        if (ctx.hasColor)
        {
            std::memcpy(out, &color, 4);
            out += 4;
        }
        if (ctx.rowSize == 0)
            continue;
        std::memcpy(out, ctx.rows + size_t(particle) * ctx.rowSize, ctx.rowSize);
        auto slot = [&](int kind) { return ctx.slots[kind] >= 0 ? out + ctx.slots[kind] : nullptr; };
        if (uint8_t* p = slot(kStreamTexCoord0))
            PutFloats(p, first.uv[uvCorner], 2);
        if (uint8_t* p = slot(kStreamTexCoord1))
            PutFloats(p, second.uv[uvCorner], 2);
        if (uint8_t* p = slot(kStreamCenter))
            PutVector(p, pc.center);
        if (uint8_t* p = slot(kStreamCorner))
        {
            const float corner = static_cast<float>(k);
            PutFloats(p, &corner, 1);
        }
        if (uint8_t* p = slot(kStreamVelocity))
            PutVector(p, pc.worldVelocity);
        if (uint8_t* p = slot(kStreamSpeed))
        {
            const float speed = Magnitude(pc.worldVelocity);
            PutFloats(p, &speed, 1);
        }
        out += ctx.rowSize;
    }
    return out;
}

template<BillboardWriterFamily Family, bool Rotation3D, bool Pivot>
void WriteBillboards(const WriterContext& ctx, uint8_t* out)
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
    for (uint32_t slot = 0; slot < c4; ++slot)
    {
        // Filler slots past the count repeat the last particle (so do the padded sort entries).
        uint32_t i;
        if (scratch.sortEntries != nullptr)
            i = scratch.sortEntries[std::min(slot, count - 1)].index;
        else
            i = std::min(slot, count - 1);
        const Vector3f p(buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]);
        const float modifier = buffer.usesSpeedModifier ? buffer.speedModifier[i] : 1.0f;
        const Vector3f v = Vector3f(buffer.velocity.x[i] + buffer.moduleVelocity.x[i], buffer.velocity.y[i] + buffer.moduleVelocity.y[i],
                               buffer.velocity.z[i] + buffer.moduleVelocity.z[i]) *
            modifier;
        float sizeX = sizes.x[i];
        float sizeY = buffer.uses3DSize ? sizes.y[i] : sizeX;
        ParticleCorners pc;
        pc.center = M.MultiplyPoint3(p) + ctx.cameraBack * (ctx.shadowBias * sizeX);
        pc.worldVelocity = M.MultiplyVector3(v);
        const Vector3f& c = pc.center;
        // Size clamp against the screen-size limits at the particle's depth.
        const float t = data.depthPlane.x * p.x + data.depthPlane.y * p.y + data.depthPlane.z * p.z + data.depthPlane.w;
        const float lo = t * data.minSlope + data.minOffset;
        const float hi = t * data.maxSlope + data.maxOffset;
        const float s = std::max(std::max(sizeX, sizeY), 0.000001f);
        float half = lo >= 0.0f ? std::max(s, lo) * 0.5f : 0.0f;
        if (hi >= 0.0f)
            half = std::min(half, hi * 0.5f);
        const float k = half / s;
        float hx = sizeX * k;
        float hy = sizeY * k;
        if (buffer.lifePercent[i] >= 100.0f)
            hx = hy = 0.0f;
        const UVSpriteRect* sprite = nullptr;
        if (ctx.sprites.count != 0)
        {
            const float frame = scratch.frames != nullptr ? scratch.frames[i] : 0.0f;
            sprite = &SpriteAt(ctx.sprites, std::floor(frame * data.sheetFrameCount));
            sizeX *= sprite->relativeWidth;
            sizeY *= sprite->relativeHeight;
            hx *= sprite->relativeWidth;
            hy *= sprite->relativeHeight;
        }
        Vector3f offset(0.0f, 0.0f, 0.0f);
        if constexpr (Pivot)
        {
            offset = Vector3f(settings.m_Pivot.x * sizeX, settings.m_Pivot.y * sizeY, settings.m_Pivot.z * sizeX);
            if (sprite != nullptr)
                offset = offset + Vector3f(sprite->pivotOffsetX * sizeX, sprite->pivotOffsetY * sizeY, 0.0f);
        }
        const float theta = buffer.rotation.z[i] + ctx.roll;
        if constexpr (Family == kBillboardStretched)
        {
            auto toView = [&](const Vector3f& w) { return Vector3f(Dot(viewRow[0], w), Dot(viewRow[1], w), Dot(viewRow[2], w)) * viewScale; };
            // Back from camera space (orthonormal after the scale): the transpose.
            auto toWorld = [&](const Vector3f& q) { return (viewRow[0] * q.x + viewRow[1] * q.y + viewRow[2] * q.z) * viewScale; };
            const Vector3f vc = toView(pc.worldVelocity) - toView(data.cameraVelocity) * (settings.m_CameraVelocityScale * data.renderScale.x);
            const float vcSq = SqrMagnitude(vc);
            // The estimate's correction factor is kept so lengths match the reference to within
            // 0.2 %; 1/sqrt here is exact.
            const float lengthTerm = vcSq <= kDegenerateSquaredLength ? 0.0f : settings.m_LengthScale * data.renderScale.x * sizeY * (1.0f / std::sqrt(vcSq)) * 1.0019569f;
            const Vector3f stretch = vc * settings.m_VelocityScale + vc * lengthTerm;
            const Vector3f head = data.worldToCamera.MultiplyPoint3(c);
            const Vector3f tail = head - stretch;
            const Vector3f crossHT = Cross(tail, head);
            const Vector3f widthDir = NormalizeOrZero(Vector3f(crossHT.x, crossHT.y, 0.0f));
            const Vector3f w = toWorld(widthDir * hx);
            const Vector3f stretchWorld = toWorld(stretch);
            Vector3f pivotWorld(0.0f, 0.0f, 0.0f);
            if constexpr (Pivot)
                pivotWorld = toWorld(widthDir) * offset.x + NormalizeOrZero(stretchWorld) * offset.y + ctx.cameraBack * offset.z;
            pc.corner[0] = c + w + pivotWorld;
            pc.corner[1] = c - stretchWorld + w + pivotWorld;
            pc.corner[2] = c - stretchWorld - w + pivotWorld;
            pc.corner[3] = c - w + pivotWorld;
            pc.d0 = NormalizeOrZero(w);
            pc.d1 = pc.d0;
        }
        else if constexpr (Family == kBillboardPlaneHorizontal || Family == kBillboardPlaneVertical)
        {
            float cp, sp;
            WriterSinCos(theta + 0.78539816339744830962f, cp, sp);
            const Vector3f& R = data.referenceRight;
            const Vector3f& U = data.referenceUp;
            const Vector3f A = R * (hx * cp) + U * (hy * sp);
            const Vector3f B = R * (-hx * sp) + U * (hy * cp);
            Vector3f pivotWorld(0.0f, 0.0f, 0.0f);
            if constexpr (Pivot)
            {
                // The offset turns with the negated angle in the plane; the third component
                // leaves the plane (horizontal: along U × R, vertical: along R × U).
                float ct, st;
                WriterSinCos(-theta, ct, st);
                const Vector3f normal = Family == kBillboardPlaneHorizontal ? Cross(U, R) : Cross(R, U);
                pivotWorld = R * (offset.x * ct + offset.y * st) + U * (offset.y * ct - offset.x * st) + NormalizeOrZero(normal) * offset.z;
            }
            pc.corner[0] = c + A + pivotWorld;
            pc.corner[1] = c + B + pivotWorld;
            pc.corner[2] = c - A + pivotWorld;
            pc.corner[3] = c - B + pivotWorld;
            pc.d0 = NormalizeOrZero(pc.corner[0] - c);
            pc.d1 = NormalizeOrZero(pc.corner[1] - c);
        }
        else
        {
            BillboardBasis frame = ctx.basis;
            if constexpr (Family == kBillboardFacing)
            {
                const Vector3f dir = NormalizeOr(c - ctx.cameraPosition, ctx.basis.forward);
                const Vector3f right = NormalizeOr(Cross(ctx.cameraUp, dir), ctx.basis.right);
                frame = {right, Cross(dir, right), dir};
            }
            else if constexpr (Family == kBillboardVelocity)
            {
                const float vSq = SqrMagnitude(v);
                const Vector3f vhat = vSq <= kDegenerateSquaredLength ? Vector3f(0.0f, 0.0f, 0.0f) : v * (1.0f / std::sqrt(vSq));
                const Vector3f w = vSq <= kDegenerateSquaredLength ? ctx.basis.forward : M.MultiplyVector3(vhat);
                const Vector3f right = NormalizeOr(M.MultiplyVector3(Vector3f(-vhat.y, vhat.x, 0.0f)), ctx.basis.right);
                frame = {right, Cross(w, right), w};
            }
            Vector3f right, up, forward;
            if constexpr (Rotation3D)
                RotateBasisEuler(frame, buffer.rotation.x[i], buffer.rotation.y[i], theta, right, up, forward);
            else
            {
                float ct, st;
                WriterSinCos(theta, ct, st);
                right = frame.right * ct - frame.up * st;
                up = frame.up * ct + frame.right * st;
                forward = frame.forward;
            }
            const Vector3f depth = forward * offset.z;
            pc.corner[0] = c + right * (offset.x - hx) + up * (offset.y + hy) + depth;
            pc.corner[1] = c + right * (offset.x + hx) + up * (offset.y + hy) + depth;
            pc.corner[2] = c + right * (offset.x + hx) + up * (offset.y - hy) + depth;
            pc.corner[3] = c + right * (offset.x - hx) + up * (offset.y - hy) + depth;
            pc.d0 = NormalizeOrZero(pc.corner[0] - c);
            pc.d1 = NormalizeOrZero(pc.corner[1] - c);
        }
        out = EmitParticle(ctx, i, pc, out);
    }
}

using BillboardBody = void (*)(const WriterContext&, uint8_t*);

// The eighteen members; both plane modes share the body without pivot.
constexpr BillboardBody kBillboardBodies[18] = {
    &WriteBillboards<kBillboardStretched, false, true>,
    &WriteBillboards<kBillboardStretched, false, false>,
    &WriteBillboards<kBillboardPlaneHorizontal, false, true>,
    &WriteBillboards<kBillboardPlaneHorizontal, false, false>,
    &WriteBillboards<kBillboardPlaneVertical, false, true>,
    &WriteBillboards<kBillboardPlaneHorizontal, false, false>,
    &WriteBillboards<kBillboardFacing, true, true>,
    &WriteBillboards<kBillboardFacing, true, false>,
    &WriteBillboards<kBillboardFacing, false, true>,
    &WriteBillboards<kBillboardFacing, false, false>,
    &WriteBillboards<kBillboardVelocity, true, true>,
    &WriteBillboards<kBillboardVelocity, true, false>,
    &WriteBillboards<kBillboardVelocity, false, true>,
    &WriteBillboards<kBillboardVelocity, false, false>,
    &WriteBillboards<kBillboardBasis, true, true>,
    &WriteBillboards<kBillboardBasis, true, false>,
    &WriteBillboards<kBillboardBasis, false, true>,
    &WriteBillboards<kBillboardBasis, false, false>,
};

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
    kBillboardBodies[BillboardBodyIndex(choice)](ctx, static_cast<uint8_t*>(destination));
    if (heapRows != nullptr)
        ORVAN_FREE(kMemTempAlloc, heapRows);
}
