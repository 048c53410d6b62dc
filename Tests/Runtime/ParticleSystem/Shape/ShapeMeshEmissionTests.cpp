/*
 * These tests follow a shape module from a mesh, renderer or texture to its prepared source, and
 * from there to emitted particles. Most build a small mesh through the fixture, prepare it with
 * UseMesh, then inspect the primitive table, call the samplers or emit into a test buffer.
 * Preparation takes a hold on the source that ShapeModuleReleaseSource gives back, so the two
 * calls have to balance; the primitive table can still be read afterwards. The closing tests fill
 * sources by hand and require two ways of computing a result to agree bit for bit.
 */
#include <cstring>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmit.h"
#include "Runtime/ParticleSystem/Shape/ShapeMeshSamplers.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Particles/FakeShapeSkinnedMeshRenderers.h"
#include "Tests/Support/Particles/ParticleTestBuffer.h"

using orvan::test::ParticleTestBuffer;

namespace
{
// Describes one sub-mesh before MakeMesh packs it. The indices count from the mesh's first vertex,
// and an empty list is allowed: it gives a sub-mesh with an index count of 0.
struct ShapeTestSubMesh
{
    int32_t topology;
    std::vector<uint16_t> indices;
};

class ShapeMeshTest : public ParticleSystemTest
{
protected:
    void TearDown() override
    {
        // The tracked objects are deleted before the base fixture is torn down, while what it set
        // up still exists.
        for (Object* o : m_Objects)
            DeleteObject(o);
        ParticleSystemTest::TearDown();
    }

    // Builds a mesh by writing straight into its data. Colors must be empty or hold one entry per
    // position, because as many entries are read as there are vertices.
    Mesh* MakeMesh(const std::vector<Vector3f>& positions, const std::vector<ShapeTestSubMesh>& subMeshes, const std::vector<uint32_t>& colors = {})
    {
        Mesh* mesh = CreateObject<Mesh>();
        m_Objects.push_back(mesh);
        mesh->SetName("ShapeTestMesh");
        SharedMeshData& data = mesh->GetWritableMeshData();
        // The colour channel is declared just when colours are given, so other meshes have none at
        // all instead of a white one.
        const uint32_t channels = (1u << kShaderChannelVertex) | (colors.empty() ? 0u : 1u << kShaderChannelColor);
        const uint32_t n = static_cast<uint32_t>(positions.size());
        data.vertexData.Resize(n, channels, 0, GetMeshStreamsLayout(data.vertexData, channels, false), DefaultVertexChannelsLayout());
        StrideIterator<float> p = data.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
        // Twelve bytes are three floats. The copy goes through the stride iterator because the
        // vertex layout may place other channels between positions.
        for (uint32_t v = 0; v < n; ++v)
            std::memcpy(&p[v], &positions[v], 12);
        if (!colors.empty())
        {
            // The channel is requested in the format it already has, so the request fits whatever
            // the layout chose. The copy below moves one packed colour of four bytes per vertex.
            const StridedChannel c = data.vertexData.GetChannel(kShaderChannelColor, data.vertexData.GetChannel(kShaderChannelColor).format, 1);
            for (uint32_t v = 0; v < n; ++v)
                std::memcpy(c.pointer + v * c.stride, &colors[v], 4);
        }
        for (const ShapeTestSubMesh& s : subMeshes)
        {
            SubMesh record;
            // The start is a byte offset, not an index count, and must be read before the buffer
            // grows. After a first sub-mesh of two indices, the second one starts at byte 4.
            record.firstByte = static_cast<uint32_t>(data.m_IndexBuffer.size());
            record.indexCount = static_cast<uint32_t>(s.indices.size());
            record.topology = s.topology;
            const size_t at = data.m_IndexBuffer.size();
            // An index takes two bytes. The new bytes are uninitialised until the copy below fills
            // them; an empty list skips the copy because its data pointer may be null.
            data.m_IndexBuffer.resize_uninitialized(at + 2 * s.indices.size());
            if (!s.indices.empty())
                std::memcpy(data.m_IndexBuffer.data() + at, s.indices.data(), 2 * s.indices.size());
            data.m_SubMeshes.push_back(record);
        }
        mesh->RecalculateBounds();
        return mesh;
    }

    // A module emitting from the mesh, its source prepared.
    void UseMesh(ShapeModule& module, Mesh* mesh, int32_t placement)
    {
        module.type = kShapeMesh;
        module.m_Mesh = mesh->GetInstanceID();
        module.placementMode = placement;
        // Resetting the seed gives each prepared module the same random draws. It also returns
        // meshSequenceIndex to 0, so a test that wants another start must set it after this
        // helper.
        ShapeModuleResetSeed(module, 77u);
        // This takes one hold on the source. A test that calls the helper and succeeds in
        // preparing owes one release.
        ShapeModulePrepareSource(module, nullptr, nullptr);
    }

    // Fills the whole buffer from particle 0 with a default substep and emitter basis, so the
    // resulting positions can be compared with mesh coordinates.
    void Emit(ShapeModule& module, ParticleTestBuffer& particles)
    {
        ShapeModuleEmit(module, state, *particles, EmissionSubstep{}, ShapeBasis{}, 0, false, particles.Count());
    }

    ParticleSystemState state;
    std::vector<Object*> m_Objects;
};

// Vertex i lies at x = i, so a particle's x tells which vertex it came from. The points are
// collinear, which also makes a triangle over them have no area.
std::vector<Vector3f> Row(int n)
{
    std::vector<Vector3f> v;
    for (int i = 0; i < n; ++i)
        v.push_back(Vector3f(static_cast<float>(i), 0.0f, 0.0f));
    return v;
}

// Turns the table into plain index lists. A record with two corners repeats one of them in c, so
// {0, 1, 1} is listed as {0, 1}, while three distinct corners are listed in full.
std::vector<std::vector<uint32_t>> Records(const ShapeModule& m)
{
    std::vector<std::vector<uint32_t>> out;
    for (const ShapePrimitive& p : m.source.primitives)
        out.push_back(p.a == p.c || p.b == p.c ? std::vector<uint32_t>{p.a, p.b} : std::vector<uint32_t>{p.a, p.b, p.c});
    return out;
}
}

TEST_F(ShapeMeshTest, ThePrimitiveTableFollowsEachTopology)
{
    const std::vector<Vector3f> square = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0)};
    struct Case
    {
        const char* label;
        ShapeTestSubMesh subMesh;
        std::vector<std::vector<uint32_t>> records;
        int32_t kind;
    };
    // The second strip triangle is {2, 1, 3}, not {1, 2, 3}, because odd triangles swap two
    // corners to keep the winding. With a repeat, the windows (0, 1, 1) and (1, 1, 2) collapse and
    // just {1, 2, 3} remains. A mesh without indices joins its vertices in order as edges, and
    // quads give no records. The last number is the corner count of a record.
    const Case cases[] = {
        {"strip", {kMeshTopologyTriangleStrip, {0, 1, 2, 3}}, {{0, 1, 2}, {2, 1, 3}}, 3},
        {"strip with a repeat", {kMeshTopologyTriangleStrip, {0, 1, 1, 2, 3}}, {{1, 2, 3}}, 3},
        {"line strip", {kMeshTopologyLineStrip, {0, 1, 1, 2}}, {{0, 1}, {1, 2}}, 2},
        {"lines", {kMeshTopologyLines, {0, 1, 2, 3}}, {{0, 1}, {2, 3}}, 2},
        {"no indices", {kMeshTopologyTriangles, {}}, {{0, 1}, {1, 2}, {2, 3}}, 2},
        {"quads", {kMeshTopologyQuads, {0, 1, 3, 2}}, {}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ShapeModule module(kMemParticles);
        UseMesh(module, MakeMesh(square, {c.subMesh}), kPlacementTriangle);
        EXPECT_EQ(Records(module), c.records);
        if (!c.records.empty())
            EXPECT_EQ(module.source.primitiveKind, c.kind);
        else
            EXPECT_EQ(module.source.mesh, nullptr); // dropped, resolved again later
        ShapeModuleReleaseSource(module);
    }
}

TEST_F(ShapeMeshTest, WeightsAndTheLookupTable)
{
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    // Each triangle has legs of 1 and 2, hence area 1, so a record's number equals the total
    // weight before it. The largest index is 599, well within 16 bits.
    for (int t = 0; t < 200; ++t)
    {
        const float x = static_cast<float>(t);
        positions.insert(positions.end(), {Vector3f(x, 0, 0), Vector3f(x + 1, 0, 0), Vector3f(x, 2, 0)});
        indices.insert(indices.end(), {uint16_t(3 * t), uint16_t(3 * t + 1), uint16_t(3 * t + 2)});
    }
    Mesh* big = MakeMesh(positions, {{kMeshTopologyTriangles, indices}});
    ShapeModule module(kMemParticles);
    UseMesh(module, big, kPlacementTriangle);
    // Fifty entries over 200 equal records start four records apart, so entry 10 points at record
    // 40 with a weight of 40 before it.
    EXPECT_EQ(module.source.lookup.size(), 50u);
    EXPECT_EQ(module.source.primitives[7].weight, 1.0f);
    EXPECT_EQ(module.source.totalWeight, 200.0f);
    EXPECT_EQ(module.source.lookup[10].record, 40u);
    EXPECT_EQ(module.source.lookup[10].cumulative, 40.0f);
    // Receives how far into the found record the target lies. Fractions scale the total weight:
    // 0.5 gives 100, the very start of record 100; 100.5 lies halfway through it; and 98.25 lies a
    // quarter into record 98.
    float t = 0.0f;
    // A target on a boundary starts the record that begins there.
    EXPECT_EQ(FindShapePrimitive(module.source, 0.5f, t), 100u);
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(FindShapePrimitive(module.source, 100.5f / 200.0f, t), 100u);
    EXPECT_NEAR(t, 0.5f, 1e-3f);
    // Walking back from an entry past the target.
    EXPECT_EQ(FindShapePrimitive(module.source, 98.25f / 200.0f, t), 98u);
    EXPECT_NEAR(t, 0.25f, 1e-3f);
    ShapeModuleReleaseSource(module);

    // Thirty vertices and thirty indices keep the first ten triangles whole, as their indices run
    // from 0 to 29. With fewer than fifty records the lookup has one entry per record.
    positions.resize(30);
    indices.resize(30);
    ShapeModule small(kMemParticles);
    UseMesh(small, MakeMesh(positions, {{kMeshTopologyTriangles, indices}}), kPlacementTriangle);
    EXPECT_EQ(small.source.lookup.size(), 10u);
    ShapeModuleReleaseSource(small);
    // Vertex placement picks a vertex directly instead of searching by weight, so no lookup is
    // built from the same geometry.
    ShapeModule vertex(kMemParticles);
    UseMesh(vertex, MakeMesh(positions, {{kMeshTopologyTriangles, indices}}), kPlacementVertex);
    EXPECT_TRUE(vertex.source.lookup.empty());
    ShapeModuleReleaseSource(vertex);
}

// A sub-emitter is prepared by the feeder that emits into it and by its own update; the feeder's
// job ends first, and the data must outlive it.
TEST_F(ShapeMeshTest, TheDataStaysUntilTheLastPreparationIsReleased)
{
    Mesh* mesh = MakeMesh(Row(3), {{kMeshTopologyLines, {0, 1}}});
    ShapeModule module(kMemParticles);
    UseMesh(module, mesh, kPlacementVertex);
    // This is the second hold; UseMesh took the first. One release must therefore leave the data
    // in place, and the next one drops it.
    ShapeModulePrepareSource(module, nullptr, nullptr);
    ASSERT_NE(module.source.data, nullptr);
    ShapeModuleReleaseSource(module);
    EXPECT_NE(module.source.data, nullptr);
    ShapeModuleReleaseSource(module);
    EXPECT_EQ(module.source.data, nullptr);
    // A release with nothing held changes nothing.
    ShapeModuleReleaseSource(module);
    // The count stops at 0. If the extra release took it to -1, the next preparation would bring
    // it back to 0 and the source would count as unheld while in use.
    EXPECT_EQ(module.source.holds, 0);
    UseMesh(module, mesh, kPlacementVertex);
    EXPECT_NE(module.source.data, nullptr);
    ShapeModuleReleaseSource(module);
}

TEST_F(ShapeMeshTest, OnlyTheChosenSubMeshIsConsidered)
{
    Mesh* mesh = MakeMesh(Row(4), {{kMeshTopologyLines, {0, 1}}, {kMeshTopologyLines, {2, 3, 1, 2}}});
    ShapeModule module(kMemParticles);
    // The choice has to be made before UseMesh, since preparation reads it when it builds the
    // table.
    module.m_UseMeshMaterialIndex = true;
    module.m_MeshMaterialIndex = 1;
    UseMesh(module, mesh, kPlacementEdge);
    EXPECT_EQ(Records(module), (std::vector<std::vector<uint32_t>>{{2, 3}, {1, 2}}));
    // The record's subMesh is a position in subMeshColors, not in the mesh. With one sub-mesh
    // chosen that list has one entry, so the number is 0 although the mesh calls it 1.
    for (const ShapePrimitive& p : module.source.primitives)
        EXPECT_EQ(p.subMesh, 0);
    EXPECT_EQ(module.source.subMeshColors.size(), 1u);
    ShapeModuleReleaseSource(module);
}

TEST_F(ShapeMeshTest, DamagedIndicesAreSkippedWithOneWarning)
{
    // Index 9 does not exist among three vertices, so the edge {1, 9} is dropped while {0, 1} from
    // the same sub-mesh stays.
    Mesh* mesh = MakeMesh(Row(3), {{kMeshTopologyLines, {0, 1, 1, 9}}, {kMeshTopologyLines, {0, 2}}});
    // The second range is moved past the end of the index bytes.
    mesh->GetWritableMeshData().m_SubMeshes[1].firstByte = 1000;
    ShapeModule module(kMemParticles);
    orvan::test::LogCapture log;
    UseMesh(module, mesh, kPlacementEdge);
    EXPECT_EQ(Records(module), (std::vector<std::vector<uint32_t>>{{0, 1}}));
    EXPECT_EQ(log.CountOfType(LogType_Warning), 1u);
    ShapeModuleReleaseSource(module);
}

TEST_F(ShapeMeshTest, AnUnreadableMeshIsReportedAndItsReferenceCleared)
{
    Mesh* mesh = MakeMesh(Row(3), {{kMeshTopologyLines, {0, 1}}});
    // Cleared after MakeMesh has written the data, so the flag alone makes preparation refuse the
    // mesh. Nothing is held afterwards, and the test ends without a release.
    mesh->m_IsReadable = false;
    ShapeModule module(kMemParticles);
    orvan::test::LogCapture log;
    UseMesh(module, mesh, kPlacementVertex);
    EXPECT_TRUE(log.HasMessage("Mesh ShapeTestMesh requires Read/Write Enabled to be set in the importer to work on the particle system shape module"));
    EXPECT_EQ(module.m_Mesh, 0);
    EXPECT_EQ(module.source.data, nullptr);
}

TEST_F(ShapeMeshTest, VertexPlacementWalksTheVerticesInSpawnOrder)
{
    struct Case
    {
        int32_t mode;
        int vertices;
        uint32_t sequence;
        std::vector<float> expected;
    };
    // Loop takes the sequence number modulo the vertex count: 3, 4, 5, 6 over five vertices give
    // 3, 4, 0, 1. Ping-pong visits both end vertices twice in a row, so three vertices repeat
    // after six particles. Burst spread gives the same order here.
    const Case cases[] = {
        {kMultiModeLoop, 5, 3, {3, 4, 0, 1}},
        {kMultiModePingPong, 3, 0, {0, 1, 2, 2, 1, 0, 0, 1}},
        {kMultiModeBurstSpread, 3, 0, {0, 1, 2, 2, 1, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        ShapeModule module(kMemParticles);
        module.m_MeshSpawn.mode = c.mode;
        UseMesh(module, MakeMesh(Row(c.vertices), {{kMeshTopologyTriangles, {}}}), kPlacementVertex);
        // Set after UseMesh, which resets the sequence to 0.
        module.meshSequenceIndex = c.sequence;
        ParticleTestBuffer particles(c.expected.size());
        for (size_t i = 0; i < 8; ++i)
            particles->color[i] = 0xFFFFFFFFu;
        Emit(module, particles);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(particles->position.x[i], c.expected[i]) << i;
        // The stored index grows by the number of particles and is not wrapped to the vertex
        // count: 3 + 4 leaves 7. A later emission can so carry on where this one stopped.
        EXPECT_EQ(module.meshSequenceIndex, c.sequence + c.expected.size());
        ShapeModuleReleaseSource(module);
    }
}

TEST_F(ShapeMeshTest, EdgeAndTriangleSamplersBlendTheCorners)
{
    Mesh* mesh = MakeMesh({Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0)}, {{kMeshTopologyTriangles, {0, 1, 2}}});
    ShapeModule module(kMemParticles);
    UseMesh(module, mesh, kPlacementEdge);
    ShapeMeshAccess access;
    // The access is built from the prepared data, so it may be used just until the release at the
    // end.
    ASSERT_TRUE(MakeShapeMeshAccess(access, module.source, *module.source.data, true, 0, nullptr, 0.0f));
    // Each side takes a third of the range whatever its length. 0.5 * 3 = 1.5 is halfway along the
    // second side, and 1/6 * 3 = 0.5 halfway along the first, at x = 1. 1.0 ends back at the first
    // corner.
    const float fractions[4] = {0.5f, 0.0f, 1.0f / 6.0f, 1.0f};
    ShapeMeshSample sample;
    SampleMeshEdge(access, fractions, sample);
    // Half way round the outline a -> b -> c -> a is the midpoint of b and c.
    EXPECT_NEAR(sample.px[0], 1.0f, 1e-5f);
    EXPECT_NEAR(sample.py[0], 1.0f, 1e-5f);
    EXPECT_EQ(sample.px[1], 0.0f);
    EXPECT_NEAR(sample.px[2], 1.0f, 1e-5f);
    EXPECT_NEAR(sample.px[3], 0.0f, 1e-5f);
    // MakeMesh declares no normal channel, so this +z is not read from the vertices.
    EXPECT_EQ(sample.nz[0], 1.0f);

    RandomGenerator4 random;
    SeedRandomGenerator4(random, 8u);
    const float u[4] = {0.1f, 0.4f, 0.6f, 0.9f};
    for (int k = 0; k < 20; ++k)
    {
        // The mesh has one triangle, so the four fractions all select it and the generator decides
        // the point inside. It moves on with each call, giving 80 different draws to hold against
        // x >= 0, y >= 0 and x + y <= 2.
        SampleMeshTriangle(access, u, random, sample);
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_GE(sample.px[j], -1e-6f);
            EXPECT_GE(sample.py[j], -1e-6f);
            EXPECT_LE(sample.px[j] + sample.py[j], 2.0f + 1e-5f);
        }
    }
    ShapeModuleReleaseSource(module);
}

TEST_F(ShapeMeshTest, TriangleParticlesDoNotDependOnTheSpawnMode)
{
    Mesh* mesh = MakeMesh({Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0), Vector3f(2, 2, 0)}, {{kMeshTopologyTriangleStrip, {0, 1, 2, 3}}});
    std::vector<float> first;
    for (int32_t mode : {kMultiModeRandom, kMultiModeLoop, kMultiModePingPong, kMultiModeBurstSpread})
    {
        ShapeModule module(kMemParticles);
        module.m_MeshSpawn.mode = mode;
        // The helper reseeds the module with the same number for each mode, so a difference in
        // positions could come from the mode alone.
        UseMesh(module, mesh, kPlacementTriangle);
        ParticleTestBuffer particles(8);
        for (size_t i = 0; i < 8; ++i)
            particles->color[i] = 0xFFFFFFFFu;
        Emit(module, particles);
        std::vector<float> xs(particles->position.x.begin(), particles->position.x.end());
        // The first mode supplies the reference; the comparison gains its meaning from the second
        // mode on.
        if (first.empty())
            first = xs;
        EXPECT_EQ(xs, first);
        ShapeModuleReleaseSource(module);
    }
}

TEST_F(ShapeMeshTest, ZeroAlphaFromTheVertexRemovesTheParticle)
{
    // Alpha is the top byte, so the second colour is white with alpha 0. Loop mode then puts
    // particle 0 on the opaque vertex and particle 1 on the transparent one.
    Mesh* mesh = MakeMesh(Row(2), {{kMeshTopologyTriangles, {}}}, {0xFFFFFFFFu, 0x00FFFFFFu});
    ShapeModule module(kMemParticles);
    module.m_MeshSpawn.mode = kMultiModeLoop;
    UseMesh(module, mesh, kPlacementVertex);
    ParticleTestBuffer particles(4);
    for (size_t i = 0; i < 4; ++i)
        particles->color[i] = 0xFFFFFFFFu;
    Emit(module, particles);
    EXPECT_EQ(particles->lifePercent[0], 50.0f);
    // A life percentage above 100 means the particle's life is over, which is how emission
    // discards it without reordering the buffer.
    EXPECT_GT(particles->lifePercent[1], 100.0f);
    EXPECT_EQ(particles->color[1] >> 24, 0u);
    ShapeModuleReleaseSource(module);
}

TEST_F(ShapeMeshTest, ZeroAreaWarnsOnEveryPreparation)
{
    Mesh* flat = MakeMesh(Row(3), {{kMeshTopologyTriangles, {0, 1, 2}}});
    ShapeModule module(kMemParticles);
    orvan::test::LogCapture log;
    // The release between the rounds makes the second preparation a fresh one. Two equal messages
    // are expected, so the warning is not held back after its first appearance.
    for (int k = 0; k < 2; ++k)
    {
        UseMesh(module, flat, kPlacementTriangle);
        ShapeModuleReleaseSource(module);
    }
    EXPECT_EQ(log.Messages(), (std::vector<std::string>(2, "Particle System is trying to spawn on a mesh with zero surface area")));
}

TEST_F(ShapeMeshTest, ChangesAreTakenAtTheNextPreparation)
{
    Mesh* mesh = MakeMesh(Row(3), {{kMeshTopologyLines, {0, 1}}});
    ShapeModule module(kMemParticles);
    UseMesh(module, mesh, kPlacementEdge);
    ShapeModuleReleaseSource(module);
    // A mesh change while an update may still read the table only marks it.
    mesh->GetWritableMeshData().m_IndexBuffer[2] = 2;
    // The table must still show the old edge after this call. Rebuilding here could pull the
    // records away from an update that is reading them.
    module.OnMeshModified();
    EXPECT_EQ(Records(module), (std::vector<std::vector<uint32_t>>{{0, 1}}));
    ShapeModulePrepareSource(module, nullptr, nullptr);
    EXPECT_EQ(Records(module), (std::vector<std::vector<uint32_t>>{{0, 2}}));
    ShapeModuleReleaseSource(module);
    // Another colour choice rebuilds the cache.
    module.m_UseMeshColors = false;
    ShapeModulePrepareSource(module, nullptr, nullptr);
    EXPECT_FALSE(module.source.cachedUseMeshColors);
    ShapeModuleReleaseSource(module);
}

TEST_F(ShapeMeshTest, SkinnedRenderersEmitFromTheirPose)
{
    orvan::test::FakeShapeSkinnedMeshRenderers renderers;
    Mesh* mesh = MakeMesh(Row(2), {{kMeshTopologyTriangles, {}}});
    auto& renderer = renderers.Add(42, mesh);
    // One bone per vertex, with both vertices fully bound to bone 0, so the single matrix lifts
    // the whole mesh by 5 along z.
    renderer.pose.bonesPerVertex = 1;
    renderer.pose.vertexCount = 2;
    Matrix4x4f lift;
    lift.SetTranslate(Vector3f(0.0f, 0.0f, 5.0f));
    renderer.pose.skinMatrices.push_back(lift);
    renderer.pose.boneWeights.push_back(BoneWeights4{{1, 0, 0, 0}, {0, 0, 0, 0}});
    renderer.pose.boneWeights.push_back(BoneWeights4{{1, 0, 0, 0}, {0, 0, 0, 0}});
    // The blend shape is applied at half strength: vertex 1 has a delta of 4 in y and moves by 2.
    // Together with its x of 1 and the bone's lift it ends at (1, 2, 5).
    renderer.pose.blendShapeWeights.push_back(0.5f);
    renderer.pose.blendPositionDeltas.push_back(Vector3f(0, 2, 0));
    renderer.pose.blendPositionDeltas.push_back(Vector3f(0, 4, 0));
    ShapeModule module(kMemParticles);
    module.type = kShapeSkinnedMeshRenderer;
    module.m_SkinnedMeshRenderer = 42;
    module.m_MeshSpawn.mode = kMultiModeLoop;
    ShapeModulePrepareSource(module, nullptr, nullptr);
    // Preparation asks the renderer for one pose, and the release below must hand that pose back.
    ASSERT_EQ(renderers.posesCreated, 1);
    ParticleTestBuffer particles(2);
    for (size_t i = 0; i < 4; ++i)
        particles->color[i] = 0xFFFFFFFFu;
    Emit(module, particles);
    EXPECT_EQ(particles->position.x[1], 1.0f);
    EXPECT_EQ(particles->position.y[1], 2.0f);
    EXPECT_EQ(particles->position.z[1], 5.0f);
    ShapeModuleReleaseSource(module);
    EXPECT_EQ(renderers.posesReleased, 1);
}

TEST_F(ShapeMeshTest, AnUnreadableTextureIsReportedAndStillCopied)
{
    Texture2D* texture = CreateObject<Texture2D>();
    m_Objects.push_back(texture);
    ASSERT_TRUE(texture->InitTexture(2, 1, kTexFormatRGBA32, 0, 1));
    // Each texel is four bytes in RGBA order. Read as a little-endian word, bytes 5, 6, 7, 8
    // become 0x08070605, with red lowest and alpha highest.
    const uint8_t texels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(texture->GetTexData()->pixels.data(), texels, 8);
    texture->SetStoredReadable(false);
    ShapeModule module(kMemParticles);
    module.m_Texture = texture->GetInstanceID();
    orvan::test::LogCapture log;
    ShapeModulePrepareTexture(module);
    EXPECT_TRUE(log.HasMessage("Ensure Read/Write is enabled on the Particle System's Texture."));
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    ASSERT_EQ(module.source.texturePixels.size(), 2u);
    EXPECT_EQ(module.source.texturePixels[1], 0x08070605u);
    // The same reference is not copied again.
    module.source.texturePixels[1] = 0;
    ShapeModulePrepareTexture(module);
    EXPECT_EQ(module.source.texturePixels[1], 0u);
}

TEST_F(ShapeMeshTest, RendererMaterialsColourTheirSubMeshes)
{
    Mesh* mesh = MakeMesh(Row(4), {{kMeshTopologyLines, {0, 1}}, {kMeshTopologyLines, {2, 3}}, {kMeshTopologyLines, {1, 2}}});
    FastPropertyName color, tint;
    InitFastPropertyName(color, "_Color");
    InitFastPropertyName(tint, "_TintColor");
    Material* colored = CreateObject<Material>();
    Material* tinted = CreateObject<Material>();
    m_Objects.push_back(colored);
    m_Objects.push_back(tinted);
    colored->SetColor(color, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    tinted->SetColor(tint, ColorRGBAf(0.0f, 0.5f, 0.0f, 1.0f));
    Transform* root = AddRoot("Renderer");
    auto* renderer = CreateObject<MeshRenderer>();
    renderer->SetSharedMesh(mesh->GetInstanceID());
    // Two material slots face three sub-meshes, which leaves the last sub-mesh without one.
    renderer->SetMaterialCount(2);
    renderer->SetMaterialID(colored->GetInstanceID(), 0);
    renderer->SetMaterialID(tinted->GetInstanceID(), 1);
    root->GetGameObject().AppendComponentNoAwake(*renderer);
    ShapeModule module(kMemParticles);
    module.type = kShapeMeshRenderer;
    module.m_MeshRenderer = renderer->GetInstanceID();
    ShapeModulePrepareSource(module, nullptr, nullptr);
    // The third sub-mesh has no material: white.
    EXPECT_EQ(module.source.subMeshColors.size(), 3u);
    // Red is the lowest byte and alpha the highest, so opaque red is 0xFF0000FF. The second colour
    // comes from _TintColor: its green of 0.5 is 127.5 of 255 and rounds to 0x80.
    EXPECT_EQ(module.source.subMeshColors[0], 0xFF0000FFu);
    EXPECT_EQ(module.source.subMeshColors[1], 0xFF008000u);
    EXPECT_EQ(module.source.subMeshColors[2], 0xFFFFFFFFu);
    ShapeModuleReleaseSource(module);
}

namespace
{
// The search tables give the walk's record and fraction bit for bit: tables of uneven weights
// (runs of zero weights, one heavy record, tiny ones next to large ones) and record counts below,
// at and above the lookup size, searched at every boundary and many fractions between.
TEST(ShapePrimitiveSearch, TheTablesGiveTheWalksRecordAndFractionBitForBit)
{
    // The weight functions stress the running float sums. In "mixed scales" the first sum is 3.0,
    // and adding 1e-7 leaves it unchanged, because floats near 3 are about 2.4e-7 apart: such a
    // record takes no room in the totals.
    struct Shape
    {
        const char* name;
        size_t count;
        float (*weight)(size_t i);
    } shapes[] = {
        {"uneven", 10000, [](size_t i) { return 0.5f * (1.0f + static_cast<float>((i * 2654435761u) % 97)); }},
        {"zero runs", 3000, [](size_t i) { return (i / 7) % 3 == 0 ? 0.0f : 0.1f * static_cast<float>(i % 11); }},
        {"one heavy", 500, [](size_t i) { return i == 250 ? 1e6f : 1e-3f * static_cast<float>(1 + i % 5); }},
        {"mixed scales", 777, [](size_t i) { return i % 2 ? 1e-7f : 3.0f + static_cast<float>(i % 13); }},
        {"fewer than the lookup", 37, [](size_t i) { return 1.0f + static_cast<float>(i % 3); }},
        {"one record", 1, [](size_t) { return 2.0f; }},
    };
    for (const Shape& shape : shapes)
    {
        SCOPED_TRACE(shape.name);
        ShapeEmissionSource tables(kMemTempAlloc), walk(kMemTempAlloc);
        float total = 0.0f;
        for (size_t i = 0; i < shape.count; ++i)
        {
            const float w = shape.weight(i);
            const uint32_t v = static_cast<uint32_t>(i);
            tables.primitives.push_back(ShapePrimitive{w, v, v + 1, v + 2, 0});
            walk.primitives.push_back(ShapePrimitive{w, v, v + 1, v + 2, 0});
            total += w;
        }
        // Both sources use the same sum, added up in record order, so that a fraction turns into
        // the same target in either search.
        tables.totalWeight = walk.totalWeight = total;
        ShapeBuildLookup(tables);
        ShapeBuildLookup(walk);
        ASSERT_EQ(tables.runningTotals.size(), shape.count + 1);
        // Both sources were built alike. Without running totals the search has to walk the records
        // from a lookup entry, which makes this source the reference for the other.
        walk.runningTotals.clear();
        // Besides the two ends, the list has fractions outside 0 to 1, which must be treated alike
        // by both searches, and 0.99999994, the largest float below 1.
        std::vector<float> fractions = {0.0f, 1.0f, -0.25f, 1.5f, 0.99999994f, 1e-8f};
        uint32_t state = 7;
        for (int k = 0; k < 20000; ++k)
        {
            // A simple congruential generator with a fixed start, so a failure can be repeated.
            // Its upper 24 bits fit a float exactly, which keeps the quotient below 1.
            state = state * 1664525u + 1013904223u;
            fractions.push_back(static_cast<float>(state >> 8) / static_cast<float>(1u << 24));
        }
        // Steps of a hundredth hit the borders of fifty equal slots and their middles, with a
        // small nudge to either side.
        for (size_t e = 0; e <= 100; ++e)
            for (float nudge : {-1e-6f, 0.0f, 1e-6f})
                fractions.push_back(static_cast<float>(e) / 100.0f + nudge);
        int mismatches = 0;
        for (float u : fractions)
        {
            // Both outputs start at -1, outside the valid range, so a search that leaves its
            // fraction unwritten differs from one that sets it. Comparing bytes also tells 0 from
            // -0, which == would not.
            float tt = -1.0f, tw = -1.0f;
            const uint32_t rt = FindShapePrimitive(tables, u, tt);
            const uint32_t rw = FindShapePrimitive(walk, u, tw);
            if (rt != rw || std::memcmp(&tt, &tw, sizeof(float)) != 0)
                ++mismatches;
        }
        EXPECT_EQ(mismatches, 0);
    }
}
}

namespace
{
// Triangles of data without colours, texture coordinates or pose take a shorter blend; with a
// texture-coordinate channel present (and no texture) the full blend runs on the same draws.
TEST(ShapePrimitiveSearch, PlainTrianglesBlendToTheFullBlendsBits)
{
    constexpr uint32_t kTriangles = 300;
    SharedMeshData data(kMemTempAlloc);
    ShapeEmissionSource source(kMemTempAlloc);
    // Triangle t uses vertices t, t + 1 and t + 2, so neighbours share corners and 300 triangles
    // need 302 vertices.
    const uint32_t vertices = kTriangles + 2;
    const uint32_t channels = 1u << kShaderChannelVertex | 1u << kShaderChannelNormal | 1u << kShaderChannelTexCoord0;
    data.vertexData.Resize(vertices, channels, 0, GetMeshStreamsLayout(data.vertexData, channels, false), DefaultVertexChannelsLayout());
    StrideIterator<float> p = data.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    StrideIterator<float> n = data.vertexData.MakeStrideIterator<float>(kShaderChannelNormal, kVertexFormatFloat, 3);
    for (uint32_t v = 0; v < vertices; ++v)
    {
        // Values such as 0.37 and 2.1 have no exact float form, so a different order of operations
        // in the two blends is likely to show in the last bits. The normals are deliberately not
        // of unit length.
        const float position[3] = {0.37f * static_cast<float>(v), static_cast<float>(v % 5) - 2.1f, 1e-3f * static_cast<float>(v % 3)};
        const float normal[3] = {0.6f, -0.8f * static_cast<float>(v % 2), 0.1f * static_cast<float>(v % 7)};
        std::memcpy(&p[v], position, 12);
        std::memcpy(&n[v], normal, 12);
    }
    for (uint32_t t = 0; t < kTriangles; ++t)
    {
        const float weight = 0.25f + static_cast<float>(t % 9);
        // Weights are chosen freely here instead of being taken from the area. Records alternate
        // between the two sub-mesh colours below, so the colour is part of the comparison.
        source.primitives.push_back(ShapePrimitive{weight, t, t + 1, t + 2, static_cast<int32_t>(t % 2)});
        source.totalWeight += weight;
    }
    source.subMeshColors.push_back(0x11223344u);
    source.subMeshColors.push_back(0x55667788u);
    ShapeBuildLookup(source);
    ShapeMeshAccess plain, full;
    ASSERT_TRUE(MakeShapeMeshAccess(plain, source, data, false, 0, nullptr, 0.25f));
    // The copy keeps all inputs equal; the texture-coordinate pointer and stride set below are the
    // sole difference, and they select the full blend.
    full = plain;
    const StridedChannel uvs = data.vertexData.GetChannel(kShaderChannelTexCoord0, kVertexFormatFloat, 2);
    ASSERT_NE(uvs.pointer, nullptr);
    full.uvs = uvs.pointer;
    full.uvStride = uvs.stride;
    RandomGenerator4 plainRandom, fullRandom;
    // Equal seeds keep the two generators in step, provided both blends draw the same number of
    // values per block. A blend with an extra draw would spoil the blocks after it.
    SeedRandomGenerator4(plainRandom, 11u);
    SeedRandomGenerator4(fullRandom, 11u);
    int mismatches = 0;
    for (int block = 0; block < 500; ++block)
    {
        const float u[4] = {static_cast<float>(block % 97) / 97.0f, 0.5f, 0.999f, static_cast<float>(block) / 500.0f};
        // Both samples are zeroed first because the whole struct is compared as bytes, including
        // lanes or fields a blend might not write.
        ShapeMeshSample a{}, b{};
        SampleMeshTriangle(plain, u, plainRandom, a);
        SampleMeshTriangle(full, u, fullRandom, b);
        mismatches += std::memcmp(&a, &b, sizeof(a)) != 0;
    }
    EXPECT_EQ(mismatches, 0);
}
}
