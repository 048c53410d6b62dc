/*
 * Packs a mesh's vertex channels, skin and indices into bit vectors and rebuilds them. Compress
 * fills one vector for each kind of data it can read and leaves the others empty, which Decompress
 * takes as "channel absent". Decompress checks the counts, decodes indices and weights into
 * temporaries, works out the vertex layout, and only then replaces the mesh's data, with the skin
 * applied last. Both directions must agree on the order of items: the sign flags, the UV nibbles
 * and the weight walk. A change to one side needs the matching change on the other.
 */
#include "Runtime/Graphics/Mesh/CompressedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr int kFirstUV = kShaderChannelTexCoord0;
constexpr int kUVSets = 8;

// The channel's values as floats, dimension per vertex, appended to out; false when it cannot be read.
bool AppendChannelFloats(const VertexData& vertices, int channel, uint32_t dimension, dynamic_array<float>& out)
{
    const uint32_t n = vertices.GetVertexCount();
    const ChannelInfo& info = vertices.GetChannel(channel);
    const StridedChannel c = vertices.GetChannel(channel, kVertexFormatFloat, dimension);
    // The new values go after what out already holds, so UV sets can be appended one after
    // another. The space is added and zeroed before the format is looked at, so even a failed read
    // leaves n * dimension zeros behind.
    const size_t at = out.size();
    out.resize_initialized(at + size_t(n) * dimension);
    if (c.pointer == nullptr)
    {
        // Stored in another format: only byte colours are expected (a packed colour holds four); anything else stays zero.
        if ((info.format != kVertexFormatUNorm8 && info.format != kVertexFormatColor) || vertices.GetDataPtr() == nullptr)
            return false;
        const uint32_t components = info.format == kVertexFormatColor ? 4u : uint32_t(info.GetDimension());
        const StreamInfo& stream = vertices.GetStream(info.stream);
        const uint8_t* base = vertices.GetDataPtr() + stream.offset + info.offset;
        // Bytes map from 0..255 to 0..1. Components the channel does not store stay zero: with
        // dimension 4 and a three-component channel, the fourth value of each vertex is 0.
        for (uint32_t v = 0; v < n; ++v)
            for (uint32_t d = 0; d < dimension && d < components; ++d)
                out[at + size_t(v) * dimension + d] = float(base[size_t(v) * stream.stride + d]) / 255.0f;
        return true;
    }
    // Copied vertex by vertex, because the source stride covers the other channels of the stream
    // while out is tightly packed.
    for (uint32_t v = 0; v < n; ++v)
        std::memcpy(&out[at + size_t(v) * dimension], c.pointer + size_t(v) * c.stride, dimension * 4);
    return true;
}

// Unit vectors from packed (x, y) and the sign of z.
void RebuildUnitZ(float x, float y, bool positive, float* out)
{
    // For a unit vector z² = 1 - x² - y², so (0.6, 0) gives z = 0.8. Quantising can push x and y
    // slightly outside the unit circle, which makes z2 negative; the pair is then scaled back to
    // length 1 and z stays 0, instead of taking the root of a negative number.
    const float z2 = 1.0f - x * x - y * y;
    float z = 0.0f;
    if (z2 >= 0.0f)
        z = std::sqrt(z2);
    else
    {
        const float length = std::sqrt(x * x + y * y);
        if (length > 0.0f)
        {
            x /= length;
            y /= length;
        }
    }
    out[0] = x;
    out[1] = y;
    out[2] = positive ? z : -z;
}

void PostCorrupt()
{
    ErrorString("Corrupt compressed mesh");
}
}

bool MeshCompressionSettings(int level, MeshCompressionBits& out)
{
    // The columns follow the fields of MeshCompressionBits: positions, normals, uvs, colors. Level
    // 1 keeps 20 bits per position component and level 3 keeps 10.
    static const MeshCompressionBits kLevels[3] = {{20, 10, 16, 8}, {16, 8, 10, 6}, {10, 6, 8, 4}};
    if (level < 1 || level > 3)
        return false;
    out = kLevels[level - 1];
    return true;
}

// Starts from an empty struct, so nothing from an earlier call survives. A level without settings,
// or a mesh that has vertices but no vertex bytes, therefore leaves it empty.
void CompressedMesh::Compress(const Mesh& mesh, int level)
{
    *this = CompressedMesh{};
    MeshCompressionBits bits;
    if (!MeshCompressionSettings(level, bits))
        return;
    const SharedMeshData& data = mesh.GetSharedMeshData();
    const VertexData& vertices = data.vertexData;
    const uint32_t n = vertices.GetVertexCount();
    if (vertices.GetDataPtr() == nullptr && n != 0)
        return;
    dynamic_array<float> values(kMemTempAlloc);
    if (vertices.HasChannel(kShaderChannelVertex) && AppendChannelFloats(vertices, kShaderChannelVertex, 3, values))
        m_Vertices.PackFloats(values.data(), 3, 12, n, bits.positions, false);

    const uint32_t indexCount = data.GetIndexCount();
    // The indices are copied into an array of their own width before packing. Only their values
    // are stored, not the width, so Decompress takes the width from the target mesh.
    if (data.indexFormat == kMeshIndexFormat32)
    {
        dynamic_array<uint32_t> indices(kMemTempAlloc);
        indices.resize_uninitialized(indexCount);
        std::memcpy(indices.data(), data.m_IndexBuffer.data(), size_t(indexCount) * 4);
        m_Triangles.PackInts(indices.data(), indexCount);
    }
    else
    {
        dynamic_array<uint16_t> indices(kMemTempAlloc);
        indices.resize_uninitialized(indexCount);
        std::memcpy(indices.data(), data.m_IndexBuffer.data(), size_t(indexCount) * 2);
        m_Triangles.PackInts(indices.data(), indexCount);
    }

    values.clear();
    for (int k = 0; k < kUVSets; ++k)
    {
        const int channel = kFirstUV + k;
        if (!vertices.HasChannel(channel))
            continue;
        const uint32_t dimension = std::clamp<uint32_t>(vertices.GetChannel(channel).GetDimension(), 1, 4);
        // Each UV set owns one nibble: bit 2 says the set exists and the low two bits hold its
        // dimension minus 1. Set 0 with two components gives 5 and set 1 with three gives 6, so
        // m_UVInfo becomes 0x65.
        m_UVInfo |= (4u | (dimension - 1)) << (4 * k);
        // The result is ignored on purpose of layout: a set that cannot be read still takes up its
        // n * dimension zeros, and the sets after it stay where m_UVInfo says they are.
        AppendChannelFloats(vertices, channel, dimension, values);
    }
    // The sets are packed as a single run of floats, in set order and without gaps. Decompress
    // finds each set by adding up the sizes of those before it.
    if (!values.empty())
        m_UV.PackFloats(values.data(), uint32_t(values.size()), 0, 1, bits.uvs, true);

    // Stores x and y only, plus a flag for the sign of z. A tangent adds a second flag for w right
    // after the first, so its flags read z, w, z, w. These are the counts IsValid expects: n flags
    // for normals and 2 * n for tangents. An unreadable channel leaves both vectors empty.
    auto packDirections = [&](int channel, uint32_t dimension, PackedBitVector& xy, PackedBitVector& signs) {
        values.clear();
        if (!AppendChannelFloats(vertices, channel, dimension, values))
            return;
        xy.PackFloats(values.data(), 2, dimension * 4, n, bits.normals, false);
        dynamic_array<uint32_t> flags(kMemTempAlloc);
        for (uint32_t v = 0; v < n; ++v)
        {
            flags.push_back(values[size_t(v) * dimension + 2] > 0.0f ? 1u : 0u);
            if (dimension == 4)
                flags.push_back(values[size_t(v) * dimension + 3] > 0.0f ? 1u : 0u);
        }
        signs.PackInts(flags.data(), uint32_t(flags.size()));
    };
    if (vertices.HasChannel(kShaderChannelNormal))
        packDirections(kShaderChannelNormal, 3, m_Normals, m_NormalSigns);
    if (vertices.HasChannel(kShaderChannelTangent))
        packDirections(kShaderChannelTangent, 4, m_Tangents, m_TangentSigns);
    if (vertices.HasChannel(kShaderChannelColor))
    {
        values.clear();
        if (AppendChannelFloats(vertices, kShaderChannelColor, 4, values))
            m_FloatColors.PackFloats(values.data(), 4, 16, n, bits.colors, false);
    }
    // Skin is packed only when the weights can be read as four floats and the bone channel has
    // four components, since the loop copies 16 bytes of each per vertex.
    const StridedChannel weights = vertices.GetChannel(kShaderChannelBlendWeights, kVertexFormatFloat, 4);
    const ChannelInfo& boneChannel = vertices.GetChannel(kShaderChannelBlendIndices);
    if (weights.pointer != nullptr && boneChannel.IsValid() && boneChannel.GetDimension() == 4)
    {
        const StreamInfo& boneStream = vertices.GetStream(boneChannel.stream);
        const uint8_t* bones = vertices.GetDataPtr() + boneStream.offset + boneChannel.offset;
        dynamic_array<uint32_t> quantised(kMemTempAlloc), boneList(kMemTempAlloc);
        for (uint32_t v = 0; v < n; ++v)
        {
            float w[4];
            uint32_t b[4];
            std::memcpy(w, weights.pointer + size_t(v) * weights.stride, 16);
            std::memcpy(b, bones + size_t(v) * boneStream.stride, 16);
            // last is the highest slot with a non-zero weight. It stays 0 when all weights are
            // zero, so slot 0 is stored for each vertex whatever it holds.
            uint32_t last = 0;
            for (uint32_t m = 1; m < 4; ++m)
                if (w[m] != 0.0f)
                    last = m;
            uint32_t sum = 0;
            uint32_t m = 0;
            // Weights are stored in 31sts, and a vertex ends as soon as its sum reaches 31. No
            // count per vertex is kept, so Decompress relies on this sum to find where the next
            // vertex starts.
            for (; m < 3 && m <= last && sum <= 30; ++m)
            {
                const uint32_t q = uint32_t(w[m] * 31.0f);
                quantised.push_back(q);
                boneList.push_back(b[m]);
                sum += q;
            }
            // With all four slots in use the fourth weight is left out, as it is whatever remains
            // to 31. Weights 0.4, 0.3, 0.2, 0.1 store 12, 9, 6 (sum 27) and four bones; the reader
            // takes 4/31 for the last.
            if (last == 3 && sum <= 30)
                boneList.push_back(b[m]);
            else if (last <= 2 && sum <= 30 && !quantised.empty())
                quantised.back() += 31 - sum;
        }
        m_Weights.PackInts(quantised.data(), uint32_t(quantised.size()));
        m_BoneIndices.PackInts(boneList.data(), uint32_t(boneList.size()));
    }
}

// Compares item counts only and looks at no packed bytes. UV, weight and index counts are left to
// Decompress, which needs the layout or the decoded values to judge them.
bool CompressedMesh::IsValid() const
{
    const uint32_t v = m_Vertices.m_NumItems;
    if (v % 3 != 0)
        return false;
    // 64 bits wide, so that 4 * n cannot wrap round and match a wrong count.
    const uint64_t n = v / 3;
    if (m_Normals.m_NumItems != 0 && (m_Normals.m_NumItems != 2 * n || m_NormalSigns.m_NumItems != n))
        return false;
    if (m_Tangents.m_NumItems != 0 && (m_Tangents.m_NumItems != 2 * n || m_TangentSigns.m_NumItems != 2 * n))
        return false;
    return m_FloatColors.m_NumItems == 0 || m_FloatColors.m_NumItems == 4 * n;
}

bool CompressedMesh::Decompress(Mesh& mesh) const
{
    if (!IsValid())
    {
        PostCorrupt();
        return false;
    }
    const uint32_t n = m_Vertices.m_NumItems / 3;
    // Everything is decoded into temporaries first, so a corrupt mesh changes nothing.
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    indices.resize_uninitialized(m_Triangles.m_NumItems);
    bool ok = m_Triangles.m_NumItems == 0 || m_Triangles.UnpackInts(indices.data());
    // Each index must name a stored vertex. With no positions n is 0, so a single index is enough
    // to reject the mesh.
    for (uint32_t index : indices)
        ok = ok && index < n;

    uint32_t mask = n != 0 ? 1u << kShaderChannelVertex : 0u;
    VertexChannelsLayout formats = DefaultVertexChannelsLayout();
    uint32_t uvDimensions[kUVSets] = {};
    if (m_UVInfo != 0)
    {
        for (int k = 0; k < kUVSets; ++k)
        {
            const uint32_t nibble = (m_UVInfo >> (4 * k)) & 0xFu;
            if ((nibble & 4u) != 0)
                uvDimensions[k] = (nibble & 3u) + 1;
        }
    }
    else if (m_UV.m_NumItems != 0)
    {
        // Without m_UVInfo the sets follow from the item count: set 0 has two components, and a
        // second such set exists when there are exactly four items per vertex. For 100 vertices,
        // 200 items mean one set and 400 mean two.
        uvDimensions[0] = 2;
        if (m_UV.m_NumItems == 4ull * n)
            uvDimensions[1] = 2;
    }
    uint64_t uvItems = 0;
    for (int k = 0; k < kUVSets; ++k)
    {
        if (uvDimensions[k] == 0)
            continue;
        mask |= 1u << (kFirstUV + k);
        formats.channels[kFirstUV + k] = {kVertexFormatFloat, uint8_t(uvDimensions[k])};
        uvItems += uint64_t(n) * uvDimensions[k];
    }
    // The sets announced by the layout must fit in the stored items, or the later reads at firstUV
    // would run past them.
    ok = ok && uvItems <= m_UV.m_NumItems;
    if (m_Normals.m_NumItems != 0)
        mask |= 1u << kShaderChannelNormal;
    if (m_Tangents.m_NumItems != 0)
        mask |= 1u << kShaderChannelTangent;
    // Colours whose range stays within 0..1 go back into byte components. A start below 0 or an
    // end above 1, such as start 0 with range 2, would be clipped there, so the channel becomes
    // four floats.
    const bool floatColors = m_FloatColors.m_NumItems != 0 && (m_FloatColors.m_Start < 0.0f || m_FloatColors.m_Start + m_FloatColors.m_Range > 1.0f);
    if (m_FloatColors.m_NumItems != 0)
    {
        mask |= 1u << kShaderChannelColor;
        if (floatColors)
            formats.channels[kShaderChannelColor] = {kVertexFormatFloat, 4};
    }

    dynamic_array<BoneWeights4> skin(kMemTempAlloc);
    if (ok && m_Weights.m_NumItems != 0)
    {
        dynamic_array<uint32_t> weights(kMemTempAlloc), bones(kMemTempAlloc);
        weights.resize_uninitialized(m_Weights.m_NumItems);
        bones.resize_uninitialized(m_BoneIndices.m_NumItems);
        ok = m_Weights.UnpackInts(weights.data()) && (bones.empty() || m_BoneIndices.UnpackInts(bones.data()));
        skin.resize_initialized(n);
        // Two cursors walk the weights and the bones and are never reset between vertices. They
        // part ways at a fourth influence, which has a bone but no stored weight.
        size_t w = 0, b = 0;
        for (uint32_t v = 0; ok && v < n; ++v)
        {
            BoneWeights4& record = skin[v];
            uint32_t sum = 0;
            for (int slot = 0; slot < 4; ++slot)
            {
                if (slot == 3)
                {
                    // The fourth weight is implied by the first three.
                    if (b >= bones.size())
                    {
                        ok = false;
                        break;
                    }
                    // Reached only while sum is below 31, because the loop breaks otherwise; the
                    // unsigned subtraction cannot wrap.
                    record.weight[3] = float(31 - sum) / 31.0f;
                    record.boneIndex[3] = int32_t(bones[b++]);
                    break;
                }
                if (w >= weights.size() || b >= bones.size())
                {
                    ok = false;
                    break;
                }
                const uint32_t q = weights[w++];
                record.weight[slot] = float(q) / 31.0f;
                record.boneIndex[slot] = int32_t(bones[b++]);
                sum += q;
                // The mirror of the stop rule in Compress: 31 is full weight, and the unused slots
                // keep their zeros from resize_initialized.
                if (sum >= 31)
                    break;
            }
        }
        // The walk must use every stored weight for exactly n vertices.
        ok = ok && w == weights.size() && b == bones.size();
        mask |= (1u << kShaderChannelBlendWeights) | (1u << kShaderChannelBlendIndices);
    }
    if (!ok)
    {
        PostCorrupt();
        return false;
    }

    // The mesh is touched here for the first time, after the last test that can clear ok. Keep new
    // checks above this line.
    SharedMeshData& data = mesh.GetWritableMeshData();
    const uint32_t indexSize = data.GetIndexSize();
    data.m_IndexBuffer.resize_uninitialized(size_t(indices.size()) * indexSize);
    // The mesh's own index format decides the width written, so it has to be set before this call.
    for (size_t i = 0; i < indices.size(); ++i)
    {
        if (indexSize == 4)
            std::memcpy(data.m_IndexBuffer.data() + i * 4, &indices[i], 4);
        else
        {
            const uint16_t narrow = uint16_t(indices[i]);
            std::memcpy(data.m_IndexBuffer.data() + i * 2, &narrow, 2);
        }
    }
    VertexData& vertices = data.vertexData;
    {
        // After the swap fresh holds the old vertex data and frees it at the end of the scope, so
        // Resize starts from an empty VertexData.
        VertexData fresh(vertices.GetMemLabel());
        vertices.Swap(fresh);
    }
    // The skin channels are kept out of this layout; ApplyStoredSkin receives the decoded records
    // at the end instead.
    const uint32_t withoutSkin = mask & ~((1u << kShaderChannelBlendWeights) | (1u << kShaderChannelBlendIndices));
    vertices.Resize(n, withoutSkin, 0, GetMeshStreamsLayout(vertices, withoutSkin, false), formats);
    // An empty mesh ends here with its old geometry dropped. There is no position channel to look
    // up below.
    if (n == 0)
        return true;
    const StreamInfo& positionStream = vertices.GetStream(vertices.GetChannel(kShaderChannelVertex).stream);
    m_Vertices.UnpackFloats(reinterpret_cast<float*>(vertices.GetDataPtr() + positionStream.offset + vertices.GetChannel(kShaderChannelVertex).offset),
        3, positionStream.stride, 0, int32_t(n));
    // Counts items, not vertices. With 100 vertices, a two-component set 0 starts at item 0 and
    // set 1 at item 200.
    uint32_t firstUV = 0;
    for (int k = 0; k < kUVSets; ++k)
    {
        if (uvDimensions[k] == 0)
            continue;
        const StridedChannel c = vertices.GetChannel(kFirstUV + k, kVertexFormatFloat, uvDimensions[k]);
        m_UV.UnpackFloats(reinterpret_cast<float*>(c.pointer), uvDimensions[k], c.stride, firstUV, int32_t(n));
        firstUV += n * uvDimensions[k];
    }
    auto unpackDirections = [&](const PackedBitVector& xy, const PackedBitVector& signsVector, int channel, uint32_t signsPerVertex) {
        dynamic_array<float> pairs(kMemTempAlloc);
        dynamic_array<uint32_t> signs(kMemTempAlloc);
        pairs.resize_initialized(size_t(n) * 2);
        signs.resize_initialized(size_t(n) * signsPerVertex);
        xy.UnpackFloats(pairs.data(), 2, 8, 0, int32_t(n));
        signsVector.UnpackInts(signs.data());
        const StridedChannel c = vertices.GetChannel(channel, kVertexFormatFloat, 3);
        for (uint32_t v = 0; v < n && c.pointer != nullptr; ++v)
        {
            float out[4];
            RebuildUnitZ(pairs[2 * v], pairs[2 * v + 1], signs[size_t(v) * signsPerVertex] != 0, out);
            // Only the sign of a tangent's w was stored, so it comes back as exactly 1 or -1. For
            // a normal this fourth value is filled in but not copied, as 12 bytes are written
            // instead of 16.
            out[3] = signsPerVertex == 2 && signs[size_t(v) * 2 + 1] != 0 ? 1.0f : -1.0f;
            std::memcpy(c.pointer + size_t(v) * c.stride, out, signsPerVertex == 2 ? 16 : 12);
        }
    };
    if (m_Normals.m_NumItems != 0)
        unpackDirections(m_Normals, m_NormalSigns, kShaderChannelNormal, 1);
    if (m_Tangents.m_NumItems != 0)
        unpackDirections(m_Tangents, m_TangentSigns, kShaderChannelTangent, 2);
    if (m_FloatColors.m_NumItems != 0)
    {
        dynamic_array<float> colors(kMemTempAlloc);
        colors.resize_initialized(size_t(n) * 4);
        m_FloatColors.UnpackFloats(colors.data(), 4, 16, 0, int32_t(n));
        const ChannelInfo& info = vertices.GetChannel(kShaderChannelColor);
        const StreamInfo& stream = vertices.GetStream(info.stream);
        uint8_t* base = vertices.GetDataPtr() + stream.offset + info.offset;
        for (uint32_t v = 0; v < n; ++v)
        {
            uint8_t* target = base + size_t(v) * stream.stride;
            if (floatColors)
                std::memcpy(target, &colors[size_t(v) * 4], 16);
            else
                for (int c = 0; c < 4; ++c)
                    target[c] = uint8_t(std::clamp(colors[size_t(v) * 4 + c], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    if (!skin.empty())
        mesh.ApplyStoredSkin(skin);
    return true;
}
