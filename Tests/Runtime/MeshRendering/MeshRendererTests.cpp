/*
 * Checks how mesh renderers and mesh filters keep bounds, share or copy meshes, and turn into
 * render nodes. The fixture builds small triangle meshes, connects them to renderers by instance
 * ID and installs a test device that records draws. Tests then look at the renderer's cached
 * state, at the nodes in the fixture's queue or at the recorded draws. Nodes come either from
 * adding one renderer to the queue or from a preparation pass; the main-thread pass uploads dirty
 * meshes, while the job pass hands their items back. Queued nodes hold references to mesh data, so
 * the queue is cleared before the objects go.
 */
#include "Runtime/MeshRendering/MeshRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Geometry/BoxUtility.h"
#include "Runtime/Geometry/RendererLocalBounds.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/MeshRendering/MeshFilter.h"
#include "Runtime/MeshRendering/MeshNodePreparation.h"
#include "Runtime/Cameras/RenderNodePreparation.h"
#include "Runtime/MeshRendering/MeshRenderNodes.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/Cameras/FakeRenderNodeMaterials.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"

namespace
{
// Owns the meshes, the node queue and the test device for one test. Setup and teardown mirror each
// other: the device is installed after the base fixture is up and removed after the objects and
// meshes are gone.
class MeshRendererTest : public GameObjectTestFixture
{
protected:
    void SetUp() override
    {
        GameObjectTestFixture::SetUp();
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
    }
    void TearDown() override
    {
        // Nodes keep a reference on the shared mesh data until their cleanup runs, so the queue is
        // emptied before the renderers and meshes behind it are destroyed.
        queue.Clear();
        GameObjectTestFixture::TearDown();
        // Meshes are remembered by instance ID because a test may delete one itself. Its ID then
        // finds no object and is skipped, where a stored pointer would dangle.
        for (int32_t id : m_Meshes)
            if (Object* mesh = InstanceIdToObject(id))
                DeleteObject(mesh);
        SetGfxDeviceInstance(m_Previous);
    }

    // One triangle per sub-mesh; sub-mesh s spans x from 10 s to 10 s + 1 and y from 0 to s + 1.
    Mesh& NewMesh(uint32_t subMeshes, const char* name = "Shared")
    {
        Mesh* mesh = CreateObject<Mesh>();
        m_Meshes.push_back(mesh->GetInstanceID());
        mesh->SetName(name);
        SharedMeshData& data = mesh->GetWritableMeshData();
        // Triangles share no vertices. Two sub-meshes make 6 vertices and, with 16-bit indices, 12
        // index bytes.
        const uint32_t vertexCount = 3 * subMeshes;
        data.vertexData.Resize(vertexCount, 1u << kShaderChannelVertex, 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
        StrideIterator<float> p = data.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
        data.m_IndexBuffer.resize_uninitialized(size_t(vertexCount) * 2);
        for (uint32_t s = 0; s < subMeshes; ++s)
        {
            const float x = 10.0f * float(s), h = float(s + 1);
            const float corners[3][3] = {{x, 0, 0}, {x + 1, 0, 0}, {x, h, 0}};
            for (uint32_t v = 0; v < 3; ++v)
            {
                std::memcpy(&p[3 * s + v], corners[v], 12);
                // Each index equals its vertex number and sits at twice that offset: sub-mesh 1,
                // corner 2 is vertex 5, written at byte 10.
                const uint16_t index = uint16_t(3 * s + v);
                std::memcpy(data.m_IndexBuffer.data() + 2 * (3 * s + v), &index, 2);
            }
            SubMesh subMesh;
            // Three 2-byte indices take 6 bytes, so sub-mesh 1 starts at byte 6. The draw test
            // relies on this offset.
            subMesh.firstByte = 6 * s;
            subMesh.indexCount = 3;
            data.m_SubMeshes.push_back(subMesh);
        }
        // The vertex ranges are worked out in a second pass, once all indices and sub-meshes are
        // in place, and the bounds of the whole mesh come last.
        for (uint32_t s = 0; s < subMeshes; ++s)
            mesh->RecalculateSubMeshVertexRange(int(s));
        mesh->RecalculateBounds();
        return *mesh;
    }
    // Makes a renderer with one material slot, on a new root object unless the caller passes one.
    // It is reset and attached before AwakeAfterLoad, so it wakes with its game object and any
    // filter already there.
    MeshRenderer& NewRenderer(GameObject* go = nullptr)
    {
        if (go == nullptr)
            go = Root("Mesh");
        MeshRenderer* renderer = CreateObject<MeshRenderer>();
        renderer->Reset();
        renderer->SetMaterialCount(1);
        go->AppendComponent(*renderer);
        renderer->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return *renderer;
    }
    MeshFilter& NewFilter(GameObject* go, int32_t mesh)
    {
        MeshFilter* filter = CreateObject<MeshFilter>();
        // The filter is attached before it gets its mesh, so the assignment happens with its game
        // object, and any renderer on it, already known.
        go->AppendComponent(*filter);
        filter->SetSharedMesh(mesh);
        return *filter;
    }
    // Reads the box the renderer has cached and asks for no update, so a missed refresh shows up
    // as a stale value.
    static AABB LocalBounds(MeshRenderer& r) { return r.GetRendererData().transformInfo.localAABB; }

    // A preparation pass over the renderers, as the culling core runs it; the items handed back go to `handedBack`.
    uint32_t Prepare(std::vector<BaseRenderer*> renderers, bool job, dynamic_array<uint32_t>* handedBack = nullptr)
    {
        items.clear();
        for (BaseRenderer* renderer : renderers)
            items.push_back(VisibleRendererItem{renderer, 0, 0});
        // Space is reserved for one node per renderer, and whatever the pass leaves unused is cut
        // off afterwards. Three renderers, one of them without a mesh, reserve 3 nodes and keep 2.
        const size_t first = queue.GetNodeCount();
        RenderNodePreparationContext context;
        // AppendNodes points at the first new node. Stepping back by the old count gives the base
        // of the whole queue, so nodeIndex and nodeCapacity can count from the queue's start.
        context.nodes = queue.AppendNodes(items.size()) - first;
        context.nodeCapacity = uint32_t(first + items.size());
        context.nodeIndex = uint32_t(first);
        context.items = items.data();
        context.itemCount = uint32_t(items.size());
        context.arena = &queue.GetBuffer();
        context.handedBack = handedBack;
        if (job)
            PrepareMeshNodesJob(context);
        else
            PrepareMeshNodesMainThread(context);
        // The pass advances nodeIndex past each node it writes, so it marks the new end of the
        // queue, and its distance from the old end is the number of nodes built.
        queue.TruncateNodes(context.nodeIndex);
        return context.nodeIndex - uint32_t(first);
    }
    std::vector<VisibleRendererItem> items;

    orvan::test::GeometryTestDevice device;
    CullingSceneTestScope scene;
    FakeRenderNodeMaterials materials;
    RenderNodeQueue queue;

private:
    std::vector<int32_t> m_Meshes;
    GfxDevice* m_Previous = nullptr;
};
}

TEST_F(MeshRendererTest, LocalBoundsFollowTheMeshAndTheStaticBatchRange)
{
    Mesh& mesh = NewMesh(4);
    MeshRenderer& r = NewRenderer();
    // A renderer without a mesh has an empty box at the origin.
    EXPECT_EQ(LocalBounds(r), AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
    r.SetSharedMesh(mesh.GetInstanceID());
    EXPECT_EQ(LocalBounds(r), mesh.GetLocalAABB());
    struct Case
    {
        uint16_t first, count;
        AABB expected;
    };
    // Boxes are given as centre and extent. A count of 0 means no batch and so the whole mesh;
    // range 1+1 is sub-mesh 1, x 10..11 and y 0..2, giving centre (10.5, 1, 0) and extent (0.5, 1,
    // 0).
    const std::vector<Case> cases = {
        {0, 0, mesh.GetLocalAABB()},
        {1, 1, AABB(Vector3f(10.5f, 1, 0), Vector3f(0.5f, 1, 0))},
        // Sub-meshes 2 and 3: x 20..31, y 0..4.
        {2, 2, AABB(Vector3f(25.5f, 2, 0), Vector3f(5.5f, 2, 0))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << "+" << c.count);
        r.SetStaticBatchInfo(c.first, c.count);
        r.UpdateLocalBounds();
        EXPECT_EQ(LocalBounds(r), c.expected);
        // The batch mesh ID follows the range: with an empty range it is 0 even though the
        // renderer still has its mesh.
        EXPECT_EQ(r.GetStaticBatchMeshID(), c.count != 0 ? mesh.GetInstanceID() : 0);
    }
    // A new mesh was not what the batch was made of.
    Mesh& other = NewMesh(1, "Other");
    r.SetSharedMesh(other.GetInstanceID());
    // The last case left the range 2+2. Assigning another mesh resets it and refreshes the box
    // with no call to UpdateLocalBounds.
    EXPECT_EQ(r.GetRendererData().staticBatchInfo.subMeshCount, 0);
    EXPECT_EQ(LocalBounds(r), other.GetLocalAABB());
}

TEST_F(MeshRendererTest, CollidersReadTheMeshBoundsInTheTransformsLocalSpace)
{
    Mesh& mesh = NewMesh(1);
    const AABB meshBounds = mesh.GetLocalAABB();
    // Real transforms here: the query reads the world-to-local matrix (the fixture restores the walk).
    InstallTransformHierarchyWalk();
    struct Case
    {
        const char* name;
        bool withMesh;
        Vector3f position, scale;
        // Scales the world matrix the renderer was last drawn with, beyond its transform's.
        float drawnScale;
        bool found;
        AABB expected;
    };
    // The query takes the world box back through the transform's inverse, so the transform's own
    // move and scale cancel out. Only the extra drawn scale remains: the mesh box with centre
    // (0.5, 0.5, 0) comes back with centre (1.5, 1.5, 0) at scale 3.
    const Case cases[] = {
        {"no mesh: no bounds", false, Vector3f(0, 0, 0), Vector3f(1, 1, 1), 1.0f, false, kZeroAABB},
        {"at the origin", true, Vector3f(0, 0, 0), Vector3f(1, 1, 1), 1.0f, true, meshBounds},
        {"moved and scaled: back in local space", true, Vector3f(5, -3, 2), Vector3f(2, 2, 2), 1.0f, true, meshBounds},
        {"drawn larger than its transform", true, Vector3f(5, 0, 0), Vector3f(1, 1, 1), 3.0f,
         true, AABB(meshBounds.m_Center * 3.0f, meshBounds.m_Extent * 3.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform& transform = *orvan::test::MakeTransformObject(c.name);
        GameObject* go = transform.GetGameObjectPtr();
        MeshRenderer& r = NewRenderer(go);
        if (c.withMesh)
            r.SetSharedMesh(mesh.GetInstanceID());
        transform.SetPosition(c.position);
        transform.SetLocalScale(c.scale);
        // As the transform job leaves it.
        Matrix4x4f world = transform.GetLocalToWorldMatrix();
        // The extra scale is combined on the local side of the world matrix, so it enlarges the
        // mesh about its own origin and leaves the transform's position alone.
        Matrix4x4f drawn = MathConstants::identity;
        drawn.Get(0, 0) = drawn.Get(1, 1) = drawn.Get(2, 2) = c.drawnScale;
        Matrix4x4f moved;
        MultiplyMatrices3x4(world, drawn, moved);
        r.ApplyWorldMatrix(moved, 0, 1, true);
        // Drops what the setup recorded, so the single entry expected below has to come from the
        // query.
        scene.journal.clear();

        // Starts from a box no case expects. The case without a mesh thereby also proves that the
        // query writes a zero box when it reports failure.
        AABB out(Vector3f(7, 7, 7), Vector3f(7, 7, 7));
        ASSERT_EQ(GetRendererLocalBounds(*go, out), c.found);
        // The renderer was asked to bring its transform info up to date first.
        ASSERT_EQ(scene.journal.size(), 1u);
        EXPECT_EQ(scene.journal[0], "update transform " + std::to_string(r.GetInstanceID()));
        // The box goes through a matrix and its inverse, so it is compared with a small tolerance.
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(out.m_Center[axis], c.expected.m_Center[axis], 1e-5f) << axis;
            EXPECT_NEAR(out.m_Extent[axis], c.expected.m_Extent[axis], 1e-5f) << axis;
        }
        // These transforms are made outside the fixture's Root helper, so each case destroys its
        // own tree.
        orvan::test::DestroyTransformTree(&transform);
    }
}

TEST_F(MeshRendererTest, MeshMessagesRefreshBoundsAndDeletionLeavesNoNode)
{
    Mesh& mesh = NewMesh(1);
    MeshRenderer& r = NewRenderer();
    r.SetSharedMesh(mesh.GetInstanceID());
    // The edit reaches the renderer through the mesh's users.
    const Vector3f far[3] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
    // The new triangle spans 0..4 in x and y. The renderer itself is not touched, yet its box must
    // become centre (2, 2, 0) with extent (2, 2, 0).
    ASSERT_TRUE(mesh.SetVertices(far, 3));
    mesh.RecalculateBounds();
    EXPECT_EQ(LocalBounds(r), AABB(Vector3f(2, 2, 0), Vector3f(2, 2, 0)));
    // Shows that the renderer can be queued while its mesh exists, so the refusal at the end can
    // be put down to the deletion. The queue is cleared again so that no node refers to the mesh
    // when it goes.
    ASSERT_TRUE(queue.AddRenderer(r, 0.0f));
    queue.Clear();

    DeleteObject(&mesh);
    // Deleting the mesh must clear the renderer's cached pointer; otherwise the next attempt to
    // build a node would read freed memory.
    EXPECT_EQ(r.GetCachedMesh(), nullptr);
    EXPECT_EQ(LocalBounds(r), AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
    EXPECT_FALSE(queue.AddRenderer(r, 0.0f));
}

TEST_F(MeshRendererTest, TheNodeDrawsTheUploadedMeshWithItsAdditionalStreams)
{
    Mesh& mesh = NewMesh(2);
    Mesh& streams = NewMesh(2, "Streams");
    MeshRenderer& r = NewRenderer();
    r.SetSharedMesh(mesh.GetInstanceID());
    r.SetAdditionalVertexStreams(streams.GetInstanceID());
    // Makes the renderer count as statically batched. Building a single node still keeps the
    // additional streams, while the preparation pass tested further down drops them.
    r.SetStaticBatchInfo(0, 2);
    ASSERT_TRUE(queue.AddRenderer(r, 0.0f));
    const RenderNode& node = queue.GetNode(0);
    EXPECT_EQ(node.typeWordA, mesh.GetMeshID());
    EXPECT_EQ(node.mesh, &mesh.GetBatchMesh());
    EXPECT_EQ(node.additionalStreams, &streams.GetBatchMesh()) << "the single path keeps them for a batched renderer";
    EXPECT_EQ(node.prepareDraw, &DrawMeshNode);
    EXPECT_EQ(node.cleanup, &ReleaseMeshNode);
    EXPECT_EQ(mesh.GetUploadFlags(), 0) << "built nodes draw uploaded meshes";
    // One reference belongs to the mesh and one to the queued node, which keeps the data alive for
    // drawing.
    EXPECT_EQ(mesh.GetSharedMeshData().refCount.load(), 2);

    device.draws.clear();
    // The last argument picks sub-mesh 1, so the recorded range starts after the 6 index bytes of
    // sub-mesh 0 and covers 3 indices.
    DrawMeshNode(queue.GetNodes(), 0, int32_t(1u << kShaderChannelVertex), 1);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].indexBuffer, mesh.GetMeshBuffers()->indexBuffer);
    ASSERT_EQ(device.draws[0].ranges.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].firstIndexByte, 6u);
    EXPECT_EQ(device.draws[0].ranges[0].indexCount, 3u);
    // A channel mask of -1 stands for no pass applied, so the draw count must stay at 1.
    DrawMeshNode(queue.GetNodes(), 0, -1, 0);
    EXPECT_EQ(device.draws.size(), 1u) << "nothing applied, nothing drawn";
    // Clearing runs the nodes' cleanup, which returns the reference the node held.
    queue.Clear();
    EXPECT_EQ(mesh.GetSharedMeshData().refCount.load(), 1);
}

TEST_F(MeshRendererTest, TheFilterHandsItsMeshToTheRendererAddedLaterAndClearsItOnDestroy)
{
    Mesh& mesh = NewMesh(1);
    GameObject* go = Root("Filtered");
    // The filter has its mesh before any renderer exists, so the mesh can reach the renderer only
    // through the message or the wake-up that follow.
    NewFilter(go, mesh.GetInstanceID());
    // Added as scripts add components: the others hear "OnDidAddComponent", then it wakes. The
    // fixture's stand-in transform is no Transform, so the message passes it by.
    MeshRenderer& r = *CreateObject<MeshRenderer>();
    // Attaching without waking leaves room to send the message first, in the order described
    // above.
    go->AppendComponentNoAwake(r);
    MessageData added;
    // The pointer is converted to Component before it becomes an integer. A receiver gets back
    // only the raw address, so both sides have to agree on the type it stands for.
    added.data = reinterpret_cast<intptr_t>(static_cast<Orvan::Component*>(&r));
    for (int i = 0; i < go->GetComponentCount(); ++i)
        if (&go->GetComponentAt(i) != go->GetTransformComponent() && &go->GetComponentAt(i) != &r)
            SendMessageToObject(go->GetComponentAt(i), kOnDidAddComponent, added);
    r.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ(r.GetSharedMeshID(), mesh.GetInstanceID());
    EXPECT_EQ(r.GetCachedMesh(), &mesh);
    // Destruction makes the filter take its mesh back, so the renderer is left with ID 0 although
    // the mesh still exists.
    go->MarkDestroying();
    EXPECT_EQ(r.GetSharedMeshID(), 0);
}

TEST_F(MeshRendererTest, GetMeshCopiesOnceTakesOverBytelessMeshesAndMakesOneWhenMissing)
{
    Mesh& shared = NewMesh(2);
    GameObject* go = Root("Filtered");
    MeshFilter& filter = NewFilter(go, shared.GetInstanceID());
    MeshRenderer& r = NewRenderer(go);
    r.SetStaticBatchInfo(1, 1);
    // The first request replaces the shared mesh with a copy, in the filter and in the renderer
    // beside it. The original keeps its 6 vertices.
    Mesh* copy = filter.GetInstantiatedMesh();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, &shared);
    EXPECT_STREQ(copy->GetName(), "Shared Instance");
    EXPECT_EQ(copy->GetSharedMeshData().vertexData.GetVertexCount(), 6u);
    EXPECT_EQ(shared.GetSharedMeshData().vertexData.GetVertexCount(), 6u);
    EXPECT_EQ(filter.GetSharedMesh(), copy->GetInstanceID());
    EXPECT_EQ(r.GetCachedMesh(), copy);
    // The static batch range survives this swap, unlike an ordinary change to another mesh,
    // because the copy has the same sub-meshes.
    EXPECT_EQ(r.GetRendererData().staticBatchInfo.firstSubMesh, 1);
    EXPECT_EQ(r.GetRendererData().staticBatchInfo.subMeshCount, 1);
    // The filter now holds its own instance, so asking again must return that one and not a copy
    // of the copy.
    EXPECT_EQ(filter.GetInstantiatedMesh(), copy);

    Mesh& uploaded = NewMesh(1, "Uploaded");
    // An unreadable mesh loses its CPU bytes on upload, so there is nothing left to copy. The
    // filter then takes over the mesh itself, renames it and leaves it with no vertices.
    uploaded.m_IsReadable = false;
    uploaded.UploadMeshData(true);
    ASSERT_EQ(uploaded.GetSharedMeshData().vertexData.GetDataPtr(), nullptr);
    filter.SetName("Filtered");
    filter.SetSharedMesh(uploaded.GetInstanceID());
    EXPECT_EQ(filter.GetInstantiatedMesh(), &uploaded);
    EXPECT_STREQ(uploaded.GetName(), "Filtered");
    EXPECT_EQ(uploaded.GetSharedMeshData().vertexData.GetVertexCount(), 0u);

    GameObject* empty = Root("Empty");
    // With mesh ID 0 the filter makes an empty mesh, names it after the game object and keeps it
    // as its shared mesh.
    MeshFilter& bare = NewFilter(empty, 0);
    Mesh* made = bare.GetInstantiatedMesh();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName(), "Empty");
    EXPECT_EQ(made->GetSharedMeshData().vertexData.GetVertexCount(), 0u);
    EXPECT_EQ(bare.GetSharedMesh(), made->GetInstanceID());
    // Instantiated meshes are not in the fixture's list, so the test deletes them itself.
    DeleteObject(made);
    DeleteObject(copy);
}

TEST_F(MeshRendererTest, JobPreparationHandsBackDirtyMeshesAndBatchesDropAdditionalStreams)
{
    Mesh& mesh = NewMesh(2);
    Mesh& streams = NewMesh(2, "Streams");
    MeshRenderer& plain = NewRenderer();
    plain.SetSharedMesh(mesh.GetInstanceID());
    plain.SetAdditionalVertexStreams(streams.GetInstanceID());
    MeshRenderer& batched = NewRenderer();
    batched.SetSharedMesh(mesh.GetInstanceID());
    batched.SetAdditionalVertexStreams(streams.GetInstanceID());
    batched.SetStaticBatchInfo(0, 2);
    // This renderer has no mesh. It must produce no node and must not be handed back either, as
    // there is nothing to upload for it.
    MeshRenderer& empty = NewRenderer();

    dynamic_array<uint32_t> handedBack(kMemTempAlloc);
    // Handed-back values are positions in the item list: 0 and 1 for the renderers with dirty
    // meshes, while 2, the empty one, is missing. No node is built for any of them.
    EXPECT_EQ(Prepare({&plain, &batched, &empty}, true, &handedBack), 0u);
    EXPECT_EQ(std::vector<uint32_t>(handedBack.begin(), handedBack.end()), (std::vector<uint32_t>{0, 1})) << "both meshes still need uploads";
    EXPECT_NE(mesh.GetUploadFlags(), 0) << "jobs never upload";

    // The main thread may upload, so the same three items now give two nodes and leave both meshes
    // with no pending upload.
    ASSERT_EQ(Prepare({&plain, &batched, &empty}, false), 2u);
    EXPECT_EQ(mesh.GetUploadFlags(), 0);
    EXPECT_EQ(streams.GetUploadFlags(), 0);
    const RenderNode& first = queue.GetNode(0);
    const RenderNode& second = queue.GetNode(1);
    EXPECT_EQ(first.additionalStreams, &streams.GetBatchMesh());
    EXPECT_EQ(first.typeFlags, 3u);
    // The batched renderer has additional streams set, but its prepared node carries none, and its
    // type flags differ from those of the plain node.
    EXPECT_EQ(second.additionalStreams, nullptr);
    EXPECT_EQ(second.typeFlags, 1u);
    EXPECT_EQ(second.typeWordA, mesh.GetMeshID());
    // Releases the nodes' references and ends the use of the two node references above, which
    // point into the queue.
    queue.Clear();

    // Uploaded meshes and ready materials: the job prepares them itself.
    handedBack.clear();
    EXPECT_EQ(Prepare({&plain}, true, &handedBack), 1u);
    EXPECT_TRUE(handedBack.empty());
}
