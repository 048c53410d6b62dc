// Command-buffer draws that go through render nodes: each draw record gets a node (a renderer's own, or one that
// draws a mesh), the kind draws through it on the device, and the nodes' references go when their queue does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/CommandBuffer/CommandExecutionServices.h"
#include "Runtime/Graphics/CommandBuffer/CommandStreamExecution.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/MeshRendering/CommandBufferDrawNodes.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/Cameras/FakeRenderNodeMaterials.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace
{
// Runs recorded command buffers against a recording device. It owns one material, one buffer and
// the meshes made by NewMesh, and puts the process-wide execution services back after each test.
class CommandBufferDrawNodesTest : public GameObjectTestFixture
{
protected:
    void SetUp() override
    {
        GameObjectTestFixture::SetUp();
        // Messages told once are remembered across tests, so without this a test could miss one
        // that an earlier test had already caused.
        ClearLogMessageOnceRecord();
        // The services are copied before the install changes them, and TearDown writes the copy
        // back. A test may therefore alter single entries, as the last one here does.
        m_SavedServices = GetCommandExecutionServices();
        InstallCommandBufferDrawNodes();
        m_Material = CreateMaterialForShader(m_Shaders.Load(orvan::test::MaterialTestShaderBytes("Test/Nodes", false)), 0);
        m_Buffer = RenderingCommandBuffer::Create(kMemRenderer);
        // The name turns up in the messages about skipped commands.
        m_Buffer->SetName("Nodes");
    }
    void TearDown() override
    {
        m_Buffer->Release();
        DeleteObject(m_Material);
        // Meshes are looked up by id rather than kept as pointers, so one that is already gone is
        // passed over instead of being deleted twice.
        for (int32_t id : m_Meshes)
            if (Object* mesh = InstanceIdToObject(id))
                DeleteObject(mesh);
        GetCommandExecutionServices() = m_SavedServices;
        GameObjectTestFixture::TearDown();
    }
    // The cast is unchecked and relies on a RecordingGfxDevice being the current device while a
    // test runs.
    orvan::test::RecordingGfxDevice& Device() { return *static_cast<orvan::test::RecordingGfxDevice*>(GetGfxDeviceInstancePointer()); }
    // Picks the recorded calls that start with "Draw" or with the extra prefix and keeps their
    // order, so a test can check what came before or after a draw. With the default argument both
    // conditions are the same.
    std::vector<std::string> Draws(const char* alsoPrefix = "Draw")
    {
        std::vector<std::string> picked;
        for (const std::string& call : Device().Calls())
            if (call.rfind("Draw", 0) == 0 || call.rfind(alsoPrefix, 0) == 0)
                picked.push_back(call);
        return picked;
    }
    // One triangle per sub-mesh.
    Mesh& NewMesh(uint32_t subMeshes)
    {
        Mesh* mesh = CreateObject<Mesh>();
        m_Meshes.push_back(mesh->GetInstanceID());
        SharedMeshData& data = mesh->GetWritableMeshData();
        // Three vertices for each sub-mesh and positions as the only channel.
        data.vertexData.Resize(3 * subMeshes, 1u << kShaderChannelVertex, 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
        // Three 16-bit indices take 6 bytes, so sub-mesh s begins at byte 6 * s below.
        data.m_IndexBuffer.resize_uninitialized(size_t(6) * subMeshes);
        for (uint32_t i = 0; i < 3 * subMeshes; ++i)
        {
            // Each index names the vertex of the same number, so sub-meshes share no vertices:
            // sub-mesh 1 uses vertices 3 to 5.
            const auto index = uint16_t(i);
            std::memcpy(data.m_IndexBuffer.data() + 2 * i, &index, 2);
        }
        for (uint32_t s = 0; s < subMeshes; ++s)
        {
            SubMesh subMesh;
            subMesh.firstByte = 6 * s;
            subMesh.indexCount = 3;
            data.m_SubMeshes.push_back(subMesh);
            // The range is worked out from the indices of a sub-mesh already in the list, so this
            // has to follow both the index loop and the push_back.
            mesh->RecalculateSubMeshVertexRange(int(s));
        }
        return *mesh;
    }

    // Members are built before SetUp, which loads the shader through this one, and destroyed after
    // TearDown has deleted the material made from that shader.
    orvan::test::MaterialShaderScope m_Shaders;
    CullingSceneTestScope m_Scene;
    FakeRenderNodeMaterials m_NodeMaterials;
    Material* m_Material = nullptr;
    RenderingCommandBuffer* m_Buffer = nullptr;
    ShaderPassContext m_Context;
    CommandExecutionServices m_SavedServices;
    std::vector<int32_t> m_Meshes;
};

TEST_F(CommandBufferDrawNodesTest, AnIndirectMeshDrawGetsItsOwnNodeForTheRunAndItsKeywordOnlyForTheDraw)
{
    Mesh& mesh = NewMesh(2);
    m_Material->SetEnableInstancingVariants(true);
    // Buffer 9 and offset 16 are handed through to the device call, where they return as the last
    // two arguments of the expected draw.
    m_Buffer->DrawMeshInstancedIndirect(mesh.GetInstanceID(), 1, m_Material->GetInstanceID(), -1, 9, 16, nullptr);
    // A record whose material is gone (0) has no node and draws nothing, silently.
    m_Buffer->DrawMeshInstancedIndirect(mesh.GetInstanceID(), 0, 0, -1, 9, 32, nullptr);
    ASSERT_EQ(m_Buffer->DrawRecords().size(), 2u);
    // Each command takes 4 + 24 bytes of the stream, 56 for the two. The one without a material is
    // recorded like any other and is dropped only when the stream runs.
    EXPECT_EQ(m_Buffer->Stream().Size(), 2u * (4u + 24u));

    orvan::test::LogCapture log;
    Device().ClearCalls();
    const CommandStreamRunResult result = ExecuteCommandStream(*m_Buffer, m_Context);
    // A command that draws nothing for want of a material counts as run. Skipped is kept for kinds
    // that cannot be run at all.
    EXPECT_EQ(result.commandsRun, 2u);
    EXPECT_EQ(result.commandsSkipped, 0u);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(Draws(), std::vector<std::string>{"DrawGeometryIndirect(0,1,9,16)"});
    EXPECT_FALSE(m_Context.keywords.IsEnabled(kCommandKeywordProceduralInstancing)) << "the keyword is the draw's alone";
    EXPECT_EQ(mesh.GetSharedMeshData().refCount.load(), 1) << "the run's own queue gave the node's records back";
}

TEST_F(CommandBufferDrawNodesTest, AnInstancedMeshDrawTakesItsInstancesFromTheStoredSheetWithItsKeywordOnlyForTheDraw)
{
    Mesh& mesh = NewMesh(1);
    m_Material->SetEnableInstancingVariants(true);
    ShaderPropertySheet block(kMemShader);
    Matrix4x4f matrices[3];
    for (Matrix4x4f& matrix : matrices)
        matrix.SetIdentity();
    // DrawMeshInstanced is given no instance count. The three matrices stored in the sheet are
    // what make three instances.
    block.SetArray(FastPropertyName{PropertyNameToIndex("orvan_ObjectToWorldArray")}, kShaderPropMatrix, matrices, 3);
    ASSERT_TRUE(m_Buffer->DrawMeshInstanced(mesh.GetInstanceID(), 0, m_Material->GetInstanceID(), 0, &block));
    // Switched on beforehand to show that the draw, which needs the other instancing keyword,
    // restores the caller's state rather than just leaving this one off.
    m_Context.keywords.Enable(kCommandKeywordProceduralInstancing);
    orvan::test::LogCapture log;
    Device().ClearCalls();
    ExecuteCommandStream(*m_Buffer, m_Context);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(Draws(), std::vector<std::string>{"DrawGeometry(2,1,1)"}) << "three instances in one draw";
    EXPECT_FALSE(m_Context.keywords.IsEnabled(kCommandKeywordInstancing));
    EXPECT_TRUE(m_Context.keywords.IsEnabled(kCommandKeywordProceduralInstancing)) << "the keyword the draw cleared comes back";
}

TEST_F(CommandBufferDrawNodesTest, NodesBuiltInTheCallersQueueStayThereUntilItIsCleared)
{
    Mesh& mesh = NewMesh(1);
    m_Material->SetEnableInstancingVariants(true);
    m_Buffer->DrawMeshInstancedIndirect(mesh.GetInstanceID(), 0, m_Material->GetInstanceID(), 0, 3, 0, nullptr);
    RenderNodeQueue queue;
    // Two nodes are already in the queue, so the node for the draw must land at index 2 without
    // disturbing them.
    ASSERT_TRUE(queue.EnsureNodeCount(2));
    ExecuteCommandStream(*m_Buffer, m_Context, CommandStreamCamera{}, kGraphicsCommandQueue, &queue);
    ASSERT_EQ(queue.GetNodeCount(), 3u) << "appended after the caller's nodes";
    EXPECT_EQ(queue.GetNode(2).typeWordA, mesh.GetMeshID());
    // One reference is the mesh's own and the second belongs to the node, which outlives the run
    // because the caller owns the queue.
    EXPECT_EQ(mesh.GetSharedMeshData().refCount.load(), 2);
    queue.Clear();
    EXPECT_EQ(mesh.GetSharedMeshData().refCount.load(), 1);
}

TEST_F(CommandBufferDrawNodesTest, AnInstancedDrawWithAMaterialWithoutInstancingIsToldOnceAndDrawsNothing)
{
    Mesh& mesh = NewMesh(1);
    m_Material->SetName("Plain");
    ASSERT_FALSE(m_Material->GetEnableInstancingVariants());
    // No property block is passed, yet the draw is accepted and a sheet is stored for it.
    ASSERT_TRUE(m_Buffer->DrawMeshInstanced(mesh.GetInstanceID(), 0, m_Material->GetInstanceID(), -1, nullptr));
    EXPECT_EQ(m_Buffer->PropertySheets().size(), 1u) << "the instances always come from a stored sheet";
    m_Buffer->DrawMeshInstancedIndirect(mesh.GetInstanceID(), 0, m_Material->GetInstanceID(), -1, 3, 0, nullptr);
    orvan::test::LogCapture log;
    Device().ClearCalls();
    ExecuteCommandStream(*m_Buffer, m_Context);
    // Two runs of two draws make four refused attempts, which together may log only one message.
    ExecuteCommandStream(*m_Buffer, m_Context);
    EXPECT_EQ(log.Messages(),
        std::vector<std::string>{"CommandBuffer: material 'Plain' cannot be used with DrawMeshInstanced because it doesn't enable instancing."});
    EXPECT_EQ(Draws(), std::vector<std::string>{});
    EXPECT_EQ(mesh.GetSharedMeshData().refCount.load(), 1);
}

TEST_F(CommandBufferDrawNodesTest, ARenderersOwnNodeDrawsAtItsWorldMatrixThroughItsCallbackAndAPassItLacksIsToldOnce)
{
    Mesh& mesh = NewMesh(3);
    GameObject* go = Root("Drawn");
    auto* renderer = CreateObject<MeshRenderer>();
    renderer->Reset();
    renderer->SetMaterialCount(1);
    go->AppendComponent(*renderer);
    // Awake comes after the renderer has been attached to its game object, and the mesh is set
    // last.
    renderer->AwakeAfterLoad(kDefaultAwakeFromLoad);
    renderer->SetSharedMesh(mesh.GetInstanceID());
    // Sub-mesh 7 is clamped to the node's last (2); pass 1 is one the material does not have.
    m_Buffer->DrawRenderer(renderer->GetInstanceID(), m_Material->GetInstanceID(), 7, 0);
    m_Buffer->DrawRenderer(renderer->GetInstanceID(), m_Material->GetInstanceID(), 0, 1);
    // Without a material the record draws nothing and logs nothing, unlike the missing pass in the
    // record before.
    m_Buffer->DrawRenderer(renderer->GetInstanceID(), 0, 0, -1);
    // Set after the draws were recorded and still in force for them, since nodes are built from
    // the renderer when the stream runs. Starting at 0 with a count of 3, the last sub-mesh is 2.
    renderer->SetStaticBatchInfo(0, 3);
    orvan::test::LogCapture log;
    Device().ClearCalls();
    const CommandStreamRunResult result = ExecuteCommandStream(*m_Buffer, m_Context);
    EXPECT_EQ(result.commandsRun, 3u);
    // The message gives the pass that was asked for. The clamped sub-mesh index of the first draw
    // is not reported.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"RenderingCommandBuffer: invalid pass index 1 in DrawRenderer"});
    // The node's world matrix goes to the device before its callback draws; the run's comes back after.
    EXPECT_EQ(Draws("LoadWorldMatrix"), (std::vector<std::string>{"LoadWorldMatrix()", "DrawGeometry(2,1,1)", "LoadWorldMatrix()"}));
    EXPECT_EQ(mesh.GetSharedMeshData().refCount.load(), 1);
}

TEST_F(CommandBufferDrawNodesTest, AMeshDrawDrawsFromItsRecordsNodeAtTheRecordedMatrixWithItsSheet)
{
    Mesh& mesh = NewMesh(2);
    // Mirrored in x: the transform type says so to the device.
    const float mirrored[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ShaderPropertySheet block(kMemShader);
    block.SetFloat(FastPropertyName{PropertyNameToIndex("_Tint")}, 0.5f);
    m_Buffer->DrawMesh(mirrored, mesh.GetInstanceID(), m_Material->GetInstanceID(), 1, -1, &block);
    // No material: the record has no node and draws nothing, silently.
    m_Buffer->DrawMesh(mirrored, mesh.GetInstanceID(), 0, 0, -1, nullptr);
    // The test passes its own queue so that the nodes can still be inspected after the run. With a
    // queue made by the run they would be gone by then.
    RenderNodeQueue queue;
    orvan::test::LogCapture log;
    Device().ClearCalls();
    const CommandStreamRunResult result = ExecuteCommandStream(*m_Buffer, m_Context, CommandStreamCamera{}, kGraphicsCommandQueue, &queue);
    EXPECT_EQ(result.commandsRun, 2u);
    EXPECT_EQ(result.commandsSkipped, 0u);
    EXPECT_EQ(log.Count(), 0u);
    // The first matrix element is -1, so the determinant is negative and the winding of the
    // triangles flips. The device has to know this before the draw.
    EXPECT_EQ(Draws("SetMirroredTransform"), (std::vector<std::string>{"SetMirroredTransform(true)", "DrawGeometry(2,1,1)"}));
    EXPECT_NE(std::find(Device().Calls().begin(), Device().Calls().end(), "ApplyPropertySheet()"), Device().Calls().end())
        << "the recorded sheet goes with the draw";
    ASSERT_EQ(queue.GetNodeCount(), 2u) << "one node per draw record";
    EXPECT_EQ(queue.GetNode(0).typeWordA, mesh.GetMeshID()) << "the drawn record's node holds the mesh";
    // The record without a material still takes up a place in the queue, which keeps nodes and
    // draw records in step, but its node carries no data.
    EXPECT_EQ(queue.GetNode(1).customData, nullptr);
    EXPECT_EQ(mesh.GetSharedMeshData().refCount.load(), 2) << "the node holds the mesh's data until its queue goes";
    queue.Clear();
    EXPECT_EQ(mesh.GetSharedMeshData().refCount.load(), 1);
}

TEST_F(CommandBufferDrawNodesTest, WithoutTheNodeEntriesTheNodeKindsAreToldOnceAsNotRun)
{
    // SetUp installed this entry. Clearing it leaves the kinds that need a node with nothing to
    // build one, and TearDown restores the saved services.
    GetCommandExecutionServices().buildDrawNodes = nullptr;
    Mesh& mesh = NewMesh(1);
    // The id need not belong to a renderer, as the command is skipped before a node could be built
    // from it.
    m_Buffer->DrawRenderer(12345, m_Material->GetInstanceID(), 0, 0);
    m_Buffer->DrawMeshInstancedIndirect(mesh.GetInstanceID(), 0, m_Material->GetInstanceID(), 0, 3, 0, nullptr);
    orvan::test::LogCapture log;
    const CommandStreamRunResult result = ExecuteCommandStream(*m_Buffer, m_Context);
    EXPECT_EQ(result.commandsSkipped, 2u);
    // The message is told once for each command type, so two different types give two messages.
    // Both carry the buffer's name from SetUp.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Command buffer Nodes: command type 0 cannot be run by this build yet and is skipped.",
                                  "Command buffer Nodes: command type 5 cannot be run by this build yet and is skipped."}));
}
}
