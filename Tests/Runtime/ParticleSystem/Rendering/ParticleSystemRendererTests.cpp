/*
 * Checks a particle system's renderer through its stages: settings clamped and stored, meshes
 * cached, vertex layout built, render data filled and bounds updated. The fixture installs a
 * geometry test device for each test and supplies helpers that attach renderers, build small
 * meshes and replay older stored forms. Renderers are attached without being awakened, so a test
 * calls the stage it wants explicitly and then reads the renderer's state. Two rules run through
 * the tests: mesh references take effect only once UpdateCachedMeshes has turned them into cached
 * slots, and a vertex layout key of 0 means the layout has to be built again.
 */
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/ParticleSystem/Geometry/MeshParticleGeometryPass.h"
#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"

namespace
{
class ParticleSystemRendererTest : public ParticleSystemTest
{
protected:
    // The base fixture is set up first, so the device saved here is the one current after that. It
    // is put back at the very end of TearDown.
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        m_PreviousDevice = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
    }
    // The order matters: meshes are destroyed and outstanding job fences completed while the test
    // device is still installed, then the base fixture goes, and only then does the earlier device
    // return.
    void TearDown() override
    {
        // A test that destroys a mesh itself must set its entry here to null, or the mesh would be
        // destroyed a second time.
        for (Mesh* mesh : meshes)
            if (mesh != nullptr)
                DestroyObjectImmediately(mesh);
        // The exchange reads the shared job counter and sets it to zero in one step, so the next
        // test does not start with this test's count.
        device.CompleteJobFences(GraphicsJobCounter().exchange(0));
        ParticleSystemTest::TearDown();
        SetGfxDeviceInstance(m_PreviousDevice);
    }
    // Appends the component without awakening it, so what happens on load does not run by itself.
    // A test that wants it calls AwakeAfterLoad, as the trail material test does.
    ParticleSystemRenderer& AddRenderer(ParticleSystem& system)
    {
        auto* renderer = CreateObject<ParticleSystemRenderer>();
        renderer->Reset();
        system.GetGameObject().AppendComponentNoAwake(*renderer);
        return *renderer;
    }
    // Each call adds another system, so two renderers made this way in one test share no system
    // state.
    ParticleSystemRenderer& NewRenderer() { return AddRenderer(*AddSystem("Particles")); }
    // A readable mesh of `vertices` points in `subMeshes` sub-meshes, the first drawn as a strip
    // when asked.
    Mesh* NewMesh(uint32_t vertices, uint32_t subMeshes, bool strip = false)
    {
        Mesh* mesh = CreateObject<Mesh>();
        meshes.push_back(mesh);
        std::vector<Vector3f> positions;
        // The points zigzag: x counts up from 0 while y alternates between 0 and 1. The largest x
        // is therefore vertices - 1, and the bounds checks further down count on that.
        for (uint32_t v = 0; v < vertices; ++v)
            positions.push_back(Vector3f(float(v), float(v % 2), 0.0f));
        // With zero vertices nothing is uploaded, which gives a mesh without data for the
        // rejection case.
        if (vertices > 0)
        {
            EXPECT_TRUE(mesh->SetVertices(positions.data(), vertices));
        }
        mesh->SetSubMeshCount(subMeshes, false);
        if (strip)
        {
            // The indices go up to 4, so a strip mesh needs at least five vertices. The repeated 3
            // puts degenerate triangles into the strip, which the conversion to a list has to
            // leave out.
            const uint32_t indices[] = {0, 1, 2, 3, 3, 4};
            EXPECT_TRUE(mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangleStrip, true, 0));
        }
        return mesh;
    }
    // The renderer's stored form at an older layout: today's fields, the version, and the old
    // stream mask when given.
    void ReadStored(ParticleSystemRenderer& from, ParticleSystemRenderer& into, int version, const int32_t* legacyMask = nullptr)
    {
        int32_t mask = legacyMask != nullptr ? *legacyMask : 0;
        // Describes the old layout as a type tree. The mask is declared after all of today's
        // fields, so its bytes must also be written last below; with the two orders apart, the
        // converting read would take fields from the wrong place.
        TypeTree tree = orvan::test::DescribedTypeTree("ParticleSystemRenderer", [&](TypeTreeBuilderTransfer& b) {
            from.TransferTypeTree(b);
            b.SetVersion(version);
            if (legacyMask != nullptr)
                b.TransferValue("m_VertexStreamMask", "int", &mask, 4, 0);
        });
        orvan::test::MemoryWriteTransfer writer;
        from.TransferWrite(writer);
        if (legacyMask != nullptr)
            writer.Transfer(mask, "m_VertexStreamMask");
        orvan::test::StoredObject object(tree, writer.Bytes());
        orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { into.TransferConvertingRead(t); }, "ParticleSystemRenderer");
    }
    static bool Logged(const orvan::test::LogCapture& log, const char* part)
    {
        for (const std::string& m : log.Messages())
            if (m.find(part) != std::string::npos)
                return true;
        return false;
    }
    // Collects the stream list up to its end marker. The bound of 46 keeps the loop inside the
    // array when no marker is found.
    static std::vector<uint8_t> Streams(const ParticleRenderSettings& s)
    {
        std::vector<uint8_t> list;
        for (int i = 0; i < 46 && s.m_VertexStreams[i] != kStreamEnd; ++i)
            list.push_back(s.m_VertexStreams[i]);
        return list;
    }

    orvan::test::GeometryTestDevice device;
    std::vector<Mesh*> meshes;

private:
    GfxDevice* m_PreviousDevice = nullptr;
};

TEST_F(ParticleSystemRendererTest, ANewRendererHasTheDefaultSettings)
{
    ParticleSystemRenderer& r = NewRenderer();
    const ParticleRenderSettings& s = r.Settings();
    EXPECT_EQ(s.m_RenderMode, kRenderBillboard);
    EXPECT_EQ(s.m_SortMode, kSortNone);
    EXPECT_EQ(s.m_MaxParticleSize, 0.5f);
    EXPECT_EQ(s.m_LengthScale, 2.0f);
    EXPECT_EQ(s.m_NormalDirection, 1.0f);
    EXPECT_EQ(s.m_EnableGPUInstancing, 1);
    EXPECT_EQ(s.m_ApplyActiveColorSpace, 1);
    EXPECT_EQ(s.m_AllowRoll, 1);
    EXPECT_EQ(s.m_UseCustomVertexStreams, 0);
    EXPECT_EQ(Streams(s), (std::vector<uint8_t>{0, 1, 3, 4}));
    EXPECT_EQ(r.GetRendererType(), kRendererParticleSystem);
    EXPECT_EQ(r.GetMeshCount(), 0);
}

TEST_F(ParticleSystemRendererTest, ConsistencyClampsSizesNormalAndFlip)
{
    // Row two shows how the limits depend on each other: a minimum of 0.3 with a maximum of 0.1
    // raises the maximum to 0.3 and leaves the minimum alone. Row three shows that a NaN minimum
    // becomes 0. The normal direction and the flip are held to 0 to 1, so 2 becomes 1 and -3
    // becomes 0.
    const struct
    {
        float minSize, maxSize, normal, flipX;
        float wantMin, wantMax, wantNormal, wantFlipX;
    } cases[] = {
        {-1.0f, -2.0f, 0.5f, 0.5f, 0.0f, 0.0f, 0.5f, 0.5f},
        {0.3f, 0.1f, 2.0f, -1.0f, 0.3f, 0.3f, 1.0f, 0.0f},
        {NAN, 0.5f, -3.0f, 7.0f, 0.0f, 0.5f, 0.0f, 1.0f},
    };
    ParticleSystemRenderer& r = NewRenderer();
    for (const auto& c : cases)
    {
        // This is a reference into the renderer, so the clamped values can be read through it
        // after CheckConsistency.
        ParticleRenderSettings& s = r.Settings();
        s.m_MinParticleSize = c.minSize;
        s.m_MaxParticleSize = c.maxSize;
        s.m_NormalDirection = c.normal;
        s.m_Flip.x = c.flipX;
        r.CheckConsistency();
        EXPECT_EQ(s.m_MinParticleSize, c.wantMin);
        EXPECT_EQ(s.m_MaxParticleSize, c.wantMax);
        EXPECT_EQ(s.m_NormalDirection, c.wantNormal);
        EXPECT_EQ(s.m_Flip.x, c.wantFlipX);
    }
}

TEST_F(ParticleSystemRendererTest, TheBinaryFormRoundTripsAndForgetsTheLayout)
{
    ParticleSystemRenderer& a = NewRenderer();
    a.Settings().m_SortMode = kSortOldestInFront;
    a.Settings().m_Pivot = Vector3f(1.0f, 2.0f, 3.0f);
    a.Settings().m_UseCustomVertexStreams = 1;
    // The copy covers just these six bytes. The end marker must be among them, since whatever the
    // default list left behind it stays in the array.
    const uint8_t custom[] = {0, 3, 4, 5, 8, kStreamEnd};
    std::memcpy(a.Settings().m_VertexStreams, custom, sizeof(custom));
    a.SetMaskInteraction(kParticleMaskVisibleOutside);
    orvan::test::MemoryWriteTransfer writer;
    a.TransferWrite(writer);

    ParticleSystemRenderer& b = NewRenderer();
    // Builds a layout first so that the key is not 0. Otherwise the later check that reading
    // clears the key would pass without the read doing anything.
    b.RefreshParticleVertexLayout(true);
    ASSERT_NE(b.GetVertexLayoutKey(), 0u);
    orvan::test::MemoryReadTransfer reader(writer.Bytes());
    b.TransferRead(reader);
    ASSERT_FALSE(reader.HadError());
    // The reader must stop exactly at the end of the bytes, which shows that reading and writing
    // agree on the fields and their sizes.
    EXPECT_EQ(reader.Position(), writer.Bytes().size());
    EXPECT_EQ(b.Settings().m_SortMode, kSortOldestInFront);
    EXPECT_EQ(b.Settings().m_Pivot.z, 3.0f);
    EXPECT_EQ(b.Settings().m_UseCustomVertexStreams, 1);
    EXPECT_EQ(Streams(b.Settings()), (std::vector<uint8_t>{0, 3, 4, 5, 8}));
    EXPECT_EQ(b.GetMaskInteraction(), kParticleMaskVisibleOutside);
    EXPECT_EQ(b.GetVertexLayoutKey(), 0u);
    // The layout is rebuilt on demand: the custom list packs to 36 bytes.
    b.RefreshParticleVertexLayout(false);
    EXPECT_EQ(b.Settings().vertexStride, 36u);
    EXPECT_NE(b.GetVertexLayoutKey(), 0u);
}

TEST_F(ParticleSystemRendererTest, OlderLayoutsAreUpgraded)
{
    // The upgrade steps add up: a layout 3 object gets its own pivot or alignment change and also
    // ends with instancing and colour space at 0, as layout 4 does. Halving the pivot touches only
    // stretched billboards, turning (1, 2, 3) into (0.5, 1, 1.5), and local alignment only meshes.
    // Mask 59 is 27 plus 32, and the extra bit lengthens the stream list by 5, 8 and 9. It
    // switches custom streams on from layout 1 but not from layout 2.
    const struct
    {
        const char* name;
        int version;
        uint16_t mode;
        bool hasMask;
        int32_t mask;
        std::vector<uint8_t> streams;
        bool custom;
        Vector3f pivot;
        int32_t alignment;
        uint8_t instancing;
        uint8_t colorSpace;
    } cases[] = {
        {"layout 6 as stored", 6, kRenderBillboard, false, 0, {0, 1, 3, 4}, false, {1, 2, 3}, kAlignView, 1, 1},
        {"layout 5: no colour-space step", 5, kRenderBillboard, false, 0, {0, 1, 3, 4}, false, {1, 2, 3}, kAlignView, 1, 0},
        {"layout 4: no instancing", 4, kRenderBillboard, false, 0, {0, 1, 3, 4}, false, {1, 2, 3}, kAlignView, 0, 0},
        {"layout 3 stretch halves the pivot", 3, kRenderStretched, false, 0, {0, 1, 3, 4}, false, {0.5f, 1, 1.5f}, kAlignView, 0, 0},
        {"layout 3 meshes align locally", 3, kRenderMesh, false, 0, {0, 1, 3, 4}, false, {1, 2, 3}, kAlignLocal, 0, 0},
        {"layout 1 default mask", 1, kRenderBillboard, true, 27, {0, 1, 3, 4, 5}, false, {1, 2, 3}, kAlignView, 0, 0},
        {"layout 1 other mask", 1, kRenderBillboard, true, 59, {0, 1, 3, 4, 5, 5, 8, 9}, true, {1, 2, 3}, kAlignView, 0, 0},
        {"layout 2 other mask keeps custom off", 2, kRenderBillboard, true, 59, {0, 1, 3, 4, 5, 5, 8, 9}, false, {1, 2, 3}, kAlignView, 0, 0},
    };
    for (const auto& c : cases)
    {
        // The source is an up-to-date renderer with its mode and pivot set. The age of the data
        // comes solely from the version and mask that ReadStored adds.
        ParticleSystemRenderer& from = NewRenderer();
        from.SetRenderMode(c.mode);
        from.Settings().m_Pivot = Vector3f(1.0f, 2.0f, 3.0f);
        ParticleSystemRenderer& into = NewRenderer();
        ReadStored(from, into, c.version, c.hasMask ? &c.mask : nullptr);
        const ParticleRenderSettings& s = into.Settings();
        EXPECT_EQ(Streams(s), c.streams) << c.name;
        EXPECT_EQ(s.m_UseCustomVertexStreams != 0, c.custom) << c.name;
        EXPECT_EQ(s.m_Pivot.x, c.pivot.x) << c.name;
        EXPECT_EQ(s.m_Pivot.z, c.pivot.z) << c.name;
        EXPECT_EQ(s.m_RenderAlignment, c.alignment) << c.name;
        EXPECT_EQ(s.m_EnableGPUInstancing, c.instancing) << c.name;
        EXPECT_EQ(s.m_ApplyActiveColorSpace, c.colorSpace) << c.name;
        EXPECT_EQ(into.GetVertexLayoutKey(), 0u) << c.name;
    }
}

// Starting with one material, the load step must grow the count to two, the second slot being the
// one for trails.
TEST_F(ParticleSystemRendererTest, AwakeGivesATrailMaterialSlot)
{
    ParticleSystemRenderer& r = NewRenderer();
    r.SetMaterialCount(1);
    r.AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(r.GetMaterialCount(), 2);
}

TEST_F(ParticleSystemRendererTest, UsableMeshesPackToTheFrontAndStripsBecomeLists)
{
    ParticleSystemRenderer& r = NewRenderer();
    Mesh* strip = NewMesh(5, 1, true);
    Mesh* twoParts = NewMesh(3, 2);
    Mesh* empty = NewMesh(0, 1);
    // Reference 0 is left empty on purpose. The strip is stored at reference 1 but must turn up in
    // cached slot 0, so the index of a reference and that of a cached slot can differ.
    r.SetMeshReference(1, strip->GetInstanceID());
    r.SetMeshReference(2, twoParts->GetInstanceID());
    r.SetMeshReference(3, empty->GetInstanceID());
    orvan::test::LogCapture log;
    r.UpdateCachedMeshes();
    EXPECT_EQ(r.GetMeshSlot(0).cached, strip);
    EXPECT_EQ(r.GetMeshSlot(1).cached, nullptr);
    // Strip 0 1 2 3 3 4: triangles (0 1 2) and (2 1 3); the two with a repeated index drop out.
    const dynamic_array<uint32_t>& list = r.GetMeshSlot(0).stripTriangles;
    // The second strip triangle, 1 2 3, is stored as 2 1 3. Swapping its first two corners keeps
    // the winding the same as in the first triangle.
    EXPECT_EQ(std::vector<uint32_t>(list.begin(), list.end()), (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    // One message for each of the two refused meshes; the usable strip must add none.
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_TRUE(Logged(log, "Particle system meshes will only work with exactly one (1) sub mesh"));
    EXPECT_TRUE(Logged(log, "No mesh data available for mesh"));
    // The unreadable mesh's reference is dropped; the rejected one stays stored.
    EXPECT_EQ(r.GetMeshReference(3), 0);
    // The count is 2 although only one mesh is cached, so it cannot be read as the number of
    // usable meshes.
    EXPECT_EQ(r.GetMeshCount(), 2);
    EXPECT_TRUE(r.HasMeshBounds());
    // The strip's five points have x from 0 to 4, so the largest x of the bounds is 4.
    EXPECT_FLOAT_EQ(r.GetMeshBounds().GetMax().x, 4.0f);
}

TEST_F(ParticleSystemRendererTest, TheMeshCheckHoldsEachMeshForTheJobAndCountsByEachParticlesMesh)
{
    ParticleSystem& system = *AddSystem("Meshes");
    ParticleSystemRenderer& r = AddRenderer(system);
    r.SetRenderMode(kRenderMesh);
    Mesh* plain = NewMesh(3, 1);
    Mesh* strip = NewMesh(5, 1, true);
    r.SetMeshReference(0, plain->GetInstanceID());
    r.SetMeshReference(1, strip->GetInstanceID());
    // The references have to be cached before CheckParticleMeshes, whose entries are compared with
    // the cached slots below.
    r.UpdateCachedMeshes();
    ParticleBuffer& b = *system.particles;
    b.Reserve(32);
    b.Resize(20);
    uint64_t vertices = 0;
    for (uint32_t i = 0; i < 20; ++i)
    {
        // The expected total asks PickParticleMesh with the same seeds and a mesh count of 2,
        // adding 3 vertices for the plain mesh and 5 for the strip. It thus holds whichever mesh a
        // given seed picks.
        b.randomSeed[i] = i * 7919u + 13u;
        vertices += PickParticleMesh(2, b.randomSeed[i]) == 0 ? 3 : 5;
    }
    // The count is taken before the check, so the test can see one hold being added and later
    // given back, whatever other holders there are.
    const int32_t held = plain->GetSharedMeshData().refCount.load();
    ParticleMeshData meshData;
    ParticleRenderData data;
    ASSERT_TRUE(r.CheckParticleMeshes(meshData, system, data, r.Settings()));
    EXPECT_EQ(meshData.meshCount, 2);
    EXPECT_EQ(meshData.references[0], &plain->GetSharedMeshData());
    EXPECT_EQ(plain->GetSharedMeshData().refCount.load(), held + 1) << "the job's hold";
    // The strip hands over its list form, 32-bit.
    EXPECT_EQ(meshData.entries[1].indices, r.GetMeshSlot(1).stripTriangles.data());
    EXPECT_EQ(meshData.entries[1].indexFormat, 1);
    EXPECT_EQ(meshData.entries[1].indexCount, 6u);
    EXPECT_EQ(meshData.vertexCount, uint32_t(vertices)) << "sized by each particle's own mesh";
    // Mesh particles turn about their axes; those alive already about z.
    ASSERT_TRUE(b.usesRotationAxis);
    // Index 19 is the last of the 20 live particles, so the axis must have been filled in up to
    // the end of the buffer.
    EXPECT_EQ(b.rotationAxis.z[19], 1.0f);
    EXPECT_EQ(b.rotationAxis.y[19], 0.0f);
    EXPECT_EQ(r.GetParticleMeshWriter(), &MeshParticleGeometryPass);
    // The check took a hold on the shared data of each mesh, and whoever uses the result has to
    // release it through the device. Without this loop the count would stay one above where it
    // began.
    for (int k = 0; k < meshData.meshCount; ++k)
        device.ReleaseSharedMeshData(meshData.references[k]);
    EXPECT_EQ(plain->GetSharedMeshData().refCount.load(), held);
}

TEST_F(ParticleSystemRendererTest, RepackingLeavesNoNodeInTheListOfAMeshItNoLongerHolds)
{
    ParticleSystemRenderer& r = NewRenderer();
    Mesh* a = NewMesh(3, 1);
    Mesh* b = NewMesh(3, 1);
    r.SetMeshReference(0, a->GetInstanceID());
    // Leaves a gap at reference 1, so B is first cached in slot 1 and has to move down when A
    // goes.
    r.SetMeshReference(2, b->GetInstanceID());
    r.UpdateCachedMeshes();
    ASSERT_EQ(r.GetMeshSlot(1).cached, b);
    // A goes away from the references: B moves to slot 0, and node 1 must leave B's list.
    r.SetMeshReference(0, 0);
    r.UpdateCachedMeshes();
    EXPECT_EQ(r.GetMeshSlot(0).cached, b);
    EXPECT_TRUE(r.GetMeshSlot(0).userNode.IsInList());
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(r.GetMeshSlot(i).userNode.IsInList()) << i;
    // Destroying B tells the renderer, which forgets it and unlinks.
    DestroyObjectImmediately(b);
    // B was the second mesh made, so it is entry 1. Clearing it keeps TearDown from destroying it
    // again.
    meshes[1] = nullptr;
    EXPECT_EQ(r.GetMeshSlot(0).cached, nullptr);
    EXPECT_FALSE(r.GetMeshSlot(0).userNode.IsInList());
}

TEST_F(ParticleSystemRendererTest, LocalSpaceBoundsOfViewFacingParticlesGrowByTheLargestScale)
{
    ParticleSystem* system = AddSystem("Scaled");
    ParticleSystemRenderer& r = AddRenderer(*system);
    system->readOnlyState->moveWithTransform = 0;
    ParticleSystemState& state = *system->state;
    state.boundsMin = Vector3f(-1.0f, -1.0f, -1.0f);
    state.boundsMax = Vector3f(1.0f, 1.0f, 1.0f);
    // The half extents are 1 and the scale is (1, 4, 2), so view-facing particles get 4 on every
    // axis: they may turn any way, and the largest scale has to cover each. The matrix passed to
    // the update is the identity, so the growth comes from the system's state. With world
    // alignment the axes keep their own scale, giving 1 for x and 4 for y.
    state.emitterScale = Vector3f(1.0f, 4.0f, 2.0f);
    state.localToWorld.SetScale(state.emitterScale);
    Matrix4x4f identity;
    identity.SetIdentity();
    r.UpdateRendererBounds(identity, 0, 1);
    const AABB world = r.GetTransformInfo().worldAABB;
    EXPECT_FLOAT_EQ(world.m_Extent.x, 4.0f);
    EXPECT_FLOAT_EQ(world.m_Extent.y, 4.0f);
    EXPECT_FLOAT_EQ(world.m_Extent.z, 4.0f);
    EXPECT_FLOAT_EQ(r.GetTransformInfo().localAABB.m_Extent.y, 1.0f);
    // World alignment keeps the emitter's own scale.
    r.Settings().m_RenderAlignment = kAlignWorld;
    r.UpdateRendererBounds(identity, 0, 2);
    EXPECT_FLOAT_EQ(r.GetTransformInfo().worldAABB.m_Extent.x, 1.0f);
    EXPECT_FLOAT_EQ(r.GetTransformInfo().worldAABB.m_Extent.y, 4.0f);
}
}

namespace
{
// A key other than 0 makes a refresh without force return early, so edits made directly in the
// settings go unnoticed until a setter clears the key.
TEST_F(ParticleSystemRendererTest, TheLayoutIsRebuiltOnlyAfterSomethingResetsItsKey)
{
    ParticleSystemRenderer& r = NewRenderer();
    r.RefreshParticleVertexLayout(false);
    const uint32_t key = r.GetVertexLayoutKey();
    EXPECT_EQ(r.Settings().vertexStride, 36u);
    // A stream list changed behind the renderer's back stays unseen while the key stands.
    r.Settings().m_UseCustomVertexStreams = 1;
    const uint8_t custom[] = {0, 3, kStreamEnd};
    std::memcpy(r.Settings().m_VertexStreams, custom, sizeof(custom));
    r.RefreshParticleVertexLayout(false);
    EXPECT_EQ(r.GetVertexLayoutKey(), key);
    EXPECT_EQ(r.Settings().vertexStride, 36u);
    // Material 0 decides the layout too.
    r.SetMaterialCount(2);
    // The second argument is the slot. Writing slot 1 leaves the key standing, while writing slot
    // 0 clears it.
    r.SetMaterialID(0, 1);
    EXPECT_EQ(r.GetVertexLayoutKey(), key);
    r.SetMaterialID(0, 0);
    EXPECT_EQ(r.GetVertexLayoutKey(), 0u);
    r.RefreshParticleVertexLayout(false);
    // The edited list is picked up at last: stream 0 takes 12 bytes and stream 3 takes 4, which
    // makes 16.
    EXPECT_EQ(r.Settings().vertexStride, 16u);
    EXPECT_NE(r.GetVertexLayoutKey(), key);
    r.SetRenderMode(kRenderStretched);
    EXPECT_EQ(r.GetVertexLayoutKey(), 0u);
}

TEST_F(ParticleSystemRendererTest, TheGeometryContextTakesSizeLimitsAndParameterBits)
{
    ParticleSystem* system = AddSystem("Context");
    ParticleSystemRenderer& r = AddRenderer(*system);
    system->state->emitterScale = Vector3f(2.0f, 1.0f, 1.0f);
    ParticleRenderContext context;
    context.orthographic = true;
    context.viewWidth = 10.0f;
    // The limits scale with the view width: 0.1 of 10 is 1, which comes out as 0.5, and 0.5 of 10
    // is 5, which comes out as 2.5. An infinite minimum falls back to 0 and a NaN maximum to -1.
    // The slope stays 0 because the view is orthographic.
    const struct
    {
        float minSize, maxSize;
        float wantMin, wantMax;
    } cases[] = {{0.1f, 0.5f, 0.5f, 2.5f}, {INFINITY, NAN, 0.0f, -1.0f}};
    for (const auto& c : cases)
    {
        // A copy, so the size limits of one row do not stay behind in the renderer for the next.
        ParticleRenderSettings settings = r.Settings();
        settings.m_MinParticleSize = c.minSize;
        settings.m_MaxParticleSize = c.maxSize;
        ParticleRenderData data;
        r.FillParticleRenderData(*system, context, *system->particles, data, settings, false);
        EXPECT_FLOAT_EQ(data.minOffset, c.wantMin);
        EXPECT_FLOAT_EQ(data.maxOffset, c.wantMax);
        EXPECT_EQ(data.minSlope, 0.0f);
    }
    // Flip, the hierarchy scaling mode and a texture sheet set their bits; tiles go to bits 0-19.
    ParticleRenderSettings settings = r.Settings();
    settings.m_Flip = Vector3f(0.0f, 0.0f, 1.0f);
    system->readOnlyState->scalingMode = 0;
    system->modules->uv.enabled = true;
    system->modules->uv.tilesX = 3;
    system->modules->uv.tilesY = 2;
    system->modules->uv.flipU = 1.0f;
    ParticleRenderData data;
    r.FillParticleRenderData(*system, context, *system->particles, data, settings, true);
    EXPECT_NE(data.flags & kParticleFlagFlip, 0u);
    EXPECT_NE(data.flags & kParticleFlagScaledLocal, 0u);
    EXPECT_NE(data.flags & kParticleFlagSheet, 0u);
    EXPECT_NE(data.flags & kParticleFlagShadowCaster, 0u);
    // Each tile count has ten bits: 3 columns in the low ten and 2 rows in the next ten. Together
    // they give 3 * 2 = 6 frames.
    EXPECT_EQ(data.flags & 1023u, 3u);
    EXPECT_EQ((data.flags >> 10) & 1023u, 2u);
    EXPECT_EQ(data.sheetFrameCount, 6.0f);
    // The legacy mirror value moved into the renderer's flip.
    EXPECT_EQ(system->modules->uv.flipU, 0.0f);
    // The call was given a copy of the settings, yet the flip shows up in the renderer's own.
    // Filling the data therefore changes both the module and the renderer.
    EXPECT_EQ(r.Settings().m_Flip.x, 1.0f);
}
}

#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSheetSprites.h"

namespace
{
TEST_F(ParticleSystemRendererTest, SheetSpritesOnTwoTexturesAllTakeTheFirstRectangle)
{
    ParticleSystem* system = AddSystem("Sprites");
    ParticleSystemRenderer& r = AddRenderer(*system);
    // Holds the textures and sprites this test makes, because the fixture cleans up only meshes.
    std::vector<Object*> made;
    auto texture = [&](int size) {
        auto* t = CreateObject<Texture2D>();
        EXPECT_TRUE(t->InitTexture(size, size, kTexFormatRGBA32, 0, 1));
        made.push_back(t);
        return t;
    };
    auto sprite = [&](Texture2D* t, Rectf rect) {
        auto* s = CreateObject<Sprite>();
        s->GetRenderData().texture = t->GetInstanceID();
        s->GetRenderData().textureRect = rect;
        s->m_Pivot = Vector2f(0.25f, 0.5f);
        made.push_back(s);
        return s->GetInstanceID();
    };
    Texture2D* a = texture(8);
    Texture2D* b = texture(4);
    UVModule& uv = system->modules->uv;
    uv.enabled = true;
    uv.mode = kAnimationSprites;
    uv.sprites.clear();
    // On the 8 by 8 texture the first rectangle ends at v = 2 / 8 = 0.25 and the second starts at
    // u = 4 / 8 = 0.5. Both are 4 wide, hence a relative width of 1.
    uv.sprites.push_back(sprite(a, Rectf(0, 0, 4, 2)));
    uv.sprites.push_back(sprite(a, Rectf(4, 4, 4, 4)));
    UVModuleUpdateSprites(uv, r);
    ASSERT_EQ(uv.spriteRects.size(), 2u);
    EXPECT_FLOAT_EQ(uv.spriteRects[1].uMin, 0.5f);
    EXPECT_FLOAT_EQ(uv.spriteRects[1].relativeWidth, 1.0f);
    EXPECT_FLOAT_EQ(uv.spriteRects[0].vMax, 0.25f);
    EXPECT_FLOAT_EQ(uv.spriteRects[0].pivotOffsetX, 0.25f);
    EXPECT_TRUE(uv.setSpriteTexture);

    // A sprite from another texture makes all entries use the first sprite's rectangle, whose
    // right edge is 4 / 8 = 0.5. The second entry shows the change most clearly, since its own
    // right edge lies at 8 / 8 = 1.
    uv.sprites.push_back(sprite(b, Rectf(0, 0, 2, 2)));
    UVModuleUpdateSprites(uv, r);
    ASSERT_EQ(uv.spriteRects.size(), 3u);
    for (const UVSpriteRect& rect : uv.spriteRects)
        EXPECT_FLOAT_EQ(rect.uMax, 0.5f);

    // Back to the grid: the module drops the texture it set.
    uv.mode = kAnimationGrid;
    UVModuleUpdateSprites(uv, r);
    EXPECT_FALSE(uv.setSpriteTexture);
    for (Object* o : made)
        DestroyObjectImmediately(o);
}
}

TEST_F(ParticleSystemRendererTest, TheSystemsBoundsTakeTheRenderersModeStretchPivotAndMeshReach)
{
    ParticleSystem* system = AddSystem("Particles");
    // With no renderer on the object yet, the refresh must mark the inputs as absent.
    RefreshBoundsRendererInputs(*system);
    EXPECT_FALSE(system->state->boundsRenderer.present);
    ParticleSystemRenderer& r = AddRenderer(*system);
    r.Settings().m_RenderMode = kRenderMesh;
    r.Settings().m_VelocityScale = 0.25f;
    r.Settings().m_LengthScale = 3.0f;
    r.Settings().m_Pivot = Vector3f(0.5f, -3.0f, 1.0f);
    // Points (0 0 0), (1 1 0), (2 0 0): x reaches 2, y 1, z 0.
    Mesh* mesh = NewMesh(3, 1);
    r.SetMeshReference(0, mesh->GetInstanceID());
    // The meshes must be cached before the inputs are refreshed, because the reach is expected to
    // come from the mesh.
    r.UpdateCachedMeshes();
    RefreshBoundsRendererInputs(*system);
    const ParticleBoundsRendererInputs& inputs = system->state->boundsRenderer;
    EXPECT_TRUE(inputs.present);
    EXPECT_EQ(inputs.renderMode, kRenderMesh);
    EXPECT_EQ(inputs.velocityScale, 0.25f);
    EXPECT_EQ(inputs.lengthScale, 3.0f);
    // The pivot counts by its largest component regardless of sign, so -3 gives 3. The mesh factor
    // is twice the reach on each axis: (2, 1, 0) gives (4, 2, 0).
    EXPECT_EQ(inputs.largestPivot, 3.0f);
    EXPECT_EQ(inputs.meshFactor, Vector3f(4.0f, 2.0f, 0.0f));
}
