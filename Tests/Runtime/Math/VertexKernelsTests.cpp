/*
 * Runs the NEON vertex kernels for skinning, strided transforms and sprites on small generated
 * vertex arrays and compares them with plain matrix maths. Each test fills a byte buffer with
 * repeatable floats, calls a kernel through a function pointer, and reads the packed result back
 * vertex by vertex. Transformed vectors are compared with a tolerance, while copied words must
 * match exactly. Destinations carry a guard area, so a kernel that stores past its last vertex is
 * noticed even when the vertices themselves are right.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Math/Kernels/VertexKernels.h"
#include "Runtime/Math/QuaternionOperations.h"

namespace
{
using SkinFunc = void (*)(const Matrix4x4f*, const void*, const void*, const void*, void*);
using SpriteFunc = void (*)(const void*, const void*, const Matrix4x4f*, void*, uint32_t);

// A float stored just past the end would have to consist of these very bytes to go unnoticed.
constexpr unsigned char kGuard = 0xA5;
constexpr size_t kGuardBytes = 32;

// Repeatable values between -3 and 3 with mixed signs. Neighbouring indices give clearly different
// values, so a kernel that reads the wrong word gives a visibly wrong result.
float Value(int i)
{
    return std::sin(float(i) * 1.37f) * 3.0f;
}

// A mirroring, scaling, translating matrix: normals come out scaled and unnormalised.
Matrix4x4f SampleMatrix(float seed)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(seed, -2.0f, 0.5f), Normalize(Quaternionf(0.2f, seed, -0.3f, 0.8f)), Vector3f(-1.5f, 2.0f, 0.75f));
    return m;
}

// Heap block holding exactly `size` bytes followed by a guard area checked afterwards. Reading the
// source past its end is caught by the sanitizer because sources are allocated exactly.
struct GuardedBuffer
{
    // The whole block starts out filled with the guard byte, not just its tail. In the
    // initialiser, size means the parameter, which matters because bytes is declared, and so
    // built, before the member size.
    explicit GuardedBuffer(size_t size) : bytes(size + kGuardBytes, kGuard), size(size) {}
    unsigned char* data() { return bytes.data(); }
    bool GuardIntact() const
    {
        for (size_t i = size; i < bytes.size(); ++i)
            if (bytes[i] != kGuard)
                return false;
        return true;
    }
    std::vector<unsigned char> bytes;
    size_t size;
};

// Copies the bytes out instead of casting the pointer, as a byte buffer may not be read through a
// Vector3f pointer.
Vector3f ReadVector3(const unsigned char* p)
{
    Vector3f v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

void ExpectVectorNear(const Vector3f& expected, const unsigned char* actual)
{
    const Vector3f v = ReadVector3(actual);
    EXPECT_NEAR(expected.x, v.x, 1e-4f);
    EXPECT_NEAR(expected.y, v.y, 1e-4f);
    EXPECT_NEAR(expected.z, v.z, 1e-4f);
}

float ReadFloat(const unsigned char* p)
{
    float f;
    std::memcpy(&f, p, sizeof(f));
    return f;
}
}

// Expected results come from one blended matrix per vertex: the weighted sum of its bone matrices.
// Transforming by that sum equals summing the transformed vectors, so the same check serves one,
// two and four bones.
TEST(VertexKernels, SkinningFamilyMatchesBlendedMatrices)
{
    struct Case
    {
        const char* name;
        SkinFunc func;
        int bones;
        // Bytes per vertex, the same for input and output: 12 for a position, 24 with a normal, 40
        // with a normal and a four-float tangent. The checks below use it to decide which channels
        // exist.
        int stride;
    };
    const Case cases[] = {
        {"NoNormals", s_SkinVertices_NoNormals_NEON, 1, 12},
        {"Normals", s_SkinVertices_NEON, 1, 24},
        {"Tangents", s_SkinVertices_Tangents_NEON, 1, 40},
        {"2 NoNormals", s_SkinVertices2Bones_NoNormals_NEON, 2, 12},
        {"2 Normals", s_SkinVertices2Bones_NEON, 2, 24},
        {"2 Tangents", s_SkinVertices2Bones_Tangents_NEON, 2, 40},
        {"4 NoNormals", s_SkinVertices4Bones_NoNormals_NEON, 4, 12},
        {"4 Normals", s_SkinVertices4Bones_NEON, 4, 24},
        {"4 Tangents", s_SkinVertices4Bones_Tangents_NEON, 4, 40},
    };
    constexpr int kVertices = 3;
    const Matrix4x4f bones[3] = {SampleMatrix(0.1f), SampleMatrix(0.7f), SampleMatrix(-0.4f)};

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t bytes = size_t(c.stride) * kVertices;
        std::vector<unsigned char> source(bytes);
        for (size_t i = 0; i < bytes / 4; ++i)
        {
            const float f = (c.stride == 40 && i % 10 == 9) ? -1.0f : Value(int(i)); // tangent w = -1
            std::memcpy(source.data() + 4 * i, &f, 4);
        }

        // Influences sized exactly; weights deliberately not normalised, one zero weight.
        const size_t recordBytes = c.bones == 1 ? 4 : (c.bones == 2 ? sizeof(BoneWeights2) : sizeof(BoneWeights4));
        std::vector<unsigned char> influences(recordBytes * kVertices);
        std::vector<Matrix4x4f> blended(kVertices);
        for (int v = 0; v < kVertices; ++v)
        {
            if (c.bones == 1)
            {
                // A one-bone record is a bare 4-byte index with no weight. Vertices 0, 1 and 2 use
                // bones 1, 2 and 0, so a kernel that always took the first bone would fail.
                const int32_t index = (v + 1) % 3;
                std::memcpy(influences.data() + 4 * v, &index, 4);
                blended[v] = bones[index];
                continue;
            }
            // For vertex 0 the four weights add up to 1.15, and the first two alone to 0.75. A
            // kernel that rescaled them to 1 would not match.
            float weights[4] = {0.5f, 0.25f + 0.1f * float(v), 0.0f, 0.4f};
            // The fourth index is always bone 0, so a bone can occur twice in one record. Vertex 0
            // has bones 0, 1, 2, 0, and bone 0 counts with 0.5 + 0.4 = 0.9.
            int32_t indices[4] = {v % 3, (v + 1) % 3, (v + 2) % 3, 0};
            Matrix4x4f m;
            for (int e = 0; e < 16; ++e)
            {
                // Summed in double and rounded once, which keeps the reference's own rounding far
                // below the tolerance.
                double sum = 0.0;
                for (int k = 0; k < c.bones; ++k)
                    sum += double(weights[k]) * bones[indices[k]][e];
                m[e] = float(sum);
            }
            blended[v] = m;
            // Within a record all weights come first, followed by all indices. With two bones the
            // weights fill bytes 0 to 7 and the indices bytes 8 to 15.
            std::memcpy(influences.data() + recordBytes * v, weights, 4 * c.bones);
            std::memcpy(influences.data() + recordBytes * v + 4 * c.bones, indices, 4 * c.bones);
        }

        GuardedBuffer destination(bytes);
        // The second argument is the end of the source, one past the last vertex. No vertex count
        // is passed.
        c.func(bones, source.data(), source.data() + bytes, influences.data(), destination.data());
        EXPECT_TRUE(destination.GuardIntact());

        for (int v = 0; v < kVertices; ++v)
        {
            const unsigned char* in = source.data() + c.stride * v;
            const unsigned char* out = destination.data() + c.stride * v;
            ExpectVectorNear(blended[v].MultiplyPoint3(ReadVector3(in)), out);
            if (c.stride >= 24)
            {
                ExpectVectorNear(blended[v].MultiplyVector3(ReadVector3(in + 12)), out + 12);
            }
            if (c.stride == 40)
            {
                ExpectVectorNear(blended[v].MultiplyVector3(ReadVector3(in + 24)), out + 24);
                // The tangent's w is a sign, not part of the direction, so it must come through
                // bit for bit without being blended or scaled by the weights.
                EXPECT_EQ(-1.0f, ReadFloat(out + 36));
            }
        }

        // In place gives the same bytes.
        std::vector<unsigned char> inPlace = source;
        // Source and destination are the same buffer here, so each vertex must be fully read
        // before its output is stored. The copy keeps the original source untouched.
        c.func(bones, inPlace.data(), inPlace.data() + bytes, influences.data(), inPlace.data());
        EXPECT_EQ(0, std::memcmp(inPlace.data(), destination.data(), bytes));
    }
}

TEST(VertexKernels, StridedFamilyTransformsAndCopiesExtraWords)
{
    const Matrix4x4f m = SampleMatrix(0.3f);
    constexpr int kVertices = 3;
    for (int set = 0; set < 3; ++set)
    {
        for (int extra = 0; extra < 6; ++extra)
        {
            SCOPED_TRACE(testing::Message() << "set " << set << " extra " << extra);
            // Set 0 has positions, set 1 adds normals and set 2 adds tangents with w.
            const int channelBytes = set == 0 ? 12 : (set == 1 ? 24 : 40);
            // Source: channels, 4 padding bytes, then the extra words.
            const int extraOffset = channelBytes + 4;
            // The padding exists only in the source, so input and output strides differ. Set 1
            // with 2 extra words has extraOffset 28, stride 36 and outStride 32. A kernel that
            // assumed the extra words follow the channels directly would copy the padding.
            const int stride = extraOffset + 4 * extra;
            const size_t sourceBytes = size_t(stride) * kVertices;
            std::vector<unsigned char> source(sourceBytes);
            for (size_t i = 0; i < sourceBytes / 4; ++i)
            {
                const float f = Value(int(i) + 5);
                std::memcpy(source.data() + 4 * i, &f, 4);
            }
            const int outStride = channelBytes + 4 * extra;
            GuardedBuffer destination(size_t(outStride) * kVertices);

            // The table holds six entries per set, ordered by the number of extra words, so set 2
            // with 5 extras is entry 17. With no extras the extra pointer still gets passed,
            // although there is nothing to copy.
            kTransformVerticesStridedKernels[set * 6 + extra](source.data(), source.data() + sourceBytes, source.data() + extraOffset, &m,
                                                              destination.data(), stride);
            EXPECT_TRUE(destination.GuardIntact());

            for (int v = 0; v < kVertices; ++v)
            {
                const unsigned char* in = source.data() + stride * v;
                const unsigned char* out = destination.data() + outStride * v;
                ExpectVectorNear(m.MultiplyPoint3(ReadVector3(in)), out);
                if (set >= 1)
                {
                    ExpectVectorNear(m.MultiplyVector3(ReadVector3(in + 12)), out + 12);
                }
                if (set == 2)
                {
                    ExpectVectorNear(m.MultiplyVector3(ReadVector3(in + 24)), out + 24);
                    EXPECT_EQ(ReadFloat(in + 36), ReadFloat(out + 36));
                }
                // With zero extra words the length is 0 and the comparison passes trivially.
                EXPECT_EQ(0, std::memcmp(in + extraOffset, out + channelBytes, 4 * extra));
            }
        }
    }
}

TEST(VertexKernels, SpriteFamilyUsesMatrixColumnsForNormalAndTangent)
{
    struct Case
    {
        SpriteFunc func;
        int channelBytes;
    };
    const Case cases[] = {{s_TransformSpriteVertices_XYZ_NEON, 12},
                          {s_TransformSpriteVertices_XYZN_NEON, 24},
                          {s_TransformSpriteVertices_XYZNT_NEON, 40}};
    const Matrix4x4f m = SampleMatrix(-0.6f);
    const uint32_t color = 0x80FF4020u;
    constexpr int kVertices = 2;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.channelBytes);
        // A source vertex is 20 bytes: a position and 8 more bytes that are copied through
        // unchanged.
        std::vector<unsigned char> source(20 * kVertices);
        for (int i = 0; i < 5 * kVertices; ++i)
        {
            const float f = Value(i + 9);
            std::memcpy(source.data() + 4 * i, &f, 4);
        }
        // Behind the channels come 4 bytes of colour and the 8 copied bytes, so the widest output
        // vertex takes 52 bytes.
        const int outStride = c.channelBytes + 12;
        GuardedBuffer destination(size_t(outStride) * kVertices);
        c.func(source.data(), source.data() + source.size(), &m, destination.data(), color);
        EXPECT_TRUE(destination.GuardIntact());

        for (int v = 0; v < kVertices; ++v)
        {
            const unsigned char* in = source.data() + 20 * v;
            const unsigned char* out = destination.data() + outStride * v;
            ExpectVectorNear(m.MultiplyPoint3(ReadVector3(in)), out);
            if (c.channelBytes >= 24)
            {
                // Sprites bring no normals of their own: every vertex gets the negated Z axis of
                // the matrix. The comparison is exact and the matrix is scaled, so a kernel that
                // normalised the axis would fail.
                EXPECT_EQ(-m.GetAxisZ(), ReadVector3(out + 12));
            }
            if (c.channelBytes == 40)
            {
                EXPECT_EQ(m.GetAxisX(), ReadVector3(out + 24));
                // The tangent's w is a constant here, not copied from the source.
                EXPECT_EQ(-1.0f, ReadFloat(out + 36));
            }
            uint32_t storedColor;
            std::memcpy(&storedColor, out + c.channelBytes, 4);
            EXPECT_EQ(color, storedColor);
            EXPECT_EQ(0, std::memcmp(in + 12, out + c.channelBytes + 4, 8));
        }
    }
}
