/*
 * Writes one particle's copy of a mesh into a vertex buffer and appends the copy's triangle
 * indices. The write context turns the stream list into flags, and the copy source then resolves
 * the mesh's channels into pointers and strides and picks a writer from those flags, so the
 * context comes first and a source is used only with the context it was made from. The entry
 * points send a copy either to a narrow AVX2 writer or to a general one with an instance per
 * stream combination; both lay the fields out alike. Each writer returns the address after its
 * last byte, so copies can be chained.
 */
#include "Runtime/ParticleSystem/Geometry/MeshParticleVertexWriter.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/CpuFeatures.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"
#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"

namespace
{
constexpr int kMeshUVSets = 4;

// Channel 0 of the defaults: zeros for positions, normals, tangents and UVs; white for colours.
const float kZeroChannel[4] = {0.0f, 0.0f, 0.0f, 0.0f};
// White leaves the particle's colour unchanged in the product further down: (p · (255 + 1)) >> 8
// is p.
const uint8_t kWhiteChannel[4] = {255, 255, 255, 255};

using MeshChannel = MeshParticleSourceChannel;

// A missing channel becomes four zero floats with a stride of 0: the cursor never moves off them,
// so the vertex loops need no test for absent data. Four floats also cover the widest read, the 16
// bytes of a tangent.
MeshChannel FloatChannel(const VertexData& vertices, int channel, uint32_t dimension)
{
    const StridedChannel c = vertices.GetChannel(channel, kVertexFormatFloat, dimension);
    return c.pointer != nullptr ? MeshChannel{c.pointer, c.stride} : MeshChannel{reinterpret_cast<const uint8_t*>(kZeroChannel), 0};
}

// Each UV stream k reads the nearest present set at or below k; (0, 0) when none is.
void UVChannels(const VertexData& vertices, MeshChannel (&out)[kMeshUVSets])
{
    // A mesh with sets 0 and 2 gives streams 0, 0, 2, 2; one with only set 1 gives zeros for
    // stream 0 and set 1 for the other three.
    MeshChannel last{reinterpret_cast<const uint8_t*>(kZeroChannel), 0};
    for (int k = 0; k < kMeshUVSets; ++k)
    {
        const StridedChannel c = vertices.GetChannel(kShaderChannelTexCoord0 + k, kVertexFormatFloat, 2);
        if (c.pointer != nullptr)
            last = MeshChannel{c.pointer, c.stride};
        out[k] = last;
    }
}

// Three floats into lanes 0-2 (lane 3 zero) and back, without touching the bytes after them.
inline __m128 LoadMeshFloat3(const uint8_t* p)
{
    // An eight-byte load and a four-byte copy: a full 16-byte load at the last vertex could read
    // past the end of the mesh's data.
    float z;
    std::memcpy(&z, p + 8, 4);
    return _mm_movelh_ps(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))), _mm_set_ss(z));
}

inline void StoreMeshFloat3(uint8_t* p, __m128 v)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(v));
    // Brings lane 2 down to lane 0, from where it is copied as the third float.
    const float z = _mm_cvtss_f32(_mm_movehl_ps(v, v));
    std::memcpy(p + 8, &z, 4);
}

// The lanes' products and sums in the order the scalar form takes: ((a·x + b·y) + c·z).
struct MeshColumns3
{
    __m128 a, b, c;
    __m128 Apply(__m128 v) const
    {
        // Each shuffle repeats one lane of v across the register (0x00 is x, 0x55 is y, 0xAA is
        // z). Multiplies and adds stay separate and in this grouping because another grouping may
        // round differently.
        const __m128 x = _mm_shuffle_ps(v, v, 0x00), y = _mm_shuffle_ps(v, v, 0x55), z = _mm_shuffle_ps(v, v, 0xAA);
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, x), _mm_mul_ps(b, y)), _mm_mul_ps(c, z));
    }
};

// Column c (c0, c1, c2, t, n0, n1, n2) of a particle's lane.
inline __m128 MeshVector(const MeshParticleMatricesAt& m, uint32_t c) { return _mm_setr_ps(m[3 * c], m[3 * c + 1], m[3 * c + 2], 0.0f); }

// u' = u·su + ou, v' = (v·sv + ov) − ov2; the plain writer's (1, 0, 1, 0, 0) leaves UVs as they are.
struct UVMap
{
    // The defaults are the identity map, which sets outside the sheet's mask rely on.
    float su = 1.0f, ou = 0.0f, sv = 1.0f, ov = 0.0f, ov2 = 0.0f;
    // Used by set 1 alone: the fraction of the way to the next frame, then the frame position
    // itself.
    float extra[2] = {0.0f, 0.0f};
};

struct ParticleUVMaps
{
    UVMap set[kMeshUVSets];
};

// Overwrites just the sets whose mask bit is on, so the caller passes freshly constructed maps for
// the rest to stay identities. ctx.data must not be null here; the sheet entry point checks it
// first.
void SheetUVMaps(const MeshParticleWriteContext& ctx, float normalisedFrame, ParticleUVMaps& maps)
{
    const ParticleRenderData& data = *ctx.data;
    const uint32_t mask = (data.flags >> kParticleFlagUVMaskShift) & 63u;
    // A tile count of 0 is raised to 1, which keeps zero out of the remainder and the divisions
    // below.
    const int32_t tilesX = int32_t(std::max<uint32_t>((data.flags >> kParticleFlagTilesXShift) & 1023u, 1u));
    const int32_t tilesY = int32_t(std::max<uint32_t>((data.flags >> kParticleFlagTilesYShift) & 1023u, 1u));
    const float f = data.sheetFrameCount * normalisedFrame;
    // Truncation; negative (and NaN) frames give 0, huge ones stay in range.
    const float whole = SheetFrameFloor(f);
    // 4294967040 is the largest float below 2^32. Converting a larger float to uint32_t is
    // undefined, and stopping there also leaves room for the i + 1 below without wrapping.
    const uint32_t i = whole > 0.0f ? (whole < 4294967040.0f ? uint32_t(whole) : 4294967040u) : 0u;
    const bool sprites = ctx.modules != nullptr && ctx.modules->uv.mode == kAnimationSprites;
    for (int k = 0; k < kMeshUVSets; ++k)
    {
        if ((mask & (1u << k)) == 0)
            continue;
        UVMap& map = maps.set[k];
        // Set 0 shows the current frame and the later sets the next one, so a shader can blend
        // them. With 16 frames and a normalised frame of 0.3, f is 4.8: set 0 takes frame 4, set 1
        // takes frame 5, and the blend value is about 0.8.
        uint32_t n = k == 0 ? i : i + 1;
        if (sprites)
        {
            const auto& rects = ctx.modules->uv.spriteRects;
            // Without rectangles the set keeps its identity map, and for set 1 the extra values
            // stay 0 as well, since this skips their assignment too.
            if (rects.empty())
                continue;
            // The index is held to the last frame and then to the last rectangle: with 4 frames, 3
            // rectangles and n = 5 it goes to 3, then to 2. The 64-bit signed type lets a frame
            // count of 0 become −1 before it is raised to 0.
            const int64_t last = std::max<int64_t>(int64_t(data.sheetFrameCount) - 1, 0);
            const size_t r = size_t(std::min<int64_t>(std::min<int64_t>(int64_t(n), last), int64_t(rects.size()) - 1));
            const UVSpriteRect& rect = rects[r];
            map.su = rect.uMax - rect.uMin;
            map.ou = rect.uMin;
            map.sv = rect.vMax - rect.vMin;
            map.ov = rect.vMin;
            map.ov2 = 0.0f;
        }
        else
        {
            // Frames run left to right from the top row, with v growing upwards. On a sheet of 4
            // by 2 tiles, frame 5 is column 1, row 1: u' = u · 0.25 + 0.25 and v' = (v · 0.5 +
            // 0.5) − 0.5, the lower half. Frame 0 gives v' from 0.5 to 1, the upper half.
            const int32_t frame = int32_t(std::min<uint32_t>(n, 0x7FFFFFFFu));
            const int32_t column = frame % tilesX, row = frame / tilesX;
            map.su = 1.0f / float(tilesX);
            map.ou = float(column) / float(tilesX);
            map.sv = 1.0f / float(tilesY);
            map.ov = 1.0f - 1.0f / float(tilesY);
            map.ov2 = float(row) / float(tilesY);
        }
        if (k == 1)
        {
            // The maximum keeps the blend at 0 for a negative f, where i is 0 and the difference
            // would be below zero.
            map.extra[0] = std::max(f - float(i), 0.0f);
            map.extra[1] = f;
        }
    }
}

// The general writer. A vertex is position, normal, tangent, colour, then either the UV sets or,
// with custom streams, the particle's whole record; the order is fixed here and does not follow
// the stream list. For example, normal, colour and two UV sets take 12 + 12 + 4 + 8 + 16 = 52
// bytes. The caller provides room for vertexCount such vertices.
template<bool Normal, bool Tangent, bool Color, bool Custom>
uint8_t* WriteCopy(const MeshParticleWriteContext& ctx, const MeshParticleCopySource& source, uint32_t slot, uint32_t colour, const MeshParticleMatricesAt& m,
    const ParticleUVMaps& maps, uint8_t* out)
{
    const uint32_t count = source.vertexCount;
    // Cursors and strides held in registers: the stores to out may alias the source record.
    const uint8_t* positionAt = source.position.pointer;
    const uint8_t* normalAt = source.normal.pointer;
    const uint8_t* tangentAt = source.tangent.pointer;
    const uint8_t* colorAt = source.color.pointer;
    const size_t positionStride = source.position.stride, normalStride = source.normal.stride, tangentStride = source.tangent.stride,
                 colorStride = source.color.stride;
    const uint8_t* uvAt[kMeshUVSets];
    size_t uvStride[kMeshUVSets];
    for (int k = 0; k < kMeshUVSets; ++k)
    {
        uvAt[k] = source.uv[k].pointer;
        uvStride[k] = source.uv[k].stride;
    }
    const bool floatColors = source.floatColors;

    uint8_t* record = nullptr;
    const int32_t* slots = ctx.slots;
    // The context counts every UV entry in the stream list, repeats included, so the count is held
    // to the size of the arrays here.
    const uint32_t uvStreams = std::min<uint32_t>(ctx.uvStreamCount, kMeshUVSets);
    if constexpr (Custom)
    {
        // The particle's own row serves as the working record: per-particle values go in once
        // here, per-vertex ones inside the loop, and whatever else the caller put there is carried
        // along. Because the row is written to, two copies of the same slot must not be written at
        // the same time.
        record = ctx.rows + size_t(slot) * ctx.rowStride;
        const ParticleBuffer& b = *ctx.buffer;
        const float modifier = b.usesSpeedModifier ? b.speedModifier[slot] : 1.0f;
        const Vector3f v = Vector3f(b.velocity.x[slot] + b.moduleVelocity.x[slot], b.velocity.y[slot] + b.moduleVelocity.y[slot],
                               b.velocity.z[slot] + b.moduleVelocity.z[slot]) *
            modifier;
        // Columns 4 to 6 are the rotation-only matrix, so the particle's size and the emitter's
        // scale do not change the velocity, nor the speed taken from its length.
        const Vector3f w = m.Column(4) * v.x + m.Column(5) * v.y + m.Column(6) * v.z;
        // A negative slot means the record has no place for that stream; otherwise it is a byte
        // offset into the row.
        if (slots[kStreamVelocity] >= 0)
            std::memcpy(record + slots[kStreamVelocity], w.GetPtr(), 12);
        if (slots[kStreamSpeed] >= 0)
        {
            const float speed = Magnitude(w);
            std::memcpy(record + slots[kStreamSpeed], &speed, 4);
        }
        if (slots[kStreamCenter] >= 0)
        {
            // This is the translation of the placement, with the pivot offset already in it, not
            // the bare particle position.
            const Vector3f t = m.Column(3);
            std::memcpy(record + slots[kStreamCenter], t.GetPtr(), 12);
        }
    }
    // The record is copied in whole words, so the row stride should be a multiple of 4 for its
    // last bytes to be carried over. Without custom streams the context has set the stride to 0.
    const uint32_t recordWords = ctx.rowStride / 4;
    const MeshColumns3 placement{MeshVector(m, 0), MeshVector(m, 1), MeshVector(m, 2)};
    const MeshColumns3 turn{MeshVector(m, 4), MeshVector(m, 5), MeshVector(m, 6)};
    const __m128 translation = MeshVector(m, 3);
    // (p·(m + 1)) >> 8 per byte, in 16-bit lanes: 255·256 still fits.
    const __m128i zero = _mm_setzero_si128();
    const __m128i particleBytes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(colour)), zero);
    const __m128i one = _mm_set1_epi16(1);
    // UV set k: (u, v) · (su, sv) + (ou, ov) − (0, ov2), then the two extra values; subtracting
    // +0 leaves u exactly as the scalar form has it.
    __m128 uvScale[kMeshUVSets], uvOffset[kMeshUVSets], uvShift[kMeshUVSets], uvExtra[kMeshUVSets];
    for (int k = 0; k < kMeshUVSets; ++k)
    {
        const UVMap& map = maps.set[k];
        uvScale[k] = _mm_setr_ps(map.su, map.sv, 0.0f, 0.0f);
        uvOffset[k] = _mm_setr_ps(map.ou, map.ov, 0.0f, 0.0f);
        uvShift[k] = _mm_setr_ps(0.0f, map.ov2, 0.0f, 0.0f);
        uvExtra[k] = _mm_setr_ps(map.extra[0], map.extra[1], 0.0f, 0.0f);
    }
    // A 12-byte field that another field of the vertex follows is stored as 16 bytes: the next
    // field's store overwrites the spare lane.
    const bool uvFollow = !Custom && uvStreams > 0;
    // The last field of a vertex must be stored as exactly 12 bytes: at the copy's last vertex a
    // 16-byte store would spill into whatever follows the copy. With position and normal only, the
    // position goes out as 16 bytes and the normal as 12. UVs of a custom layout go to the record
    // and not to out, so there only a non-empty record counts as a follower.
    const bool afterNormal = Tangent || Color || uvFollow || (Custom && recordWords > 0);
    const bool afterPosition = Normal || afterNormal;
    // Custom layouts map all four sets and keep those that have a slot, whatever the stream count
    // says.
    const uint32_t uvSets = Custom ? uint32_t(kMeshUVSets) : uvStreams;
    // One vertex's fields after its placed position and turned normal.
    auto writeVertex = [&](uint32_t vtx, __m128 placed, __m128 turned) __attribute__((always_inline)) {
        if (afterPosition)
            _mm_storeu_ps(reinterpret_cast<float*>(out), placed);
        else
            StoreMeshFloat3(out, placed);
        out += 12;
        if constexpr (Normal)
        {
            if (afterNormal)
                _mm_storeu_ps(reinterpret_cast<float*>(out), turned);
            else
                StoreMeshFloat3(out, turned);
            out += 12;
        }
        if constexpr (Tangent)
        {
            StoreMeshFloat3(out, turn.Apply(LoadMeshFloat3(tangentAt)));
            // The fourth component is copied untouched: it holds the handedness sign of the
            // bitangent, which a rotation does not change.
            std::memcpy(out + 12, tangentAt + 12, 4);
            tangentAt += tangentStride;
            out += 16;
        }
        if constexpr (Color)
        {
            uint32_t meshColor;
            if (floatColors)
            {
                float c[4];
                std::memcpy(c, colorAt, 16);
                meshColor = 0;
                // Adding 0.5 before the truncation rounds to the nearest byte: 0.5 gives 127.5 +
                // 0.5 = 128. The first component lands in the lowest byte, the same order as the
                // byte colours copied in the other branch.
                for (int k = 0; k < 4; ++k)
                    meshColor |= uint32_t(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f) << (8 * k);
            }
            else
                std::memcpy(&meshColor, colorAt, 4);
            colorAt += colorStride;
            const __m128i meshBytes = _mm_add_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(meshColor)), zero), one);
            // Half by half: (128 · 129) >> 8 = 64. A mesh byte of 0 gives 0 and one of 255 gives
            // the particle's byte back. No result exceeds 255, so the pack below never saturates.
            const __m128i product = _mm_srli_epi16(_mm_mullo_epi16(particleBytes, meshBytes), 8);
            const uint32_t value = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(product, product)));
            std::memcpy(out, &value, 4);
            out += 4;
        }
        if (!Custom && uvSets == 1)
        {
            // The usual single set, without the loop.
            const __m128 src = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(uvAt[0] + size_t(vtx) * uvStride[0])));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_castps_si128(_mm_sub_ps(_mm_add_ps(_mm_mul_ps(src, uvScale[0]), uvOffset[0]), uvShift[0])));
            out += 8;
        }
        else
        {
            for (uint32_t k = 0; k < uvSets; ++k)
            {
                const __m128 src = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(uvAt[k] + size_t(vtx) * uvStride[k])));
                const __m128 mapped = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(src, uvScale[k]), uvOffset[k]), uvShift[k]);
                if constexpr (Custom)
                {
                    if (slots[kStreamTexCoord0 + k] >= 0)
                        _mm_storel_epi64(reinterpret_cast<__m128i*>(record + slots[kStreamTexCoord0 + k]), _mm_castps_si128(mapped));
                }
                else if (k == 1)
                {
                    // Set 1 takes four floats, u and v followed by the two extra values, where the
                    // other sets take two. A custom record gets u and v only.
                    _mm_storeu_ps(reinterpret_cast<float*>(out), _mm_movelh_ps(mapped, uvExtra[k]));
                    out += 16;
                }
                else
                {
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_castps_si128(mapped));
                    out += 8;
                }
            }
        }
        if constexpr (Custom)
        {
            if (slots[kStreamCorner] >= 0)
            {
                // The vertex number within the mesh, as a float; floats hold whole numbers exactly
                // up to 2^24.
                const float id = float(vtx);
                std::memcpy(record + slots[kStreamCorner], &id, 4);
            }
            // Has to come after the UV and vertex number stores above: they change the shared
            // record for this vertex, and an earlier copy would carry the previous vertex's
            // values.
            std::memcpy(out, record, size_t(recordWords) * 4);
            out += size_t(recordWords) * 4;
        }
    };
    for (uint32_t vtx = 0; vtx < count; ++vtx)
    {
        const __m128 placed = _mm_add_ps(placement.Apply(LoadMeshFloat3(positionAt)), translation);
        positionAt += positionStride;
        __m128 turned = _mm_setzero_ps();
        if constexpr (Normal)
        {
            turned = turn.Apply(LoadMeshFloat3(normalAt));
            normalAt += normalStride;
        }
        writeVertex(vtx, placed, turned);
    }
    return out;
}

using CopyWriter = uint8_t* (*)(const MeshParticleWriteContext&, const MeshParticleCopySource&, uint32_t, uint32_t, const MeshParticleMatricesAt&, const ParticleUVMaps&,
    uint8_t*);

// By normal, tangent, colour and custom streams (bit 3, 2, 1, 0).
constexpr CopyWriter kCopyWriters[16] = {
    &WriteCopy<false, false, false, false>, &WriteCopy<false, false, false, true>, &WriteCopy<false, false, true, false>, &WriteCopy<false, false, true, true>,
    &WriteCopy<false, true, false, false>, &WriteCopy<false, true, false, true>, &WriteCopy<false, true, true, false>, &WriteCopy<false, true, true, true>,
    &WriteCopy<true, false, false, false>, &WriteCopy<true, false, false, true>, &WriteCopy<true, false, true, false>, &WriteCopy<true, false, true, true>,
    &WriteCopy<true, true, false, false>, &WriteCopy<true, true, false, true>, &WriteCopy<true, true, true, false>, &WriteCopy<true, true, true, true>,
};

// The weights must match the order of the table and of the template parameters: normal and colour
// give 8 + 2 = 10, which is WriteCopy<true, false, true, false>.
CopyWriter ChooseCopyWriter(const MeshParticleWriteContext& ctx)
{
    return kCopyWriters[(ctx.hasNormal ? 8 : 0) | (ctx.hasTangent ? 4 : 0) | (ctx.hasColor ? 2 : 0) | (ctx.custom ? 1 : 0)];
}

// The usual copy where the processor has AVX2: position, optional normal and colour, at most one
// UV set, no tangent, no custom streams, byte colours. The general writer's operations in its
// order (so its bits), with the mesh's floats broadcast as they are loaded and no per-vertex tests.
// Plain: the UV set is the mesh's own, (u · 1 + 0) − 0, whose bits are those of u + 0 (-0 turns to
// +0, a signalling NaN turns quiet, all else stays).
// ((a·x + b·y) + c·z) for the three floats at p, each broadcast as it is loaded.
[[gnu::always_inline, gnu::target("avx2")]] inline __m128 ApplyWide(__m128 a, __m128 b, __m128 c, const uint8_t* p)
{
    const float* f = reinterpret_cast<const float*>(p);
    // Each broadcast reads just its own four bytes, so nothing beyond the third float is touched.
    // A fused multiply-add would round once instead of twice and break bit equality with the
    // general writer.
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, _mm_broadcast_ss(f)), _mm_mul_ps(b, _mm_broadcast_ss(f + 1))), _mm_mul_ps(c, _mm_broadcast_ss(f + 2)));
}

// A 12-byte field with another after it goes out as 16 bytes; the next store covers the spare lane.
[[gnu::always_inline, gnu::target("avx2")]] inline void StoreFieldWide(uint8_t* p, __m128 v, bool followed)
{
    if (followed)
        _mm_storeu_ps(reinterpret_cast<float*>(p), v);
    else
        StoreMeshFloat3(p, v);
}

// One copy's cursors and per-particle lanes.
template<bool Normal, bool Color, bool UV, bool Plain>
struct UsualCopyWide
{
    // Takes UV set 0 and its map only. The vertex count is not kept, so the caller must not ask
    // for more vertices than the source has.
    [[gnu::always_inline, gnu::target("avx2")]] UsualCopyWide(const MeshParticleCopySource& source, uint32_t colour, const MeshParticleMatricesAt& m, const UVMap& map,
        uint8_t* to)
        : positionAt(source.position.pointer)
        , normalAt(source.normal.pointer)
        , colorAt(source.color.pointer)
        , uvAt(source.uv[0].pointer)
        , positionStride(source.position.stride)
        , normalStride(source.normal.stride)
        , colorStride(source.color.stride)
        , uvStride(source.uv[0].stride)
        , out(to)
        , c0(MeshVector(m, 0))
        , c1(MeshVector(m, 1))
        , c2(MeshVector(m, 2))
        , t(MeshVector(m, 3))
        , n0(MeshVector(m, 4))
        , n1(MeshVector(m, 5))
        , n2(MeshVector(m, 6))
        // The particle's bytes as words, twice: one set for each of two vertices.
        , particleWords(_mm_cvtepu8_epi16(_mm_set1_epi32(int(colour))))
        , uvScale(_mm_setr_ps(map.su, map.sv, 0.0f, 0.0f))
        , uvOffset(_mm_setr_ps(map.ou, map.ov, 0.0f, 0.0f))
        , uvShift(_mm_setr_ps(0.0f, map.ov2, 0.0f, 0.0f))
    {
    }

    // The colour products of the next two vertices (lanes 0 and 1) in one multiply, or of the next one.
    [[gnu::always_inline, gnu::target("avx2")]] __m128i Products(bool two) const
    {
        // The pair form reads the colour one stride ahead and needs two vertices left. It does not
        // move the colour cursor; Vertex does, so the products for a pair are taken before either
        // of its vertices is written.
        const __m128i meshBytes = two ? _mm_unpacklo_epi32(_mm_loadu_si32(colorAt), _mm_loadu_si32(colorAt + colorStride)) : _mm_loadu_si32(colorAt);
        const __m128i words = _mm_srli_epi16(_mm_mullo_epi16(particleWords, _mm_add_epi16(_mm_cvtepu8_epi16(meshBytes), _mm_set1_epi16(1))), 8);
        return _mm_packus_epi16(words, words);
    }

    // One vertex, with its colour product in lane 0.
    [[gnu::always_inline, gnu::target("avx2")]] void Vertex(__m128i product)
    {
        // The flag is a constant for each instance: the position may spill its spare lane only
        // when a normal, colour or UV store follows it in the same vertex.
        StoreFieldWide(out, _mm_add_ps(ApplyWide(c0, c1, c2, positionAt), t), Normal || Color || UV);
        positionAt += positionStride;
        out += 12;
        if constexpr (Normal)
        {
            StoreFieldWide(out, ApplyWide(n0, n1, n2, normalAt), Color || UV);
            normalAt += normalStride;
            out += 12;
        }
        if constexpr (Color)
        {
            _mm_storeu_si32(out, product);
            colorAt += colorStride;
            out += 4;
        }
        if constexpr (UV)
        {
            const __m128 src = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(uvAt)));
            uvAt += uvStride;
            const __m128 mapped = Plain ? _mm_add_ps(src, _mm_setzero_ps()) : _mm_sub_ps(_mm_add_ps(_mm_mul_ps(src, uvScale), uvOffset), uvShift);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_castps_si128(mapped));
            out += 8;
        }
    }

    // Cursors held here, not re-read through the source: the stores to out may alias it.
    const uint8_t *positionAt, *normalAt, *colorAt, *uvAt;
    size_t positionStride, normalStride, colorStride, uvStride;
    uint8_t* out;
    __m128 c0, c1, c2, t, n0, n1, n2;
    __m128i particleWords;
    __m128 uvScale, uvOffset, uvShift;
};

// Works in pairs so that one multiply serves two colours; a mesh of 5 vertices takes two pairs and
// one single.
template<bool Normal, bool Color, bool UV, bool Plain>
[[gnu::target("avx2")]] uint8_t* WriteUsualCopyWide(const MeshParticleCopySource& source, uint32_t colour, const MeshParticleMatricesAt& m, const UVMap& map, uint8_t* out)
{
    UsualCopyWide<Normal, Color, UV, Plain> copy(source, colour, m, map, out);
    const uint32_t count = source.vertexCount;
    uint32_t vtx = 0;
    for (; vtx + 2 <= count; vtx += 2)
    {
        const __m128i products = Color ? copy.Products(true) : _mm_setzero_si128();
        copy.Vertex(products);
        // Shifting by four bytes brings the second vertex's product into lane 0, where Vertex
        // looks for it.
        copy.Vertex(_mm_srli_si128(products, 4));
    }
    // An odd last vertex loads a single colour, since the pair load would read past the end of the
    // channel.
    if (vtx < count)
        copy.Vertex(Color ? copy.Products(false) : _mm_setzero_si128());
    return copy.out;
}

using UsualCopyWriter = uint8_t* (*)(const MeshParticleCopySource&, uint32_t, const MeshParticleMatricesAt&, const UVMap&, uint8_t*);

// By normal, colour, UV set and plain maps (bit 3, 2, 1, 0).
constexpr UsualCopyWriter kUsualCopyWriters[16] = {
    &WriteUsualCopyWide<false, false, false, false>, &WriteUsualCopyWide<false, false, false, false>, &WriteUsualCopyWide<false, false, true, false>,
    &WriteUsualCopyWide<false, false, true, true>, &WriteUsualCopyWide<false, true, false, false>, &WriteUsualCopyWide<false, true, false, false>,
    &WriteUsualCopyWide<false, true, true, false>, &WriteUsualCopyWide<false, true, true, true>, &WriteUsualCopyWide<true, false, false, false>,
    &WriteUsualCopyWide<true, false, false, false>, &WriteUsualCopyWide<true, false, true, false>, &WriteUsualCopyWide<true, false, true, true>,
    &WriteUsualCopyWide<true, true, false, false>, &WriteUsualCopyWide<true, true, false, false>, &WriteUsualCopyWide<true, true, true, false>,
    &WriteUsualCopyWide<true, true, true, true>,
};

// The usual writers' entry for copies of a mesh with these channels under this context, without
// the plain bit; negative when the general writer must write them.
int8_t UsualCopyWriterFor(const MeshParticleWriteContext& ctx, const MeshParticleCopySource& source)
{
    // Tests source.floatColors, so the source's colour channel must be settled before this is
    // called.
    if (!CpuHasAvx2() || ctx.hasTangent || ctx.custom || source.floatColors || ctx.uvStreamCount > 1)
        return -1;
    // Even values from 0 to 14: bit 0 is left clear for the entry points, which set it when the UV
    // map is the identity.
    return int8_t((ctx.hasNormal ? 8 : 0) | (ctx.hasColor ? 4 : 0) | (ctx.uvStreamCount == 1 ? 2 : 0));
}

// Shifts a mesh's indices by the copy's first vertex. It always fills count entries and returns
// the address after them, even when count is not a multiple of 3. With a 16-bit Dst, index plus
// base has to stay within 65535, or it wraps onto another vertex.
template<class Dst, class Src>
Dst* AppendIndices(Dst* out, const Src* indices, uint32_t count, uint32_t base)
{
    // j + 2 < count: an empty or one-index list writes no triangle.
    uint32_t j = 0;
    if constexpr (sizeof(Dst) == 2 && sizeof(Src) == 2)
    {
        // Eight at a time over the whole triangles: a 16-bit add wraps as the narrowing does.
        const uint32_t whole = count / 3 * 3;
        const __m128i offset = _mm_set1_epi16(int16_t(uint16_t(base)));
        for (; j + 8 <= whole; j += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + j)), offset));
        // Four more (a cube's 36 leave four after its blocks of eight).
        if (j + 4 <= whole)
        {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_add_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(indices + j)), offset));
            j += 4;
        }
        for (; j < whole; ++j)
            out[j] = Dst(uint32_t(indices[j]) + base);
    }
    // Does all the triangles when either type is 32 bits wide. After the 16-bit path at most two
    // indices remain, so this loop does not run.
    for (; j + 2 < count; j += 3)
    {
        out[j] = Dst(uint32_t(indices[j]) + base);
        out[j + 1] = Dst(uint32_t(indices[j + 1]) + base);
        out[j + 2] = Dst(uint32_t(indices[j + 2]) + base);
    }
    // One or two indices left over form no triangle; they are pointed at the copy's first vertex
    // so that no entry stays unwritten.
    for (; j < count; ++j)
        out[j] = Dst(base);
    return out + count;
}
}

// The context keeps pointers to the settings, buffer, rows and slots, so these must outlive it.
// The sheet data and modules are not set here: the caller adds them, and while data is null the
// sheet form writes plain UVs.
MeshParticleWriteContext MakeMeshParticleWriteContext(const ParticleRenderSettings& settings, const ParticleBuffer& buffer, uint8_t* rows, uint32_t rowStride,
    const int32_t* slots)
{
    MeshParticleWriteContext ctx;
    ctx.settings = &settings;
    ctx.buffer = &buffer;
    for (int s = 0; s < kMaxParticleVertexStreams && settings.streams[s] != kStreamEnd; ++s)
    {
        const uint8_t id = settings.streams[s];
        ctx.hasNormal |= id == kStreamNormal;
        ctx.hasTangent |= id == kStreamTangent;
        ctx.hasColor |= id == kStreamColor;
        if (id >= kStreamTexCoord0 && id <= kStreamTexCoord3)
            ++ctx.uvStreamCount;
    }
    // Custom layouts need both the setting and a slot table. Otherwise the stride becomes 0, and
    // the writers neither read the rows nor append a record.
    ctx.custom = settings.m_UseCustomVertexStreams != 0 && slots != nullptr;
    ctx.rows = rows;
    ctx.rowStride = ctx.custom ? rowStride : 0;
    ctx.slots = slots;
    return ctx;
}

// The source points into the mesh's vertex data and is valid only as long as that data stays in
// place. One source serves every particle drawn with this mesh under the same context, which saves
// the channel lookups per copy.
MeshParticleCopySource MakeMeshParticleCopySource(const SharedMeshData& mesh, const MeshParticleWriteContext& ctx)
{
    const VertexData& vertices = mesh.vertexData;
    MeshParticleCopySource source;
    source.vertexCount = vertices.GetVertexCount();
    source.position = FloatChannel(vertices, kShaderChannelVertex, 3);
    source.normal = FloatChannel(vertices, kShaderChannelNormal, 3);
    source.tangent = FloatChannel(vertices, kShaderChannelTangent, 4);
    UVChannels(vertices, source.uv);
    // Colours as bytes; float colours (compressed meshes) are converted per vertex.
    source.color = {kWhiteChannel, 0};
    // Byte formats are tried before floats, because float colours need converting at each vertex
    // and rule out the AVX2 writer. If none is present, white stays.
    if (const StridedChannel c = vertices.GetChannel(kShaderChannelColor, kVertexFormatColor, 4); c.pointer != nullptr)
        source.color = {c.pointer, c.stride};
    else if (const StridedChannel u = vertices.GetChannel(kShaderChannelColor, kVertexFormatUNorm8, 4); u.pointer != nullptr)
        source.color = {u.pointer, u.stride};
    else if (const StridedChannel f = vertices.GetChannel(kShaderChannelColor, kVertexFormatFloat, 4); f.pointer != nullptr)
    {
        source.color = {f.pointer, f.stride};
        source.floatColors = true;
    }
    // Goes last, as the choice depends on floatColors having been set above.
    source.writer = UsualCopyWriterFor(ctx, source);
    return source;
}

uint8_t* WriteMeshParticleVertices(const MeshParticleWriteContext& ctx, const MeshParticleCopySource& source, uint32_t slot, uint32_t colour,
    const MeshParticleMatricesAt& m, uint8_t* out)
{
    static const ParticleUVMaps kPlain;
    if (source.writer >= 0)
        return kUsualCopyWriters[source.writer | 1](source, colour, m, kPlain.set[0], out);
    return ChooseCopyWriter(ctx)(ctx, source, slot, colour, m, kPlain, out);
}

uint8_t* WriteMeshParticleVerticesSheet(const MeshParticleWriteContext& ctx, const MeshParticleCopySource& source, uint32_t slot, uint32_t colour,
    const MeshParticleMatricesAt& m, float normalisedFrame, uint8_t* out)
{
    if (ctx.data == nullptr)
        return WriteMeshParticleVertices(ctx, source, slot, colour, m, out);
    ParticleUVMaps maps;
    // The general writers use all four maps; the AVX2 ones take set 0 only, which is enough
    // because they are chosen for at most one UV stream.
    SheetUVMaps(ctx, normalisedFrame, maps);
    if (source.writer >= 0)
        return kUsualCopyWriters[source.writer](source, colour, m, maps.set[0], out);
    return ChooseCopyWriter(ctx)(ctx, source, slot, colour, m, maps, out);
}

// For a single copy: it looks up the mesh's channels on every call, so loops over many particles
// are better served by the overload taking a prepared source. Only lane 0 of the block is filled,
// and only lane 0 is read.
uint8_t* WriteMeshParticleVertices(const MeshParticleWriteContext& ctx, const SharedMeshData& mesh, uint32_t slot, uint32_t colour,
    const MeshParticleMatrices& m, uint8_t* out)
{
    MeshParticleMatrixBlock block;
    StoreMeshParticleMatrices(&block, 0, m);
    return WriteMeshParticleVertices(ctx, MakeMeshParticleCopySource(mesh, ctx), slot, colour, MeshParticleMatricesAt(&block, 0), out);
}

uint8_t* WriteMeshParticleVerticesSheet(const MeshParticleWriteContext& ctx, const SharedMeshData& mesh, uint32_t slot, uint32_t colour,
    const MeshParticleMatrices& m, float normalisedFrame, uint8_t* out)
{
    MeshParticleMatrixBlock block;
    StoreMeshParticleMatrices(&block, 0, m);
    return WriteMeshParticleVerticesSheet(ctx, MakeMeshParticleCopySource(mesh, ctx), slot, colour, MeshParticleMatricesAt(&block, 0), normalisedFrame, out);
}

// The overloads cover each pairing of 16-bit and 32-bit input and output; only the last, 16 bits
// on both sides, takes the vector path.
uint32_t* AppendMeshTriangleIndices(uint32_t* out, const uint32_t* indices, uint32_t count, uint32_t base) { return AppendIndices(out, indices, count, base); }
uint16_t* AppendMeshTriangleIndices(uint16_t* out, const uint32_t* indices, uint32_t count, uint32_t base) { return AppendIndices(out, indices, count, base); }
uint32_t* AppendMeshTriangleIndices(uint32_t* out, const uint16_t* indices, uint32_t count, uint32_t base) { return AppendIndices(out, indices, count, base); }
uint16_t* AppendMeshTriangleIndices(uint16_t* out, const uint16_t* indices, uint32_t count, uint32_t base) { return AppendIndices(out, indices, count, base); }
