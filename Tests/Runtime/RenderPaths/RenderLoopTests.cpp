/*
 * Runs the camera render loop with its drawing steps replaced by functions that each write a line
 * into a shared journal, so the order of the passes can be compared as a list of strings. The
 * fixture installs those steps and a scene whose nodes point at fake materials; Run creates a
 * context, runs one render path, keeps the list sizes and releases the context. Tests that need
 * the render objects themselves hold the context on their own and must release it. The journal,
 * the fog flag and the last transparent projection are statics, of which SetUp clears only the
 * journal.
 */
#include "Runtime/RenderPaths/RenderLoop.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/SceneRenderData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/RenderPaths/RenderPathSteps.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Cameras/FakeRenderNodeMaterials.h"
#include "Tests/Support/Shaders/ShaderTestDevice.h"

namespace
{
// SetIdentity fills a matrix in place, so this wrapper allows an identity as a member initializer
// or return value.
Matrix4x4f Identity()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

// The recording steps are plain functions without access to the fixture, so they and the camera
// meet in this static.
std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

// A camera steered through its public fields. What it is asked to do goes into the journal, and
// its stereo answers keep the loop on the single-eye way.
class RecordingCamera final : public RenderLoopCamera
{
public:
    Matrix4x4f GetWorldToCameraMatrix() const override { return worldToCamera; }
    Vector3f GetPosition() const override { return position; }
    Rectf GetRenderRectangle() const override { return Rectf(0, 0, 320, 240); }
    int32_t GetCameraKind() const override { return 1; }
    bool GetOrthographic() const override { return orthographic; }
    // False, so that the sort mode and axis are taken from this camera.
    bool UsesGraphicsSettingsTransparencySort() const override { return false; }
    int32_t GetTransparencySortMode() const override { return sortMode; }
    Vector3f GetTransparencySortAxis() const override { return Vector3f(0, 1, 0); }
    uint32_t GetClearFlags() const override { return clearFlags; }
    bool HasSkyboxMaterial() const override { return true; }
    void DrawSkybox() override { Journal().push_back("skybox"); }
    void ClearCameraTarget() override { Journal().push_back("clear"); }
    uint32_t GetDepthTextureMode() const override { return depthTextureMode; }
    // Writes the event number even with no command buffers attached, which shows where in the
    // frame the loop offers each event.
    void InvokeCommandBuffers(int event, RenderNodeQueue&) override { Journal().push_back("event " + std::to_string(event)); }
    void ApplyRenderSetup(int flags) override { Journal().push_back("setup " + std::to_string(flags)); }
    Matrix4x4f GetProjectionMatrix() const override { return projection; }
    // When there is no such matrix, out stays untouched and only the return value says so.
    bool GetNonJitteredProjectionMatrix(Matrix4x4f& out) const override
    {
        if (hasNonJittered)
            out = nonJittered;
        return hasNonJittered;
    }
    bool GetUseJitteredProjectionForTransparent() const override { return useJitteredForTransparent; }
    bool IsStereo() const override { return false; }
    Matrix4x4f GetStereoProjectionMatrix(int) const override { return Identity(); }
    bool GetStereoNonJitteredProjectionMatrix(int, Matrix4x4f&) const override { return false; }
    Matrix4x4f GetStereoViewMatrix(int) const override { return Identity(); }
    int GetTemporaryTextureStereoMode() const override { return 0; }

    Matrix4x4f worldToCamera = Identity();
    Vector3f position = Vector3f(0, 0, 0);
    bool orthographic = false;
    int32_t sortMode = 0;
    // The forward test keeps this value and expects a skybox line; the deferred test sets 2 and
    // expects none.
    uint32_t clearFlags = 1;
    uint32_t depthTextureMode = 0;
    Matrix4x4f projection = Identity();
    Matrix4x4f nonJittered = Identity();
    bool hasNonJittered = false;
    bool useJitteredForTransparent = true;
};

const char* KindName(ForwardPassKind kind)
{
    return kind == kForwardOpaqueClearsCamera ? "opaque clear" : kind == kForwardOpaqueOverTarget ? "opaque over" : "transparent";
}

// The projection the device held when the last transparent pass ran.
Matrix4x4f s_TransparentProjection;

// The journal line carries the list's size, and the flags only when they are not zero: one
// leftover object with flags 128 reads "forward opaque over 1 flags 128".
void RecordForward(RenderLoopContext&, dynamic_array<RenderObject>& list, CullResults&, ForwardPassKind kind, uint32_t flags)
{
    // The projection has to be read during the pass, because the loop puts the camera's own one
    // back afterwards.
    if (kind == kForwardTransparent && IsGfxDeviceCreated())
        s_TransparentProjection = GetGfxDeviceInstance().QueryProjectionMatrix();
    Journal().push_back(std::string("forward ") + KindName(kind) + " " + std::to_string(list.size()) + (flags != 0 ? " flags " + std::to_string(flags) : ""));
}

// Installed for both deferred paths, so either one shows as "deferred". With an empty opaque list
// nothing is left over.
void RecordDeferred(RenderLoopContext&, dynamic_array<RenderObject>& opaque, dynamic_array<RenderObject>& leftovers, CullResults&,
    DeferredPathOutput&)
{
    Journal().push_back("deferred " + std::to_string(opaque.size()));
    // One object is left to the forward path.
    if (!opaque.empty())
        leftovers.push_back(opaque[0]);
}

void RecordMotionVectors(RenderLoopContext&, CullResults&)
{
    Journal().push_back("motion vectors");
}

bool SomeHalos()
{
    return true;
}

void RecordHalos(RenderLoopContext&, const Matrix4x4f&)
{
    Journal().push_back("halos");
}

// The flag tells the two filter points apart. Null means that no texture is handed back.
RenderTexture* RecordFilters(CameraRenderLoop&, const dynamic_array<ImageFilter>&, bool afterOpaque)
{
    Journal().push_back(afterOpaque ? "filters after opaque" : "filters at end");
    return nullptr;
}

// Starts on and is not reset between tests, so a test that left it off would change what the next
// one starts from.
bool s_Fog = true;
bool GetFog()
{
    return s_Fog;
}
void SetFog(bool fog)
{
    s_Fog = fog;
    Journal().push_back(fog ? "fog on" : "fog off");
}

class RenderLoopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Journal().clear();
        // The steps are global function pointers; TearDown resets them so that no later test runs
        // into these recorders.
        RenderPathSteps& steps = GetRenderPathSteps();
        steps.forward = &RecordForward;
        steps.deferredShading = &RecordDeferred;
        steps.legacyDeferred = &RecordDeferred;
        steps.motionVectors = &RecordMotionVectors;
        steps.hasHalos = &SomeHalos;
        steps.drawHalos = &RecordHalos;
        steps.runImageFilters = &RecordFilters;
        steps.getFog = &GetFog;
        steps.setFog = &SetFog;
        scene = CreateSceneRenderData();
        // The results take over the reference that creation returned, which is why TearDown
        // releases the scene through them.
        results.sceneRenderData = scene;
        // Material 1 has an opaque queue, 2000, and material 2 a transparent one, 3000. The sort
        // index 5 comes back in the upper bits of the material sort key.
        materials.materials[1] = {-1, true, 0};
        materials.materials[1].shaderRenderQueue = 2000;
        materials.materials[1].sortIndex = 5;
        materials.materials[2] = {-1, true, 0};
        materials.materials[2].shaderRenderQueue = 3000;
    }
    void TearDown() override
    {
        // The culling results own the scene data they hold.
        results.ReleaseSceneRenderData();
        ResetRenderPathSteps();
    }
    // The loop reads the fake record as if it were real shared data, so the fake's fields must lie
    // where the real ones do.
    SharedMaterialData* Material(int32_t id) { return reinterpret_cast<SharedMaterialData*>(&materials.materials[id]); }
    // A node at a position with the given (material, custom queue) pairs.
    RenderNode& AddNode(const Vector3f& center, std::vector<std::pair<int32_t, int32_t>> entries)
    {
        RenderNodeQueue& queue = scene->nodeQueue;
        const size_t index = queue.GetNodeCount();
        queue.EnsureNodeCount(index + 1);
        // The prepared count is raised along with the node count, so that it covers the new node
        // as well.
        queue.preparedNodeCount = static_cast<int32_t>(index + 1);
        RenderNode& node = queue.GetNode(index);
        node.worldAABB = AABB(center, Vector3f(1, 1, 1));
        // Nodes keep a raw pointer to their material array. When the outer vector grows, its inner
        // vectors are moved and keep their heap buffers, so the pointers in earlier nodes stay
        // good.
        auto& storage = m_Materials.emplace_back();
        for (auto [material, customQueue] : entries)
            storage.push_back(RenderNodeMaterial{nullptr, customQueue});
        for (size_t i = 0; i < entries.size(); ++i)
            storage[i].sharedData = Material(entries[i].first);
        // Taken only after the last push_back, since growing the inner vector would move its
        // buffer.
        node.materials = storage.data();
        node.materialCount = static_cast<int32_t>(storage.size());
        return node;
    }
    void Run(int32_t path)
    {
        CameraRenderLoop loop;
        // A failed ASSERT here returns from Run alone; the calling test goes on with the old list
        // sizes.
        ASSERT_NE(CreateRenderLoopContext(camera, results, loop, 2), nullptr);
        RunRenderPath(loop, path, results, nullptr);
        // The lists belong to the context, so the sizes must be copied before the release below.
        lastOpaque = loop.context->opaqueList.size();
        lastTransparent = loop.context->transparentList.size();
        if (!loop.context->opaqueList.empty())
            firstOpaque = loop.context->opaqueList[0];
        ReleaseRenderLoopContext(loop);
        EXPECT_EQ(loop.context, nullptr);
    }

    // Declared first, so the device exists before the other members are built and outlives them.
    orvan::test::ShaderTestDeviceScope device{ApiKindNone};
    FakeRenderNodeMaterials materials;
    RecordingCamera camera;
    CullResults results;
    SceneRenderData* scene = nullptr;
    size_t lastOpaque = 0, lastTransparent = 0;
    RenderObject firstOpaque;

private:
    std::vector<std::vector<RenderNodeMaterial>> m_Materials;
};

TEST_F(RenderLoopTest, TheForwardPathThenTheFixedTailInOrder)
{
    // One node with two materials feeds both lists. The next node's custom queue 2501 overrides
    // its material's 2000, which gives one opaque and two transparent objects.
    AddNode(Vector3f(0, 0, 5), {{1, -1}, {2, -1}});
    AddNode(Vector3f(0, 0, 6), {{1, 2501}});
    device.Device().EnableWireframe(true);
    device.Device().ClearCalls();
    Run(kRenderPathForward);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"forward opaque clear 1", "event 14", "skybox", "event 15", "motion vectors", "halos",
                             "event 12", "filters after opaque", "setup 4", "event 13", "forward transparent 2"}));
    EXPECT_EQ(lastOpaque, 1u);
    EXPECT_EQ(lastTransparent, 2u);
    // The wireframe state the device had is put back.
    EXPECT_TRUE(device.Device().IsWireframeEnabled());
}

TEST_F(RenderLoopTest, DeferredLeftoversGoThroughTheForwardPathWithFogOff)
{
    AddNode(Vector3f(0, 0, 5), {{1, -1}});
    AddNode(Vector3f(0, 0, 6), {{1, -1}});
    camera.clearFlags = 2;
    Run(kRenderPathDeferredShading);
    // Leftovers are drawn over the deferred result, hence the "over" kind and not the one that
    // clears the camera's target.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"deferred 2", "fog off", "forward opaque over 1 flags 128", "fog on", "motion vectors", "halos",
                             "event 12", "filters after opaque", "setup 4", "event 13", "forward transparent 0"}));
    Journal().clear();
    // The legacy path keeps the fog.
    Run(kRenderPathLegacyDeferred);
    // Entry 0 is the deferred pass; a fog change would have taken this place.
    EXPECT_EQ(Journal()[1], "forward opaque over 1 flags 128");
}

TEST_F(RenderLoopTest, WithoutTheirPassesTheDeferredPathsHandEveryOpaqueObjectBack)
{
    // Drops the recorders for the deferred paths as well, so their default steps run and hand the
    // objects back; only the forward recorder is put back.
    ResetRenderPathSteps();
    GetRenderPathSteps().forward = &RecordForward;
    AddNode(Vector3f(0, 0, 5), {{1, -1}});
    AddNode(Vector3f(0, 0, 6), {{1, -1}});
    orvan::test::LogCapture log;
    Run(kRenderPathDeferredShading);
    ASSERT_FALSE(Journal().empty());
    EXPECT_EQ(Journal()[0], "forward opaque over 2 flags 128");
    // A path that cannot draw says so (once each while the once-only record exists); a camera asking for
    // motion vectors adds no message (the pass exists).
    Run(kRenderPathLegacyDeferred);
    camera.depthTextureMode = 0x5;
    Run(kRenderPathForward);
    const std::vector<std::string> messages = log.Messages();
    // The set ignores the order of the messages, and the count after it rules out a repeat or a
    // third one.
    EXPECT_EQ(std::set<std::string>(messages.begin(), messages.end()), (std::set<std::string>{
        "The deferred shading path has no device or scene to draw with: its cameras draw their opaque objects forward.",
        "The legacy deferred lighting path has no device or scene to draw with: its cameras draw their opaque objects forward."}));
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(RenderLoopTest, WithoutADeferredShaderTheDeferredShadingPathHandsEveryOpaqueObjectBack)
{
    ResetRenderPathSteps();
    GetRenderPathSteps().forward = &RecordForward;
    // With a shared pass context the path gets past the "no device or scene" message of the test
    // above and stops at the missing shader. A context that already existed is left alone at the
    // end.
    const bool madeContext = GetSharedPassContext() == nullptr;
    if (madeContext)
        CreateSharedPassContext();
    AddNode(Vector3f(0, 0, 5), {{1, -1}});
    AddNode(Vector3f(0, 0, 6), {{1, -1}});
    orvan::test::LogCapture log;
    Run(kRenderPathDeferredShading);
    ASSERT_FALSE(Journal().empty());
    EXPECT_EQ(Journal()[0], "forward opaque over 2 flags 128");
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
        "The deferred shading path has no deferred shader in the graphics settings: its cameras draw their opaque objects forward."}));
    if (madeContext)
        DestroySharedPassContext();
}

TEST_F(RenderLoopTest, RenderQueuesSplitTheListsAt2500AndShadowsOnlyNodesAddNothing)
{
    struct Case
    {
        int32_t customQueue;
        int32_t material;
        bool opaque;
    };
    // 2500 is the last opaque queue. A custom queue of -1 falls back on the material's own: 2000
    // for material 1, 3000 for material 2.
    const Case cases[] = {{2500, 1, true}, {2501, 1, false}, {-1, 1, true}, {-1, 2, false}};
    for (const Case& c : cases)
    {
        // Otherwise the nodes of earlier cases would be counted again.
        scene->nodeQueue.Clear();
        AddNode(Vector3f(0, 0, 5), {{c.material, c.customQueue}});
        Run(kRenderPathForward);
        EXPECT_EQ(lastOpaque, c.opaque ? 1u : 0u) << c.customQueue;
        EXPECT_EQ(lastTransparent, c.opaque ? 0u : 1u) << c.customQueue;
    }
    scene->nodeQueue.Clear();
    RenderNode& node = AddNode(Vector3f(0, 0, 5), {{1, -1}});
    // Sets the shadow casting field to shadows only; such a node must land in neither list.
    node.flags |= 3u << kRendererShadowCastingShift;
    Run(kRenderPathForward);
    EXPECT_EQ(lastOpaque + lastTransparent, 0u);
}

TEST_F(RenderLoopTest, RenderObjectsCarryTheirSortKeysAndTheStaticBatchClamp)
{
    RenderNode& node = AddNode(Vector3f(0, 0, 5), {{1, -1}, {1, -1}, {1, -1}});
    // The batch covers sub-meshes 10 and 11, but the node has three materials. The third is
    // clamped to the last sub-mesh, which gives 10, 11, 11.
    node.sortKeys.staticBatchFirstSubMesh = 10;
    node.sortKeys.staticBatchSubMeshCount = 2;
    node.sortingKey = 0x80018000u;
    node.rendererPriority = 7;
    node.sheets.sheet = &node;  // any non-null sheet with a known hash word
    // The hash is read from above the lowest bit. It fills the low 20 bits of the material sort
    // key below sort index 5: (5 << 20) | 0x12345 = 0x512345.
    node.sheets.word = 0x12345u << 1;
    // Run would release the context before the list could be read, so the steps are spelled out
    // here.
    CameraRenderLoop loop;
    CreateRenderLoopContext(camera, results, loop, 0);
    RunRenderPath(loop, kRenderPathForward, results, nullptr);
    const dynamic_array<RenderObject>& list = loop.context->opaqueList;
    ASSERT_EQ(list.size(), 3u);
    const uint16_t expectedSubMesh[] = {10, 11, 11};
    for (size_t j = 0; j < 3; ++j)
    {
        EXPECT_EQ(list[j].subMeshIndex, expectedSubMesh[j]) << j;
        EXPECT_EQ(list[j].MaterialIndex(), static_cast<int>(j));
        EXPECT_EQ(list[j].materialSortKey, (5u << 20) | 0x12345u);
        EXPECT_EQ(list[j].sortingKey, 0x80018000u);
        EXPECT_EQ(list[j].rendererPriority, 7);
        EXPECT_EQ(list[j].queue, 2000);
        EXPECT_EQ(list[j].subShaderIndex, -1);
        EXPECT_EQ(list[j].instancingKey, 0u);
    }
    node.sheets.sheet = nullptr;
    ReleaseRenderLoopContext(loop);
}

TEST_F(RenderLoopTest, SortDistancesFollowTheMode)
{
    RenderLoopContext context;
    context.worldToCameraMatrix = Identity();
    context.cameraPosition = Vector3f(0, 0, 0);
    context.transparencySortAxis = Vector3f(0, 1, 0);
    struct Case
    {
        int32_t mode;
        Vector3f center;
        float bias;
        float distance;
    };
    // Each distance is the negated sum of the mode's measure and the bias, squared with its sign
    // kept in perspective mode. For (0, 3, 4) the length is 5: bias 1 gives -(6 * 6) = -36, and
    // bias -7 gives -(-(2 * 2)) = 4. Mode 2 measures view depth, -(-4 + 1) = 3, and mode 3
    // measures along the axis, -(3 + 1) = -4.
    const Case cases[] = {
        {1, Vector3f(0, 3, 4), 0.0f, -25.0f},
        {1, Vector3f(0, 3, 4), 1.0f, -36.0f},
        // sqrt(d2) + bias negative: the signed square turns positive.
        {1, Vector3f(0, 3, 4), -7.0f, 4.0f},
        {2, Vector3f(0, 3, 4), 1.0f, 3.0f},
        {3, Vector3f(0, 3, 4), 1.0f, -4.0f},
        // An unknown mode sorts as perspective.
        {9, Vector3f(0, 3, 4), 0.0f, -25.0f},
    };
    for (const Case& c : cases)
    {
        context.transparencySortMode = c.mode;
        // Start values that no case expects, so an output left unwritten fails. The depth is -4 in
        // every row, whatever the mode and bias.
        float distance = 123.0f, depth = 123.0f;
        CalculateRenderObjectDistance(context, c.center, c.bias, distance, depth);
        EXPECT_FLOAT_EQ(distance, c.distance) << c.mode << " " << c.bias;
        EXPECT_FLOAT_EQ(depth, -4.0f);
    }
}

// Mode 0 leaves the choice to the camera: an orthographic one sorts by mode 2, a perspective one
// by mode 1.
TEST_F(RenderLoopTest, SortModeZeroFollowsTheProjection)
{
    for (bool orthographic : {true, false})
    {
        camera.orthographic = orthographic;
        camera.sortMode = 0;
        RenderLoopContext context;
        context.camera = &camera;
        SetupRenderLoopSorting(context);
        EXPECT_EQ(context.transparencySortMode, orthographic ? 2 : 1);
    }
}

TEST_F(RenderLoopTest, SortingGroupsOverrideBoundsAndKeyOnlyInsideTheirTable)
{
    // The table has this single entry, so group index 0 is valid and any higher one is not.
    scene->sortingGroups.push_back(SortingGroupEntry{AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)), 0x7000u});
    RenderNode& grouped = AddNode(Vector3f(0, 0, 5), {{1, -1}});
    // Index 0 is in the table, so the object takes the group's key 0x7000 and its bounds: at z =
    // 10 the distance is -100 and not the node's own -25.
    grouped.sortingGroupWord = (0u << 12) | 3;
    RenderNode& stale = AddNode(Vector3f(0, 0, 5), {{1, -1}});
    // Index 4 lies past the end of the table, so the node keeps its own key and bounds.
    stale.sortingGroupWord = (4u << 12) | 3;
    stale.sortingKey = 0x1234u;
    CameraRenderLoop loop;
    CreateRenderLoopContext(camera, results, loop, 0);
    RunRenderPath(loop, kRenderPathForward, results, nullptr);
    const dynamic_array<RenderObject>& list = loop.context->opaqueList;
    ASSERT_EQ(list.size(), 2u);
    // The list is in node order, as the recording forward step does not sort; by key, 0x1234 would
    // come first.
    EXPECT_EQ(list[0].sortingKey, 0x7000u);
    EXPECT_FLOAT_EQ(list[0].sortDistance, -100.0f);
    EXPECT_EQ(list[1].sortingKey, 0x1234u);
    EXPECT_FLOAT_EQ(list[1].sortDistance, -25.0f);
    ReleaseRenderLoopContext(loop);
}

TEST_F(RenderLoopTest, TheContextHoldsTheSharedSceneUntilItsLastReference)
{
    CameraRenderLoop loop;
    // Kept separately, because releasing the loop's context clears loop.context while the extra
    // reference still needs the pointer.
    RenderLoopContext* context = CreateRenderLoopContext(camera, results, loop, 0);
    // One reference is held by the culling results and one by the context. Retaining the context
    // adds to the context's own count, so the scene stays at 2 until the last context reference
    // goes.
    EXPECT_EQ(scene->refCount.load(), 2);
    RetainRenderLoopContext(*context);
    ReleaseRenderLoopContext(loop);
    EXPECT_EQ(scene->refCount.load(), 2) << "a job still holds the context";
    ReleaseRenderLoopContextReference(context);
    EXPECT_EQ(scene->refCount.load(), 1);
}

TEST_F(RenderLoopTest, TransparentObjectsDrawWithTheNonJitteredProjectionWhenTheCameraAsks)
{
    Matrix4x4f jittered = Identity();
    // A single element marks the jittered matrix: 0.25 here against 0 in the identity.
    jittered.Get(0, 2) = 0.25f;
    camera.projection = jittered;
    camera.nonJittered = Identity();
    camera.hasNonJittered = true;
    struct Case
    {
        bool useJittered;
        float expected;
    };
    for (const Case c : {Case{false, 0.0f}, Case{true, 0.25f}})
    {
        camera.useJitteredForTransparent = c.useJittered;
        device.Device().ClearCalls();
        // The scene has no nodes, yet the transparent step is still called with an empty list, so
        // the projection gets recorded.
        Run(kRenderPathForward);
        EXPECT_EQ(s_TransparentProjection.Get(0, 2), c.expected) << c.useJittered;
        // Afterwards the camera's own projection is back.
        EXPECT_EQ(device.Device().QueryProjectionMatrix().Get(0, 2), 0.25f);
        // ClearCalls above makes this a count for one run; it is the same whether or not the
        // projection is swapped.
        EXPECT_EQ(device.Device().CountOf("LoadViewMatrix"), 2u);
    }
}
}
