#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/UI/CanvasBatches.h"

namespace UI
{
float SrgbToLinear(float value)
{
    return GammaToLinearSpace(value);
}

ColorRGBA32 ColorFloatToBytes(const ColorRGBAf& color)
{
    return ColorRGBA32(color);
}

namespace
{
StridedChannel MeshChannel(const SharedMeshData& mesh, int channel, uint32_t vertex)
{
    const VertexData& data = mesh.vertexData;
    return VertexDataGetChannelStrided(data.GetChannels(), data.GetStreams(), data.GetDataPtr(), channel, vertex);
}

// The mesh's colour format when it has one the canvas reads (float or 32-bit), else -1.
int MeshColorFormat(const SharedMeshData& mesh)
{
    const ChannelInfo& info = mesh.vertexData.GetChannel(kShaderChannelColor);
    if (info.GetDimension() == 0)
        return -1;
    if (info.format == kVertexFormatFloat || info.format == kVertexFormatColor)
        return info.format;
    return -1;
}

ColorRGBA32 ReadVertexColor(const StridedChannel& channel, int format, uint32_t i)
{
    if (channel.pointer == nullptr)
        return ColorRGBA32(255, 255, 255, 255);
    const uint8_t* p = channel.pointer + size_t(i) * channel.stride;
    if (format == kVertexFormatColor)
    {
        ColorRGBA32 c;
        std::memcpy(&c, p, 4);
        return c;
    }
    if (format == kVertexFormatFloat)
    {
        ColorRGBAf c;
        std::memcpy(&c, p, sizeof(c));
        return ColorFloatToBytes(c);
    }
    return ColorRGBA32(255, 255, 255, 255);
}

void ReadFloats(const StridedChannel& channel, uint32_t i, float* values, int count)
{
    if (channel.pointer != nullptr)
        std::memcpy(values, channel.pointer + size_t(i) * channel.stride, sizeof(float) * size_t(count));
}

bool ChannelIsFloat(const SharedMeshData& mesh, int channel, int minDimension)
{
    const ChannelInfo& info = mesh.vertexData.GetChannel(channel);
    return info.format == kVertexFormatFloat && info.GetDimension() >= minDimension;
}

StridedChannel FloatChannel(const SharedMeshData& mesh, int channel, int minDimension)
{
    return ChannelIsFloat(mesh, channel, minDimension) ? MeshChannel(mesh, channel, 0) : StridedChannel{nullptr, 1};
}

// A colour byte as the unit float the write multiplies, as read and after the sRGB curve.
struct CanvasByteColorTables
{
    float unit[256];
    float linear[256];
};

CanvasByteColorTables MakeByteColorTables()
{
    CanvasByteColorTables t;
    for (int b = 0; b < 256; ++b)
    {
        t.unit[b] = b / 255.0f;
        t.linear[b] = SrgbToLinear(t.unit[b]);
    }
    return t;
}

const CanvasByteColorTables gCanvasByteColorTables = MakeByteColorTables();

inline const CanvasByteColorTables& ByteColorTables()
{
    return gCanvasByteColorTables;
}

// One mesh's channels, looked up once for a run of items that share it, and the last index range
// found within its vertices.
struct CanvasMeshChannels
{
    const SharedMeshData* mesh = nullptr;
    int colorFormat = -1;
    StridedChannel position{nullptr, 1}, normal{nullptr, 1}, tangent{nullptr, 1}, color{nullptr, 1};
    StridedChannel uvs[4]{};
    bool checked = false;
    uint32_t checkedFirstIndexByte = 0, checkedIndexCount = 0, checkedFirstVertex = 0, checkedVertexCount = 0;

    void Bind(const SharedMeshData& m)
    {
        mesh = &m;
        colorFormat = MeshColorFormat(m);
        position = FloatChannel(m, kShaderChannelVertex, 3);
        normal = FloatChannel(m, kShaderChannelNormal, 3);
        tangent = FloatChannel(m, kShaderChannelTangent, 4);
        color = colorFormat >= 0 ? MeshChannel(m, kShaderChannelColor, 0) : StridedChannel{nullptr, 1};
        for (int u = 0; u < 4; ++u)
            uvs[u] = FloatChannel(m, kShaderChannelTexCoord0 + u, 2);
        checked = false;
    }
};

// What the write reads of one item.
struct CanvasItemView
{
    SharedMeshData* mesh;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t firstIndexByte;
    uint32_t indexCount;
    const float* matrix;
    const ColorRGBAf* color;
    uint32_t baseVertex;
};

// The mesh and range a run of items shares.
struct CanvasItemRange
{
    const SharedMeshData* mesh;
    uint32_t firstIndexByte;
    uint32_t indexCount;
    uint32_t firstVertex;
    uint32_t vertexCount;
};

inline ColorRGBA32 ScaledVertexColor(ColorRGBA32 source, const float* rgbTable, const float* unit, const ColorRGBAf& scale)
{
    return ColorFloatToBytes(
        ColorRGBAf(rgbTable[source.r()] * scale.r, rgbTable[source.g()] * scale.g, rgbTable[source.b()] * scale.b, unit[source.a()] * scale.a));
}

// The bytes of a white vertex under the last item colour seen: neighbouring items mostly share a colour.
struct CanvasWhiteUnderColor
{
    ColorRGBAf scale{0, 0, 0, 0};
    ColorRGBA32 bytes;
    bool known = false;

    ColorRGBA32 Get(const ColorRGBAf& itemColor, const float* rgbTable, const float* unit)
    {
        const __m128i same = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&scale)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(&itemColor)));
        if (!known || _mm_movemask_epi8(same) != 0xFFFF)
        {
            scale = itemColor;
            bytes = ScaledVertexColor(ColorRGBA32(255, 255, 255, 255), rgbTable, unit, itemColor);
            known = true;
        }
        return bytes;
    }
};

typedef float CanvasFloat4 __attribute__((vector_size(16)));

// What stays the same for every item of one write.
struct CanvasWriteLayout
{
    int32_t flags;
    bool uvWanted[4];
    const float* rgbTable;
    const float* unit;
    CanvasWhiteUnderColor white;

    CanvasWriteLayout(int32_t channelFlags, bool linear)
        : flags(channelFlags),
          uvWanted{true, (channelFlags & kCanvasChannelTexCoord1) != 0, (channelFlags & kCanvasChannelTexCoord2) != 0,
              (channelFlags & kCanvasChannelTexCoord3) != 0},
          rgbTable(linear ? ByteColorTables().linear : ByteColorTables().unit), unit(ByteColorTables().unit)
    {
    }
};

// Position, colour and first texture coordinates of vertices [first, end). Known is false where a
// channel's presence is still to be asked per vertex; true fixes it to the one the template says.
template<bool Known, bool HasColor, bool HasUv>
void WriteCommonVertices(const CanvasFloat4* columns, StridedChannel position, StridedChannel color, int colorFormat, StridedChannel uv,
    ColorRGBA32 itemColor, const float* rgbTable, const float* unit, ColorRGBAf scale, uint32_t first, uint32_t end, uint8_t* out)
{
    const CanvasFloat4 c0 = columns[0], c1 = columns[1], c2 = columns[2], c3 = columns[3];
    for (uint32_t v = first; v < end; ++v)
    {
        float p[3] = {0, 0, 0};
        if (Known || position.pointer != nullptr)
            std::memcpy(p, position.pointer + size_t(v) * position.stride, sizeof(p));
        // Each lane sums its products in the order of the scalar form of the other layouts.
        const CanvasFloat4 outP = c0 * p[0] + c1 * p[1] + c2 * p[2] + c3;
        std::memcpy(out, &outP, 12);
        const bool colored = Known ? HasColor : color.pointer != nullptr;
        const ColorRGBA32 outC = colored ? ScaledVertexColor(ReadVertexColor(color, colorFormat, v), rgbTable, unit, scale) : itemColor;
        std::memcpy(out + 12, &outC, 4);
        float st[2] = {0, 0};
        if (Known ? HasUv : uv.pointer != nullptr)
            std::memcpy(st, uv.pointer + size_t(v) * uv.stride, sizeof(st));
        std::memcpy(out + 16, st, sizeof(st));
        out += 24;
    }
}

// Position, one colour and the first texture coordinates (zero without them) of vertices [first, end),
// for a mesh with positions and no colours. The matrix columns transform a position in one register,
// the products summed in the scalar form's order; its last lane is replaced by the colour bits, so a
// vertex is one 16-byte store and one 8-byte store.
template<bool HasUv>
[[gnu::always_inline]] inline void WritePlainVertices(const float* matrix, StridedChannel position, StridedChannel uv, ColorRGBA32 color, uint32_t first,
    uint32_t end, uint8_t* out)
{
    const __m128 c0 = _mm_loadu_ps(matrix), c1 = _mm_loadu_ps(matrix + 4), c2 = _mm_loadu_ps(matrix + 8), c3 = _mm_loadu_ps(matrix + 12);
    uint32_t colorBits;
    std::memcpy(&colorBits, &color, 4);
    const __m128 keepXyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 colorLane = _mm_castsi128_ps(_mm_set_epi32(int32_t(colorBits), 0, 0, 0));
    const uint8_t* p = position.pointer + size_t(first) * position.stride;
    const uint8_t* t = HasUv ? uv.pointer + size_t(first) * uv.stride : nullptr;
    for (uint32_t v = first; v < end; ++v)
    {
        // Each coordinate is loaded on its own straight into all four lanes (no alignment assumed).
        float x, y, z;
        std::memcpy(&x, p, 4);
        std::memcpy(&y, p + 4, 4);
        std::memcpy(&z, p + 8, 4);
        p += position.stride;
        const __m128 r = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, _mm_set1_ps(x)), _mm_mul_ps(c1, _mm_set1_ps(y))), _mm_mul_ps(c2, _mm_set1_ps(z))),
            c3);
        _mm_storeu_ps(reinterpret_cast<float*>(out), _mm_or_ps(_mm_and_ps(r, keepXyz), colorLane));
        uint64_t st = 0;
        if (HasUv)
        {
            std::memcpy(&st, t, sizeof(st));
            t += uv.stride;
        }
        std::memcpy(out + 16, &st, sizeof(st));
        out += 24;
    }
}

// A quad's four positions by coordinate (x, y and z of the four corners in one register each) and their first
// texture coordinates, read once for a run of items that draw the same quad.
struct CanvasHeldQuad
{
    __m128 x = _mm_setzero_ps(), y = _mm_setzero_ps(), z = _mm_setzero_ps();
    uint64_t st[4] = {0, 0, 0, 0};

    template<bool HasUv>
    static CanvasHeldQuad Make(StridedChannel position, StridedChannel uv, uint32_t first)
    {
        CanvasHeldQuad q;
        q.Read<HasUv>(position, uv, first);
        return q;
    }
    template<bool HasUv>
    void Read(StridedChannel position, StridedChannel uv, uint32_t first)
    {
        float p[4][3];
        for (uint32_t v = 0; v < 4; ++v)
        {
            std::memcpy(p[v], position.pointer + size_t(first + v) * position.stride, sizeof(p[v]));
            if (HasUv)
                std::memcpy(&st[v], uv.pointer + size_t(first + v) * uv.stride, sizeof(st[v]));
        }
        x = _mm_setr_ps(p[0][0], p[1][0], p[2][0], p[3][0]);
        y = _mm_setr_ps(p[0][1], p[1][1], p[2][1], p[3][1]);
        z = _mm_setr_ps(p[0][2], p[1][2], p[2][2], p[3][2]);
    }
};

// The four vertices of a held quad as WritePlainVertices writes them: each output coordinate of the four corners
// in one register, every lane with the same products summed in the same order (matrix element first), then
// turned into one 16-byte position-and-colour store per corner.
[[gnu::always_inline]] inline void WritePlainQuad(const float* matrix, const CanvasHeldQuad& quad, ColorRGBA32 color, uint8_t* out)
{
    const __m128 c0 = _mm_loadu_ps(matrix), c1 = _mm_loadu_ps(matrix + 4), c2 = _mm_loadu_ps(matrix + 8), c3 = _mm_loadu_ps(matrix + 12);
    auto coordinate = [&](auto lane) {
        constexpr int k = decltype(lane)::value;
        const __m128 a = _mm_shuffle_ps(c0, c0, _MM_SHUFFLE(k, k, k, k)), b = _mm_shuffle_ps(c1, c1, _MM_SHUFFLE(k, k, k, k)),
                     c = _mm_shuffle_ps(c2, c2, _MM_SHUFFLE(k, k, k, k)), d = _mm_shuffle_ps(c3, c3, _MM_SHUFFLE(k, k, k, k));
        return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(a, quad.x), _mm_mul_ps(b, quad.y)), _mm_mul_ps(c, quad.z)), d);
    };
    const __m128 ox = coordinate(std::integral_constant<int, 0>{}), oy = coordinate(std::integral_constant<int, 1>{}),
                 oz = coordinate(std::integral_constant<int, 2>{});
    uint32_t colorBits;
    std::memcpy(&colorBits, &color, 4);
    const __m128 oc = _mm_castsi128_ps(_mm_set1_epi32(int32_t(colorBits)));
    const __m128 xy01 = _mm_unpacklo_ps(ox, oy), xy23 = _mm_unpackhi_ps(ox, oy), zc01 = _mm_unpacklo_ps(oz, oc), zc23 = _mm_unpackhi_ps(oz, oc);
    auto corner = [&](int v, __m128 lanes) {
        _mm_storeu_ps(reinterpret_cast<float*>(out + 24 * v), lanes);
        std::memcpy(out + 24 * v + 16, &quad.st[v], 8);
    };
    corner(0, _mm_movelh_ps(xy01, zc01));
    corner(1, _mm_movehl_ps(zc01, xy01));
    corner(2, _mm_movelh_ps(xy23, zc23));
    corner(3, _mm_movehl_ps(zc23, xy23));
}

// Indices [0, count) of source moved by shift, four at a time (16-bit lanes wrap as the scalar sum does).
[[gnu::always_inline]] inline void WriteShiftedIndices(const uint8_t* source, uint32_t count, uint16_t shift, uint16_t* out)
{
    const __m128i add = _mm_set1_epi16(int16_t(shift));
    uint32_t j = 0;
    for (; j + 4 <= count; j += 4)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_add_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + 2 * size_t(j))), add));
    if (j + 2 <= count)
    {
        int32_t pair;
        std::memcpy(&pair, source + 2 * size_t(j), 4);
        const int32_t moved = _mm_cvtsi128_si32(_mm_add_epi16(_mm_cvtsi32_si128(pair), add));
        std::memcpy(out + j, &moved, 4);
        j += 2;
    }
    if (j < count)
    {
        uint16_t index;
        std::memcpy(&index, source + 2 * size_t(j), 2);
        out[j] = static_cast<uint16_t>(index + shift);
    }
}

// One item's vertices in the canvas layout.
void WriteItemVertices(const CanvasItemView& item, const CanvasMeshChannels& channels, CanvasWriteLayout& layout, uint8_t* out)
{
    // Local copies: the byte stores below could otherwise alias them, and every vertex would read them again.
    float m[16];
    std::memcpy(m, item.matrix, sizeof(m));
    const int32_t flags = layout.flags;
    const float* rgbTable = layout.rgbTable;
    const float* unit = layout.unit;
    // Without a colour channel every vertex is white: one colour for the item.
    const ColorRGBAf scale = *item.color;
    const ColorRGBA32 itemColor = layout.white.Get(scale, rgbTable, unit);
    const StridedChannel position = channels.position;
    const StridedChannel color = channels.color;
    const int colorFormat = channels.colorFormat;
    if (flags == 0)
    {
        // Position, colour and the first texture coordinates: the common layout in one tight loop per mix of
        // channels the mesh has.
        const CanvasFloat4 columns[4] = {{m[0], m[1], m[2], m[3]}, {m[4], m[5], m[6], m[7]}, {m[8], m[9], m[10], m[11]}, {m[12], m[13], m[14], m[15]}};
        const StridedChannel uv = channels.uvs[0];
        const uint32_t first = item.firstVertex, end = item.firstVertex + item.vertexCount;
        const bool hasPosition = position.pointer != nullptr, hasColor = color.pointer != nullptr, hasUv = uv.pointer != nullptr;
        if (hasPosition && !hasColor && !hasUv)
            WritePlainVertices<false>(item.matrix, position, uv, itemColor, first, end, out);
        else if (hasPosition && !hasColor && hasUv)
            WritePlainVertices<true>(item.matrix, position, uv, itemColor, first, end, out);
        else if (hasPosition && hasColor && hasUv)
            WriteCommonVertices<true, true, true>(columns, position, color, colorFormat, uv, itemColor, rgbTable, unit, scale, first, end, out);
        else
            WriteCommonVertices<false, false, false>(columns, position, color, colorFormat, uv, itemColor, rgbTable, unit, scale, first, end, out);
        return;
    }

    const StridedChannel normal = channels.normal, tangent = channels.tangent;
    const StridedChannel uvs[4] = {channels.uvs[0], channels.uvs[1], channels.uvs[2], channels.uvs[3]};
    for (uint32_t v = item.firstVertex; v < item.firstVertex + item.vertexCount; ++v)
    {
        float p[3] = {0, 0, 0};
        if (position.pointer != nullptr)
            std::memcpy(p, position.pointer + size_t(v) * position.stride, sizeof(p));
        const float outP[3] = {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
            m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
        std::memcpy(out, outP, sizeof(outP));
        out += sizeof(outP);
        if (flags & kCanvasChannelNormal)
        {
            float n[3] = {0, 0, -1};
            ReadFloats(normal, v, n, 3);
            const float outN[3] = {m[0] * n[0] + m[4] * n[1] + m[8] * n[2], m[1] * n[0] + m[5] * n[1] + m[9] * n[2], m[2] * n[0] + m[6] * n[1] + m[10] * n[2]};
            std::memcpy(out, outN, sizeof(outN));
            out += sizeof(outN);
        }
        if (flags & kCanvasChannelTangent)
        {
            float t[4] = {1, 0, 0, -1};
            ReadFloats(tangent, v, t, 4);
            const float outT[4] = {m[0] * t[0] + m[4] * t[1] + m[8] * t[2], m[1] * t[0] + m[5] * t[1] + m[9] * t[2], m[2] * t[0] + m[6] * t[1] + m[10] * t[2], t[3]};
            std::memcpy(out, outT, sizeof(outT));
            out += sizeof(outT);
        }
        const ColorRGBA32 outC = color.pointer == nullptr ? itemColor
                                                         : ScaledVertexColor(ReadVertexColor(color, colorFormat, v), rgbTable, unit, scale);
        std::memcpy(out, &outC, 4);
        out += 4;
        for (int u = 0; u < 4; ++u)
        {
            if (!layout.uvWanted[u])
                continue;
            float uv[2] = {0, 0};
            ReadFloats(uvs[u], v, uv, 2);
            std::memcpy(out, uv, sizeof(uv));
            out += sizeof(uv);
        }
    }
}

// The item's indices in its mesh when they lie within the mesh and name only its own vertices, else null.
// Ranges were checked when the renderer copied them; a mesh changed since must not be read past its ends.
const uint8_t* CheckedItemIndices(const CanvasItemView& item, const SharedMeshData& mesh)
{
    const bool sourceFits = uint64_t(item.firstVertex) + item.vertexCount <= mesh.vertexData.GetVertexCount() &&
        uint64_t(item.firstIndexByte) + uint64_t(item.indexCount) * 2 <= mesh.m_IndexBuffer.size() && mesh.indexFormat == kMeshIndexFormat16;
    if (!sourceFits)
        return nullptr;
    const uint8_t* source = mesh.m_IndexBuffer.data() + item.firstIndexByte;
    for (uint32_t j = 0; j < item.indexCount; ++j)
    {
        uint16_t index;
        std::memcpy(&index, source + 2 * size_t(j), 2);
        if (!(index >= item.firstVertex && index < uint64_t(item.firstVertex) + item.vertexCount))
            return nullptr;
    }
    return source;
}

// Each drawn item's mesh reference goes once it is written. A run of items on one mesh gives back all but
// one of them at once when the run is done (the write still holds that one, so the count stays above 0);
// the last goes through the release that frees the record.
struct CanvasTakenReferences
{
    SharedMeshData* mesh = nullptr;
    int32_t references = 0;
    void GiveBack()
    {
        if (references > 1)
            mesh->refCount.fetch_sub(references - 1, std::memory_order_acq_rel);
        if (references > 0)
            mesh->Release();
    }
    void operator()(SharedMeshData* next)
    {
        if (next != mesh)
        {
            GiveBack();
            mesh = next;
            references = 0;
        }
        ++references;
    }
};

// The items' vertices and indices; view(i, item) gives item i, false when it draws nothing, and view.Draws(i, range)
// whether item i draws that mesh range. taken(mesh) hears of each drawn item before it is written, and so of
// the next only once the one before is written.
template<class ItemView, class Taken>
void WriteCanvasItems(size_t begin, size_t count, uint64_t runningVertices, uint64_t runningIndices, const ItemView& view, Taken& taken,
    int32_t channelFlags, bool linear, uint8_t* vertices, size_t vertexBytes, uint8_t* indices, size_t indexBytes)
{
    const uint32_t stride = CanvasVertexStride(channelFlags);
    CanvasMeshChannels channels;
    CanvasWriteLayout layout(channelFlags, linear);
    for (size_t i = begin; i < count; ++i)
    {
        CanvasItemView item;
        if (!view(i, item))
            continue;
        taken(item.mesh);
        const SharedMeshData& mesh = *item.mesh;
        const uint64_t itemVertexStart = runningVertices;
        runningVertices += item.vertexCount;
        runningIndices += item.indexCount;
        // Buffers smaller than the counts leave the item out rather than writing past an end.
        const bool outputFits = runningVertices * stride <= vertexBytes && runningIndices * 2 <= indexBytes;
        if (!outputFits || vertices == nullptr || indices == nullptr)
            continue;
        uint16_t* out = reinterpret_cast<uint16_t*>(indices) + (runningIndices - item.indexCount);
        if (channels.mesh != &mesh)
            channels.Bind(mesh);
        // Items of one mesh mostly draw the same range: its bounds and indices are checked once.
        const bool checkedBefore = channels.checked && channels.checkedFirstIndexByte == item.firstIndexByte &&
            channels.checkedIndexCount == item.indexCount && channels.checkedFirstVertex == item.firstVertex &&
            channels.checkedVertexCount == item.vertexCount;
        const uint8_t* source = checkedBefore ? mesh.m_IndexBuffer.data() + item.firstIndexByte : CheckedItemIndices(item, mesh);
        if (source == nullptr)
        {
            // Skipped: its indices all name its first slot, so its triangles draw nothing and no
            // index points outside its vertices.
            const uint16_t degenerate = static_cast<uint16_t>(itemVertexStart - item.baseVertex);
            for (uint32_t j = 0; j < item.indexCount; ++j)
                out[j] = degenerate;
            std::memset(vertices + itemVertexStart * stride, 0, size_t(item.vertexCount) * stride);
            continue;
        }
        channels.checked = true;
        channels.checkedFirstIndexByte = item.firstIndexByte;
        channels.checkedIndexCount = item.indexCount;
        channels.checkedFirstVertex = item.firstVertex;
        channels.checkedVertexCount = item.vertexCount;
        uint8_t* itemVertices = vertices + itemVertexStart * stride;
        if (channelFlags != 0 || channels.position.pointer == nullptr || channels.color.pointer != nullptr)
        {
            WriteItemVertices(item, channels, layout, itemVertices);
            WriteShiftedIndices(source, item.indexCount, static_cast<uint16_t>(itemVertexStart - item.firstVertex - item.baseVertex), out);
            continue;
        }
        // The common layout from a mesh of positions without colours: this item and the next ones that draw
        // the same checked range and fit, in one run. The range is held in registers: the next item's is
        // compared where it lies.
        const StridedChannel position = channels.position, uv = channels.uvs[0];
        const uint32_t firstVertex = item.firstVertex, vertexCount = item.vertexCount, indexCount = item.indexCount;
        const CanvasItemRange range{&mesh, item.firstIndexByte, indexCount, firstVertex, vertexCount};
        // How many more items of the range fit in the buffers, found once: the running counts after k more are
        // within the sizes exactly when k is at most this (a range of no vertices or indices takes none).
        const uint64_t vertexRoom = vertexBytes / stride, indexRoom = indexBytes / 2;
        uint64_t more = vertexCount != 0 && indexCount != 0 && runningVertices <= vertexRoom && runningIndices <= indexRoom
            ? std::min((vertexRoom - runningVertices) / vertexCount, (indexRoom - runningIndices) / indexCount)
            : 0;
        // A quad's six indices (the common range) are read once for the run and moved in one register.
        __m128i quadIndices = _mm_setzero_si128();
        if (indexCount == 6)
            std::memcpy(&quadIndices, source, 12);
        // A quad's corners are read once for the run too.
        const bool isQuad = vertexCount == 4;
        const CanvasHeldQuad quad = !isQuad                 ? CanvasHeldQuad{}
                                    : uv.pointer != nullptr ? CanvasHeldQuad::Make<true>(position, uv, firstVertex)
                                                            : CanvasHeldQuad::Make<false>(position, uv, firstVertex);
        // The run's items read apart from the first's view (kept in registers, not written back each time).
        const float* matrix = item.matrix;
        const ColorRGBAf* color = item.color;
        uint32_t baseVertex = item.baseVertex;
        for (uint64_t start = itemVertexStart;;)
        {
            const ColorRGBA32 white = layout.white.Get(*color, layout.rgbTable, layout.unit);
            if (isQuad)
                WritePlainQuad(matrix, quad, white, itemVertices);
            else if (uv.pointer != nullptr)
                WritePlainVertices<true>(matrix, position, uv, white, firstVertex, firstVertex + vertexCount, itemVertices);
            else
                WritePlainVertices<false>(matrix, position, uv, white, firstVertex, firstVertex + vertexCount, itemVertices);
            const uint16_t shift = static_cast<uint16_t>(start - firstVertex - baseVertex);
            if (indexCount == 6)
            {
                // 16-bit lanes wrap as the scalar sum does.
                const __m128i moved = _mm_add_epi16(quadIndices, _mm_set1_epi16(int16_t(shift)));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out), moved);
                const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(moved, 8));
                std::memcpy(out + 4, &last, 4);
            }
            else
                WriteShiftedIndices(source, indexCount, shift, out);
            if (more == 0 || i + 1 >= count || !view.Draws(i + 1, range))
                break;
            --more;
            ++i;
            // Draws(i + 1, range) said the item draws, so the view fills every field; cleared first all the same,
            // so no path reads a field the view left.
            CanvasItemView next{};
            view(i, next);
            taken(next.mesh);
            matrix = next.matrix;
            color = next.color;
            baseVertex = next.baseVertex;
            start = runningVertices;
            itemVertices = vertices + start * stride;
            out = reinterpret_cast<uint16_t*>(indices) + runningIndices;
            runningVertices += vertexCount;
            runningIndices += indexCount;
        }
    }
}
}

bool IsMeshFullyTransparent(const SharedMeshData& meshData)
{
    const int format = MeshColorFormat(meshData);
    if (format < 0)
        return false;
    const uint32_t count = meshData.vertexData.GetVertexCount();
    const StridedChannel color = MeshChannel(meshData, kShaderChannelColor, 0);
    if (color.pointer == nullptr)
        return count == 0;
    for (uint32_t v = 0; v < count; ++v)
    {
        const uint8_t* p = color.pointer + size_t(v) * color.stride;
        if (format == kVertexFormatColor)
        {
            if (p[3] != 0)
                return false;
        }
        else
        {
            float alpha;
            std::memcpy(&alpha, p + 12, 4);
            if (!(alpha <= 0.001f))
                return false;
        }
    }
    return true;
}

uint32_t CanvasChannelMask(int32_t channelFlags)
{
    uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    if (channelFlags & kCanvasChannelNormal)
        mask |= 1u << kShaderChannelNormal;
    if (channelFlags & kCanvasChannelTangent)
        mask |= 1u << kShaderChannelTangent;
    if (channelFlags & kCanvasChannelTexCoord1)
        mask |= 1u << kShaderChannelTexCoord1;
    if (channelFlags & kCanvasChannelTexCoord2)
        mask |= 1u << kShaderChannelTexCoord2;
    if (channelFlags & kCanvasChannelTexCoord3)
        mask |= 1u << kShaderChannelTexCoord3;
    return mask;
}

uint32_t CanvasVertexStride(int32_t channelFlags)
{
    uint32_t stride = 24;
    if (channelFlags & kCanvasChannelNormal)
        stride += 12;
    if (channelFlags & kCanvasChannelTangent)
        stride += 16;
    for (int32_t bit : {kCanvasChannelTexCoord1, kCanvasChannelTexCoord2, kCanvasChannelTexCoord3})
        if (channelFlags & bit)
            stride += 8;
    return stride;
}

void WriteCanvasGeometryItems(const CanvasRenderItem* items, size_t count, int32_t channelFlags, bool linear, uint8_t* vertices,
    size_t vertexBytes, uint8_t* indices, size_t indexBytes)
{
    struct
    {
        const CanvasRenderItem* items;
        bool operator()(size_t i, CanvasItemView& out) const
        {
            const CanvasRenderItem& item = items[i];
            if (!item.drawn || item.meshData == nullptr)
                return false;
            out.mesh = item.meshData;
            out.firstVertex = item.firstVertex;
            out.vertexCount = item.vertexCount;
            out.firstIndexByte = item.firstIndexByte;
            out.indexCount = item.indexCount;
            out.matrix = item.canvasMatrix.m_Data;
            out.color = &item.color;
            out.baseVertex = item.baseVertex;
            return true;
        }
        bool Draws(size_t i, const CanvasItemRange& range) const
        {
            const CanvasRenderItem& item = items[i];
            return item.drawn && item.meshData == range.mesh && item.firstIndexByte == range.firstIndexByte && item.indexCount == range.indexCount &&
                item.firstVertex == range.firstVertex && item.vertexCount == range.vertexCount;
        }
    } view{items};
    auto none = [](SharedMeshData*) {};
    WriteCanvasItems(0, count, 0, 0, view, none, channelFlags, linear, vertices, vertexBytes, indices, indexBytes);
}

void WriteCanvasGeometryInstructions(const CanvasWriteEntry* entries, size_t begin, size_t end, uint64_t firstVertex, uint64_t firstIndex,
    int32_t channelFlags, bool linear, uint8_t* vertices, size_t vertexBytes, uint8_t* indices, size_t indexBytes)
{
    struct
    {
        const CanvasWriteEntry* entries;
        bool operator()(size_t i, CanvasItemView& out) const
        {
            const CanvasWriteItem* item = entries[i].item;
            if (item == nullptr || item->meshData == nullptr)
                return false;
            out.mesh = item->meshData;
            out.firstVertex = item->subMesh.firstVertex;
            out.vertexCount = item->subMesh.vertexCount;
            out.firstIndexByte = item->subMesh.firstByte;
            out.indexCount = item->subMesh.indexCount;
            out.matrix = item->canvasMatrix.m_Data;
            out.color = &item->color;
            out.baseVertex = entries[i].baseVertex;
            return true;
        }
        bool Draws(size_t i, const CanvasItemRange& range) const
        {
            const CanvasWriteItem* item = entries[i].item;
            return item != nullptr && item->meshData == range.mesh && item->subMesh.firstByte == range.firstIndexByte &&
                item->subMesh.indexCount == range.indexCount && item->subMesh.firstVertex == range.firstVertex &&
                item->subMesh.vertexCount == range.vertexCount;
        }
    } view{entries};
    CanvasTakenReferences taken;
    WriteCanvasItems(begin, end, firstVertex, firstIndex, view, taken, channelFlags, linear, vertices, vertexBytes, indices, indexBytes);
    taken.GiveBack();
}

void WriteCanvasGeometryRun(const CanvasWriteItem* items, size_t count, uint32_t baseVertex, uint64_t firstVertex, uint64_t firstIndex,
    int32_t channelFlags, bool linear, uint8_t* vertices, size_t vertexBytes, uint8_t* indices, size_t indexBytes)
{
    struct
    {
        const CanvasWriteItem* items;
        uint32_t baseVertex;
        bool operator()(size_t i, CanvasItemView& out) const
        {
            const CanvasWriteItem& item = items[i];
            if (item.meshData == nullptr)
                return false;
            out.mesh = item.meshData;
            out.firstVertex = item.subMesh.firstVertex;
            out.vertexCount = item.subMesh.vertexCount;
            out.firstIndexByte = item.subMesh.firstByte;
            out.indexCount = item.subMesh.indexCount;
            out.matrix = item.canvasMatrix.m_Data;
            out.color = &item.color;
            out.baseVertex = baseVertex;
            return true;
        }
        bool Draws(size_t i, const CanvasItemRange& range) const
        {
            const CanvasWriteItem& item = items[i];
            return item.meshData == range.mesh && item.subMesh.firstByte == range.firstIndexByte && item.subMesh.indexCount == range.indexCount &&
                item.subMesh.firstVertex == range.firstVertex && item.subMesh.vertexCount == range.vertexCount;
        }
    } view{items, baseVertex};
    CanvasTakenReferences taken;
    WriteCanvasItems(0, count, firstVertex, firstIndex, view, taken, channelFlags, linear, vertices, vertexBytes, indices, indexBytes);
    taken.GiveBack();
}
}
