#include "Runtime/Math/Kernels/VertexKernels.h"

#include <cstring>

namespace
{
// Unaligned loads and stores: strides are arbitrary byte counts.
inline void Load(const unsigned char* p, float* out, int n) { std::memcpy(out, p, sizeof(float) * n); }
inline void Store(unsigned char* p, const float* in, int n) { std::memcpy(p, in, sizeof(float) * n); }

// p' = c0*x + c1*y + c2*z + c3, rows 0 to 2.
inline void TransformPoint(const float* m, const float* v, float* out)
{
    for (int i = 0; i < 3; ++i)
        out[i] = m[i] * v[0] + m[4 + i] * v[1] + m[8 + i] * v[2] + m[12 + i];
}

// d' = c0*x + c1*y + c2*z, rows 0 to 2.
inline void TransformDirection(const float* m, const float* v, float* out)
{
    for (int i = 0; i < 3; ++i)
        out[i] = m[i] * v[0] + m[4 + i] * v[1] + m[8 + i] * v[2];
}

enum Channels
{
    kPosition = 1,
    kPositionNormal = 2,
    kPositionNormalTangent = 3,
};

constexpr int PackedStride(int channels)
{
    return channels == kPosition ? 12 : (channels == kPositionNormal ? 24 : 40);
}

// Transforms one vertex's channels with m; all inputs are read before anything is written.
template<int kChannels>
inline void TransformPackedVertex(const float* m, const unsigned char* src, unsigned char* dst)
{
    float in[10];
    Load(src, in, PackedStride(kChannels) / 4);
    float out[10];
    TransformPoint(m, in, out);
    if (kChannels >= kPositionNormal)
        TransformDirection(m, in + 3, out + 3);
    if (kChannels >= kPositionNormalTangent)
    {
        TransformDirection(m, in + 6, out + 6);
        out[9] = in[9];
    }
    Store(dst, out, PackedStride(kChannels) / 4);
}

inline void BlendBones(const Matrix4x4f* bones, const float* weights, const int32_t* indices, int count, float* out)
{
    const float* b0 = bones[indices[0]].m_Data;
    for (int e = 0; e < 16; ++e)
        out[e] = b0[e] * weights[0];
    for (int k = 1; k < count; ++k)
    {
        const float* bk = bones[indices[k]].m_Data;
        for (int e = 0; e < 16; ++e)
            out[e] = out[e] + bk[e] * weights[k];
    }
}

template<int kChannels>
void SkinOneBone(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    const unsigned char* src = static_cast<const unsigned char*>(srcBegin);
    const unsigned char* end = static_cast<const unsigned char*>(srcEnd);
    unsigned char* out = static_cast<unsigned char*>(dst);
    const unsigned char* inf = static_cast<const unsigned char*>(influences);
    for (; src < end; src += PackedStride(kChannels), out += PackedStride(kChannels), inf += sizeof(int32_t))
    {
        int32_t index;
        std::memcpy(&index, inf, sizeof(index));
        TransformPackedVertex<kChannels>(bones[index].m_Data, src, out);
    }
}

template<int kChannels, typename Weights, int kBones>
void SkinBlended(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    const unsigned char* src = static_cast<const unsigned char*>(srcBegin);
    const unsigned char* end = static_cast<const unsigned char*>(srcEnd);
    unsigned char* out = static_cast<unsigned char*>(dst);
    const unsigned char* inf = static_cast<const unsigned char*>(influences);
    for (; src < end; src += PackedStride(kChannels), out += PackedStride(kChannels), inf += sizeof(Weights))
    {
        Weights w;
        std::memcpy(&w, inf, sizeof(w));
        float m[16];
        BlendBones(bones, w.weight, w.boneIndex, kBones, m);
        TransformPackedVertex<kChannels>(m, src, out);
    }
}

template<int kChannels, int kExtra>
void TransformStrided(const void* srcBegin, const void* srcEnd, const void* extraSrc, const Matrix4x4f* matrix, void* dst, int srcStride)
{
    const unsigned char* src = static_cast<const unsigned char*>(srcBegin);
    const unsigned char* end = static_cast<const unsigned char*>(srcEnd);
    const unsigned char* extra = static_cast<const unsigned char*>(extraSrc);
    unsigned char* out = static_cast<unsigned char*>(dst);
    const float* m = matrix->m_Data;
    constexpr int kChannelFloats = PackedStride(kChannels) / 4;
    constexpr int kOutFloats = kChannelFloats + kExtra;
    for (; src < end; src += srcStride, out += kOutFloats * 4)
    {
        float in[10];
        Load(src, in, kChannelFloats);
        float result[10 + 5];
        if constexpr (kExtra > 0)
        {
            std::memcpy(result + kChannelFloats, extra, 4 * kExtra);
            extra += srcStride;
        }
        TransformPoint(m, in, result);
        if (kChannels >= kPositionNormal)
            TransformDirection(m, in + 3, result + 3);
        if (kChannels >= kPositionNormalTangent)
        {
            TransformDirection(m, in + 6, result + 6);
            result[9] = in[9];
        }
        Store(out, result, kOutFloats);
    }
}

template<int kChannels>
void TransformSprite(const void* srcBegin, const void* srcEnd, const Matrix4x4f* matrix, void* dst, uint32_t color)
{
    const unsigned char* src = static_cast<const unsigned char*>(srcBegin);
    const unsigned char* end = static_cast<const unsigned char*>(srcEnd);
    unsigned char* out = static_cast<unsigned char*>(dst);
    const float* m = matrix->m_Data;
    const float normal[3] = {-m[8], -m[9], -m[10]};
    const float tangent[4] = {m[0], m[1], m[2], -1.0f};
    constexpr int kChannelBytes = PackedStride(kChannels);
    constexpr int kOutStride = kChannelBytes + 4 + 8;
    for (; src < end; src += 20, out += kOutStride)
    {
        float in[5];
        Load(src, in, 5);
        float position[3];
        TransformPoint(m, in, position);
        Store(out, position, 3);
        if (kChannels >= kPositionNormal)
            Store(out + 12, normal, 3);
        if (kChannels >= kPositionNormalTangent)
            Store(out + 24, tangent, 4);
        std::memcpy(out + kChannelBytes, &color, 4);
        Store(out + kChannelBytes + 4, in + 3, 2);
    }
}
}

extern "C" {

void s_SkinVertices_NoNormals_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    SkinOneBone<kPosition>(bones, srcBegin, srcEnd, influences, dst);
}
void s_SkinVertices_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    SkinOneBone<kPositionNormal>(bones, srcBegin, srcEnd, influences, dst);
}
void s_SkinVertices_Tangents_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    SkinOneBone<kPositionNormalTangent>(bones, srcBegin, srcEnd, influences, dst);
}
void s_SkinVertices2Bones_NoNormals_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    SkinBlended<kPosition, BoneWeights2, 2>(bones, srcBegin, srcEnd, influences, dst);
}
void s_SkinVertices2Bones_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    SkinBlended<kPositionNormal, BoneWeights2, 2>(bones, srcBegin, srcEnd, influences, dst);
}
void s_SkinVertices2Bones_Tangents_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    SkinBlended<kPositionNormalTangent, BoneWeights2, 2>(bones, srcBegin, srcEnd, influences, dst);
}
void s_SkinVertices4Bones_NoNormals_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    SkinBlended<kPosition, BoneWeights4, 4>(bones, srcBegin, srcEnd, influences, dst);
}
void s_SkinVertices4Bones_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    SkinBlended<kPositionNormal, BoneWeights4, 4>(bones, srcBegin, srcEnd, influences, dst);
}
void s_SkinVertices4Bones_Tangents_NEON(const Matrix4x4f* bones, const void* srcBegin, const void* srcEnd, const void* influences, void* dst)
{
    SkinBlended<kPositionNormalTangent, BoneWeights4, 4>(bones, srcBegin, srcEnd, influences, dst);
}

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

const TransformVerticesStridedFunc kTransformVerticesStridedKernels[18] = {
    s_TransformVertices_Strided_XYZ_0_NEON, s_TransformVertices_Strided_XYZ_1_NEON, s_TransformVertices_Strided_XYZ_2_NEON,
    s_TransformVertices_Strided_XYZ_3_NEON, s_TransformVertices_Strided_XYZ_4_NEON, s_TransformVertices_Strided_XYZ_5_NEON,
    s_TransformVertices_Strided_XYZN_0_NEON, s_TransformVertices_Strided_XYZN_1_NEON, s_TransformVertices_Strided_XYZN_2_NEON,
    s_TransformVertices_Strided_XYZN_3_NEON, s_TransformVertices_Strided_XYZN_4_NEON, s_TransformVertices_Strided_XYZN_5_NEON,
    s_TransformVertices_Strided_XYZNT_0_NEON, s_TransformVertices_Strided_XYZNT_1_NEON, s_TransformVertices_Strided_XYZNT_2_NEON,
    s_TransformVertices_Strided_XYZNT_3_NEON, s_TransformVertices_Strided_XYZNT_4_NEON, s_TransformVertices_Strided_XYZNT_5_NEON,
};
