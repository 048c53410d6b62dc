/*
 * Checks the batch vertex transform byte for byte against a plain reference and checks which path
 * is selected for which layout. MakeTransformSource fills the input, RunBatchTransform runs the
 * routine with a guard vertex behind the output, and ReferenceTransform builds the expected bytes
 * one vertex at a time. The low half of the 64-bit flags selects the attributes and the high half
 * carries the colour. The reference has to be told when the sprite kernel was selected, because
 * that kernel generates a different tangent for mirrored sprites. The last test covers the
 * expansion of quad indices into triangles.
 */
#include "Runtime/GfxDevice/BatchVertexTransform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Math/Matrix3x3.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
// Four different bytes, so a swapped or shifted colour cannot match.
constexpr uint32_t kTransformTestColor = 0xA1B2C3D4u;

// A rotation, a non-uniform scale and a translation, so that every matrix term matters and the
// inverse transpose differs from the matrix.
Matrix4x4f TransformTestMatrix()
{
    Matrix4x4f m;
    // Stored column by column: the columns have lengths 1, 2 and 3, and the last one holds the
    // translation (5, -7, 0.25).
    const float e[16] = {0.8f, 0.6f, 0.0f, 0.0f, -1.2f, 1.6f, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f, 0.0f, 5.0f, -7.0f, 0.25f, 1.0f};
    std::memcpy(m.m_Data, e, sizeof(e));
    return m;
}

// Source vertices: position, [normal], [tangent], then extra words, each float distinct.
std::vector<uint8_t> MakeTransformSource(uint32_t count, uint32_t stride)
{
    std::vector<uint8_t> bytes(size_t(count) * stride);
    // Fills whole floats only. For 5 vertices of 23 bytes that makes 28 floats, and the last 3
    // bytes stay zero. Vertex 1 then starts at byte 23, inside the sixth float, so strides that
    // are no multiple of 4 get tested too.
    for (size_t i = 0; i < bytes.size() / 4; ++i)
    {
        const float f = 0.125f * float(i) - 3.0f;
        std::memcpy(bytes.data() + i * 4, &f, 4);
    }
    return bytes;
}

void AppendTransformFloats(std::vector<uint8_t>& out, const float* values, int n)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(values);
    out.insert(out.end(), p, p + n * 4);
}

// The transformation as the routine is defined, written out plainly for one vertex at a time.
std::vector<uint8_t> ReferenceTransform(const Matrix4x4f& object, uint32_t count, const uint8_t* source, uint32_t stride, const uint8_t* extra, uint32_t extraStride,
    uint32_t extraSize, uint64_t flags, bool spriteKernelTangent)
{
    // The low 32 bits are the options; the colour is taken from the high 32 bits further down.
    const uint32_t bits = uint32_t(flags);
    Matrix4x4f m = object;
    const float sx = (bits & 0x200) ? -1.0f : 1.0f;
    const float sy = (bits & 0x400) ? -1.0f : 1.0f;
    // Negating column 0 or 1 equals negating the source x or y before the transform. The
    // translation in column 3 keeps its sign, so the sprite mirrors around its own origin.
    for (int r = 0; r < 4; ++r)
    {
        m.Get(r, 0) *= sx;
        m.Get(r, 1) *= sy;
    }
    // Built from the unflipped matrix, so normals and source tangents ignore the mirror bits.
    Matrix3x3f upper(object);
    Matrix3x3f n = upper;
    if (bits & 0x80)
        n.InvertTranspose();
    // Sign of the generated normal and also the w of the generated tangent.
    const float s = (bits & 0x100) ? -1.0f : 1.0f;
    const bool sourceNormal = (bits & 0x1) != 0;
    // Bit 0x4 means the source has a normal that is skipped but still takes up 12 bytes. With 0x1
    // or 0x4 the tangent starts at 12 + 12 = 24, otherwise right after the position.
    const uint32_t tangentOffset = (sourceNormal || (bits & 0x4)) ? 24 : 12;
    std::vector<uint8_t> out;
    for (uint32_t v = 0; v < count; ++v)
    {
        const uint8_t* in = source + size_t(v) * stride;
        float p[3], nrm[3], t[4];
        std::memcpy(p, in, 12);
        const Vector3f position = m.MultiplyPoint3(Vector3f(p[0], p[1], p[2]));
        const float pw[3] = {position.x, position.y, position.z};
        AppendTransformFloats(out, pw, 3);
        // A source normal wins over a generated one when both 0x1 and 0x8 are set. Neither is
        // normalised.
        if (sourceNormal)
        {
            std::memcpy(nrm, in + 12, 12);
            const Vector3f r = n.MultiplyVector3(Vector3f(nrm[0], nrm[1], nrm[2]));
            const float w[3] = {r.x, r.y, r.z};
            AppendTransformFloats(out, w, 3);
        }
        else if (bits & 0x8)
        {
            // Column 2 is where the matrix sends the z axis. For the test matrix with 0x100 set
            // and 0x80 clear, this gives (0, 0, -3).
            const Vector3f c = n.GetColumn(2);
            const float w[3] = {s * c.x, s * c.y, s * c.z};
            AppendTransformFloats(out, w, 3);
        }
        if (bits & 0x2)
        {
            // Tangents use the plain upper matrix even when 0x80 asks for the inverse transpose
            // for normals, and w passes through unchanged.
            std::memcpy(t, in + tangentOffset, 16);
            const Vector3f r = upper.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
            const float w[4] = {r.x, r.y, r.z, t[3]};
            AppendTransformFloats(out, w, 4);
        }
        else if (bits & 0x40)
        {
            // The generated tangent is the x axis of the object. Only the sprite kernel takes it
            // from the mirrored matrix, so under 0x200 its xyz have the opposite sign.
            const Matrix4x4f& basis = spriteKernelTangent ? m : object;
            const float w[4] = {basis.Get(0, 0), basis.Get(1, 0), basis.Get(2, 0), s};
            AppendTransformFloats(out, w, 4);
        }
        if (bits & 0x10)
        {
            const uint32_t c = uint32_t(flags >> 32);
            out.insert(out.end(), reinterpret_cast<const uint8_t*>(&c), reinterpret_cast<const uint8_t*>(&c) + 4);
        }
        const uint8_t* words = extra + size_t(v) * extraStride;
        // Only whole 4-byte words are copied: 11 extra bytes give 8, and 23 give 20.
        out.insert(out.end(), words, words + extraSize / 4 * 4);
        // Padding comes last and is always 8 zero bytes, so the order in the output is position,
        // normal, tangent, colour, extra words, padding.
        if (bits & 0x20)
            out.insert(out.end(), 8, uint8_t(0));
    }
    return out;
}

// Must agree with the offsets ReferenceTransform reads from. Bits 0x1 and 0x4 share one normal
// slot, so it is counted once: bits 0x7 with 8 extra bytes give 12 + 12 + 16 + 8 = 48.
uint32_t TransformSourceStride(uint32_t bits, uint32_t extraSize)
{
    uint32_t stride = 12;
    if (bits & (0x1 | 0x4))
        stride += 12;
    if (bits & 0x2)
        stride += 16;
    return stride + extraSize;
}

std::vector<uint8_t> RunBatchTransform(const Matrix4x4f& m, uint32_t count, const std::vector<uint8_t>& source, uint32_t stride, const uint8_t* extra,
    uint32_t extraStride, uint32_t extraSize, uint64_t flags, bool generic = false)
{
    const uint32_t outStride = GetTransformedVertexStride(flags, extraSize);
    // One guard vertex beyond the end shows writes past the output.
    std::vector<uint8_t> out(size_t(count + 1) * outStride, 0xEE);
    // The generic call skips path selection, which lets a test compare it with a kernel on the
    // same input.
    if (generic)
        TransformVerticesGeneric(out.data(), m, count, source.data(), stride, extra, extraStride, extraSize, flags);
    else
        TransformVertices(out.data(), m, count, source.data(), stride, extra, extraStride, extraSize, flags);
    for (size_t i = size_t(count) * outStride; i < out.size(); ++i)
        EXPECT_EQ(out[i], 0xEE) << "written past the output";
    // Cuts off the guard vertex, so callers can compare whole vectors with the reference.
    out.resize(size_t(count) * outStride);
    return out;
}
}

// Every combination of the eleven flag bits, with extra sizes that reach each path, against the
// plain formulas; the only difference allowed is the sprite kernel's mirrored tangent.
TEST(BatchVertexTransform, EveryFlagCombinationMatchesTheReference)
{
    const Matrix4x4f m = TransformTestMatrix();
    // The 11 covers a size that is not a whole number of words, and 24 lies just past the 23 bytes
    // that PathSelection shows as the strided kernel's case. With 2048 flag values this makes
    // 10240 runs.
    const uint32_t extraSizes[] = {0, 8, 11, 20, 24};
    int kernelRuns = 0;
    for (uint32_t bits = 0; bits < 0x800; ++bits)
    {
        for (uint32_t extraSize : extraSizes)
        {
            const uint32_t stride = TransformSourceStride(bits, extraSize);
            const uint32_t count = 5;
            const std::vector<uint8_t> source = MakeTransformSource(count, stride);
            // The extra words are the tail of each source vertex, so extra runs with the same
            // stride as the source.
            const uint8_t* extra = source.data() + (stride - extraSize);
            const uint64_t flags = MakeTransformVerticesFlags(bits, kTransformTestColor);
            // Asked for before the reference is built, since the expected tangent depends on the
            // path.
            const VertexTransformPath path = SelectVertexTransformPath(source.data(), stride, extra, stride, extraSize, flags);
            // Counts the runs that left the generic path. Without the check at the end, a selector
            // that always chose Generic would pass unnoticed.
            kernelRuns += path != VertexTransformPath::Generic;
            const std::vector<uint8_t> expected =
                ReferenceTransform(m, count, source.data(), stride, extra, stride, extraSize, flags, path == VertexTransformPath::SpriteKernel);
            const std::vector<uint8_t> actual = RunBatchTransform(m, count, source, stride, extra, stride, extraSize, flags);
            ASSERT_EQ(actual, expected) << "flags 0x" << std::hex << bits << std::dec << ", extra " << extraSize;
        }
    }
    EXPECT_GT(kernelRuns, 0);
}

TEST(BatchVertexTransform, PathSelection)
{
    // Only the address is needed, as nothing is transformed in this test.
    const std::vector<uint8_t> source = MakeTransformSource(4, 40);
    const uint8_t* base = source.data();
    const uint32_t sprite = 0x100 | 0x10;
    struct Case
    {
        const char* name;
        uint32_t stride;
        const uint8_t* extra;
        uint32_t extraStride;
        uint32_t extraSize;
        uint32_t bits;
        VertexTransformPath path;
    };
    // The sprite cases each change one thing in a 20-byte vertex with colour, bit 0x100 and 8 to
    // 11 extra bytes directly after the position. A generated tangent is accepted only along with
    // a generated normal. For plain vertices the limit lies between 23 and 24 extra bytes, that is
    // between 5 and 6 whole words.
    const Case cases[] = {
        {"sprite, extra after the position", 20, base + 12, 20, 8, sprite, VertexTransformPath::SpriteKernel},
        {"sprite, no extra pointer", 20, nullptr, 0, 8, sprite, VertexTransformPath::SpriteKernel},
        {"sprite, 11 extra bytes", 20, base + 12, 20, 11, sprite | 0x8, VertexTransformPath::SpriteKernel},
        {"sprite with normal and tangent made", 20, base + 12, 20, 8, sprite | 0x8 | 0x40, VertexTransformPath::SpriteKernel},
        {"sprite, flipped", 20, base + 12, 20, 8, sprite | 0x200 | 0x400, VertexTransformPath::SpriteKernel},
        {"sprite tangent without normal", 20, base + 12, 20, 8, sprite | 0x40, VertexTransformPath::Generic},
        {"sprite without colour", 20, base + 12, 20, 8, 0x100, VertexTransformPath::Generic},
        {"sprite, stride 24", 24, base + 12, 24, 8, sprite, VertexTransformPath::Generic},
        {"sprite, 12 extra bytes", 20, base + 12, 20, 12, sprite, VertexTransformPath::Generic},
        {"sprite, extra in a second stream", 20, base + 12, 8, 8, sprite, VertexTransformPath::Generic},
        {"sprite with a source normal", 20, base + 12, 20, 8, sprite | 0x1, VertexTransformPath::Generic},
        {"sprite with padding", 20, base + 12, 20, 8, sprite | 0x20, VertexTransformPath::Generic},
        {"sprite, inverse transpose", 20, base + 12, 20, 8, sprite | 0x8 | 0x80, VertexTransformPath::Generic},
        {"plain, no extra", 12, nullptr, 0, 0, 0, VertexTransformPath::StridedKernel},
        {"plain, 23 extra bytes", 36, base + 12, 36, 23, 0, VertexTransformPath::StridedKernel},
        {"plain, 24 extra bytes", 36, base + 12, 36, 24, 0, VertexTransformPath::Generic},
        {"plain, extra in a second stream", 20, base + 12, 4, 8, 0, VertexTransformPath::Generic},
        {"source normal", 24, nullptr, 0, 0, 0x1, VertexTransformPath::Generic},
        {"colour bits only in the high half", 12, nullptr, 0, 0, 0, VertexTransformPath::StridedKernel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectVertexTransformPath(base, c.stride, c.extra, c.extraStride, c.extraSize, MakeTransformVerticesFlags(c.bits, kTransformTestColor)), c.path)
            << c.name;
}

// The sprite kernel and the generic variants agree bit for bit on sprite vertices, except the
// generated tangent of a horizontally mirrored sprite, which the kernel takes from the mirrored
// matrix.
TEST(BatchVertexTransform, SpriteKernelEqualsGenericPath)
{
    const Matrix4x4f m = TransformTestMatrix();
    const std::vector<uint8_t> source = MakeTransformSource(64, 20);
    // Bit 0x40 appears only together with 0x8, because alone it would select the generic path and
    // leave no kernel to compare.
    for (uint32_t extraBits : {0u, 0x8u, 0x48u})
    {
        for (uint32_t mirror : {0u, 0x200u, 0x400u, 0x600u})
        {
            const uint64_t flags = MakeTransformVerticesFlags(0x110 | extraBits | mirror, kTransformTestColor);
            // A null extra pointer with stride 0 stands for extra words that directly follow the
            // position. If this check failed, the comparison below would set the generic path
            // against itself.
            ASSERT_EQ(SelectVertexTransformPath(source.data(), 20, nullptr, 0, 8, flags), VertexTransformPath::SpriteKernel);
            const std::vector<uint8_t> fast = RunBatchTransform(m, 64, source, 20, nullptr, 0, 8, flags);
            const std::vector<uint8_t> generic = RunBatchTransform(m, 64, source, 20, nullptr, 0, 8, flags, true);
            // Only 0x200 negates column 0, from which the tangent is made. A vertical mirror
            // (0x400) changes column 1 and leaves the tangent equal.
            const bool tangentDiffers = (extraBits & 0x40) != 0 && (mirror & 0x200) != 0;
            if (!tangentDiffers)
            {
                EXPECT_EQ(fast, generic) << std::hex << extraBits << " " << mirror;
                continue;
            }
            const uint32_t stride = GetTransformedVertexStride(flags, 8);
            for (uint32_t v = 0; v < 64; ++v)
            {
                float fastTangent[4], genericTangent[4];
                // Position and normal take 24 bytes, the tangent ends at 40, and the colour with 8
                // extra bytes fills the vertex up to 52.
                std::memcpy(fastTangent, fast.data() + v * stride + 24, 16);
                std::memcpy(genericTangent, generic.data() + v * stride + 24, 16);
                // Compared as floats because the test matrix has a zero in column 0: its negation
                // is -0, which equals 0 as a float but has different bytes.
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(fastTangent[k], -genericTangent[k]);
                EXPECT_EQ(fastTangent[3], -1.0f);
                // Everything before and after the tangent must still match bit for bit.
                EXPECT_EQ(std::memcmp(fast.data() + v * stride, generic.data() + v * stride, 24), 0);
                EXPECT_EQ(std::memcmp(fast.data() + v * stride + 40, generic.data() + v * stride + 40, stride - 40), 0);
            }
        }
    }
}

TEST(BatchVertexTransform, BothFlipsTurnTheSpriteAroundItsPivot)
{
    Matrix4x4f m;
    m.SetIdentity();
    // Identity with a move of 10 along x. The flips negate the vertex before the move, so x
    // becomes 10 - 1 = 9 and y becomes -2; flipping after the move would give -11.
    m.Get(0, 3) = 10.0f;
    const float vertex[5] = {1.0f, 2.0f, 0.0f, 0.25f, 0.75f};
    std::vector<uint8_t> source(20);
    std::memcpy(source.data(), vertex, 20);
    const uint64_t flags = MakeTransformVerticesFlags(0x100 | 0x10 | 0x8 | 0x200 | 0x400, kTransformTestColor);
    const std::vector<uint8_t> out = RunBatchTransform(m, 1, source, 20, nullptr, 0, 8, flags);
    float result[6];
    std::memcpy(result, out.data(), 24);
    EXPECT_EQ(result[0], 9.0f);
    EXPECT_EQ(result[1], -2.0f);
    EXPECT_EQ(result[2], 0.0f);
    // The generated normal is column 2 times -1. EXPECT_EQ treats -0 and 0 as equal, so the sign
    // of the zeros is not tested.
    EXPECT_EQ(result[3], -0.0f);
    EXPECT_EQ(result[4], -0.0f);
    EXPECT_EQ(result[5], -1.0f);
    uint32_t color;
    // Without bit 0x40 there is no tangent, so the colour follows the normal at byte 24 and the
    // extra words start at 28.
    std::memcpy(&color, out.data() + 24, 4);
    EXPECT_EQ(color, kTransformTestColor);
    float uv[2];
    std::memcpy(uv, out.data() + 28, 8);
    EXPECT_EQ(uv[0], 0.25f);
    EXPECT_EQ(uv[1], 0.75f);
}

TEST(BatchVertexTransform, ZeroCountWritesNothing)
{
    const std::vector<uint8_t> source = MakeTransformSource(1, 20);
    uint8_t out[64];
    std::memset(out, 0xEE, sizeof(out));
    // Mask 0x110 with this layout is the sprite kernel's case; the other two lack the sprite bits,
    // so more than one loop has to cope with a count of zero.
    for (uint32_t bits : {0x110u, 0u, 0x1u})
        TransformVertices(out, TransformTestMatrix(), 0, source.data(), 20, nullptr, 0, 8, MakeTransformVerticesFlags(bits, kTransformTestColor));
    for (uint8_t b : out)
        EXPECT_EQ(b, 0xEE);
}

TEST(BatchVertexTransform, AllocatesNothing)
{
    const std::vector<uint8_t> source = MakeTransformSource(300, 64);
    // 128 bytes per vertex is ample: mask 0x7F with 20 extra bytes is the largest here, at 12 + 12
    // + 16 + 4 + 20 + 8 = 72.
    std::vector<uint8_t> out(300 * 128);
    // Created after both vectors, so their own allocations are not counted.
    orvan::test::AllocationCounter counter;
    for (uint32_t bits : {0x110u, 0x158u, 0u, 0x83u, 0x7Fu})
        TransformVertices(out.data(), TransformTestMatrix(), 300, source.data(), 64, nullptr, 0, 20, MakeTransformVerticesFlags(bits, kTransformTestColor));
    EXPECT_EQ(counter.Allocations(), 0);
}

TEST(ExpandQuadIndices, QuadsBecomeTrianglePairs)
{
    struct Case
    {
        const char* name;
        std::vector<uint16_t> source;
        bool useSource;
        uint32_t count;
        std::vector<uint16_t> expected;
    };
    // A quad a, b, c, d becomes a, b, c and a, c, d, which keeps the winding. Indices beyond the
    // last full quad are dropped: 7 / 4 = 1 quad, and three indices give none.
    const Case cases[] = {
        {"two quads", {4, 5, 6, 7, 0, 1, 2, 3}, true, 8, {4, 5, 6, 4, 6, 7, 0, 1, 2, 0, 2, 3}},
        {"seven indices make one quad", {9, 8, 7, 6, 5, 4, 3}, true, 7, {9, 8, 7, 9, 7, 6}},
        {"no source numbers vertices", {}, false, 8, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
        {"fewer than four", {1, 2, 3}, true, 3, {}},
    };
    for (const Case& c : cases)
    {
        // Four more entries than the longest result of 12, so reading the first entry past the end
        // stays in bounds and shows whether it was written.
        std::vector<uint16_t> out(16, 0xFFFF);
        // A null source means that the vertices are numbered from 0. The returned pointer is one
        // past the last index written.
        uint16_t* end = ExpandQuadIndices(out.data(), c.useSource ? c.source.data() : nullptr, c.count);
        ASSERT_EQ(end - out.data(), std::ptrdiff_t(c.expected.size())) << c.name;
        EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + (end - out.data())), c.expected) << c.name;
        EXPECT_EQ(out[c.expected.size()], 0xFFFF) << c.name;
    }
}
