/*
 * Follows a line from its points and parameters to the draw recorded by a test graphics device.
 * NewLine creates a renderer, UpdateLineTransformInfo sets its transform and bounds, and RunPass
 * then prepares its strip, in that order. The result is read from the renderer's geometry record,
 * from the vertex memory or through a render node built from that record. Other tests cover
 * bounds, position calls, stored data and width animation, which need no pass.
 */
#include "Runtime/LineRendering/LineRenderer.h"

#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/Cameras/CameraRenderInfo.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/Graphics/Lines/LineParameters.h"
#include "Runtime/LineRendering/LineNodePreparation.h"
#include "Runtime/LineRendering/LineWidthAnimationBinding.h"
#include "Runtime/LineRendering/TrailRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"

namespace
{
// Members are destroyed in reverse order, so the node queue and the scene go away while the device
// and the job system still exist.
class LineRendererTest : public GameObjectTestFixture
{
protected:
    void SetUp() override
    {
        GameObjectTestFixture::SetUp();
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
    }
    // The order matters: outstanding job fences are completed and their counter is reset for the
    // next test, then the objects are torn down while the test device is still installed. The
    // previous device comes back last.
    void TearDown() override
    {
        device.CompleteJobFences(GraphicsJobCounter().exchange(0));
        queue.Clear();
        GameObjectTestFixture::TearDown();
        SetGfxDeviceInstance(m_Previous);
    }
    // Reset gives the renderer its defaults before it joins the game object, and it is awakened
    // only once it is attached.
    LineRenderer& NewLine(const char* name = "Line")
    {
        GameObject* go = Root(name);
        LineRenderer* renderer = CreateObject<LineRenderer>();
        renderer->Reset();
        go->AppendComponent(*renderer);
        renderer->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return *renderer;
    }
    static Matrix4x4f Identity()
    {
        Matrix4x4f m;
        m.SetIdentity();
        return m;
    }
    // Prepares the lines for a view moved by -10 along z, then completes the fences issued so far,
    // so tests can read the geometry as soon as this returns. The counter is read, not reset, so a
    // test can run several passes.
    void RunPass(std::vector<LineRenderer*> lines, bool shadowCaster = false)
    {
        std::vector<VisibleRendererItem> items;
        for (LineRenderer* l : lines)
            items.push_back(VisibleRendererItem{l, 0, 0});
        CameraRenderInfo info;
        info.worldToCamera.SetIdentity();
        info.worldToCamera.SetTranslate(Vector3f(0, 0, -10));
        info.shadowCaster = shadowCaster;
        PrepareLineRendererGeometry(items.data(), int(items.size()), info);
        device.CompleteJobFences(GraphicsJobCounter().load());
    }
    // The world z of the first vertex the last pass wrote for the record.
    float FirstVertexZ(const LineGeometryRecord& record)
    {
        const GeometryBufferRef& ref = record.chunk;
        // A mapped chunk already points at its own memory; otherwise the pointer is to the start
        // of the buffer and the chunk's offset has to be added.
        const uint8_t* base = ref.mapped != nullptr ? static_cast<const uint8_t*>(ref.mapped)
                                                    : static_cast<const uint8_t*>(device.BeginBufferWrite(ref.buffer, 0, 0)) + GetGeometryBufferOffset(ref);
        float z;
        // Skips x and y, two floats of 4 bytes each. Copying the bytes avoids any demand on the
        // alignment of the address.
        std::memcpy(&z, base + record.byteOffset + 8, 4);
        return z;
    }

    orvan::test::JobSystemScope jobs;
    orvan::test::GeometryTestDevice device;
    CullingSceneTestScope scene;
    RenderNodeQueue queue;

private:
    GfxDevice* m_Previous = nullptr;
};

TEST_F(LineRendererTest, ANewLineRunsFromOriginToUnitZWithItsBounds)
{
    LineRenderer& line = NewLine();
    ASSERT_EQ(line.GetPositionCount(), 2);
    EXPECT_EQ(line.GetPosition(1), Vector3f(0, 0, 1));
    EXPECT_TRUE(line.GetUseWorldSpace());
    EXPECT_EQ(line.GetParameters().widthMultiplier, 1.0f);
    line.UpdateLineTransformInfo(Identity(), 0, 1);
    const AABB world = line.GetTransformInfo().worldAABB;
    EXPECT_EQ(world.m_Center, Vector3f(0.0f, 0.0f, 0.5f));
    // The points span 0 to 1 along z, a half size of 0.5; half of the width of 1 is added on each
    // axis, giving 0.5, 0.5 and 1.
    EXPECT_EQ(world.m_Extent, Vector3f(0.5f, 0.5f, 1.0f));
    RunPass({&line});
    // Two points with two vertices each.
    EXPECT_EQ(line.GetLineGeometryRecord().vertexCount, 4u);
}

// Draws the same line twice with only the view's shadow flag changed, so the difference in z comes
// from the bias alone.
TEST_F(LineRendererTest, OnlyAShadowCasterViewPushesTheStripByTheShadowBias)
{
    LineRenderer& line = NewLine();
    line.GetWritableParameters().widthMultiplier = 2.0f;
    line.GetWritableParameters().shadowBias = 0.25f;
    line.UpdateLineTransformInfo(Identity(), 0, 1);
    RunPass({&line});
    const float cameraZ = FirstVertexZ(line.GetLineGeometryRecord());
    EXPECT_FLOAT_EQ(cameraZ, 0.0f);
    RunPass({&line}, true);
    // Width 2 at the first point, a quarter of it along the view's z.
    EXPECT_FLOAT_EQ(FirstVertexZ(line.GetLineGeometryRecord()) - cameraZ, 0.5f);
}

// The pass takes the renderer's loop flag and space from the renderer itself: a looped pair of
// points repeats the first, and local points move with the transform.
TEST_F(LineRendererTest, ThePassDrawsTheRenderersLoopAndSpace)
{
    struct Case
    {
        bool loop;
        bool worldSpace;
        uint64_t vertices;
        float firstZ;
    };
    // A strip has two vertices per point, and the loop adds the first point again: 2 * 2 = 4 or 3
    // * 2 = 6. The transform's shift of 3 shows only when the points are local.
    const Case cases[] = {{false, true, 4, 0.0f}, {true, true, 6, 0.0f}, {false, false, 4, 3.0f}, {true, false, 6, 3.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << ", world space " << c.worldSpace);
        LineRenderer& line = NewLine();
        line.SetLoop(c.loop);
        line.SetUseWorldSpace(c.worldSpace);
        Matrix4x4f moved;
        moved.SetTranslate(Vector3f(0, 0, 3));
        line.UpdateLineTransformInfo(moved, 0, 1);
        RunPass({&line});
        EXPECT_EQ(line.GetLineGeometryRecord().vertexCount, c.vertices);
        EXPECT_FLOAT_EQ(FirstVertexZ(line.GetLineGeometryRecord()), c.firstZ);
    }
}

TEST_F(LineRendererTest, LocalSpaceBoundsScaleWithTheTransform)
{
    LineRenderer& line = NewLine();
    line.SetUseWorldSpace(false);
    Matrix4x4f scaled;
    scaled.SetScale(Vector3f(2, 2, 2));
    line.UpdateLineTransformInfo(scaled, 0, 1);
    const TransformInfo& info = line.GetTransformInfo();
    EXPECT_EQ(info.localAABB.m_Center, Vector3f(0.0f, 0.0f, 0.5f));
    EXPECT_EQ(info.worldAABB.m_Center, Vector3f(0.0f, 0.0f, 1.0f));
    // The scale applies to the width padding as well as to the points: the local half sizes 0.5,
    // 0.5 and 1 become 1, 1 and 2.
    EXPECT_EQ(info.worldAABB.m_Extent, Vector3f(1.0f, 1.0f, 2.0f));
}

TEST_F(LineRendererTest, PositionCallsKeepValuesAndReportBadInput)
{
    LineRenderer& line = NewLine();
    // Growing from 2 to 4 keeps the existing points and fills the new ones with zero.
    line.SetPositionCount(4);
    EXPECT_EQ(line.GetPosition(1), Vector3f(0, 0, 1));
    EXPECT_EQ(line.GetPosition(3), Vector3f(0, 0, 0));
    orvan::test::LogCapture log;
    // With 4 points the highest valid index is 3, so this is the first one out of range. It yields
    // zero and one message.
    EXPECT_EQ(line.GetPosition(4), Vector3f(0, 0, 0));
    // A negative count is treated as 0 and gives the second message.
    line.SetPositionCount(-3);
    EXPECT_EQ(line.GetPositionCount(), 0);
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Entries()[0].instanceID, line.GetInstanceID());
}

TEST_F(LineRendererTest, NoNodeWithoutAStripAndANodeDrawingItWithOne)
{
    LineRenderer& line = NewLine();
    RenderNodePrepareContext context;
    context.buffer = &queue.GetBuffer();
    context.nodeIndex = 0;
    RenderNode* nodes = queue.AppendNodes(1);
    // No pass has run yet, so there is no strip to draw and no node is built.
    EXPECT_EQ(line.BuildRenderNode(nodes, context), kNoRenderNode);
    line.UpdateLineTransformInfo(Identity(), 0, 1);
    RunPass({&line});
    const uint32_t index = line.BuildRenderNode(nodes, context);
    ASSERT_NE(index, kNoRenderNode);
    const RenderNode& node = nodes[index];
    ASSERT_NE(node.customData, nullptr);
    EXPECT_EQ(static_cast<const LineGeometryRecord*>(node.customData)->vertexCount, 4u);
    EXPECT_EQ(node.typeFlags, 1u);
    EXPECT_EQ(node.typeWordB, 0xCu);
    // Forgets earlier draws, so that the one checked below can only come from the node's own draw
    // function.
    device.draws.clear();
    node.prepareDraw(nodes, index, 0, 0);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].vertexCount, 4u);
}

TEST_F(LineRendererTest, StoredLinesRoundTripAndConsistencyClamps)
{
    LineRenderer& line = NewLine();
    line.SetPositionCount(3);
    line.SetPosition(2, Vector3f(4, 5, 6));
    line.SetLoop(true);
    line.SetUseWorldSpace(false);
    // Both values lie outside the accepted range on purpose: writing and reading must carry them
    // unchanged, and only CheckConsistency clamps them.
    line.GetWritableParameters().numCornerVertices = 200;
    line.GetWritableParameters().shadowBias = -1.0f;
    orvan::test::MemoryWriteTransfer writer;
    line.TransferWrite(writer);

    // Change everything, then read the stored bytes back.
    line.SetPositionCount(1);
    line.SetLoop(false);
    line.SetUseWorldSpace(true);
    line.GetWritableParameters().numCornerVertices = 0;
    orvan::test::MemoryReadTransfer reader(writer.Bytes());
    line.TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    // Reading has to consume exactly the bytes written; a field missing on one side would leave
    // the two positions apart.
    EXPECT_EQ(reader.Position(), writer.Bytes().size());
    ASSERT_EQ(line.GetPositionCount(), 3);
    EXPECT_EQ(line.GetPosition(2), Vector3f(4, 5, 6));
    EXPECT_TRUE(line.GetLoop());
    EXPECT_FALSE(line.GetUseWorldSpace());
    EXPECT_EQ(line.GetParameters().numCornerVertices, 200);
    line.CheckConsistency();
    // The corner count of 200 is cut to 90 and the bias of -1 is raised to 0.
    EXPECT_EQ(line.GetParameters().numCornerVertices, 90);
    EXPECT_EQ(line.GetParameters().shadowBias, 0.0f);

    // Data stored under the name m_WorldSpace must still find its way to this field.
    const RenamedFieldSet* renamed = FindRenamedFields("LineRenderer", "m_UseWorldSpace");
    ASSERT_NE(renamed, nullptr);
    EXPECT_TRUE(IsRenamedFieldIn(*renamed, "m_WorldSpace"));
}

TEST_F(LineRendererTest, WidthBindingWritesOnlyTheAnimatedRenderer)
{
    LineRenderer& a = NewLine("A");
    LineRenderer& b = NewLine("B");
    // b shares a's parameters, as after an instantiation.
    LineParameters::Release(b.ParametersSlot());
    b.ParametersSlot() = a.ParametersSlot();
    // Two renderers now hold the same parameters, so the count must rise by one to match the
    // release each of them will make.
    a.ParametersSlot()->Retain();
    LineWidthPropertyBinding binding;
    GenericBinding generic{};
    ASSERT_TRUE(binding.GenerateBinding(core::string("m_Parameters.widthMultiplier"), false, generic));
    ResolvedBinding bound{};
    ASSERT_NE(binding.BindValue(a, generic, bound), nullptr);
    // The write must separate the animated renderer from the shared parameters first; otherwise
    // the other one would change to 3 as well.
    binding.SetFloatValue(bound, 3.0f);
    EXPECT_EQ(a.GetParameters().widthMultiplier, 3.0f);
    EXPECT_EQ(b.GetParameters().widthMultiplier, 1.0f);
    EXPECT_EQ(binding.GetFloatValue(bound), 3.0f);
}

TEST_F(LineRendererTest, ThePreparationPassBuildsStripNodesForItsRunOnly)
{
    LineRenderer& drawn = NewLine("Drawn");
    LineRenderer& skipped = NewLine("Skipped");
    LineRenderer& empty = NewLine("Empty");
    // A single point cannot form a strip, so this line goes through the pass without getting
    // anything to draw.
    empty.SetPositionCount(1);
    drawn.UpdateLineTransformInfo(Identity(), 0, 1);
    skipped.UpdateLineTransformInfo(Identity(), 0, 1);
    RunPass({&drawn, &skipped, &empty});
    TrailRenderer* other = CreateObject<TrailRenderer>();
    // One item for each case: a drawn line with LOD mask 3, one flagged to be skipped, one without
    // a strip, then a trail that ends the run. The last line would be drawable, but it lies behind
    // the trail and must not be reached.
    std::vector<VisibleRendererItem> items = {{&drawn, 3, 0}, {&skipped, 0, kVisibleItemSkip}, {&empty, 0, 0}, {other, 0, 0}, {&drawn, 0, 0}};
    RenderNodePreparationContext context;
    // Room for one node per item, the most the run could need; skipped and empty lines use none,
    // so the node index ends at 1 while the position reaches 3.
    context.nodes = queue.AppendNodes(items.size());
    context.nodeCapacity = uint32_t(items.size());
    context.items = items.data();
    context.itemCount = uint32_t(items.size());
    context.arena = &queue.GetBuffer();
    PrepareStripNodes<LineRenderer>(context, kRendererLine, true);
    EXPECT_EQ(context.nodeIndex, 1u);
    EXPECT_EQ(context.position, 3u); // stopped at the trail
    const RenderNode& node = context.nodes[0];
    EXPECT_EQ(node.instanceID, drawn.GetInstanceID());
    EXPECT_EQ(node.lodMask, 3);
    ASSERT_NE(node.customData, nullptr);
    EXPECT_EQ(static_cast<const LineGeometryRecord*>(node.customData)->vertexCount, 4u);
    EXPECT_EQ(node.typeWordB, 0xCu);
    // The trail was never attached to a game object, so the test deletes it itself.
    DeleteObject(other);
}
}
