/*
 * Checks how trails gather points, build geometry, store their fields and follow transform
 * changes. Tests on TrailRendererTest feed matrices in by hand through UpdateTrailTransformInfo
 * and read the geometry back from a test device installed as the global one. Tests on
 * TrailTransformJobTest use real transforms instead, and look at the change dispatch and the
 * transform job that hang on them. In both groups a NewTrail helper calls Reset before it attaches
 * the trail to its object. Geometry is prepared by jobs, so their fences must be completed before
 * a record is read.
 */
#include "Runtime/LineRendering/TrailRenderer.h"

#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/Cameras/CameraRenderInfo.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/Graphics/Lines/LineParameters.h"
#include "Runtime/LineRendering/TrailWidthAnimationBinding.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"
#include "Tests/Support/StoredObject.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"

namespace
{
class TrailRendererTest : public GameObjectTestFixture
{
protected:
    // The current device is remembered before the test device replaces it, so that TearDown can
    // put it back.
    void SetUp() override
    {
        GameObjectTestFixture::SetUp();
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
    }
    // Outstanding jobs are completed first, while the objects and the test device still exist.
    // exchange(0) also leaves the shared counter at zero, so the next test does not wait on fences
    // of this device.
    void TearDown() override
    {
        device.CompleteJobFences(GraphicsJobCounter().exchange(0));
        GameObjectTestFixture::TearDown();
        SetGfxDeviceInstance(m_Previous);
    }
    // Reset gives the trail its default time before the component is attached; AwakeAfterLoad is
    // called by hand as the last step, once the trail has its game object.
    TrailRenderer& NewTrail(const char* name = "Trail")
    {
        GameObject* go = Root(name);
        TrailRenderer* renderer = CreateObject<TrailRenderer>();
        renderer->Reset();
        go->AppendComponent(*renderer);
        renderer->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return *renderer;
    }
    // Moves along x only, so the distance between two updates is simply the difference of their
    // arguments.
    static Matrix4x4f At(float x)
    {
        Matrix4x4f m;
        m.SetTranslate(Vector3f(x, 0, 0));
        return m;
    }

    // Members are destroyed in reverse order: the scene, then the device, then the jobs. The job
    // system therefore outlives both users declared after it.
    orvan::test::JobSystemScope jobs;
    orvan::test::GeometryTestDevice device;
    CullingSceneTestScope scene;

private:
    // Not owned; holds the device that was global before SetUp.
    GfxDevice* m_Previous = nullptr;
};

TEST_F(TrailRendererTest, ANewTrailLivesFiveSecondsAndAddsPointsAsItMoves)
{
    TrailRenderer& trail = NewTrail();
    EXPECT_EQ(trail.GetTime(), 5.0f);
    EXPECT_EQ(trail.GetMinVertexDistance(), 0.1f);
    EXPECT_TRUE(trail.GetEmitting());

    // The first update adds a point although there is no earlier one to measure from.
    trail.UpdateTrailTransformInfo(At(0.0f), 0, 1, 10.0f);
    EXPECT_EQ(trail.GetPoints().Count(), 1);
    trail.UpdateTrailTransformInfo(At(0.1f), 0, 2, 10.5f); // exactly the minimum distance: no point
    EXPECT_EQ(trail.GetPoints().Count(), 1);
    // The distance is measured from the last stored point at 0, not from the skipped position 0.1,
    // and 1.0 exceeds the minimum of 0.1.
    trail.UpdateTrailTransformInfo(At(1.0f), 0, 3, 11.0f);
    EXPECT_EQ(trail.GetPoints().Count(), 2);
    // The points span x from 0 to 1, which gives centre 0.5 and half length 0.5. The extent is 1.0
    // because half of the width 1 is added on top.
    const AABB world = trail.GetTransformInfo().worldAABB;
    EXPECT_FLOAT_EQ(world.m_Center.x, 0.5f);
    EXPECT_FLOAT_EQ(world.m_Extent.x, 1.0f);

    // The geometry pass draws point, point and head: 6 vertices.
    VisibleRendererItem item{&trail, 0, 0};
    CameraRenderInfo info;
    info.worldToCamera.SetTranslate(Vector3f(0, 0, -10));
    PrepareTrailRendererGeometry(&item, 1, info);
    // The vertex count is read only after the jobs are done. load() leaves the counter as it is,
    // so TearDown still completes up to the same count.
    device.CompleteJobFences(GraphicsJobCounter().load());
    EXPECT_EQ(trail.GetTrailGeometryRecord().vertexCount, 6u);
}

TEST_F(TrailRendererTest, AShadowCasterViewPushesTheTrailByItsShadowBias)
{
    TrailRenderer& trail = NewTrail();
    trail.GetWritableParameters().shadowBias = 0.5f;
    trail.UpdateTrailTransformInfo(At(0.0f), 0, 1, 10.0f);
    trail.UpdateTrailTransformInfo(At(1.0f), 0, 2, 10.5f);
    // Builds the geometry for one view and returns the z of the first vertex. Each call prepares
    // the trail's record anew, so the value must be read before the next call.
    const auto firstZ = [&](bool shadowCaster) {
        VisibleRendererItem item{&trail, 0, 0};
        CameraRenderInfo info;
        info.worldToCamera.SetTranslate(Vector3f(0, 0, -10));
        info.shadowCaster = shadowCaster;
        PrepareTrailRendererGeometry(&item, 1, info);
        device.CompleteJobFences(GraphicsJobCounter().load());
        const LineGeometryRecord& record = trail.GetTrailGeometryRecord();
        const GeometryBufferRef& ref = record.chunk;
        // A chunk that is already mapped is read through its pointer. Otherwise the buffer is
        // opened on the device, and the chunk's own offset has to be added, since the returned
        // pointer is the start of the buffer.
        const uint8_t* base = ref.mapped != nullptr ? static_cast<const uint8_t*>(ref.mapped)
                                                    : static_cast<const uint8_t*>(device.BeginBufferWrite(ref.buffer, 0, 0)) + GetGeometryBufferOffset(ref);
        float z;
        // The position starts the vertex, so 8 bytes skip x and y, two floats of 4 bytes each.
        // memcpy reads the float without needing an aligned address.
        std::memcpy(&z, base + record.byteOffset + 8, 4);
        return z;
    };
    // The view matrix shifts z by -10, yet the vertex keeps z 0: the view translation is not baked
    // into the vertices. That makes this value a clean base for the difference below.
    const float cameraZ = firstZ(false);
    EXPECT_FLOAT_EQ(cameraZ, 0.0f);
    // Width 1 at the head, half of it along the view's z.
    EXPECT_FLOAT_EQ(firstZ(true) - cameraZ, 0.5f);
}

TEST_F(TrailRendererTest, ResetEmptiesTheTrailButKeepsItsSwitches)
{
    TrailRenderer& trail = NewTrail();
    trail.SetAutodestruct(true);
    trail.SetEmitting(false);
    trail.SetTime(2.0f);
    trail.UpdateTrailTransformInfo(At(0.0f), 0, 1, 1.0f);
    // Time goes from 2 back to 5 and the points are dropped, while autodestruct and emitting keep
    // what the setters gave them. Code that wants those two at their defaults has to set them
    // itself.
    trail.Reset();
    EXPECT_EQ(trail.GetPoints().Count(), 0);
    EXPECT_EQ(trail.GetTime(), 5.0f);
    EXPECT_TRUE(trail.GetAutodestruct());
    EXPECT_FALSE(trail.GetEmitting());
}

TEST_F(TrailRendererTest, StoredFieldsRoundTripAndClearTheHadPointsMarkWithoutAutodestruct)
{
    TrailRenderer& trail = NewTrail();
    trail.SetTime(3.0f);
    trail.SetMinVertexDistance(0.5f);
    trail.SetEmitting(false);
    trail.GetWritableParameters().widthMultiplier = 4.0f;
    trail.UpdateTrailTransformInfo(At(0.0f), 0, 1, 1.0f);
    EXPECT_TRUE(trail.GetPoints().HadPoints());
    orvan::test::MemoryWriteTransfer writer;
    trail.TransferWrite(writer);
    // Time and emitting are changed after writing, so the checks below can pass only if the read
    // really brings back 3 and false.
    trail.SetTime(9.0f);
    trail.SetEmitting(true);
    orvan::test::MemoryReadTransfer reader(writer.Bytes());
    trail.TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    // Reading must consume exactly the bytes that were written; a field added to only one of the
    // two transfers would show up here.
    EXPECT_EQ(reader.Position(), writer.Bytes().size());
    EXPECT_EQ(trail.GetTime(), 3.0f);
    EXPECT_EQ(trail.GetMinVertexDistance(), 0.5f);
    EXPECT_FALSE(trail.GetEmitting());
    EXPECT_EQ(trail.GetParameters().widthMultiplier, 4.0f);
    // The mark was true before the write. With autodestruct off, reading clears it.
    EXPECT_FALSE(trail.GetPoints().HadPoints());
}

TEST_F(TrailRendererTest, WidthBindingWritesOnlyTheAnimatedTrail)
{
    TrailRenderer& a = NewTrail("A");
    TrailRenderer& b = NewTrail("B");
    // Makes both trails share one parameter block. The block b held is released before its slot is
    // overwritten, as the pointer would be lost afterwards, and Retain then counts b as a second
    // holder of a's block.
    LineParameters::Release(b.ParametersSlot());
    b.ParametersSlot() = a.ParametersSlot();
    a.ParametersSlot()->Retain();
    TrailWidthPropertyBinding binding;
    GenericBinding generic{};
    // The binding works in steps: the property name becomes a generic binding, BindValue ties that
    // to trail b, and only then can a value be written.
    ASSERT_TRUE(binding.GenerateBinding(core::string("m_Parameters.widthMultiplier"), false, generic));
    ResolvedBinding bound{};
    ASSERT_NE(binding.BindValue(b, generic, bound), nullptr);
    // Writing must give b a block of its own first. With the block still shared, a would read 0.25
    // as well instead of 1.
    binding.SetFloatValue(bound, 0.25f);
    EXPECT_EQ(b.GetParameters().widthMultiplier, 0.25f);
    EXPECT_EQ(a.GetParameters().widthMultiplier, 1.0f);
}

TEST_F(TrailRendererTest, VersionOneWidthsAndColoursBecomeTheParameters)
{
    TrailRenderer& trail = NewTrail();
    float time = 3.0f, startWidth = 1.0f, endWidth = 0.0f, minDistance = 0.2f;
    uint8_t autodestruct = 0;
    ColorRGBA32 colors[5] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 128}, {0, 0, 0, 0}};
    const char* names[5] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]"};
    // Describes the old layout that the bytes below follow. Names, order and sizes here must match
    // what the writer emits, or the converting read would take values from the wrong places.
    TypeTree tree = orvan::test::DescribedTypeTree("TrailRenderer", [&](TypeTreeBuilderTransfer& b) {
        trail.Renderer::TransferTypeTree(b);
        b.SetVersion(1);
        b.Transfer(time, "m_Time");
        b.Transfer(startWidth, "m_StartWidth");
        b.Transfer(endWidth, "m_EndWidth");
        // The colours sit in a nested field in the tree. The writer has no counterpart to it,
        // because the group adds no bytes of its own.
        b.BeginField("m_Colors", "DeprecatedColors", nullptr, 0);
        for (int i = 0; i < 5; ++i)
            TransferColorRGBA32(b, colors[i], names[i]);
        b.EndField();
        b.Transfer(minDistance, "m_MinVertexDistance");
        b.TransferValue("m_Autodestruct", "bool", &autodestruct, 1, 0);
    });
    orvan::test::MemoryWriteTransfer writer;
    trail.Renderer::TransferWrite(writer);
    writer.Transfer(time, "m_Time");
    writer.Transfer(startWidth, "m_StartWidth");
    writer.Transfer(endWidth, "m_EndWidth");
    for (int i = 0; i < 5; ++i)
        TransferColorRGBA32(writer, colors[i], names[i]);
    writer.Transfer(minDistance, "m_MinVertexDistance");
    // One byte, matching the size 1 that the tree gives the bool.
    writer.Transfer(autodestruct, "m_Autodestruct");
    orvan::test::StoredObject object(tree, writer.Bytes());
    orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { trail.TransferConvertingRead(t); }, "TrailRenderer");

    EXPECT_EQ(trail.GetTime(), 3.0f);
    EXPECT_EQ(trail.GetMinVertexDistance(), 0.2f);
    const LineParameters& p = trail.GetParameters();
    // Start width 1 and end width 0 turn into a multiplier of 1 and a curve with two keys, from 1
    // down to 0.
    EXPECT_EQ(p.widthMultiplier, 1.0f);
    ASSERT_EQ(p.widthCurve.GetKeyCount(), 2);
    EXPECT_EQ(p.widthCurve.GetKey(0).value, 1.0f);
    EXPECT_EQ(p.widthCurve.GetKey(1).value, 0.0f);
    EXPECT_EQ(p.colorGradient.GetNumColorKeys(), 5);
    // Five colours are spread evenly at 0, 0.25, 0.5, 0.75 and 1. Blue, the third, is therefore
    // found at 0.5, and the alpha of 128 at 0.75. Key times are stored quantized, so the expected
    // time is quantized too.
    EXPECT_EQ(p.colorGradient.GetColorTime(1), QuantizeGradientTime(0.25f));
    EXPECT_NEAR(p.colorGradient.Evaluate(0.5f).b, 1.0f, 1e-4f);
    EXPECT_NEAR(p.colorGradient.Evaluate(0.75f).a, 128.0f / 255.0f, 1e-4f);
}

// Trails on real transforms, which the transform change systems follow.
class TrailTransformJobTest : public testing::Test
{
protected:
    void SetUp() override { orvan::test::EnsureTransformSystemStarted(); }
    // Runs before the members are destroyed, so the scene still exists while the trails leave it.
    void TearDown() override
    {
        for (Transform* root : m_Roots)
            orvan::test::DestroyTransformTree(root);
    }
    // No awake call is made here: appending to a live transform object is enough for the trail to
    // register, as the first test below checks.
    TrailRenderer& NewTrail()
    {
        Transform* transform = orvan::test::MakeTransformObject("Trail");
        m_Roots.push_back(transform);
        auto* trail = CreateObject<TrailRenderer>();
        trail->Reset();
        transform->GetGameObject().AppendComponent(*trail);
        return *trail;
    }
    static TransformAccess AccessOf(TrailRenderer& trail) { return trail.GetGameObject().QueryComponent<Transform>()->GetTransformAccess(); }

    CullingSceneTestScope scene;

private:
    std::vector<Transform*> m_Roots;
};

TEST_F(TrailTransformJobTest, TheAddPointSystemFollowsTheTrailInAndOutOfTheScene)
{
    const int system = TrailRenderer::GetAddPointSystem();
    ASSERT_GE(system, 0);
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    ASSERT_NE(dispatch, nullptr);
    EXPECT_EQ(dispatch->GetSystemName(system), "gTrailRendererAddPointSystem");
    // Change kinds and systems are separate bit masks. The system mask has 64 bits, hence 1ull; a
    // plain int shift would fail for indices from 32 up.
    EXPECT_EQ(dispatch->GetSystemsForKinds(1u << kTransformChangeTranslation) & (1ull << system), 1ull << system);

    TrailRenderer& trail = NewTrail();
    const TransformAccess access = AccessOf(trail);
    ASSERT_NE(access.hierarchy, nullptr);
    ASSERT_TRUE(trail.IsRegistered());
    EXPECT_TRUE(dispatch->IsSystemInterested(*access.hierarchy, access.index, system));

    // Interest is kept per transform and must follow registration: disabling clears it and
    // enabling sets it again.
    trail.SetEnabled(false);
    EXPECT_FALSE(trail.IsRegistered());
    EXPECT_FALSE(dispatch->IsSystemInterested(*access.hierarchy, access.index, system));
    trail.SetEnabled(true);
    EXPECT_TRUE(dispatch->IsSystemInterested(*access.hierarchy, access.index, system));
}

TEST_F(TrailTransformJobTest, TheTransformJobRunsOnlyTheHalvesWhoseChangeArrived)
{
    TrailRenderer& trail = NewTrail();
    const TransformAccess access = AccessOf(trail);
    ASSERT_NE(access.hierarchy, nullptr);
    const uint64_t addPointBit = 1ull << TrailRenderer::GetAddPointSystem();
    const uint64_t ownBit = 1ull << 62; // any bit that is not the add-point one

    struct Case
    {
        const char* name;
        // One bit for each transform change system that reported a change.
        uint64_t changed;
        uint32_t points;
        // Whether the world bounds should leave the place the far matrix put them in.
        bool boundsMoved;
    };
    const Case cases[] = {
        // Two points: where it was at the last update, and where it moved to.
        {"add-point change only", addPointBit, 2, false},
        {"own change only", ownBit, 0, true},
        {"both", addPointBit | ownBit, 2, true},
    };
    Matrix4x4f farAway;
    farAway.SetTranslate(Vector3f(-50.0f, 0.0f, 0.0f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All cases share one trail, so the points of the case before are dropped to start the
        // count at 0.
        trail.Reset();
        // Puts the bounds near x -50. The transform stays at 3 after the first case, so without
        // this step the later cases would see no movement of the bounds.
        trail.UpdateTrailBounds(farAway, 0, 1);
        const Vector3f before = trail.GetTransformInfo().worldAABB.m_Center;
        trail.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
        // The access and the mask are passed as arrays of length 1. The last argument tells the
        // job which bit stands for the bounds half.
        UpdateTrailRendererTransforms(&access, &c.changed, 1, 2, ownBit);
        EXPECT_EQ(trail.GetPoints().Count(), c.points);
        EXPECT_EQ(trail.GetTransformInfo().worldAABB.m_Center != before, c.boundsMoved);
    }
}
}
