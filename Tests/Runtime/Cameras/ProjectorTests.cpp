// Projectors: the component joins the camera registry's set while enabled; its node lists the
// nodes inside its frustum that its ignore layers allow, and is refused without a material, for a
// camera that does not see its layer or replaces shaders, or without receivers; the node's draw
// draws each receiver slot once per pass with the three matrices times the receiver's world,
// skipping slots whose shader ignores projectors and clamping slots past the sub-mesh count; its
// cleanup gives the material back; the node build appends the projector nodes in queue order.
#include "Runtime/Cameras/Projector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Cameras/ProjectorRenderNodes.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace
{
// A projector is followed from the camera registry through its render node to the draws it issues.
// The fixture fills a RenderNodeQueue by hand, receivers first and the projector's node after
// them, because that node refers to its receivers by queue index. Drawing it calls the receivers'
// prepareDraw, here NoteDraw, which records into two vectors shared by the whole file and emptied
// in SetUp. Nodes point at materials and slot arrays they don't own, so the queue is cleared
// before those go. The stored-form test at the end stands apart and uses no fixture.
std::vector<std::string> gDraws;
// Runs parallel to gDraws: entry i is the projector matrix the device held when draw i was noted.
std::vector<Matrix4x4f> gProjectorMatrices;

// Serves as the receivers' prepareDraw. A draw of sub-mesh 4 on node 1 is noted as "1:4", and a
// pass id of -1 adds a suffix, so comparing with the plain strings also proves that a pass was
// set.
void NoteDraw(const RenderNode*, uint32_t index, int32_t passId, int32_t subMesh)
{
    gDraws.push_back(std::to_string(index) + ":" + std::to_string(subMesh) + (passId == -1 ? " without pass" : ""));
    int32_t position = -1;
    FindBuiltinMatrix("orvan_Projector", &position);
    // The matrix is copied at the moment of the draw, since the device's parameter changes from
    // one receiver to the next.
    gProjectorMatrices.push_back(GetGfxDeviceInstance().GetBuiltinParams().matrices[position]);
}

Matrix4x4f Translation(const Vector3f& at)
{
    Matrix4x4f m;
    m.SetTranslate(at);
    return m;
}

// Compares element by element within 1e-5, as products formed along different routes may differ by
// rounding.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m_Data[i] - b.m_Data[i]) > 1e-5f)
            return false;
    return true;
}

class ProjectorTest : public orvan::test::CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        shader = shaders.Load(orvan::test::MaterialTestShaderBytes("Test/Projected", false));
        ignoring = shaders.Load(orvan::test::MaterialTestShaderBytes("Test/IgnoresProjectors", false));
        ASSERT_NE(ignoring->GetKestrandShader(), nullptr);
        // Both shaders are built from the same form, so this flag is the difference that the
        // skipping test relies on.
        ignoring->GetKestrandShader()->ignoreProjector = true;
        projectorMaterial = CreateMaterialForShader(shader, 0);
        plain = CreateMaterialForShader(shader, 0);
        clean = CreateMaterialForShader(ignoring, 0);
        // Each acquire here is paired with a Release in TearDown; the receivers' slots hold these
        // pointers in between.
        plainData = plain->AcquireSharedMaterialData();
        cleanData = clean->AcquireSharedMaterialData();
        gDraws.clear();
        gProjectorMatrices.clear();
    }
    void TearDown() override
    {
        // Clearing runs the nodes' cleanups, which give back material references, so it comes
        // before the materials are released and deleted.
        queue.Clear();
        plainData->Release();
        cleanData->Release();
        CameraTest::TearDown();
        for (Material* material : {projectorMaterial, plain, clean})
            DeleteObject(material);
    }
    // A projector at the origin looking down +z: 90 degrees, near 1, far 11.
    Projector* MakeProjector(const char* name)
    {
        Transform* transform = Root(name);
        Projector* projector = AddComponent<Projector>(transform->GetGameObject());
        EXPECT_NE(projector, nullptr);
        projector->m_NearClipPlane = 1.0f;
        projector->m_FarClipPlane = 11.0f;
        projector->m_FieldOfView = 90.0f;
        // Every projector starts with the shared material; a test that needs another one, or none,
        // replaces it afterwards.
        projector->SetMaterial(projectorMaterial);
        return projector;
    }
    // A node at `at` with a unit box, on `layer`, drawing with the given materials.
    void AddReceiver(const Vector3f& at, int32_t layer, std::vector<SharedMaterialData*> materials, uint16_t subMeshCount = 0,
        uint16_t firstSubMesh = 0)
    {
        // The new node goes at the end and the prepared count is raised to include it. Receivers
        // are therefore added before the projector's node, which must not be counted among the
        // prepared ones.
        const size_t index = queue.GetNodeCount();
        queue.EnsureNodeCount(index + 1);
        queue.preparedNodeCount = int32_t(index + 1);
        RenderNode& node = queue.GetNode(index);
        node.worldMatrix = Translation(at);
        node.worldAABB = AABB(at, Vector3f(0.5f, 0.5f, 0.5f));
        node.layer = layer;
        node.prepareDraw = &NoteDraw;
        slots.push_back(std::vector<RenderNodeMaterial>());
        for (SharedMaterialData* data : materials)
            slots.back().push_back(RenderNodeMaterial{data, -1});
        // The pointer is taken after the last push_back, which could have moved the array. Later
        // growth of `slots` moves the inner vectors but keeps their buffers, so the pointers in
        // earlier nodes stay valid.
        node.materials = slots.back().data();
        node.materialCount = int32_t(materials.size());
        // With a count of 0 the slot index itself is the sub-mesh drawn; otherwise slots count up
        // from the first sub-mesh and stop at the last one of the batch.
        node.sortKeys.staticBatchSubMeshCount = subMeshCount;
        node.sortKeys.staticBatchFirstSubMesh = firstSubMesh;
    }
    // The projector's node at the end of the queue; 0 or 1 as written.
    int AddProjectorNode(Projector& projector, int32_t key = 2000)
    {
        // Room for one node is made before the call and the count is then set to what was written.
        // With one receiver and a refusal, the count goes from 1 to 2 and back to 1.
        const uint32_t index = uint32_t(queue.GetNodeCount());
        queue.EnsureNodeCount(index + 1);
        const int written = ProjectorAddRenderNode(key, index, projector, queue, queue.GetBuffer());
        queue.SetNodeCount(index + uint32_t(written));
        queue.projectorNodeCount += written;
        return written;
    }
    // The cast holds for projector nodes alone, so `index` must be one that AddProjectorNode
    // wrote.
    const ProjectorRenderData& DataOf(size_t index) { return *static_cast<const ProjectorRenderData*>(queue.GetNode(index).customData); }

    orvan::test::MaterialShaderScope shaders;
    Shader* shader = nullptr;
    Shader* ignoring = nullptr;
    Material* projectorMaterial = nullptr;
    Material* plain = nullptr;
    Material* clean = nullptr;
    SharedMaterialData* plainData = nullptr;
    SharedMaterialData* cleanData = nullptr;
    std::vector<std::vector<RenderNodeMaterial>> slots;
    // Declared after `slots` and `shaders`, so it is destroyed before the arrays its nodes point
    // into.
    RenderNodeQueue queue{kMemTempJobAlloc};
};

TEST_F(ProjectorTest, AProjectorIsInTheRegistrysSetWhileEnabledAndLeavesWhenDisabledOrDestroyed)
{
    Projector* first = MakeProjector("First");
    Projector* second = MakeProjector("Second");
    EXPECT_EQ(std::vector<Projector*>(GetCameraRegistry().GetProjectors().begin(), GetCameraRegistry().GetProjectors().end()),
        (std::vector<Projector*>{first, second}));
    first->SetEnabled(false);
    EXPECT_EQ(GetCameraRegistry().GetProjectors().size(), 1u);
    // Enabling again puts the projector at the end of the set, behind the second one; the repeated
    // call must not enter it twice.
    first->SetEnabled(true);
    first->SetEnabled(true);
    EXPECT_EQ(std::vector<Projector*>(GetCameraRegistry().GetProjectors().begin(), GetCameraRegistry().GetProjectors().end()),
        (std::vector<Projector*>{second, first}));
    // The last root belongs to the second projector. It is popped so that the fixture's list
    // doesn't keep a destroyed transform.
    orvan::test::DestroyTransformTree(roots.back());
    roots.pop_back();
    ASSERT_EQ(GetCameraRegistry().GetProjectors().size(), 1u);
    EXPECT_EQ(GetCameraRegistry().GetProjectors()[0], first);
}

TEST_F(ProjectorTest, TheNodeListsTheReceiversInsideTheFrustumOffTheIgnoredLayersAndHoldsTheMaterial)
{
    Projector* projector = MakeProjector("Projector");
    projector->m_IgnoreLayers = 1u << 5;
    // Node 0 is in front, node 1 is on the ignored layer 5, node 2 is behind the projector, and
    // node 3 is inside, as the frustum reaches 6 units to each side at depth 6. That leaves 0 and
    // 3.
    AddReceiver(Vector3f(0, 0, 5), 0, {plainData});
    AddReceiver(Vector3f(0, 0, 6), 5, {plainData});
    AddReceiver(Vector3f(0, 0, -5), 0, {plainData});
    AddReceiver(Vector3f(1, 1, 6), 3, {plainData});
    const int countBefore = projectorMaterial->GetSharedMaterialData()->GetRefCount();

    ASSERT_EQ(AddProjectorNode(*projector, 2450), 1);
    const RenderNode& node = queue.GetNode(4);
    EXPECT_EQ(node.kind, uint32_t(kRenderNodeProjector));
    // A projector node's layer field carries the sort key passed in, not a game object's layer.
    EXPECT_EQ(node.layer, 2450);
    EXPECT_NE(node.projectorDraw, nullptr);
    const ProjectorRenderData& data = DataOf(4);
    ASSERT_EQ(data.receiverCount, 2u);
    EXPECT_EQ(data.receivers[0], 0u);
    EXPECT_EQ(data.receivers[1], 3u);
    EXPECT_EQ(data.passCount, 1);
    EXPECT_EQ(data.material, projectorMaterial);
    // The projector sits unrotated at the origin, so its world-to-projector matrix is the
    // identity.
    const ProjectorMatrices expected = ComputeProjectorMatrices(projector->GetLens(), Translation(Vector3f(0, 0, 0)));
    EXPECT_TRUE(SameMatrix(data.texture, expected.texture));
    EXPECT_TRUE(SameMatrix(data.clip, expected.clip));
    EXPECT_EQ(projectorMaterial->GetSharedMaterialData()->GetRefCount(), countBefore + 1);
    // Clearing the queue runs the node's cleanup: the reference goes back.
    queue.Clear();
    EXPECT_EQ(projectorMaterial->GetSharedMaterialData()->GetRefCount(), countBefore);
}

TEST_F(ProjectorTest, NoNodeIsAddedWithoutMaterialOrReceiversOrForACameraThatCannotUseIt)
{
    Projector* projector = MakeProjector("Projector");
    Camera* camera = MakeCamera("Viewer");
    projector->GetGameObject().SetLayer(4);
    // The first case meets every condition and each later one breaks a single condition, so a
    // refusal has one possible cause.
    struct Case
    {
        const char* name;
        bool material;
        bool receiverInside;
        uint32_t cullingMask;
        bool replacement;
        int written;
    };
    const Case cases[] = {
        {"everything in place", true, true, 0xFFFFFFFFu, false, 1},
        {"no material", false, true, 0xFFFFFFFFu, false, 0},
        {"no receiver inside", true, false, 0xFFFFFFFFu, false, 0},
        {"the camera does not see the projector's layer", true, true, ~(1u << 4), false, 0},
        {"the camera replaces shaders", true, true, 0xFFFFFFFFu, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The queue is reused between cases, and AddProjectorNode adds to projectorNodeCount, so
        // the counters start from zero each time.
        queue.Clear();
        queue.preparedNodeCount = 0;
        queue.projectorNodeCount = 0;
        // At depth 5 the 90-degree frustum reaches 5 units up, so a box centred at height 20 is
        // well outside.
        AddReceiver(c.receiverInside ? Vector3f(0, 0, 5) : Vector3f(0, 20, 5), 0, {plainData});
        projector->SetMaterial(c.material ? projectorMaterial : nullptr);
        camera->SetCullingMask(c.cullingMask);
        camera->m_ReplacementShader = c.replacement ? shader->GetInstanceID() : 0;
        // ProjectorAddRenderNode has no camera parameter; the mask and the replacement shader
        // count through the registry's current camera.
        GetCameraRegistry().SetCurrentCamera(camera);
        EXPECT_EQ(AddProjectorNode(*projector), c.written);
        EXPECT_EQ(queue.GetNodeCount(), size_t(1 + c.written));
    }
    camera->m_ReplacementShader = 0;
    GetCameraRegistry().SetCurrentCamera(nullptr);
}

TEST_F(ProjectorTest, TheNodesDrawGoesOverEachReceiversSlotsWithTheMatricesTimesItsWorldAndRestoresTheDevice)
{
    Projector* projector = MakeProjector("Projector");
    // Three slots over two sub-meshes starting at 4: sub-meshes 4, 5 and 5; the middle slot's
    // shader ignores projectors on the second receiver.
    AddReceiver(Vector3f(0, 0, 5), 0, {plainData});
    AddReceiver(Vector3f(1, 1, 6), 0, {plainData, plainData, plainData}, 2, 4);
    // Skipping the middle slot must not renumber the rest: the third slot still draws sub-mesh 2.
    AddReceiver(Vector3f(-1, 0, 6), 0, {plainData, cleanData, plainData});
    ASSERT_EQ(AddProjectorNode(*projector), 1);

    GfxDevice& device = GetGfxDeviceInstance();
    // World and view differ from every receiver's matrix, so finding them again after the draw
    // cannot be a coincidence.
    const Matrix4x4f world = Translation(Vector3f(7, 8, 9));
    const Matrix4x4f view = Translation(Vector3f(-1, -2, -3));
    device.LoadViewMatrix(view);
    device.LoadWorldMatrix(world);
    ShaderPassContext context;
    queue.GetNode(3).projectorDraw(queue, 3, context);

    EXPECT_EQ(gDraws, (std::vector<std::string>{"0:0", "1:4", "1:5", "1:5", "2:0", "2:2"}));
    const ProjectorRenderData& data = DataOf(3);
    Matrix4x4f expected = data.texture;
    // The first recorded draw belongs to the receiver at (0, 0, 5), whose world matrix is applied
    // before the projector's texture matrix.
    expected.MultiplyInPlace(Translation(Vector3f(0, 0, 5)));
    ASSERT_FALSE(gProjectorMatrices.empty());
    EXPECT_TRUE(SameMatrix(gProjectorMatrices[0], expected));
    EXPECT_TRUE(SameMatrix(device.QueryWorldMatrix(), world));
    EXPECT_TRUE(SameMatrix(device.QueryViewMatrix(), view));
}

TEST_F(ProjectorTest, TheNodeBuildAppendsTheProjectorsNodesInTheOrderOfTheirMaterialsQueues)
{
    Material* late = CreateMaterialForShader(shader, 0);
    late->SetCustomRenderQueue(3000);
    projectorMaterial->SetCustomRenderQueue(1000);
    // The projector with the later queue is created first, so the order of creation is the reverse
    // of the order expected in the nodes.
    Projector* first = MakeProjector("Transparent");
    first->SetMaterial(late);
    MakeProjector("Opaque");

    // One receiver node from a provider, inside both frusta.
    RenderNodeProvider provider;
    provider.getNodeCount = [](void*) { return int32_t(1); };
    // The provider writes its node at index `count` and returns the new total. The node needs only
    // bounds, as nothing is drawn in this test.
    provider.appendNodes = [](RenderNodeQueue& nodes, int32_t count, const void*, const LightProbeContext*, PagedLinearBuffer&, void*) {
        nodes.EnsureNodeCount(size_t(count) + 1);
        RenderNode& node = nodes.GetNode(size_t(count));
        node.worldAABB = AABB(Vector3f(0, 0, 5), Vector3f(0.5f, 0.5f, 0.5f));
        return count + 1;
    };
    for (bool withProjectors : {true, false})
    {
        SCOPED_TRACE(withProjectors ? "projectors asked for" : "projectors left out");
        queue.Clear();
        RenderNodeBuildInput input;
        input.extraNodeCount = 1;
        input.flags = withProjectors ? kRenderNodeBuildIncludeProjectors : 0u;
        IntegrateRenderNodes(PrepareRenderNodes(queue, input), &provider, 1);
        // The prepared count covers the provider's receiver alone; projector nodes are counted
        // separately and start at index 1.
        EXPECT_EQ(queue.preparedNodeCount, 1);
        ASSERT_EQ(queue.projectorNodeCount, withProjectors ? 2 : 0);
        ASSERT_EQ(queue.GetNodeCount(), size_t(1 + queue.projectorNodeCount));
        if (withProjectors)
        {
            // The material's queue arrives as the node's key: 1000 ahead of 3000, against the
            // order of creation.
            EXPECT_EQ(queue.GetNode(1).layer, 1000);
            EXPECT_EQ(DataOf(1).material, projectorMaterial);
            EXPECT_EQ(queue.GetNode(2).layer, 3000);
            EXPECT_EQ(DataOf(2).material, late);
        }
    }
    // A projector node holds its material until its cleanup runs, so the queue is emptied before
    // `late` is deleted.
    queue.Clear();
    DeleteObject(late);
}

TEST(ProjectorStoredForm, EveryTransferKindRoundTripsTheProjectorsFields)
{
    // No fixture is used here, so the test starts the object system itself before creating the
    // projector.
    EnsureObjectSystemStarted();
    orvan::test::CreatedObjects<Projector> objects;
    Projector* projector = objects.Create();
    // The values all differ from one another, so two fields swapped in a transfer would show up.
    projector->m_NearClipPlane = 0.5f;
    projector->m_FarClipPlane = 40.0f;
    projector->m_FieldOfView = 30.0f;
    projector->m_AspectRatio = 2.0f;
    projector->m_Orthographic = 1;
    projector->m_OrthographicSize = 3.0f;
    projector->m_IgnoreLayers = 0x30u;
    orvan::test::ExpectRoundTrips(*projector, objects, "Projector");
    const TypeTree tree = orvan::test::OwnTypeTree(*projector, "Projector");
    const std::vector<std::string> names = orvan::test::TopLevelFieldNames(tree);
    // The projector's own fields come last in the type tree, after any inherited ones, so the last
    // eight names are compared, in stored order.
    const std::vector<std::string> own(names.end() - 8, names.end());
    EXPECT_EQ(own, (std::vector<std::string>{"m_NearClipPlane", "m_FarClipPlane", "m_FieldOfView", "m_AspectRatio", "m_Orthographic",
                       "m_OrthographicSize", "m_IgnoreLayers", "m_Material"}));
}
}
