/*
 * Transforms batched vertices on the CPU and expands quad indices into triangle indices.
 * TransformVertices asks SelectVertexTransformPath whether a NEON sprite kernel or a strided
 * kernel gives the same result as the generic code, and falls back to TransformVerticesGeneric
 * otherwise. The generic path gathers all per-run constants into one setup record, then runs a
 * loop specialised by template for the channels present. Output is always packed in the order
 * position, normal, tangent, colour, extra words, padding, and GetTransformedVertexStride must add
 * up the same parts. No state is kept between calls.
 */
#include "Runtime/GfxDevice/BatchVertexTransform.h"

#include <cstring>

#include "Runtime/Math/Kernels/VertexKernels.h"
#include "Runtime/Math/Matrix3x3.h"

namespace
{
constexpr uint32_t kBatchPositionBytes = 12;
constexpr uint32_t kBatchNormalBytes = 12;
constexpr uint32_t kBatchTangentBytes = 16;
constexpr uint32_t kBatchSpriteSourceStride = 20;
constexpr uint32_t kBatchMaxStridedExtraSize = 23;
// Every channel of a vertex at its widest: no layout has more attribute words.
constexpr uint32_t kBatchMaxExtraWords = 56;

// With several bits combined in the mask this answers whether at least one is set, which the path
// selection and the extras test rely on.
bool HasTransformFlag(uint64_t flags, uint64_t bit) { return (flags & bit) != 0; }

// Where the source's own channels end: the extra words of a null extra pointer start there.
uint32_t BatchSourceChannelBytes(uint64_t flags)
{
    // A skipped normal still occupies its 12 bytes in the source, so it counts here although it is
    // not output. With a normal and a tangent the extra words start at 12 + 12 + 16 = byte 40.
    uint32_t bytes = kBatchPositionBytes;
    if (HasTransformFlag(flags, kTransformVertexNormal) || HasTransformFlag(flags, kTransformVertexSkipNormal))
        bytes += kBatchNormalBytes;
    if (HasTransformFlag(flags, kTransformVertexTangent))
        bytes += kBatchTangentBytes;
    return bytes;
}

// The strided kernels take a single stride for both streams, so a separate extra pointer qualifies
// only when it advances by the source stride.
bool BatchExtraInSourceStream(const void* extra, uint32_t extraStride, uint32_t sourceStride) { return extra == nullptr || extraStride == sourceStride; }

// The object matrix with x and/or y mirrored around the local origin: columns 0 and 1 negated.
Matrix4x4f BatchMirroredMatrix(const Matrix4x4f& matrix, uint64_t flags)
{
    // Works on a copy because the caller's unmirrored matrix is still needed for normals and
    // tangents. The translation in elements 12 to 14 stays as it is, so the flip happens around
    // the object's own origin.
    Matrix4x4f m = matrix;
    const bool mirrorX = HasTransformFlag(flags, kTransformVertexMirrorX);
    const bool mirrorY = HasTransformFlag(flags, kTransformVertexMirrorY);
    for (int row = 0; row < 4; ++row)
    {
        if (mirrorX)
            m.m_Data[row] = -m.m_Data[row];
        if (mirrorY)
            m.m_Data[4 + row] = -m.m_Data[4 + row];
    }
    return m;
}

// These go through memcpy because the byte pointers carry no alignment guarantee for floats.
inline void LoadBatchFloats(const uint8_t* from, float* to, int count) { std::memcpy(to, from, size_t(count) * sizeof(float)); }
inline void StoreBatchFloats(uint8_t* to, const float* from, int count) { std::memcpy(to, from, size_t(count) * sizeof(float)); }

// Column-major 4x4 element e; the sums run column by column like the vector kernels.
inline void BatchTransformPoint(const float* e, const float* p, float* out)
{
    // Affine only: the fourth row is ignored and there is no divide by w. The output must not
    // alias the input point, as each row reads all three input components.
    for (int r = 0; r < 3; ++r)
        out[r] = e[r] * p[0] + e[4 + r] * p[1] + e[8 + r] * p[2] + e[12 + r];
}

// Column-major 3x3 element n.
inline void BatchTransformDirection(const float* n, const float* v, float* out)
{
    // No translation and no renormalising, so scale in the matrix stays in the result.
    for (int r = 0; r < 3; ++r)
        out[r] = n[r] * v[0] + n[3 + r] * v[1] + n[6 + r] * v[2];
}

// Everything that stays constant over one run, computed once by TransformVerticesGeneric so that
// the vertex loop only reads it.
struct BatchGenericSetup
{
    Matrix4x4f positionMatrix;
    // Equals the tangent matrix unless the inverse transpose was asked for.
    float normalMatrix[9];
    float tangentMatrix[9];
    float generatedNormal[3];
    float generatedTangent[4];
    uint32_t color = 0;
    // Byte offset of the tangent in a source vertex: 24 behind a normal, whether output or
    // skipped, otherwise 12.
    uint32_t tangentOffset = 0;
    uint32_t extraWords = 0;
    const uint8_t* extra = nullptr;
    uint32_t extraStride = 0;
    bool generateNormal = false;
    bool generateTangent = false;
    bool writeColor = false;
    bool padding = false;
};

// kExtras: any of the generated normal, colour, padding or generated tangent is written.
template<bool kSourceNormal, bool kSourceTangent, bool kExtras>
void RunBatchGeneric(uint8_t* out, const BatchGenericSetup& s, uint32_t count, const uint8_t* source, uint32_t sourceStride)
{
    // The template flags remove the tests for absent channels from the loop; with kExtras false,
    // none of the run-time options is checked per vertex.
    const float* e = s.positionMatrix.m_Data;
    const uint8_t* extra = s.extra;
    for (uint32_t v = 0; v < count; ++v, source += sourceStride, extra += s.extraStride)
    {
        // Every input is read before anything is written, so the output may overlay the input.
        float in[10];
        LoadBatchFloats(source, in, 3);
        if constexpr (kSourceNormal)
            LoadBatchFloats(source + kBatchPositionBytes, in + 3, 3);
        if constexpr (kSourceTangent)
            LoadBatchFloats(source + s.tangentOffset, in + 6, 4);
        // Buffering protects only the current vertex. For work in place the output must also not
        // run ahead of the input, so the output stride may not exceed the source stride when both
        // start at the same address.
        uint32_t words[kBatchMaxExtraWords];
        std::memcpy(words, extra, size_t(s.extraWords) * 4);

        float position[3];
        BatchTransformPoint(e, in, position);
        StoreBatchFloats(out, position, 3);
        out += kBatchPositionBytes;
        if constexpr (kSourceNormal)
        {
            float normal[3];
            BatchTransformDirection(s.normalMatrix, in + 3, normal);
            StoreBatchFloats(out, normal, 3);
            out += kBatchNormalBytes;
        }
        else if constexpr (kExtras)
        {
            // Reached only without a source normal: when both flags are set the transformed source
            // normal wins and one normal is written, as the stride calculation also assumes.
            if (s.generateNormal)
            {
                StoreBatchFloats(out, s.generatedNormal, 3);
                out += kBatchNormalBytes;
            }
        }
        if constexpr (kSourceTangent)
        {
            float tangent[4];
            BatchTransformDirection(s.tangentMatrix, in + 6, tangent);
            // The w component is a sign rather than a direction, so it passes through
            // untransformed.
            tangent[3] = in[9];
            StoreBatchFloats(out, tangent, 4);
            out += kBatchTangentBytes;
        }
        else if constexpr (kExtras)
        {
            if (s.generateTangent)
            {
                StoreBatchFloats(out, s.generatedTangent, 4);
                out += kBatchTangentBytes;
            }
        }
        if constexpr (kExtras)
        {
            if (s.writeColor)
            {
                std::memcpy(out, &s.color, 4);
                out += 4;
            }
        }
        std::memcpy(out, words, size_t(s.extraWords) * 4);
        out += s.extraWords * 4;
        if constexpr (kExtras)
        {
            if (s.padding)
            {
                std::memset(out, 0, 8);
                out += 8;
            }
        }
    }
}

// Turns the run-time extras choice into the third template argument.
template<bool kSourceNormal, bool kSourceTangent>
void RunBatchGeneric(bool extras, uint8_t* out, const BatchGenericSetup& s, uint32_t count, const uint8_t* source, uint32_t sourceStride)
{
    if (extras)
        RunBatchGeneric<kSourceNormal, kSourceTangent, true>(out, s, count, source, sourceStride);
    else
        RunBatchGeneric<kSourceNormal, kSourceTangent, false>(out, s, count, source, sourceStride);
}

// Copies the nine floats in the matrix's own column order, which BatchTransformDirection expects.
void CopyBatchColumns(const Matrix3x3f& m, float* out) { std::memcpy(out, m.GetPtr(), 9 * sizeof(float)); }
}

// A source normal and a generated one share one slot, and so do the tangents. For example a
// normal, a colour and an extraSize of 10 give 12 + 12 + 4 + 8 = 36 bytes, since the extra size is
// rounded down to whole words; padding would make it 44.
uint32_t GetTransformedVertexStride(uint64_t flags, uint32_t extraSize)
{
    uint32_t stride = kBatchPositionBytes;
    if (HasTransformFlag(flags, kTransformVertexNormal) || HasTransformFlag(flags, kTransformVertexGenerateNormal))
        stride += kBatchNormalBytes;
    if (HasTransformFlag(flags, kTransformVertexTangent) || HasTransformFlag(flags, kTransformVertexGenerateTangent))
        stride += kBatchTangentBytes;
    if (HasTransformFlag(flags, kTransformVertexColor))
        stride += 4;
    stride += extraSize / 4 * 4;
    if (HasTransformFlag(flags, kTransformVertexPadding))
        stride += 8;
    return stride;
}

VertexTransformPath SelectVertexTransformPath(const void* source, uint32_t sourceStride, const void* extra, uint32_t extraStride, uint32_t extraSize,
    uint64_t flags)
{
    // The colour in the high half must not influence the choice, or a coloured call with no flag
    // bits would miss the strided kernel.
    const uint64_t bits = flags & kTransformVertexFlagBits;
    // The sprite kernel copies the 8 bytes at source byte 12 and writes no padding, and its
    // generated normal ignores the inverse transpose: it serves only arguments whose result it
    // gives exactly.
    const bool extraAtTexCoord = extra == nullptr || (extraStride == sourceStride && extra == static_cast<const uint8_t*>(source) + kBatchPositionBytes);
    // Stride 20 is a position plus 8 bytes, and sizes 8 to 11 all round down to the same two
    // words. A generated tangent without a generated normal is refused because the dispatch tests
    // the tangent first and would pick the XYZNT kernel.
    if (HasTransformFlag(bits, kTransformVertexSprite) && !HasTransformFlag(bits, kTransformVertexNormal | kTransformVertexTangent) && sourceStride == kBatchSpriteSourceStride &&
        extraSize >= 8 && extraSize <= 11 && extraAtTexCoord && HasTransformFlag(bits, kTransformVertexColor) &&
        !(HasTransformFlag(bits, kTransformVertexGenerateTangent) && !HasTransformFlag(bits, kTransformVertexGenerateNormal)) &&
        !HasTransformFlag(bits, kTransformVertexPadding | kTransformVertexInverseTranspose | kTransformVertexSkipNormal))
        return VertexTransformPath::SpriteKernel;
    // Zero bits also rules out mirroring, which matters because the strided kernels receive the
    // matrix unmirrored. The limit of 23 bytes keeps the kernel index at 23 / 4 = 5 or below.
    if (bits == 0 && extraSize <= kBatchMaxStridedExtraSize && BatchExtraInSourceStream(extra, extraStride, sourceStride))
        return VertexTransformPath::StridedKernel;
    return VertexTransformPath::Generic;
}

void TransformVerticesGeneric(void* destination, const Matrix4x4f& matrix, uint32_t count, const void* source, uint32_t sourceStride, const void* extra,
    uint32_t extraStride, uint32_t extraSize, uint64_t flags)
{
    if (count == 0)
        return;
    BatchGenericSetup s;
    s.positionMatrix = BatchMirroredMatrix(matrix, flags);
    // Taken from the unmirrored matrix, so mirroring affects positions but not normals or
    // tangents.
    const Matrix3x3f upper(matrix);
    CopyBatchColumns(upper, s.tangentMatrix);
    Matrix3x3f normalMatrix = upper;
    if (HasTransformFlag(flags, kTransformVertexInverseTranspose))
        normalMatrix.InvertTranspose();
    CopyBatchColumns(normalMatrix, s.normalMatrix);
    const bool sprite = HasTransformFlag(flags, kTransformVertexSprite);
    const float sign = sprite ? -1.0f : 1.0f;
    // The generated normal is the transformed local z axis and the generated tangent the local x
    // axis. With an identity matrix this gives (0, 0, 1) and (1, 0, 0, 1); for a sprite the normal
    // becomes (0, 0, -1) and the tangent's w -1.
    for (int r = 0; r < 3; ++r)
    {
        s.generatedNormal[r] = sign * s.normalMatrix[6 + r];
        s.generatedTangent[r] = matrix.m_Data[r];
    }
    s.generatedTangent[3] = sign;
    s.color = uint32_t(flags >> 32);
    s.tangentOffset = HasTransformFlag(flags, kTransformVertexNormal) || HasTransformFlag(flags, kTransformVertexSkipNormal) ? kBatchPositionBytes + kBatchNormalBytes : kBatchPositionBytes;
    s.extraWords = extraSize / 4;
    // Bounds the copy into the loop's fixed stack array of extra words.
    if (s.extraWords > kBatchMaxExtraWords)
        s.extraWords = kBatchMaxExtraWords;
    // A null extra pointer means the words are interleaved with the source, so both the start and
    // the stride come from the source stream.
    s.extra = extra != nullptr ? static_cast<const uint8_t*>(extra) : static_cast<const uint8_t*>(source) + BatchSourceChannelBytes(flags);
    s.extraStride = extra != nullptr ? extraStride : sourceStride;
    s.generateNormal = HasTransformFlag(flags, kTransformVertexGenerateNormal);
    s.generateTangent = HasTransformFlag(flags, kTransformVertexGenerateTangent);
    s.writeColor = HasTransformFlag(flags, kTransformVertexColor);
    s.padding = HasTransformFlag(flags, kTransformVertexPadding);

    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    // True when any one of the four is set; the loop then checks them individually.
    const bool extras = HasTransformFlag(flags, kTransformVertexGenerateNormal | kTransformVertexColor | kTransformVertexPadding | kTransformVertexGenerateTangent);
    const bool sourceNormal = HasTransformFlag(flags, kTransformVertexNormal);
    const bool sourceTangent = HasTransformFlag(flags, kTransformVertexTangent);
    if (sourceNormal && sourceTangent)
        RunBatchGeneric<true, true>(extras, out, s, count, in, sourceStride);
    else if (sourceNormal)
        RunBatchGeneric<true, false>(extras, out, s, count, in, sourceStride);
    else if (sourceTangent)
        RunBatchGeneric<false, true>(extras, out, s, count, in, sourceStride);
    else
        RunBatchGeneric<false, false>(extras, out, s, count, in, sourceStride);
}

void TransformVertices(void* destination, const Matrix4x4f& matrix, uint32_t count, const void* source, uint32_t sourceStride, const void* extra,
    uint32_t extraStride, uint32_t extraSize, uint64_t flags)
{
    if (count == 0)
        return;
    const uint8_t* begin = static_cast<const uint8_t*>(source);
    // Widened to size_t before multiplying so that a large batch does not wrap at 32 bits.
    const uint8_t* end = begin + size_t(count) * sourceStride;
    switch (SelectVertexTransformPath(source, sourceStride, extra, extraStride, extraSize, flags))
    {
    case VertexTransformPath::SpriteKernel:
    {
        // The sprite kernels take no mirror flags, so the flip has to be in the matrix already.
        const Matrix4x4f mirrored = BatchMirroredMatrix(matrix, flags);
        const uint32_t color = uint32_t(flags >> 32);
        if (HasTransformFlag(flags, kTransformVertexGenerateTangent))
            s_TransformSpriteVertices_XYZNT_NEON(begin, end, &mirrored, destination, color);
        else if (HasTransformFlag(flags, kTransformVertexGenerateNormal))
            s_TransformSpriteVertices_XYZN_NEON(begin, end, &mirrored, destination, color);
        else
            s_TransformSpriteVertices_XYZ_NEON(begin, end, &mirrored, destination, color);
        return;
    }
    case VertexTransformPath::StridedKernel:
    {
        // This path has no flag bits set, so the source holds just a position and a null extra
        // starts at byte 12, as in the generic path.
        const void* extraSource = extra != nullptr ? extra : begin + kBatchPositionBytes;
        // The table is indexed by the number of extra words: an extraSize of 20 picks entry 5.
        kTransformVerticesStridedKernels[extraSize / 4](begin, end, extraSource, &matrix, destination, int(sourceStride));
        return;
    }
    case VertexTransformPath::Generic:
        TransformVerticesGeneric(destination, matrix, count, source, sourceStride, extra, extraStride, extraSize, flags);
        return;
    }
}

// The destination needs room for six indices per whole quad: a count of 10 gives 2 quads and 12
// indices. It must not overlay the source, since output grows faster than input is read.
uint16_t* ExpandQuadIndices(uint16_t* destination, const uint16_t* source, uint32_t count)
{
    const uint32_t quads = count / 4;
    for (uint32_t q = 0; q < quads; ++q)
    {
        uint16_t a, b, c, d;
        if (source != nullptr)
        {
            a = source[q * 4];
            b = source[q * 4 + 1];
            c = source[q * 4 + 2];
            d = source[q * 4 + 3];
        }
        else
        {
            // Numbers fit 16 bits for up to 65536 vertices. Quad 1 is 4, 5, 6, 7 and becomes 4, 5,
            // 6, 4, 6, 7.
            a = uint16_t(q * 4);
            b = uint16_t(q * 4 + 1);
            c = uint16_t(q * 4 + 2);
            d = uint16_t(q * 4 + 3);
        }
        const uint16_t triangles[6] = {a, b, c, a, c, d};
        std::memcpy(destination, triangles, sizeof(triangles));
        destination += 6;
    }
    return destination;
}
