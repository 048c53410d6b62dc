// Mesh copies written per particle: transformed positions, colour products, UV sets and sheet
// tiles, custom per-particle and per-vertex streams, and the appended triangle indices.
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Geometry/MeshParticleVertexWriter.h"
#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"
#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Tests/Runtime/ParticleSystem/Geometry/MeshParticleTestMeshes.h"
#include "Tests/Support/Particles/ParticleTestBuffer.h"

namespace
{
using orvan::test::MakeTestMesh;
using orvan::test::TestMeshSpec;

// Reads through memcpy because custom records and packed vertices give offsets into plain bytes.
// The caller keeps offset + 4 inside the vector.
float WrittenFloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float f;
    std::memcpy(&f, bytes.data() + offset, 4);
    return f;
}

// Reads a colour as one word so that all four channels are compared at once. On a little-endian
// machine the first byte in memory is the lowest byte of the word.
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t w;
    std::memcpy(&w, bytes.data() + offset, 4);
    return w;
}

// Identity columns for positions and normals plus a translation. Tests that need turned normals
// overwrite n0 and n1 and leave the position columns alone.
MeshParticleMatrices Translation(const Vector3f& t)
{
    MeshParticleMatrices m;
    m.c0 = m.n0 = Vector3f(1, 0, 0);
    m.c1 = m.n1 = Vector3f(0, 1, 0);
    m.c2 = m.n2 = Vector3f(0, 0, 1);
    m.t = t;
    return m;
}

// Writes one copy of a mesh for particle 0 and hands back the bytes. Settings, render data and
// modules stay as the test left them, so a test chooses its streams and sheet flags before calling
// Write.
class MeshParticleWriterTest : public ::testing::Test
{
protected:
    void SetStreams(std::initializer_list<uint8_t> list)
    {
        int n = 0;
        for (uint8_t id : list)
            settings.streams[n++] = id;
        // The end mark goes behind the last id, so a shorter list hides whatever a longer one left
        // after it.
        settings.streams[n] = kStreamEnd;
    }
    std::vector<uint8_t> Write(const SharedMeshData& mesh, uint32_t colour, size_t bytes, const MeshParticleMatrices& m, float frame = -1.0f)
    {
        // The 64 bytes behind the copy hold a known fill, so a caller that compares the whole
        // vector also sees writes past the end.
        std::vector<uint8_t> out(bytes + 64, 0xEE);
        // No custom rows are passed here; the test of custom streams builds its own context.
        MeshParticleWriteContext ctx = MakeMeshParticleWriteContext(settings, *particles, nullptr, 0, nullptr);
        ctx.data = &data;
        ctx.modules = &modules;
        // A negative frame means no sheet and picks the plain writer. Sheet frames are fractions
        // of the whole animation, from 0 up to 1.
        uint8_t* end = frame < 0.0f ? WriteMeshParticleVertices(ctx, mesh, 0, colour, m, out.data())
                                    : WriteMeshParticleVerticesSheet(ctx, mesh, 0, colour, m, frame, out.data());
        // The returned end must lie exactly one copy further on, because the next copy would start
        // there.
        EXPECT_EQ(size_t(end - out.data()), bytes);
        return out;
    }

    ParticleRenderSettings settings;
    ParticleRenderData data;
    ParticleSystemModules modules{kMemTempAlloc};
    orvan::test::ParticleTestBuffer particles{1};
};

TEST_F(MeshParticleWriterTest, PositionsMoveByTheMatricesAndColoursMultiplyByteByByte)
{
    TestMeshSpec spec;
    spec.colors = true;
    const auto mesh = MakeTestMesh(spec);
    SetStreams({kStreamPosition, kStreamColor});
    // The particle's bytes are 0x80, 0x80, 0x01, 0x01 from the lowest up. A product is p * (m + 1)
    // >> 8: 128 * 129 = 16512 gives 64, and 1 * 129 gives 0.
    const std::vector<uint8_t> out = Write(*mesh, 0x01018080u, 3 * 16, Translation(Vector3f(10, 0, 0)));
    EXPECT_EQ(WrittenFloatAt(out, 16 * 2), 12.0f) << "vertex 2 at (2, 4, 6) + (10, 0, 0)";
    EXPECT_EQ(WrittenFloatAt(out, 16 * 2 + 8), 6.0f);
    // Mesh bytes 128: particle 128 gives 64, particle 1 gives 0.
    EXPECT_EQ(WordAt(out, 12), 0x00004040u);

    // Without a colour channel the vertex takes the particle's colour exactly.
    const auto plain = MakeTestMesh(TestMeshSpec());
    // A mesh byte of 255 would give the same result, since p * 256 >> 8 is p again.
    EXPECT_EQ(WordAt(Write(*plain, 0x7F01FF80u, 3 * 16, Translation(Vector3f(0, 0, 0))), 12), 0x7F01FF80u);
}

TEST_F(MeshParticleWriterTest, MissingUVSetsRepeatTheLowerSetAndTheSecondSetHasFourFloats)
{
    TestMeshSpec spec;
    spec.uv0 = true;
    spec.normals = true;
    const auto mesh = MakeTestMesh(spec);
    SetStreams({kStreamPosition, kStreamNormal, kStreamColor, kStreamTexCoord0, kStreamTexCoord1});
    // 12 + 12 + 4 + 8 + 16 bytes per vertex.
    const std::vector<uint8_t> out = Write(*mesh, 0xFFFFFFFFu, 3 * 52, Translation(Vector3f(0, 0, 0)));
    // Vertex 1 is the one to look at: its u is 0.25, while vertex 0 has u at 0 and could not be
    // told from an unwritten zero.
    const size_t v1 = 52;
    // The normal starts at byte 12, so byte 20 is its z, the one component that is not 0 in the
    // test mesh.
    EXPECT_EQ(WrittenFloatAt(out, v1 + 20), 1.0f) << "the normal";
    EXPECT_EQ(WrittenFloatAt(out, v1 + 28), 0.25f);
    EXPECT_EQ(WrittenFloatAt(out, v1 + 32), 0.5f);
    EXPECT_EQ(WrittenFloatAt(out, v1 + 36), 0.25f) << "set 1 repeats set 0";
    EXPECT_EQ(WrittenFloatAt(out, v1 + 40), 0.5f);
    // Set 1 is four floats wide. The mesh fills the first two, and without a sheet the other two
    // are written as 0.
    EXPECT_EQ(WrittenFloatAt(out, v1 + 44), 0.0f);
    EXPECT_EQ(WrittenFloatAt(out, v1 + 48), 0.0f);
}

TEST_F(MeshParticleWriterTest, SheetFramesPickTilesAndTheNextFrameIsNotClampedOnTheGrid)
{
    TestMeshSpec spec;
    spec.uv0 = true;
    spec.vertices = 2;
    // The default triangle uses vertex 2, which a mesh of two vertices does not have.
    spec.indices = {0, 1, 0};
    const auto mesh = MakeTestMesh(spec);
    // 12 + 4 + 8 + 16 = 40 bytes per vertex: set 0 starts at 16, set 1 at 24, the blend is at 32
    // and the frame number at 36.
    SetStreams({kStreamPosition, kStreamColor, kStreamTexCoord0, kStreamTexCoord1});
    // A 2 by 2 grid with the mask covering both UV sets, so set 0 gets the current tile and set 1
    // the next.
    data.flags = (2u << kParticleFlagTilesXShift) | (2u << kParticleFlagTilesYShift) | (3u << kParticleFlagUVMaskShift) | kParticleFlagSheet;
    data.sheetFrameCount = 4.0f;
    const struct
    {
        float frame;
        // For 0.6 of 4 frames the position is 2.4. Tile 2 is column 0 of row 1, so u is 0.25 / 2 =
        // 0.125 and v is 0.5 / 2 = 0.25. Tile 3 adds half a sheet to u, 0.625, and the blend is
        // the remainder 0.4.
        float u0, v0, u1, v1, blend, shown;
    } cases[] = {
        // Vertex 1 has UV (0.25, 0.5). Frame 2.4: tile 2 (bottom-left) and tile 3 (bottom-right).
        {0.6f, 0.125f, 0.25f, 0.625f, 0.25f, 0.4f, 2.4f},
        // Frame 3.96: tile 3, and frame 4 below the sheet: v' = (v - 1) / 2.
        {0.99f, 0.625f, 0.25f, 0.125f, -0.25f, 0.96f, 3.96f},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> out = Write(*mesh, 0xFFFFFFFFu, 2 * 40, Translation(Vector3f(0, 0, 0)), c.frame);
        EXPECT_FLOAT_EQ(WrittenFloatAt(out, 40 + 16), c.u0) << c.frame;
        EXPECT_FLOAT_EQ(WrittenFloatAt(out, 40 + 20), c.v0) << c.frame;
        EXPECT_FLOAT_EQ(WrittenFloatAt(out, 40 + 24), c.u1) << c.frame;
        EXPECT_FLOAT_EQ(WrittenFloatAt(out, 40 + 28), c.v1) << c.frame;
        // The blend is what is left after the whole frame is taken off, which magnifies rounding,
        // so this check has a wider margin than its neighbours.
        EXPECT_NEAR(WrittenFloatAt(out, 40 + 32), c.blend, 1e-5f) << c.frame;
        EXPECT_FLOAT_EQ(WrittenFloatAt(out, 40 + 36), c.shown) << c.frame;
    }
    // Sprites: three rectangles; frame 0.99 shows sprite 2 in both sets (the next one clamped).
    modules.uv.mode = kAnimationSprites;
    modules.uv.spriteRects.clear();
    for (int s = 0; s < 3; ++s)
        modules.uv.spriteRects.push_back(UVSpriteRect{0.1f * float(s), 0.0f, 0.1f * float(s) + 0.1f, 1.0f, 0, 0, 1, 1});
    // 0.99 of 3 frames is 2.97, which is sprite 2. The next would be 3, for which there is no
    // rectangle, so sprite 2 is used again.
    data.sheetFrameCount = 3.0f;
    const std::vector<uint8_t> out = Write(*mesh, 0xFFFFFFFFu, 2 * 40, Translation(Vector3f(0, 0, 0)), 0.99f);
    // Sprite 2 starts at 0.2 and is 0.1 wide, so u 0.25 lands on 0.225.
    EXPECT_FLOAT_EQ(WrittenFloatAt(out, 40 + 16), 0.2f + 0.1f * 0.25f);
    EXPECT_FLOAT_EQ(WrittenFloatAt(out, 40 + 24), 0.2f + 0.1f * 0.25f);
}

TEST_F(MeshParticleWriterTest, CustomStreamsCarryPerParticleValuesAndEachVertexItsOwnIndex)
{
    const auto mesh = MakeTestMesh(TestMeshSpec());
    settings.m_UseCustomVertexStreams = 1;
    SetStreams({kStreamPosition, kStreamCenter, kStreamCorner, kStreamVelocity, kStreamSpeed});
    // A velocity of (3, 4, 0) has length 5, which is the speed expected below.
    particles->velocity.x[0] = 3.0f;
    particles->velocity.y[0] = 4.0f;
    particles.Pad();
    // Record: centre 0-11, vertex index 12-15, velocity 16-27, speed 28-31.
    std::vector<uint8_t> rows(32 * 4, 0);
    int32_t slots[kParticleStreamKindCount];
    // Every kind starts as absent and only the four that have a place in the record get an offset.
    // Position has none, as it comes from the mesh vertex.
    for (int32_t& s : slots)
        s = kParticleStreamAbsent;
    slots[kStreamCenter] = 0;
    slots[kStreamCorner] = 12;
    slots[kStreamVelocity] = 16;
    slots[kStreamSpeed] = 28;
    MeshParticleWriteContext ctx = MakeMeshParticleWriteContext(settings, *particles, rows.data(), 32, slots);
    MeshParticleMatrices m = Translation(Vector3f(5, 6, 7));
    // The velocity turns with the normal matrix: a quarter turn about z.
    m.n0 = Vector3f(0, 1, 0);
    m.n1 = Vector3f(-1, 0, 0);
    // Each vertex is 12 bytes of position followed by the 32-byte record.
    std::vector<uint8_t> out(3 * 44);
    EXPECT_EQ(WriteMeshParticleVertices(ctx, *mesh, 0, 0u, m, out.data()), out.data() + out.size());
    for (int v = 0; v < 3; ++v)
    {
        const size_t record = size_t(v) * 44 + 12;
        // The centre is the matrix translation (5, 6, 7), not the particle's stored position.
        EXPECT_EQ(WrittenFloatAt(out, record + 0), 5.0f) << v;
        // The one field that differs between the vertices of a copy, so it cannot simply be
        // repeated with the rest of the record.
        EXPECT_EQ(WrittenFloatAt(out, record + 12), float(v)) << v;
        // 3 * (0, 1, 0) + 4 * (-1, 0, 0) = (-4, 3, 0). The speed further on stays 5, as a turn
        // does not change the length.
        EXPECT_EQ(WrittenFloatAt(out, record + 16), -4.0f) << v;
        EXPECT_EQ(WrittenFloatAt(out, record + 20), 3.0f) << v;
        EXPECT_EQ(WrittenFloatAt(out, record + 28), 5.0f) << v;
    }
}

// Every list of the usual streams (position, then normal, colour and one UV set in any mix), plain
// and on a sheet tile, gives the bits of the per-field formulas, ((c0·x + c1·y) + c2·z) + t in that
// order and (u · su + ou) − ov2, for signed zeros, infinities, NaNs and denormals, and writes
// nothing past the copy.
TEST_F(MeshParticleWriterTest, UsualStreamListsGiveTheFormulasBitsForAwkwardValues)
{
    TestMeshSpec spec;
    spec.vertices = 5;
    spec.normals = spec.colors = spec.uv0 = true;
    const auto mesh = MakeTestMesh(spec);
    const float nan = std::numeric_limits<float>::quiet_NaN(), snan = std::numeric_limits<float>::signaling_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float positions[5][3] = {{-0.0f, 1.5f, -2.25f}, {nan, 0.5f, 1.0f}, {inf, -0.0f, 3.0f}, {1e30f, -1e30f, 7.0f}, {0.1f, 0.2f, 0.3f}};
    const float normals[5][3] = {{-0.0f, -0.0f, -0.0f}, {0.6f, 0.8f, 0.0f}, {0.0f, -inf, 1.0f}, {0.0f, 0.0f, snan}, {1e-40f, -1.0f, 0.5f}};
    const uint8_t colors[5][4] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {128, 1, 64, 200}, {17, 34, 51, 68}, {255, 0, 128, 7}};
    const float uvs[5][2] = {{-0.0f, -0.0f}, {snan, 0.5f}, {inf, -inf}, {1e-40f, 3.0f}, {0.25f, nan}};
    VertexData& vertices = mesh->vertexData;
    const StridedChannel p = vertices.GetChannel(kShaderChannelVertex, kVertexFormatFloat, 3);
    const StridedChannel n = vertices.GetChannel(kShaderChannelNormal, kVertexFormatFloat, 3);
    const StridedChannel c = vertices.GetChannel(kShaderChannelColor, kVertexFormatColor, 4);
    const StridedChannel t = vertices.GetChannel(kShaderChannelTexCoord0, kVertexFormatFloat, 2);
    // Replaces the regular values MakeTestMesh wrote. The awkward ones sit next to ordinary ones,
    // so a writer that handles several vertices at once must not let them mix.
    for (uint32_t v = 0; v < 5; ++v)
    {
        std::memcpy(p.pointer + v * p.stride, positions[v], 12);
        std::memcpy(n.pointer + v * n.stride, normals[v], 12);
        std::memcpy(c.pointer + v * c.stride, colors[v], 4);
        std::memcpy(t.pointer + v * t.stride, uvs[v], 8);
    }
    MeshParticleMatrices m;
    m.c0 = Vector3f(0.5f, -0.25f, 2.0f);
    m.c1 = Vector3f(-1.0f, 3.0f, 0.125f);
    m.c2 = Vector3f(0.0f, -0.0f, 1.5f);
    m.t = Vector3f(-0.0f, 4.0f, -8.0f);
    m.n0 = Vector3f(0.0f, 1.0f, -0.0f);
    m.n1 = Vector3f(-0.6f, 0.0f, 0.8f);
    m.n2 = Vector3f(0.8f, -0.0f, 0.6f);
    const uint32_t colour = 0x80FF0137u;

    // The map values reach the formulas through memory, as the writer reads them.
    struct Map
    {
        float su, ou, sv, ov, ov2;
    };
    // Even the plain map is no mere copy: -0.0 * 1 + 0 is +0.0, so the sum has to be carried out
    // as written.
    const volatile Map plainMap{1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    // Frame 2.4 of a 2 x 2 sheet: tile 2, column 0 of row 1.
    const volatile Map tileMap{0.5f, 0.0f, 0.5f, 0.5f, 0.5f};
    // The brackets fix the order of the additions. Float addition is not associative, so another
    // grouping could differ in the last bit; with 1e30 and -1e30 it could lose the third term.
    auto apply = [](const Vector3f& a, const Vector3f& b, const Vector3f& cc, const float* q, int r) { return (a[r] * q[0] + b[r] * q[1]) + cc[r] * q[2]; };
    auto put = [](std::vector<uint8_t>& bytes, size_t& at, const void* from, size_t size) {
        std::memcpy(bytes.data() + at, from, size);
        at += size;
    };
    // The three low bits of `list` choose normal, colour and UV, so 0 is position alone and 7 is
    // everything. A vertex is then 12 to 36 bytes long.
    for (int list = 0; list < 8; ++list)
    {
        const bool hasNormal = (list & 1) != 0, hasColor = (list & 2) != 0, hasUV = (list & 4) != 0;
        std::vector<uint8_t> ids{kStreamPosition};
        if (hasNormal)
            ids.push_back(kStreamNormal);
        if (hasColor)
            ids.push_back(kStreamColor);
        if (hasUV)
            ids.push_back(kStreamTexCoord0);
        ids.push_back(kStreamEnd);
        // Only the start of the stream array is overwritten; the end mark copied with the ids cuts
        // off what a longer list left behind.
        std::memcpy(settings.streams, ids.data(), ids.size());
        const size_t vertexBytes = 12 + (hasNormal ? 12 : 0) + (hasColor ? 4 : 0) + (hasUV ? 8 : 0);
        for (bool sheet : {false, true})
        {
            data.flags = sheet ? (2u << kParticleFlagTilesXShift) | (2u << kParticleFlagTilesYShift) | (1u << kParticleFlagUVMaskShift) | kParticleFlagSheet : 0u;
            data.sheetFrameCount = 4.0f;
            // Copied member by member, because a volatile struct cannot be passed to the implicit
            // copy constructor.
            const Map map = sheet ? Map{tileMap.su, tileMap.ou, tileMap.sv, tileMap.ov, tileMap.ov2} : Map{plainMap.su, plainMap.ou, plainMap.sv, plainMap.ov, plainMap.ov2};
            // Same size and same fill as the vector Write returns, so comparing the two also
            // covers the 64 bytes after the copy.
            std::vector<uint8_t> expected(5 * vertexBytes + 64, 0xEE);
            size_t at = 0;
            for (uint32_t v = 0; v < 5; ++v)
            {
                // The translation is added last and only to positions; the normals below get the
                // three products without it.
                const float placed[3] = {apply(m.c0, m.c1, m.c2, positions[v], 0) + m.t.x, apply(m.c0, m.c1, m.c2, positions[v], 1) + m.t.y,
                    apply(m.c0, m.c1, m.c2, positions[v], 2) + m.t.z};
                put(expected, at, placed, 12);
                if (hasNormal)
                {
                    const float turned[3] = {apply(m.n0, m.n1, m.n2, normals[v], 0), apply(m.n0, m.n1, m.n2, normals[v], 1), apply(m.n0, m.n1, m.n2, normals[v], 2)};
                    put(expected, at, turned, 12);
                }
                if (hasColor)
                {
                    // For the particle byte 0x37 (55), a mesh byte of 128 gives 55 * 129 >> 8 =
                    // 27, 255 gives 55 unchanged and 0 gives 0.
                    uint8_t product[4];
                    for (int k = 0; k < 4; ++k)
                        product[k] = uint8_t((((colour >> (8 * k)) & 0xFFu) * (colors[v][k] + 1u)) >> 8);
                    put(expected, at, product, 4);
                }
                if (hasUV)
                {
                    // The tile map first adds ov and then takes ov2 off, as two steps. For v 0.5
                    // on tile 2 that is (0.25 + 0.5) - 0.5 = 0.25.
                    const float uv[2] = {(uvs[v][0] * map.su + map.ou) - 0.0f, (uvs[v][1] * map.sv + map.ov) - map.ov2};
                    put(expected, at, uv, 8);
                }
            }
            // 0.6 of 4 frames is 2.4, the tile that tileMap describes.
            const std::vector<uint8_t> out = Write(*mesh, colour, 5 * vertexBytes, m, sheet ? 0.6f : -1.0f);
            EXPECT_EQ(out, expected) << "list " << list << (sheet ? ", sheet" : ", plain");
        }
    }
}

// A list with a tangent is not one the usual writer takes: the tangent still goes out, turned by
// the normal matrix with its w as the mesh has it.
TEST_F(MeshParticleWriterTest, TangentsAreTurnedAndKeepTheirW)
{
    auto mesh = MakeTestMesh(TestMeshSpec());
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelTangent);
    VertexData& v = mesh->vertexData;
    // Resizing with a new mask lays the vertex data out again, so the channels are looked up after
    // it and both are filled anew.
    v.Resize(3, mask, 0, GetMeshStreamsLayout(v, mask, false), DefaultVertexChannelsLayout());
    const StridedChannel p = v.GetChannel(kShaderChannelVertex, kVertexFormatFloat, 3);
    const StridedChannel t = v.GetChannel(kShaderChannelTangent, kVertexFormatFloat, 4);
    for (uint32_t i = 0; i < 3; ++i)
    {
        // Only vertex 1 has w at -1, so a writer that used one w for the whole copy would fail.
        const float position[3] = {float(i), 0.0f, 0.0f}, tangent[4] = {1.0f, 0.0f, 0.0f, i == 1 ? -1.0f : 1.0f};
        std::memcpy(p.pointer + i * p.stride, position, 12);
        std::memcpy(t.pointer + i * t.stride, tangent, 16);
    }
    SetStreams({kStreamPosition, kStreamTangent});
    MeshParticleMatrices m = Translation(Vector3f(0, 0, 0));
    // A quarter turn about z: the tangent x becomes y.
    m.n0 = Vector3f(0, 1, 0);
    m.n1 = Vector3f(-1, 0, 0);
    const std::vector<uint8_t> out = Write(*mesh, 0u, 3 * 28, m);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(WrittenFloatAt(out, size_t(i) * 28), float(i)) << i;
        EXPECT_EQ(WrittenFloatAt(out, size_t(i) * 28 + 12), 0.0f) << i;
        EXPECT_EQ(WrittenFloatAt(out, size_t(i) * 28 + 16), 1.0f) << i;
        // Byte 24 is w, after 12 bytes of position and three floats of tangent. It stays out of
        // the turn because it carries a sign and not a direction.
        EXPECT_EQ(WrittenFloatAt(out, size_t(i) * 28 + 24), i == 1 ? -1.0f : 1.0f) << i;
    }
}

// Float colours (a compressed mesh's) are not what the usual writer takes either: each is clamped,
// rounded to a byte and multiplied as a byte colour would be.
TEST_F(MeshParticleWriterTest, FloatColoursAreClampedToBytesBeforeTheProduct)
{
    auto mesh = MakeTestMesh(TestMeshSpec());
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    VertexChannelsLayout channels = DefaultVertexChannelsLayout();
    // The layout is changed before Resize, which reads it to size the channel: four floats take 16
    // bytes instead of a packed colour's 4.
    channels.channels[kShaderChannelColor] = {kVertexFormatFloat, 4};
    VertexData& v = mesh->vertexData;
    v.Resize(3, mask, 0, GetMeshStreamsLayout(v, mask, false), channels);
    const StridedChannel c = v.GetChannel(kShaderChannelColor, kVertexFormatFloat, 4);
    // The lookup names the float format. Stopping on null here keeps the writes below from going
    // through a null pointer.
    ASSERT_NE(c.pointer, nullptr);
    // 0.5 * 255 is 127.5 and rounds to 128, and 2.0 is clamped to 255. Both the rounding and the
    // upper clamp are thereby covered.
    const float colour[4] = {0.5f, 1.0f, 0.0f, 2.0f};
    for (uint32_t i = 0; i < 3; ++i)
        std::memcpy(c.pointer + i * c.stride, colour, 16);
    SetStreams({kStreamPosition, kStreamColor});
    // 55 * 129 >> 8 is 27 (0x1B), 1 * 256 >> 8 is 1, 255 * 1 >> 8 is 0 and 128 * 256 >> 8 is 128,
    // which makes 0x8000011B.
    const std::vector<uint8_t> out = Write(*mesh, 0x80FF0137u, 3 * 16, Translation(Vector3f(0, 0, 0)));
    // Bytes 128, 255, 0, 255 against 0x37, 0x01, 0xFF, 0x80.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(WordAt(out, size_t(i) * 16 + 12), 0x8000011Bu) << i;
}

TEST(MeshParticleIndices, EveryWidthOffsetsWholeTrianglesAndAdvancesByTheFullCount)
{
    // Long lists too: whole triangles are offset in blocks, with a tail.
    const uint16_t in16[] = {0, 1, 2, 2, 1, 3, 7, 9, 4, 5, 8, 6, 11, 10, 12, 13, 15, 14, 16, 17, 3, 2};
    const uint32_t in32[] = {0, 1, 2, 2, 1, 3, 7, 9, 4, 5, 8, 6, 11, 10, 12, 13, 15, 14, 16, 17, 3, 2};
    // The counts leave none, one or two indices after the last whole triangle: 7 and 22 leave one,
    // 8 and 17 leave two. 0 must write nothing and 1 has no whole triangle.
    for (uint32_t count : {0u, 1u, 6u, 7u, 8u, 17u, 22u})
    {
        // Two entries more than the longest count, so o16[count] is still inside the array when
        // count is 22.
        uint16_t o16[24];
        uint32_t o32[24];
        std::fill(std::begin(o16), std::end(o16), uint16_t(0xAAAA));
        std::fill(std::begin(o32), std::end(o32), 0xAAAAAAAAu);
        // The base is close to the 16-bit end, so the sums wrap: index 3 becomes 65537, which is
        // stored as 1.
        EXPECT_EQ(AppendMeshTriangleIndices(o16, in16, count, 65534u) - o16, ptrdiff_t(count));
        // This base does not fit in 16 bits, so the widening has to happen before the addition.
        EXPECT_EQ(AppendMeshTriangleIndices(o32, in16, count, 70000u) - o32, ptrdiff_t(count));
        for (uint32_t j = 0; j < count; ++j)
        {
            // Integer division drops the rest: for 7 indices 7 / 3 * 3 is 6, so entry 6 belongs to
            // a partial triangle.
            const bool whole = j < count / 3 * 3;
            // 16-bit outputs keep the low bits; a partial triangle sits on the base vertex.
            EXPECT_EQ(o16[j], uint16_t(whole ? in16[j] + 65534u : 65534u)) << count << " " << j;
            EXPECT_EQ(o32[j], whole ? in16[j] + 70000u : 70000u) << count << " " << j;
        }
        EXPECT_EQ(o16[count], 0xAAAA) << "nothing past the count";
        uint16_t p16[24];
        uint32_t p32[24];
        // The same list from 32-bit input, so all four pairings of input and output width are run.
        EXPECT_EQ(AppendMeshTriangleIndices(p16, in32, count, 3u) - p16, ptrdiff_t(count));
        EXPECT_EQ(AppendMeshTriangleIndices(p32, in32, count, 3u) - p32, ptrdiff_t(count));
        // Entry 5 belongs to the second triangle and is offset only from a count of 6 on. It is 3
        // in the list, plus the base of 3.
        if (count >= 6)
        {
            EXPECT_EQ(p16[5], 6u);
            EXPECT_EQ(p32[5], 6u);
        }
    }
}
}
