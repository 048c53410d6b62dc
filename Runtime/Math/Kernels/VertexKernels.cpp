/*
 * Transforms vertex streams on the CPU in three ways: skinning by bone matrices, a strided
 * transform that carries extra words along, and sprite expansion. Each is a template over the
 * channel set, so the channel tests are settled at compile time and the loops hold no branches for
 * them. Skinning and the strided transform share TransformPackedVertex; sprites write their own
 * layout because their normal and tangent come from the matrix. The C functions at the end only
 * choose template arguments, and a table lists the strided ones for lookup by index.
 */
#include "Runtime/Math/Kernels/VertexKernels.h"

#include <cstring>

#include "Runtime/Math/Simd/VectorLanes.h"

namespace
{
// A matrix column is one lane value, so a transform is three multiply-adds of whole columns.
struct Columns
{
    // Each holds four consecutive floats of the matrix; c3 is the translation.
    Lane4 c0, c1, c2, c3;
};

inline Columns LoadColumns(const float* m)
{
    return Columns{LoadLanes(m), LoadLanes(m + 4), LoadLanes(m + 8), LoadLanes(m + 12)};
}

// Unaligned loads and stores: strides are arbitrary byte counts.
inline float LoadFloat(const unsigned char* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}
inline void LoadFloats(const unsigned char* p, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = LoadFloat(p + 4 * i);
}
inline void Store3(unsigned char* p, const Lane4& v)
{
    // Exactly 12 bytes are written. Storing the whole lane value would spill a fourth float into
    // the next channel or the next vertex.
    const float x = v[0], y = v[1], z = v[2];
    std::memcpy(p, &x, 4);
    std::memcpy(p + 4, &y, 4);
    std::memcpy(p + 8, &z, 4);
}

// p' = c0*x + c1*y + c2*z + c3, lane by lane.
inline Lane4 TransformPoint(const Columns& m, const float* v)
{
    // There is no divide by w: the fourth lane is computed but dropped by Store3, so the matrix's
    // bottom row has no effect on the output.
    return m.c0 * v[0] + m.c1 * v[1] + m.c2 * v[2] + m.c3;
}

// d' = c0*x + c1*y + c2*z.
inline Lane4 TransformDirection(const Columns& m, const float* v)
{
    return m.c0 * v[0] + m.c1 * v[1] + m.c2 * v[2];
}

// The order matters: each value includes the channels of those below it, which is what the >=
// tests in the templates rely on.
enum Channels
{
    kPosition = 1,
    kPositionNormal = 2,
    kPositionNormalTangent = 3,
};

// Bytes per packed vertex: three floats for position, three more for the normal and four for the
// tangent, so 12, 24 or 40. Dividing by 4 gives the float count to load.
constexpr int PackedStride(int channels)
{
    return channels == kPosition ? 12 : (channels == kPositionNormal ? 24 : 40);
}

// Transforms one vertex's channels with m; all inputs are read before anything is written.
template<int kChannels>
inline void TransformPackedVertex(const Columns& m, const unsigned char* src, unsigned char* dst)
{
    // Sized for the largest set: position at 0, normal at 3, tangent at 6 and its w at 9. Smaller
    // sets fill only the front, and the later entries are then not read.
    float in[10];
    LoadFloats(src, in, PackedStride(kChannels) / 4);
    const Lane4 position = TransformPoint(m, in);
    Lane4 normal = {}, tangent = {};
    // Normals and tangents use the same matrix as the position and are not renormalised, so any
    // scale in it changes their length.
    if constexpr (kChannels >= kPositionNormal)
        normal = TransformDirection(m, in + 3);
    if constexpr (kChannels >= kPositionNormalTangent)
        tangent = TransformDirection(m, in + 6);
    Store3(dst, position);
    if constexpr (kChannels >= kPositionNormal)
        Store3(dst + 12, normal);
    if constexpr (kChannels >= kPositionNormalTangent)
    {
        Store3(dst + 24, tangent);
        // The tangent's w is copied unchanged, since the transform applies only to its xyz.
        std::memcpy(dst + 36, in + 9, 4);
    }
}

// Weighted sum of the bones' columns, translation included; zero weights still read their bone.
template<int kBones>
inline Columns BlendBones(const Matrix4x4f* bones, const float* weights, const int32_t* indices)
{
    // The first bone starts the sum, so the loop begins at 1. Weights are used as given, not
    // normalised: 0.75 and 0.25 on translations of 4 and 8 give 5, while weights summing to less
    // than 1 shrink the result. An unused slot still needs a valid bone index.
    Columns blended = LoadColumns(bones[indices[0]].m_Data);
    blended.c0 *= weights[0];
    blended.c1 *= weights[0];
    blended.c2 *= weights[0];
    blended.c3 *= weights[0];
    for (int k = 1; k < kBones; ++k)
    {
        const Columns bone = LoadColumns(bones[indices[k]].m_Data);
        blended.c0 = blended.c0 + bone.c0 * weights[k];
        blended.c1 = blended.c1 + bone.c1 * weights[k];
        blended.c2 = blended.c2 + bone.c2 * weights[k];
        blended.c3 = blended.c3 + bone.c3 * weights[k];
    }
    return blended;
}

// Influence record of the one-bone kernels.
struct SingleBone
{
    int32_t index;
};

// The overloads let SkinVertices pick the blend from its Influence type. With one bone there is no
// weight, so the matrix is used as it is.
inline Columns BlendInfluence(const Matrix4x4f* bones, const SingleBone& influence)
{
    return LoadColumns(bones[influence.index].m_Data);
}
inline Columns BlendInfluence(const Matrix4x4f* bones, const BoneWeights2& influence)
{
    return BlendBones<2>(bones, influence.weight, influence.boneIndex);
}
inline Columns BlendInfluence(const Matrix4x4f* bones, const BoneWeights4& influence)
{
    return BlendBones<4>(bones, influence.weight, influence.boneIndex);
}

template<int kChannels, typename Influence>
void SkinVertices(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    const unsigned char* src = static_cast<const unsigned char*>(srcBegin);
    const unsigned char* end = static_cast<const unsigned char*>(srcEnd);
    unsigned char* out = static_cast<unsigned char*>(dst);
    const unsigned char* inf = static_cast<const unsigned char*>(influences);
    // Source and destination advance by the same packed stride, so running in place does not
    // overwrite vertices still to be read. Influences advance by their own record size: 4, 16 or
    // 32 bytes. An empty range writes nothing.
    for (; src < end; src += PackedStride(kChannels), out += PackedStride(kChannels), inf += sizeof(Influence))
    {
        // Copied to a local because the influence stream need not be aligned for its type.
        Influence influence;
        std::memcpy(&influence, inf, sizeof(influence));
        TransformPackedVertex<kChannels>(BlendInfluence(bones, influence), src, out);
    }
}

template<int kChannels, int kExtra>
void TransformStrided(const void* srcBegin, const void* srcEnd, const void* extraSrc, const Matrix4x4f* matrix, void* dst, int srcStride)
{
    const unsigned char* src = static_cast<const unsigned char*>(srcBegin);
    const unsigned char* end = static_cast<const unsigned char*>(srcEnd);
    const unsigned char* extra = static_cast<const unsigned char*>(extraSrc);
    unsigned char* out = static_cast<unsigned char*>(dst);
    // Loaded once before the loop, so writes to the destination cannot change the matrix partway
    // through.
    const Columns m = LoadColumns(matrix->m_Data);
    constexpr int kChannelBytes = PackedStride(kChannels);
    // The output is tightly packed whatever the source stride: position and normal with two extra
    // words take 24 + 8 = 32 bytes, with the extras at byte 24.
    constexpr int kOutStride = kChannelBytes + 4 * kExtra;
    // srcStride must be positive, or src would never reach end.
    for (; src < end; src += srcStride, out += kOutStride)
    {
        // The spare byte keeps the array length above zero when kExtra is 0. In that case extraSrc
        // is not read at all.
        unsigned char extraWords[4 * kExtra + 1];
        if constexpr (kExtra > 0)
        {
            // Saved before the vertex is written, because the output may overlap the extra words
            // when the destination is the source.
            std::memcpy(extraWords, extra, 4 * kExtra);
            extra += srcStride;
        }
        TransformPackedVertex<kChannels>(m, src, out);
        if constexpr (kExtra > 0)
            std::memcpy(out + kChannelBytes, extraWords, 4 * kExtra);
    }
}

template<int kChannels>
void TransformSprite(const void* srcBegin, const void* srcEnd, const Matrix4x4f* matrix, void* dst, uint32_t color)
{
    const unsigned char* src = static_cast<const unsigned char*>(srcBegin);
    const unsigned char* end = static_cast<const unsigned char*>(srcEnd);
    unsigned char* out = static_cast<unsigned char*>(dst);
    const Columns m = LoadColumns(matrix->m_Data);
    const float* e = matrix->m_Data;
    // A sprite is flat, so these serve all its vertices: local (0, 0, -1) through the matrix is
    // minus column 2, and local (1, 0, 0) is column 0. Neither is normalised.
    const float normal[3] = {-e[8], -e[9], -e[10]};
    const float tangent[4] = {e[0], e[1], e[2], -1.0f};
    constexpr int kChannelBytes = PackedStride(kChannels);
    // The packed channels are followed by 4 bytes of colour and 8 of texture coordinate, giving
    // 24, 36 or 52 bytes per vertex.
    constexpr int kOutStride = kChannelBytes + 4 + 8;
    for (; src < end; src += 20, out += kOutStride)
    {
        float in[5];
        // All five floats are read before any store; the last two are the texture coordinate,
        // written out unchanged below.
        LoadFloats(src, in, 5);
        Store3(out, TransformPoint(m, in));
        if constexpr (kChannels >= kPositionNormal)
            std::memcpy(out + 12, normal, 12);
        if constexpr (kChannels >= kPositionNormalTangent)
            std::memcpy(out + 24, tangent, 16);
        std::memcpy(out + kChannelBytes, &color, 4);
        std::memcpy(out + kChannelBytes + 4, in + 3, 8);
    }
}
}

extern "C" {

// In these names NoNormals means position only, no suffix adds the normal, and Tangents adds both
// normal and tangent.
void s_SkinVertices_NoNormals_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    SkinVertices<kPosition, SingleBone>(bones, srcBegin, srcEnd, influences, dst);
}
void s_SkinVertices_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    SkinVertices<kPositionNormal, SingleBone>(bones, srcBegin, srcEnd, influences, dst);
}
void s_SkinVertices_Tangents_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    SkinVertices<kPositionNormalTangent, SingleBone>(bones, srcBegin, srcEnd, influences, dst);
}
void s_SkinVertices2Bones_NoNormals_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    SkinVertices<kPosition, BoneWeights2>(bones, srcBegin, srcEnd, influences, dst);
}
void s_SkinVertices2Bones_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    SkinVertices<kPositionNormal, BoneWeights2>(bones, srcBegin, srcEnd, influences, dst);
}
void s_SkinVertices2Bones_Tangents_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    SkinVertices<kPositionNormalTangent, BoneWeights2>(bones, srcBegin, srcEnd, influences, dst);
}
void s_SkinVertices4Bones_NoNormals_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    SkinVertices<kPosition, BoneWeights4>(bones, srcBegin, srcEnd, influences, dst);
}
void s_SkinVertices4Bones_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    SkinVertices<kPositionNormal, BoneWeights4>(bones, srcBegin, srcEnd, influences, dst);
}
void s_SkinVertices4Bones_Tangents_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    SkinVertices<kPositionNormalTangent, BoneWeights4>(bones, srcBegin, srcEnd, influences, dst);
}

// Token pasting builds the name, for example s_TransformVertices_Strided_XYZN_2_NEON. It must
// match the name declared by the header's macros and listed in the table below.
#define ORVAN_DEFINE_STRIDED_KERNEL(channels, channelSet, extra) \
    void s_TransformVertices_Strided_##channels##_##extra##_NEON(const void* srcBegin, const void* srcEnd, const void* extraSrc, \
                                                                 const Matrix4x4f* matrix, void* dst, int srcStride) \
    { \
        TransformStrided<channelSet, extra>(srcBegin, srcEnd, extraSrc, matrix, dst, srcStride); \
    }
#define ORVAN_DEFINE_STRIDED_KERNELS(channels, channelSet) \
    ORVAN_DEFINE_STRIDED_KERNEL(channels, channelSet, 0) ORVAN_DEFINE_STRIDED_KERNEL(channels, channelSet, 1) \
    ORVAN_DEFINE_STRIDED_KERNEL(channels, channelSet, 2) ORVAN_DEFINE_STRIDED_KERNEL(channels, channelSet, 3) \
    ORVAN_DEFINE_STRIDED_KERNEL(channels, channelSet, 4) ORVAN_DEFINE_STRIDED_KERNEL(channels, channelSet, 5)
ORVAN_DEFINE_STRIDED_KERNELS(XYZ, kPosition)
ORVAN_DEFINE_STRIDED_KERNELS(XYZN, kPositionNormal)
ORVAN_DEFINE_STRIDED_KERNELS(XYZNT, kPositionNormalTangent)
#undef ORVAN_DEFINE_STRIDED_KERNELS
#undef ORVAN_DEFINE_STRIDED_KERNEL

void s_TransformSpriteVertices_XYZ_NEON(const void* srcBegin, const void* srcEnd, const Matrix4x4f* matrix, void* dst, uint32_t color)
{
    TransformSprite<kPosition>(srcBegin, srcEnd, matrix, dst, color);
}
void s_TransformSpriteVertices_XYZN_NEON(const void* srcBegin, const void* srcEnd, const Matrix4x4f* matrix, void* dst, uint32_t color)
{
    TransformSprite<kPositionNormal>(srcBegin, srcEnd, matrix, dst, color);
}
void s_TransformSpriteVertices_XYZNT_NEON(const void* srcBegin, const void* srcEnd, const Matrix4x4f* matrix, void* dst, uint32_t color)
{
    TransformSprite<kPositionNormalTangent>(srcBegin, srcEnd, matrix, dst, color);
}
}

// The index is six times the channel set's position plus the number of extra words: XYZN with two
// extras is 1 * 6 + 2 = 8. Reordering entries would silently select a kernel with another layout,
// since all share one signature.
const TransformVerticesStridedFunc kTransformVerticesStridedKernels[18] = {
    s_TransformVertices_Strided_XYZ_0_NEON, s_TransformVertices_Strided_XYZ_1_NEON, s_TransformVertices_Strided_XYZ_2_NEON,
    s_TransformVertices_Strided_XYZ_3_NEON, s_TransformVertices_Strided_XYZ_4_NEON, s_TransformVertices_Strided_XYZ_5_NEON,
    s_TransformVertices_Strided_XYZN_0_NEON, s_TransformVertices_Strided_XYZN_1_NEON, s_TransformVertices_Strided_XYZN_2_NEON,
    s_TransformVertices_Strided_XYZN_3_NEON, s_TransformVertices_Strided_XYZN_4_NEON, s_TransformVertices_Strided_XYZN_5_NEON,
    s_TransformVertices_Strided_XYZNT_0_NEON, s_TransformVertices_Strided_XYZNT_1_NEON, s_TransformVertices_Strided_XYZNT_2_NEON,
    s_TransformVertices_Strided_XYZNT_3_NEON, s_TransformVertices_Strided_XYZNT_4_NEON, s_TransformVertices_Strided_XYZNT_5_NEON,
};
