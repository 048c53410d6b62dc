/*
 * Reads start points, normals and colours for four particles at a time out of a mesh's vertex
 * channels. MakeShapeMeshAccess has to succeed first; it resolves the channels once into raw
 * pointers, so the mesh data, the source and the texture must outlive the access. The edge and
 * triangle samplers turn a fraction of the total weight into a record through FindShapePrimitive
 * and blend its corners, while the vertex samplers fetch single vertices. Every sampler ends in
 * FinishSample, which applies the texture and then pushes the point along its normal.
 */
#include "Runtime/ParticleSystem/Shape/ShapeMeshSamplers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmissionMath.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmissionSource.h"
#include "Runtime/ParticleSystem/Shape/ShapeSkinnedMeshSource.h"
#include "Runtime/ParticleSystem/Shape/ShapeTextureSampler.h"

namespace
{
constexpr uint32_t kSampledWhite = 0xFFFFFFFFu;

// One vertex as the samplers see it, with zero coordinates and white standing in for channels that
// are not there.
struct FetchedVertex
{
    Vector3f position;
    Vector3f normal;
    float u = 0.0f, v = 0.0f;
    uint32_t color = kSampledWhite;
};

uint8_t FloatToByte(float f)
{
    // clamp lets NaN through, and converting NaN to an integer is undefined, so NaN becomes 0
    // first. Adding a half rounds to the nearest byte: 0.5 gives 128.
    const float c = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
    return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

FetchedVertex FetchMeshVertex(const ShapeMeshAccess& a, uint32_t index)
{
    FetchedVertex out;
    // Channels are strided bytes, so values are copied out and need no alignment. The index is not
    // checked here and must be below the vertex count.
    std::memcpy(&out.position, a.positions + static_cast<size_t>(index) * a.positionStride, sizeof(Vector3f));
    if (a.normals != nullptr)
        std::memcpy(&out.normal, a.normals + static_cast<size_t>(index) * a.normalStride, sizeof(Vector3f));
    else
        out.normal = Vector3f(0.0f, 0.0f, 1.0f);
    if (a.uvs != nullptr)
    {
        float uv[2];
        std::memcpy(uv, a.uvs + static_cast<size_t>(index) * a.uvStride, sizeof(uv));
        out.u = uv[0];
        out.v = uv[1];
    }
    if (a.colors != nullptr)
    {
        const uint8_t* c = a.colors + static_cast<size_t>(index) * a.colorStride;
        // Float colours are packed with the first component in the lowest byte and the fourth in
        // the highest; other formats are copied as four bytes unchanged.
        if (a.floatColors)
        {
            float f[4];
            std::memcpy(f, c, sizeof(f));
            out.color = FloatToByte(f[0]) | FloatToByte(f[1]) << 8 | FloatToByte(f[2]) << 16 | static_cast<uint32_t>(FloatToByte(f[3])) << 24;
        }
        else
            std::memcpy(&out.color, c, sizeof(out.color));
    }
    // Blend shapes come before skinning, because the bones must move the already deformed vertex.
    if (a.pose != nullptr)
    {
        ApplyShapeBlendShapes(*a.pose, index, out.position, out.normal);
        ApplyShapeSkinning(*a.pose, index, out.position, out.normal);
    }
    return out;
}

// Each byte scaled by a weight byte, rounded (the byte multiply).
uint32_t ScaleColor(uint32_t color, uint32_t weight)
{
    // The multiplication repeats the weight in all four bytes, 0x80 becoming 0x80808080, so weight
    // must not exceed 255.
    return shape_math::MultiplyColorBytes(color, weight * 0x01010101u);
}

uint32_t AddSaturated(uint32_t a, uint32_t b)
{
    uint32_t result = 0;
    // Each byte is added on its own and stops at 255, so 200 + 100 gives 255 and nothing carries
    // into the next channel.
    for (int shift = 0; shift < 32; shift += 8)
        result |= std::min<uint32_t>(((a >> shift) & 0xFFu) + ((b >> shift) & 0xFFu), 255u) << shift;
    return result;
}

uint32_t WeightByte(float w)
{
    // Truncates instead of rounding: a weight of 0.5 gives 127, so two halves add up to 254.
    return static_cast<uint32_t>(std::clamp(w, 0.0f, 1.0f) * 255.0f);
}

// Lane j of a sample block takes a point and its normal.
void StorePositionAndNormal(const Vector3f& position, const Vector3f& normal, ShapeMeshSample& out, int j)
{
    out.px[j] = position.x;
    out.py[j] = position.y;
    out.pz[j] = position.z;
    out.nx[j] = normal.x;
    out.ny[j] = normal.y;
    out.nz[j] = normal.z;
}

// The weighted point of a record's three corners.
void BlendCorners(const ShapeMeshAccess& a, const ShapePrimitive& record, const float w[3], ShapeMeshSample& out, int j, float& u, float& v)
{
    const uint32_t corners[3] = {record.a, record.b, record.c};
    Vector3f position(0.0f, 0.0f, 0.0f), normal(0.0f, 0.0f, 0.0f);
    uint32_t color = 0;
    u = v = 0.0f;
    // All three corners are fetched even when a weight is zero, so record.c must be a valid index
    // for two-corner records too.
    for (int k = 0; k < 3; ++k)
    {
        const FetchedVertex c = FetchMeshVertex(a, corners[k]);
        position = position + c.position * w[k];
        // The blended normal is not made unit length, so corners that disagree give a shorter one
        // and a smaller normal offset. The finishing step normalises it for the direction.
        normal = normal + c.normal * w[k];
        u += c.u * w[k];
        v += c.v * w[k];
        color = AddSaturated(color, ScaleColor(c.color, WeightByte(w[k])));
    }
    StorePositionAndNormal(position, normal, out, j);
    const ShapeEmissionSource& s = *a.source;
    // Without a colour channel the blended white is dropped and the record's submesh colour is
    // used, so subMesh must index subMeshColors.
    out.color[j] = a.colors != nullptr ? color : s.subMeshColors[static_cast<size_t>(record.subMesh)];
}

// BlendCorners for data without colours, texture coordinates or a pose (the common case): the
// same sums, without the per-corner colour and channel work whose results would be dropped.
void BlendPlainCorners(const ShapeMeshAccess& a, const ShapePrimitive& record, const float w[3], ShapeMeshSample& out, int j)
{
    const uint32_t corners[3] = {record.a, record.b, record.c};
    Vector3f position(0.0f, 0.0f, 0.0f), normal(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < 3; ++k)
    {
        // As in FetchMeshVertex, a mesh without normals faces (0, 0, 1).
        Vector3f p, n(0.0f, 0.0f, 1.0f);
        std::memcpy(&p, a.positions + static_cast<size_t>(corners[k]) * a.positionStride, sizeof(Vector3f));
        if (a.normals != nullptr)
            std::memcpy(&n, a.normals + static_cast<size_t>(corners[k]) * a.normalStride, sizeof(Vector3f));
        position = position + p * w[k];
        normal = normal + n * w[k];
    }
    StorePositionAndNormal(position, normal, out, j);
    out.color[j] = a.source->subMeshColors[static_cast<size_t>(record.subMesh)];
}

void StoreVertex(const FetchedVertex& vertex, ShapeMeshSample& out, int j)
{
    StorePositionAndNormal(vertex.position, vertex.normal, out, j);
    // White when the mesh has no colour channel; a caller that knows the record can put the
    // submesh colour over it.
    out.color[j] = vertex.color;
}

// The common end: the texture colour at the sample's coordinates, then the normal offset.
void FinishSample(const ShapeMeshAccess& a, const float u[4], const float v[4], ShapeMeshSample& out)
{
    if (a.texture != nullptr && !a.texture->IsEmpty())
    {
        float fu[4], fv[4];
        for (int j = 0; j < 4; ++j)
        {
            // The slight shrink keeps a coordinate of exactly 1 at 0.9999 where it would otherwise
            // wrap to 0. Taking away the floor then tiles the texture: 1.5 becomes 0.49985 and
            // -0.25 becomes 0.750025.
            const float su = u[j] * 0.9999f, sv = v[j] * 0.9999f;
            fu[j] = su - std::floor(su);
            fv[j] = sv - std::floor(sv);
        }
        uint32_t texels[4];
        ShapeTextureSample4(*a.texture, fu, fv, texels);
        for (int j = 0; j < 4; ++j)
            out.color[j] = shape_math::MultiplyColorBytes(out.color[j], texels[j]);
    }
    // The offset follows the normal as sampled, before any shape transform, so the shape's scale
    // later applies to it as well.
    for (int j = 0; j < 4; ++j)
    {
        out.px[j] += out.nx[j] * a.normalOffset;
        out.py[j] += out.ny[j] * a.normalOffset;
        out.pz[j] += out.nz[j] * a.normalOffset;
    }
}

float Clamp01(float x)
{
    return std::clamp(x, 0.0f, 1.0f);
}
}

bool MakeShapeMeshAccess(ShapeMeshAccess& a, const ShapeEmissionSource& source, const SharedMeshData& data, bool useMeshColors, int32_t uvChannel,
    const ShapeTextureSampler* texture, float normalOffset)
{
    // Clears pointers left from an earlier use, since the channels below are filled in only under
    // their conditions.
    a = ShapeMeshAccess();
    const VertexData& vertices = data.vertexData;
    // Positions are the one channel that must exist, as three floats. Missing normals, coordinates
    // or colours leave a null pointer, for which the samplers have a fallback.
    const StridedChannel positions = vertices.GetChannel(kShaderChannelVertex, kVertexFormatFloat, 3);
    if (positions.pointer == nullptr)
        return false;
    a.positions = positions.pointer;
    a.positionStride = positions.stride;
    const StridedChannel normals = vertices.GetChannel(kShaderChannelNormal, kVertexFormatFloat, 3);
    a.normals = normals.pointer;
    a.normalStride = normals.stride;
    // Without a texture the coordinates would go unused, and leaving uvs null lets triangle
    // sampling take its shorter path.
    if (texture != nullptr && !texture->IsEmpty())
    {
        const StridedChannel uvs = vertices.GetChannel(kShaderChannelTexCoord0 + uvChannel, kVertexFormatFloat, 2);
        a.uvs = uvs.pointer;
        a.uvStride = uvs.stride;
    }
    if (useMeshColors)
    {
        const ChannelInfo& info = vertices.GetChannel(kShaderChannelColor);
        // Float colours are asked for as four components, and any other format as a single one in
        // its own format.
        a.floatColors = info.format == kVertexFormatFloat;
        const StridedChannel colors = vertices.GetChannel(kShaderChannelColor, info.format, a.floatColors ? 4 : 1);
        a.colors = colors.pointer;
        a.colorStride = colors.stride;
    }
    a.vertexCount = vertices.GetVertexCount();
    a.pose = source.pose;
    a.source = &source;
    a.texture = texture;
    a.normalOffset = normalOffset;
    return true;
}

namespace
{
// nearbyint in the default rounding mode: below 2^23 adding 2^23 leaves a spacing of one, so the
// sum rounds half to even exactly as the library does.
[[gnu::always_inline]] inline float ShapeNearestWhole(float x)
{
    // 2.5 becomes 8388610.5, which rounds to the even 8388610 and gives 2, whereas 3.5 gives 4.
    // The compiler must keep both operations; simplifying them away would return x unrounded.
    constexpr float kShift = 8388608.0f;
    if (x >= 0.0f && x < kShift)
        return (x + kShift) - kShift;
    return std::nearbyint(x);
}

// The first i in [lo, hi] with values[i] >= target, given that values[hi] is; values ascend.
// Selects instead of branches: the probes' outcomes are random.
[[gnu::always_inline]] inline size_t BranchFreeFirstAtLeast(const float* values, size_t lo, size_t hi, float target)
{
    // The answer stays within the length values from base on. Length shrinks by half whether or
    // not base moves, so the number of steps depends only on the length, and values[hi] is never
    // compared.
    size_t base = lo, length = hi - lo + 1;
    while (length > 1)
    {
        const size_t half = length / 2;
        base = values[base + half - 1] < target ? base + half : base;
        length -= half;
    }
    return base;
}

// The first k below length with values[k] < target, given that values[length - 1] is; values
// descend.
[[gnu::always_inline]] inline size_t BranchFreeFirstBelow(const float* values, size_t length, float target)
{
    // The mirror of the search above for descending values: base moves on while the probed value
    // is still at or above the target.
    size_t base = 0;
    while (length > 1)
    {
        const size_t half = length / 2;
        base = values[base + half - 1] < target ? base : base + half;
        length -= half;
    }
    return base;
}

// The walks of FindShapePrimitive over the search tables: the same sums, found by bisection
// instead of one record at a time, so the record and fraction are the walk's own.
uint32_t FindShapePrimitiveInTables(const ShapeEmissionSource& s, size_t e, const ShapeLookupEntry& entry, float target, float& t)
{
    const size_t n = s.primitives.size();
    // totals[r] is the weight before record r and totals[r + 1] the weight up to its end, hence
    // the n + 1 elements.
    const float* totals = s.runningTotals.data();
    const ShapePrimitive* records = s.primitives.data();
    // How far the target lies into the record; a record without weight gives 0 and avoids the
    // division.
    auto fraction = [&](float start, float weight) { return weight > 0.0f ? (target - start) / weight : 0.0f; };
    if (entry.cumulative <= target)
    {
        // First record r from the entry's on whose end total reaches the target; it lies before
        // the next entry's record unless rounding moved the entry, when the search gallops on.
        size_t r = entry.record;
        // The caller has already set t to 0, so each early return means the start of record 0.
        if (r >= n)
            return 0;
        const float* ends = totals + 1;
        // The next entry's record bounds the search from above; the last entry uses the last
        // record. The max keeps the range from turning empty.
        size_t above = e + 1 < s.lookup.size() ? std::max<size_t>(s.lookup[e + 1].record, r) : n - 1;
        size_t below = r;
        if (!(ends[above] >= target))
        {
            // The probes lie 1, 3, 7 and so on records past the first bound, so a distant answer
            // takes few of them. below keeps an end total short of the target and above gets one
            // that reaches it, as the bisection requires.
            size_t step = 1;
            below = above;
            for (;;)
            {
                const size_t probe = below + step;
                if (probe >= n - 1)
                {
                    if (!(ends[n - 1] >= target))
                        return 0;
                    above = n - 1;
                    break;
                }
                if (ends[probe] >= target)
                {
                    above = probe;
                    break;
                }
                below = probe;
                step *= 2;
            }
        }
        // Several ends may equal the target; the first is taken, as a walk from the left would do.
        r = BranchFreeFirstAtLeast(ends, below, above, target);
        t = fraction(totals[r], records[r].weight);
        return static_cast<uint32_t>(r);
    }
    // With no entries backStart has a single element, and reading e + 1 below would pass its end.
    if (s.lookup.empty())
        return 0;
    // Backward: the first total of the entry's run below the target; past the run, step on.
    const float* run = s.backTotals.data() + s.backStart[e];
    const size_t length = s.backStart[e + 1] - s.backStart[e];
    // run[k] is the total at the start of record from - 1 - k, so the run goes down as k grows.
    // With from = 5, k = 1 means record 3.
    const size_t from = std::min<size_t>(entry.record, n);
    if (length != 0 && run[length - 1] < target)
    {
        const size_t k = BranchFreeFirstBelow(run, length, target);
        const size_t r = from - 1 - k;
        t = fraction(run[k], records[r].weight);
        return static_cast<uint32_t>(r);
    }
    // The stored run ended before falling below the target, so plain subtraction goes on from its
    // last total, or from the entry's own if the run is empty.
    float start = length != 0 ? run[length - 1] : entry.cumulative;
    for (size_t r = from - length; r-- > 0;)
    {
        start -= records[r].weight;
        if (start < target)
        {
            t = fraction(start, records[r].weight);
            return static_cast<uint32_t>(r);
        }
    }
    return 0;
}
}

// Without a lookup, weights 1, 2, 1 and u = 0.5 give a target of 2. Record 0 ends at 1 and record
// 1 at 3, so record 1 is returned with t = (2 - 1) / 2 = 0.5.
uint32_t FindShapePrimitive(const ShapeEmissionSource& s, float u, float& t)
{
    t = 0.0f;
    const size_t n = s.primitives.size();
    const float target = u * s.totalWeight;
    const size_t L = s.lookup.size();
    ShapeLookupEntry entry{0.0f, 0};
    size_t e = 0;
    if (L != 0)
    {
        // Rounding to the nearest entry can land past the target, which is why a backward search
        // exists. With 8 entries, u = 0.3 gives 2.4 and entry 2, but u = 0.34 gives 2.72 and entry
        // 3. u = 1 is held to the last entry.
        const float scaled = ShapeNearestWhole(u * static_cast<float>(L));
        e = scaled > 0.0f ? std::min(static_cast<size_t>(scaled), L - 1) : 0;
        entry = s.lookup[e];
    }
    // The tables are used only if their sizes fit the records and the lookup; otherwise the walks
    // below find the record from the weights alone.
    if (s.runningTotals.size() == n + 1 && s.backStart.size() == L + 1)
        return FindShapePrimitiveInTables(s, e, entry, target, t);
    auto fraction = [&](float start, float weight) { return weight > 0.0f ? (target - start) / weight : 0.0f; };
    if (entry.cumulative <= target)
    {
        float start = entry.cumulative;
        for (size_t r = entry.record; r < n; ++r)
        {
            const float end = start + s.primitives[r].weight;
            // A target exactly on a border belongs to the record that ends there, with t = 1 if it
            // has weight.
            if (end >= target)
            {
                t = fraction(start, s.primitives[r].weight);
                return static_cast<uint32_t>(r);
            }
            start = end;
        }
        return 0;
    }
    float start = entry.cumulative;
    // Walks down from the record before the entry's, taking off one weight at a time until the
    // start falls below the target.
    for (size_t r = std::min<size_t>(entry.record, n); r-- > 0;)
    {
        start -= s.primitives[r].weight;
        if (start < target)
        {
            t = fraction(start, s.primitives[r].weight);
            return static_cast<uint32_t>(r);
        }
    }
    return 0;
}

void SampleMeshVertexRandom(const ShapeMeshAccess& a, RandomGenerator4& random, ShapeMeshSample& out)
{
    const ShapeEmissionSource& s = *a.source;
    uint32_t records[4], corners[4];
    // Two generator steps, records first and corners second, and their order is part of the
    // result.
    shape_math::Step4(random, records);
    shape_math::Step4(random, corners);
    float u[4], v[4];
    for (int j = 0; j < 4; ++j)
    {
        // Each record is about equally likely whatever its weight, so a vertex shared by many
        // records comes up more often. There must be at least one record for the remainder to be
        // defined.
        const ShapePrimitive& record = s.primitives[records[j] % static_cast<uint32_t>(s.primitives.size())];
        // primitiveKind is the number of corners to choose from, so with 2 the third corner is
        // never picked.
        const uint32_t corner = corners[j] % static_cast<uint32_t>(s.primitiveKind);
        const FetchedVertex vertex = FetchMeshVertex(a, corner == 0 ? record.a : corner == 1 ? record.b : record.c);
        StoreVertex(vertex, out, j);
        if (a.colors == nullptr)
            out.color[j] = s.subMeshColors[static_cast<size_t>(record.subMesh)];
        u[j] = vertex.u;
        v[j] = vertex.v;
    }
    FinishSample(a, u, v, out);
}

void SampleMeshVertexIndexed(const ShapeMeshAccess& a, const uint32_t vertices[4], ShapeMeshSample& out)
{
    float u[4], v[4];
    for (int j = 0; j < 4; ++j)
    {
        // The vertex is addressed directly with no record, so there is no submesh to take a colour
        // from and a mesh without colours gives white.
        const FetchedVertex vertex = FetchMeshVertex(a, vertices[j]);
        StoreVertex(vertex, out, j);
        u[j] = vertex.u;
        v[j] = vertex.v;
    }
    FinishSample(a, u, v, out);
}

void SampleMeshEdge(const ShapeMeshAccess& a, const float fractions[4], ShapeMeshSample& out)
{
    const ShapeEmissionSource& s = *a.source;
    float u[4], v[4];
    for (int j = 0; j < 4; ++j)
    {
        float t = 0.0f;
        const ShapePrimitive& record = s.primitives[FindShapePrimitive(s, fractions[j], t)];
        // For triangles t runs once round the outline, a third for each side whatever its length;
        // for other kinds it runs from a to b. t = 0.5 gives m = 1.5 and weights (0, 0.5, 0.5),
        // midway from b to c, and m = 2.5 gives (0.5, 0, 0.5), on the way back to a.
        const float m = s.primitiveKind == 3 ? t * 3.0f : t;
        const float w[3] = {Clamp01(1.0f - m) + Clamp01(m - 2.0f), Clamp01(m) - Clamp01(m - 1.0f), Clamp01(m - 1.0f) - Clamp01(m - 2.0f)};
        BlendCorners(a, record, w, out, j, u[j], v[j]);
    }
    FinishSample(a, u, v, out);
}

void SampleMeshTriangle(const ShapeMeshAccess& a, const float choice[4], RandomGenerator4& random, ShapeMeshSample& out)
{
    const ShapeEmissionSource& s = *a.source;
    float r1[4], r2[4];
    shape_math::Uniform4(random, r1);
    shape_math::Uniform4(random, r2);
    // The plain path never sets these, yet FinishSample reads them if there is a texture but the
    // mesh has no coordinates, so they have to start at zero.
    float u[4] = {0.0f, 0.0f, 0.0f, 0.0f}, v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const bool plain = a.colors == nullptr && a.uvs == nullptr && a.pose == nullptr;
    for (int j = 0; j < 4; ++j)
    {
        float t = 0.0f;
        const ShapePrimitive& record = s.primitives[FindShapePrimitive(s, choice[j], t)];
        float a1 = r1[j], a2 = r2[j];
        // Pairs in the far half of the unit square are folded back so the third weight cannot go
        // negative: 0.7 and 0.6 become 0.3 and 0.4, leaving 0.3. Points stay evenly spread over
        // the triangle and no draw is repeated.
        if (a1 + a2 > 1.0f)
        {
            a1 = 1.0f - a1;
            a2 = 1.0f - a2;
        }
        const float w[3] = {a1, a2, 1.0f - a1 - a2};
        if (plain)
            BlendPlainCorners(a, record, w, out, j);
        else
            BlendCorners(a, record, w, out, j, u[j], v[j]);
    }
    FinishSample(a, u, v, out);
}
