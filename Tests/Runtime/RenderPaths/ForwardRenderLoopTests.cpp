// The forward loop over one list on the recording device: the light-mode filter, the clear and the
// camera events around each list (an empty opaque list still clears), the draws in the list's
// order, one pass set-up for consecutive objects of one material, additive lights drawn inside
// their scissor rectangles, and what the loop cannot draw said once.
#include "Runtime/RenderPaths/ForwardRenderLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightingBuiltins.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/HDRDecodeValues.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Cameras/MaterialRenderNodeSource.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Cameras/SceneRenderData.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/Cameras/GrabPass.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace forward_loop_tests
{
// The journal is global because the draw callbacks are plain function pointers and can carry no
// state. Those callbacks, the camera and the grab device all append to it, so one sequence shows
// how their calls interleave. A test that runs several cases has to clear it between them.
std::vector<std::string> gJournal;

// A shader of one sub-shader whose passes carry the given light modes (by light-mode index).
std::vector<uint8_t> LightModeShaderBytes(const std::string& name, std::initializer_list<int> lightModes)
{
    using namespace orvan::test;
    ProgramEntryDesc desc;
    desc.gpuProgramType = 4;
    desc.code = "#version 300 es\n#ifdef VERTEX\nvoid main(){}\n#endif\n#ifdef FRAGMENT\nvoid main(){}\n#endif\n";
    desc.sourceMap = 0x1;
    desc.channelBindings = {{0, 0}};
    desc.blocks = {ProgramEntryBlock{}};
    // One program entry is packed, and the variants of the passes below refer to it by blob index
    // 0, so the passes differ in nothing but their light-mode tag.
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, {WriteProgramDataEntry(desc)}}});
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    parsed.name = name.c_str();
    parsed.subShaders.resize(1);
    parsed.subShaders[0].passes.resize(lightModes.size());
    // Passes are filled in the order of the given modes. The pass array already has its full size,
    // so the index stays in range and the references taken in the loop stay valid.
    size_t i = 0;
    for (int mode : lightModes)
    {
        SerializedPass& pass = parsed.subShaders[0].passes[i++];
        pass.state = MakeSpriteRenderState();
        // The tag is written after the state is assigned, since that assignment replaces the whole
        // state and would wipe a tag set before it.
        pass.state.tags.tags[gShaderTags.lightMode] = gShaderTags.lightModeValues[mode];
        pass.programMask = 0x6;
        SerializedSubProgram variant;
        variant.blobIndex = 0;
        variant.gpuProgramType = 4;
        // Both program slots get the same variant. Mask 0x6 has bits 1 and 2 set, which matches
        // the two slots filled here, programs[1] and programs[2].
        pass.programs[1].subPrograms.push_back(variant);
        pass.programs[2].subPrograms.push_back(variant);
    }
    return WriteStoredShader(name, form, packed);
}

// Stands in for a node's real draw and notes the node index. A pass id of -1 adds a suffix, so an
// expected entry of plain "draw 1" also proves that the draw came with a pass.
void DrawSingle(const RenderNode*, uint32_t index, int32_t passId, int32_t)
{
    gJournal.push_back("draw " + std::to_string(index) + (passId == -1 ? " without pass" : ""));
}

// A draw that also says whether the device's scissor was on and where.
void DrawNotingScissor(const RenderNode*, uint32_t index, int32_t, int32_t)
{
    GfxDevice& device = GetGfxDeviceInstance();
    std::string entry = "draw " + std::to_string(index);
    // The rectangle is read only while the scissor is on, so a bare "draw 0" means the scissor was
    // off, and "draw 0 in 16,16,32,8" gives x, y, width and height.
    if (device.IsScissorTestOn())
    {
        const RectInt r = device.QueryScissorRect();
        entry += " in " + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," + std::to_string(r.height);
    }
    gJournal.push_back(entry);
}

// A camera of fixed answers: identity matrices, no skybox, no stereo. Just the clear and the
// camera events reach the journal; the skybox draw and the render set-up do nothing, so they leave
// no trace in an expected sequence.
class JournalCamera final : public RenderLoopCamera
{
public:
    Matrix4x4f GetWorldToCameraMatrix() const override { return Identity(); }
    Vector3f GetPosition() const override { return Vector3f(0, 0, 0); }
    Rectf GetRenderRectangle() const override { return Rectf(0, 0, 64, 64); }
    int32_t GetCameraKind() const override { return 1; }
    bool GetOrthographic() const override { return true; }
    bool UsesGraphicsSettingsTransparencySort() const override { return false; }
    int32_t GetTransparencySortMode() const override { return 2; }
    Vector3f GetTransparencySortAxis() const override { return Vector3f(0, 0, 1); }
    uint32_t GetClearFlags() const override { return 2; }
    bool HasSkyboxMaterial() const override { return false; }
    void DrawSkybox() override {}
    void ClearCameraTarget() override { gJournal.push_back("clear"); }
    uint32_t GetDepthTextureMode() const override { return 0; }
    // The event is written as the bare number the loop passes. In the expected journals 10 and 11
    // enclose the opaque list, and 16 and 17 the transparent one.
    void InvokeCommandBuffers(int event, RenderNodeQueue&) override { gJournal.push_back("event " + std::to_string(event)); }
    void ApplyRenderSetup(int) override {}
    Matrix4x4f GetProjectionMatrix() const override { return Identity(); }
    bool GetNonJitteredProjectionMatrix(Matrix4x4f&) const override { return false; }
    bool GetUseJitteredProjectionForTransparent() const override { return false; }
    bool IsStereo() const override { return false; }
    Matrix4x4f GetStereoProjectionMatrix(int) const override { return Identity(); }
    bool GetStereoNonJitteredProjectionMatrix(int, Matrix4x4f&) const override { return false; }
    Matrix4x4f GetStereoViewMatrix(int) const override { return Identity(); }
    int GetTemporaryTextureStereoMode() const override { return 0; }

    static Matrix4x4f Identity()
    {
        Matrix4x4f m;
        m.SetIdentity();
        return m;
    }
};

// Builds the smallest scene the loop can draw: one test shader, two materials of it, an empty node
// queue and a loop context. A test adds objects, runs the loop on the list and compares the
// journal. The derived fixtures call this SetUp before their own additions.
class ForwardLoopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The journal outlives a test, so entries of the test before would otherwise stand at the
        // front of this one's.
        gJournal.clear();
        shader = shaders.Load(orvan::test::MaterialTestShaderBytes("Test/Forward", false));
        ASSERT_NE(shader->GetKestrandShader(), nullptr);
        // The loop variable is a reference to the pointer, so the array slot itself is filled. The
        // shared data acquired for each material is a reference this fixture holds and gives back
        // in TearDown.
        for (Material*& material : materials)
        {
            material = CreateMaterialForShader(shader, 0);
            shared.push_back(material->AcquireSharedMaterialData());
        }
        // The scene is reachable through both the raw pointer and the cull results. It is released
        // through the results, so the raw pointer is just a shortcut for the tests and must not be
        // released as well.
        scene = CreateSceneRenderData();
        results.sceneRenderData = scene;
        ASSERT_NE(CreateRenderLoopContext(camera, results, loop, 0), nullptr);
        loop.context->worldToCameraMatrix = JournalCamera::Identity();
    }
    void TearDown() override
    {
        // The context goes before the scene it was created over, and the shared data references go
        // before the materials they came from. A test may have released the context already, as
        // the grab release test does, so this call has to cope with an empty loop.
        ReleaseRenderLoopContext(loop);
        results.ReleaseSceneRenderData();
        for (SharedMaterialData* data : shared)
            data->Release();
        for (Material* material : materials)
            DeleteObject(material);
    }
    // A transparent object of a node drawing with one of the materials, at a view depth.
    void AddObject(int material, float depth)
    {
        RenderNodeQueue& queue = scene->nodeQueue;
        // The new node's index is the old node count, so nodes are numbered in the order of the
        // calls. Clearing the list does not remove nodes: objects added afterwards continue the
        // numbering.
        const size_t index = queue.GetNodeCount();
        queue.EnsureNodeCount(index + 1);
        // No preparation step runs before the loop is called directly, so the node is counted as
        // prepared by hand.
        queue.preparedNodeCount = int32_t(index + 1);
        RenderNode& node = queue.GetNode(index);
        node.worldMatrix.SetIdentity();
        node.prepareDraw = &DrawSingle;
        node.typeFlags = 1;
        // The node keeps a raw pointer to this entry. Each entry is allocated on its own, so when
        // the vector grows only the owning pointers move and the pointers held by earlier nodes
        // stay valid.
        entries.push_back(std::make_unique<RenderNodeMaterial>(RenderNodeMaterial{shared[size_t(material)], -1}));
        node.materials = entries.back().get();
        node.materialCount = 1;
        RenderObject object;
        object.shader = shader;
        object.nodeIndex = int32_t(index);
        // Queue 3000 places the object among the transparent ones. Tests that need another queue
        // overwrite it on the list entry after this call.
        object.queue = 3000;
        // The negated depth gives a farther object the smaller key. Depths 2, 5 and 3 become -2,
        // -5 and -3, and in ascending order that is nodes 1, 2, 0, the back-to-front order.
        object.sortDistance = -depth;
        object.viewDepth = depth;
        list.push_back(object);
    }
    // The cast is unchecked, so it holds only while the current device is a recording one. The
    // grab fixture's device derives from the same class, which keeps it valid there too.
    static orvan::test::RecordingGfxDevice& Device() { return static_cast<orvan::test::RecordingGfxDevice&>(GetGfxDeviceInstance()); }
    // Counts the set-ups recorded since the last ClearCalls, so a test clears the calls right
    // before the loop to leave out those of its own preparation.
    static size_t PassSetups() { return Device().CountOf("TallyPassSetup"); }

    // Members are destroyed in reverse order of declaration. Declared first, the shader scope
    // outlives the cull results, the camera and the loop.
    orvan::test::MaterialShaderScope shaders;
    Shader* shader = nullptr;
    Material* materials[2] = {};
    std::vector<SharedMaterialData*> shared;
    std::vector<std::unique_ptr<RenderNodeMaterial>> entries;
    SceneRenderData* scene = nullptr;
    CullResults results;
    JournalCamera camera;
    CameraRenderLoop loop;
    dynamic_array<RenderObject> list{kMemTempAlloc};
};

TEST(ForwardLightModes, TheFilterKeepsWhatEachLightingKindDraws)
{
    struct Case
    {
        int32_t mode;
        bool vertexLit, lightmapped;
        int32_t additional;
        bool accepted;
    };
    // Each row is a mode, the vertex-lit and lightmapped flags, the number of additional lights
    // and the expected answer. The additive mode turns from refused to accepted when the count
    // goes from 0 to 1. VERTEX and VERTEXLM split on the lightmapped flag, and the RGBM variant is
    // refused even where VERTEXLM is accepted.
    const Case cases[] = {
        {kForwardLightModeAlways, false, false, 0, true},
        {kForwardLightModeAlways, true, true, 0, true},
        {kForwardLightModeForwardBase, false, false, 0, true},
        {kForwardLightModeForwardBase, true, false, 0, false},
        {kForwardLightModeForwardAdd, false, false, 0, false},
        {kForwardLightModeForwardAdd, false, false, 1, true},
        {kForwardLightModeVertex, true, false, 0, true},
        {kForwardLightModeVertex, true, true, 0, false},
        {kForwardLightModeVertex, false, false, 0, false},
        {kForwardLightModeVertexLM, true, true, 0, true},
        {kForwardLightModeVertexLM, true, false, 0, false},
        {kForwardLightModeVertexLMRGBM, true, true, 0, false},
        {8, false, false, 0, false},
    };
    // The row's inputs are streamed into the failure message, since the assertion alone would not
    // tell which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(ForwardLightModeAccepted(c.mode, c.vertexLit, c.lightmapped, c.additional), c.accepted)
            << c.mode << " " << c.vertexLit << c.lightmapped << c.additional;
    // The names cover indices 0 to 14. The two null checks probe the index just past each end.
    EXPECT_STREQ(GetForwardLightModeName(0), "ALWAYS");
    EXPECT_STREQ(GetForwardLightModeName(4), "FORWARDBASE");
    EXPECT_STREQ(GetForwardLightModeName(14), "SRPDEFAULTUNLIT");
    EXPECT_EQ(GetForwardLightModeName(15), nullptr);
    EXPECT_EQ(GetForwardLightModeName(-1), nullptr);
}

TEST_F(ForwardLoopTest, AnEmptyOpaqueListStillClearsAndEachListFiresItsEvents)
{
    dynamic_array<RenderObject> empty(kMemTempAlloc);
    // The three calls share one journal: the first gives the clear and events 10 and 11, the
    // second events 16 and 17, the third 10 and 11 again without a clear.
    PrepareForwardLoop(*loop.context, empty, results, true, false, true, 0);
    PrepareForwardLoop(*loop.context, empty, results, false, false, false, 0);
    // Deferred leftovers draw over the target.
    PrepareForwardLoop(*loop.context, empty, results, true, true, false, kForwardLeftoversFlag);
    EXPECT_EQ(gJournal, (std::vector<std::string>{"clear", "event 10", "event 11", "event 16", "event 17", "event 10", "event 11"}));
}

TEST_F(ForwardLoopTest, TransparentObjectsDrawBackToFrontAndOneMaterialSetsItsPassUpOnce)
{
    AddObject(0, 2.0f);
    AddObject(0, 5.0f);
    AddObject(0, 3.0f);
    // Drops the calls recorded while the fixture and the objects were set up, so the count below
    // is the loop's alone.
    Device().ClearCalls();
    PrepareForwardLoop(*loop.context, list, results, false, false, false, 0);
    EXPECT_EQ(gJournal, (std::vector<std::string>{"event 16", "draw 1", "draw 2", "draw 0", "event 17"}));
    EXPECT_EQ(PassSetups(), 1u);
}

TEST_F(ForwardLoopTest, AlternatingMaterialsSetTheirPassUpForEveryChange)
{
    // The depths already fall from 4 to 2, so the objects draw in the order they were added and
    // the materials run 0, 1, 0. Going back to material 0 is a change too, which makes three
    // set-ups and not two.
    AddObject(0, 4.0f);
    AddObject(1, 3.0f);
    AddObject(0, 2.0f);
    Device().ClearCalls();
    PrepareForwardLoop(*loop.context, list, results, false, false, false, 0);
    EXPECT_EQ(gJournal, (std::vector<std::string>{"event 16", "draw 0", "draw 1", "draw 2", "event 17"}));
    EXPECT_EQ(PassSetups(), 3u);
}

// A projector node's draw, noted with the instancing keyword's state it was called with.
void DrawProjector(RenderNodeQueue&, uint32_t index, ShaderPassContext& context)
{
    // The suffix makes a keyword left on visible in the journal. The expected entries carry no
    // suffix, so an instanced projector draw fails the comparison.
    gJournal.push_back("projector " + std::to_string(index) + (context.keywords.IsEnabled(kKeywordInstancingOn) ? " instanced" : ""));
}

TEST_F(ForwardLoopTest, ProjectorNodesRunBetweenTheObjectsByQueueInTheListTheirQueueFallsIn)
{
    // Objects of queues 1000, 2000 and 2400 (nodes 0-2) in the opaque list, 3000 (node 3) in the
    // transparent one; projector nodes 4-8 after them, ordered by their queue keys.
    for (int32_t queue : {1000, 2000, 2400, 3000})
    {
        AddObject(0, 1.0f);
        list.back().queue = int16_t(queue);
    }
    RenderNodeQueue& nodes = scene->nodeQueue;
    // The keys meet the object queues like this: 500 runs before the object of 1000, and 1500
    // before that of 2000. Key 2000 equals an object's queue and still runs before it. Key 2450
    // follows the last opaque object, and 2600 waits for the transparent list, ahead of 3000.
    for (int32_t key : {500, 1500, 2000, 2450, 2600})
    {
        const size_t index = nodes.GetNodeCount();
        nodes.EnsureNodeCount(index + 1);
        RenderNode& node = nodes.GetNode(index);
        node.kind = kRenderNodeProjector;
        // A projector node's queue key is carried in its layer field.
        node.layer = key;
        node.projectorDraw = &DrawProjector;
    }
    // The projector nodes are counted apart from the prepared ones: the prepared count stays at 4,
    // the object nodes, and these five come after them.
    nodes.projectorNodeCount = 5;
    dynamic_array<RenderObject> opaque(kMemTempAlloc), transparent(kMemTempAlloc), none(kMemTempAlloc);
    // Queue 2500 is the last that counts as opaque here. That puts 1000, 2000 and 2400 in the
    // first list and 3000 in the second.
    for (const RenderObject& object : list)
        (object.queue <= 2500 ? opaque : transparent).push_back(object);
    // The shared pass context is global. The test creates one when none exists and later destroys
    // just what it created, so a context belonging to someone else survives.
    const bool madeContext = GetSharedPassContext() == nullptr;
    if (madeContext)
        CreateSharedPassContext();
    // The projector draws find the instancing keyword off even when the frame has it on.
    GetSharedPassContext()->keywords.Enable(kKeywordInstancingOn);

    struct Case
    {
        const char* name;
        const dynamic_array<RenderObject>* objects;
        bool opaqueList;
        std::vector<std::string> journal;
    };
    // A projector whose queue no object reaches runs after the list's last object; one of the
    // transparent queues waits for the transparent list.
    const Case cases[] = {
        {"opaque", &opaque, true,
            {"event 10", "projector 4", "draw 0", "projector 5", "projector 6", "draw 1", "draw 2", "projector 7", "event 11"}},
        {"transparent", &transparent, false, {"event 16", "projector 8", "draw 3", "event 17"}},
        {"an opaque list without objects", &none, true, {"event 10", "projector 4", "projector 5", "projector 6", "projector 7", "event 11"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gJournal.clear();
        PrepareForwardLoop(*loop.context, *c.objects, results, c.opaqueList, false, false, 0);
        EXPECT_EQ(gJournal, c.journal);
    }
    // The shared context may outlive this test, so the keyword is switched off again before later
    // tests can see it.
    GetSharedPassContext()->keywords.Disable(kKeywordInstancingOn);
    if (madeContext)
        DestroySharedPassContext();
    nodes.projectorNodeCount = 0;
}

TEST_F(ForwardLoopTest, TheRenderPathClearsThenDrawsEachListBetweenItsEventsAndEndsWithTheFilterEvents)
{
    // Node materials described by the materials module: the test shader's queue 2000 is opaque.
    InstallMaterialRenderNodeSource();
    AddObject(0, 2.0f);
    // The render path is given the cull results and not the fixture's list, so it builds its own
    // lists from the node. That is why the object lands between events 10 and 11, although
    // AddObject wrote queue 3000 into the list entry.
    RunRenderPath(loop, kRenderPathForward, results, nullptr);
    RenderImageFilters(loop, false);
    // The node source was installed for the whole process, so it is removed before the checks and
    // does not reach other tests.
    RemoveMaterialRenderNodeSource();
    EXPECT_EQ(gJournal, (std::vector<std::string>{"clear", "event 10", "draw 0", "event 11", "event 12", "event 13", "event 16",
                            "event 17", "event 18", "event 19"}));
}

TEST_F(ForwardLoopTest, ObjectsDrawTheirAcceptedPassesOnly)
{
    struct Case
    {
        const char* name;
        // The arrays behind these lists live as long as the case table, because aggregate
        // initialisation extends their lifetime as it does for a bound reference.
        std::initializer_list<int> modes;
        int32_t renderingPath;
        size_t drawsPerObject;
    };
    // Forward: base drawn, an additive pass without additional lights not; the vertex-lit path
    // draws "ALWAYS" and "VERTEX" (not lightmapped) and drops "VERTEXLM".
    const Case cases[] = {
        {"Test/BaseAdd", {kForwardLightModeForwardBase, kForwardLightModeForwardAdd}, kRenderPathForward, 1},
        {"Test/VertexLit", {kForwardLightModeAlways, kForwardLightModeVertex, kForwardLightModeVertexLM}, kRenderPathVertexLit, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Shader* lit = shaders.Load(LightModeShaderBytes(c.name, c.modes));
        ASSERT_NE(lit->GetKestrandShader(), nullptr);
        // The list is emptied but the scene's nodes stay, so the second case draws nodes 2 and 3.
        // The checks therefore count entries and do not name node indices.
        list.clear();
        AddObject(0, 2.0f);
        AddObject(1, 3.0f);
        // The shader is swapped on the list entries alone; the node materials remain those of the
        // fixture's shader.
        for (RenderObject& object : list)
            object.shader = lit;
        loop.context->renderingPath = c.renderingPath;
        gJournal.clear();
        PrepareForwardLoop(*loop.context, list, results, false, false, false, 0);
        // Two events enclose two objects. One draw per object gives 2 + 2 * 1 = 4 entries on the
        // forward path, and two draws give 6 on the vertex-lit path.
        EXPECT_EQ(gJournal.size(), 2 + 2 * c.drawsPerObject) << testing::PrintToString(gJournal);
        for (const std::string& entry : gJournal)
            EXPECT_EQ(entry.find("without pass"), std::string::npos) << entry;
    }
}

TEST_F(ForwardLoopTest, ALightmappedObjectDrawsWithTheScenesLightmapWhoseDecodeValuesReachThePassContext)
{
    LightmapSettings* settings = CreateObject<LightmapSettings>();
    Texture2D* lightmap = CreateObject<Texture2D>();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(lightmap, nullptr);
    settings->Reset();
    // The decode values expected at the end are computed from this same usage mode, so the two
    // numbers have to change together.
    lightmap->SetUsageMode(2);
    LightmapData data;
    data.m_Lightmap = lightmap->GetInstanceID();
    settings->m_Lightmaps.push_back(data);
    // The manager slot is global. The previous manager is kept and put back before the test's
    // settings are deleted, so the slot does not point at a dead object.
    GameManager* previous = GetGlobalManager(kLightmapSettingsIndex);
    SetGlobalManager(kLightmapSettingsIndex, settings);
    const bool ownContext = GetSharedPassContext() == nullptr;
    if (ownContext)
        CreateSharedPassContext();

    AddObject(0, 2.0f);
    AddObject(0, 3.0f);
    // The first node reads baked lightmap 0; the second none.
    scene->nodeQueue.GetNode(0).sortKeys.lightmapIndices = 0xFFFF0000u;
    // The low 16 bits select the baked lightmap and the high 16 bits the realtime one. 0xFFFF0000
    // is therefore baked 0 and no realtime, while 0x0000FFFE in the realtime test is realtime 0
    // and no baked.
    scene->nodeQueue.GetNode(1).sortKeys.lightmapIndices = 0xFFFFFFFFu;
    BuiltinShaderParams& builtins = Device().GetBuiltinParams();
    // The slot is zeroed first, so the binding found afterwards must come from this run of the
    // loop.
    builtins.texEnvs[GetLightingBuiltins().lightmap][0] = 0;
    PrepareForwardLoop(*loop.context, list, results, false, false, false, 0);
    // Node 1 lies at depth 3 and draws first. Node 0, the lightmapped one, draws last, so its
    // binding is the one left in the device for the next check.
    EXPECT_EQ(gJournal, (std::vector<std::string>{"event 16", "draw 1", "draw 0", "event 17"}));
    // The lightmapped node was set up last, with its lightmap bound.
    EXPECT_EQ(builtins.texEnvs[GetLightingBuiltins().lightmap][0], uint32_t(lightmap->GetTextureID()));
    FastPropertyName name;
    InitFastPropertyName(name, "orvan_Lightmap_HDR");
    const ShaderPropertySheet& globals = GetSharedPassContext()->properties;
    const int position = globals.FindProperty(name, kShaderPropVector);
    // A negative position means the property was not published. This has to be known before the
    // value is read at that position.
    ASSERT_GE(position, 0);
    EXPECT_EQ(globals.GetVector(position), GetTextureHDRDecodeValues(2, false));

    if (ownContext)
        DestroySharedPassContext();
    SetGlobalManager(kLightmapSettingsIndex, previous);
    DeleteObject(lightmap);
    DeleteObject(settings);
}

TEST_F(ForwardLoopTest, ARealtimeLightmappedObjectDrawsWithThePublishedRealtimeLightmap)
{
    LightmapSettings* settings = CreateObject<LightmapSettings>();
    Texture2D* irradiance = CreateObject<Texture2D>();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(irradiance, nullptr);
    settings->Reset();
    // Only the first of the three texture ids is filled, and it is the one the dynamic lightmap
    // slot is compared with.
    const LightmapTextureIDs published{uint32_t(irradiance->GetTextureID()), 0, 0};
    settings->SetRealtimeTextureTable(&published, 1);
    GameManager* previous = GetGlobalManager(kLightmapSettingsIndex);
    SetGlobalManager(kLightmapSettingsIndex, settings);
    const bool ownContext = GetSharedPassContext() == nullptr;
    if (ownContext)
        CreateSharedPassContext();

    AddObject(0, 2.0f);
    // Realtime lightmap 0, no baked one.
    scene->nodeQueue.GetNode(0).sortKeys.lightmapIndices = 0x0000FFFEu;
    BuiltinShaderParams& builtins = Device().GetBuiltinParams();
    // Zeroed before the loop so that a binding from earlier work cannot satisfy the comparison.
    builtins.texEnvs[GetLightingBuiltins().dynamicLightmap][0] = 0;
    PrepareForwardLoop(*loop.context, list, results, false, false, false, 0);
    EXPECT_EQ(builtins.texEnvs[GetLightingBuiltins().dynamicLightmap][0], uint32_t(irradiance->GetTextureID()));

    if (ownContext)
        DestroySharedPassContext();
    SetGlobalManager(kLightmapSettingsIndex, previous);
    DeleteObject(irradiance);
    DeleteObject(settings);
}

TEST_F(ForwardLoopTest, AnObjectNoProbeCoversDrawsWithTheDefaultReflection)
{
    // Ownership is read before the create call, because afterwards the registry exists in either
    // case. Only a registry that was absent here is destroyed at the end.
    const bool ownRegistry = GetReflectionProbeRegistry() == nullptr;
    CreateReflectionProbeRegistry();
    Texture2D* sky = CreateObject<Texture2D>();
    ASSERT_NE(sky, nullptr);
    // The slot is zeroed before the loop, so a texture id of zero would let the later comparison
    // succeed without any binding.
    ASSERT_NE(sky->GetTextureID(), TextureID(0));
    GetReflectionProbeRegistry()->SetDefaultReflection(sky->GetInstanceID(), 1.0f);
    AddObject(0, 2.0f);
    BuiltinShaderParams& builtins = Device().GetBuiltinParams();
    const LightingBuiltins& names = GetLightingBuiltins();
    builtins.texEnvs[names.specCube[0]][0] = 0;
    PrepareForwardLoop(*loop.context, list, results, false, false, false, 0);
    EXPECT_EQ(builtins.texEnvs[names.specCube[0]][0], uint32_t(sky->GetTextureID()));
    // With no probe over the object, both reflection slots receive the default texture, not just
    // the first.
    EXPECT_EQ(builtins.texEnvs[names.specCube[1]][0], uint32_t(sky->GetTextureID()));
    if (ownRegistry)
        DestroyReflectionProbeRegistry();
    DeleteObject(sky);
}
}

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/Graphics/RenderBufferManager.h"

namespace forward_loop_tests
{
// A shader whose one sub-shader draws, grabs under the given name ("" the default), and draws again.
std::vector<uint8_t> GrabShaderBytes(const std::string& name, const char* grabName)
{
    using namespace orvan::test;
    ProgramEntryDesc desc;
    desc.gpuProgramType = 4;
    desc.code = "#version 300 es\n#ifdef VERTEX\nvoid main(){}\n#endif\n#ifdef FRAGMENT\nvoid main(){}\n#endif\n";
    desc.sourceMap = 0x1;
    desc.channelBindings = {{0, 0}};
    desc.blocks = {ProgramEntryBlock{}};
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, {WriteProgramDataEntry(desc)}}});
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    parsed.name = name.c_str();
    parsed.subShaders.resize(1);
    parsed.subShaders[0].passes.resize(3);
    // Passes 0 and 2 get programs and draw. Index 1 is left out here and becomes the grab pass,
    // which has a type and a texture name but no programs.
    for (int i : {0, 2})
    {
        SerializedPass& pass = parsed.subShaders[0].passes[size_t(i)];
        pass.state = MakeSpriteRenderState();
        pass.programMask = 0x6;
        SerializedSubProgram variant;
        variant.blobIndex = 0;
        variant.gpuProgramType = 4;
        pass.programs[1].subPrograms.push_back(variant);
        pass.programs[2].subPrograms.push_back(variant);
    }
    SerializedPass& grab = parsed.subShaders[0].passes[1];
    grab.type = SerializedPass::kPassGrab;
    grab.textureName = grabName;
    return WriteStoredShader(name, form, packed);
}

// Journals the copies of the current target next to the draws.
class GrabJournalDevice final : public orvan::test::RecordingGfxDevice
{
public:
    void CopyFramebufferToSurface(RenderSurfaceBase* destination, RenderSurfaceBase* depth, int x, int y, int width, int height) override
    {
        // The copy is noted before it is handed on, so its place among the draws shows what was
        // already on the target. Passing it to the base keeps the recording device informed as
        // well.
        gJournal.push_back("grab " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," + std::to_string(height));
        RecordingGfxDevice::CopyFramebufferToSurface(destination, depth, x, y, width, height);
    }
};

// The camera being rendered is current, over the test's pool and a 64 x 32 screen.
class ForwardGrabTest : public ForwardLoopTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs while the earlier device is still current, so the shader, the
        // materials and the context are created on that one. The grab device takes over
        // afterwards, for the loop itself.
        ForwardLoopTest::SetUp();
        previousDevice = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        savedNpot = caps.npotRenderTextureSupport;
        caps.npotRenderTextureSupport = 1;
        savedRender = caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(kRenderFormat, false)];
        // The render bit is added to the format's usage and the other bits are kept. The whole
        // earlier value is saved above, so TearDown restores it exactly.
        caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(kRenderFormat, false)] |= 1u << kUsageRender;
        // The services are copied as a whole before one function is replaced, so assigning the
        // copy back undoes the fake screen size.
        savedServices = GetCameraServices();
        GetCameraServices().getScreenSize = [](int& width, int& height) {
            width = 64;
            height = 32;
            return true;
        };
        SetRenderBufferManager(&pool);
        realCamera = CreateObject<Camera>();
        realCamera->SetAllowHDR(false);
        GetCameraRegistry().SetCurrentCamera(realCamera);
    }
    void TearDown() override
    {
        // Releasing the context gives grab textures back to the pool, so the base teardown runs
        // while the pool and the grab device are still installed. The pool is emptied and
        // uninstalled after that, and the earlier device comes back last.
        ForwardLoopTest::TearDown();
        GetCameraRegistry().SetCurrentCamera(nullptr);
        DeleteObject(realCamera);
        pool.Cleanup();
        SetRenderBufferManager(nullptr);
        GetCameraServices() = savedServices;
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.npotRenderTextureSupport = savedNpot;
        caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(kRenderFormat, false)] = savedRender;
        SetGfxDeviceInstance(previousDevice);
    }
    // The camera's format without HDR on a device that renders no wide format.
    static constexpr int kRenderFormat = 7;

    // The device and the pool are members, so they stay alive until after TearDown has taken them
    // out of the global slots.
    GrabJournalDevice device;
    GfxDevice* previousDevice = nullptr;
    int32_t savedNpot = 0;
    uint32_t savedRender = 0;
    CameraServices savedServices;
    RenderBufferManager pool;
    Camera* realCamera = nullptr;
};

TEST_F(ForwardGrabTest, AGrabPassCopiesWhatTheEarlierPassesDrewOncePerNameOrEveryTimeForTheDefault)
{
    struct Case
    {
        const char* shaderName;
        const char* grabName;
        bool secondObjectGrabs;
    };
    const Case cases[] = {
        {"Test/NamedGrab", "_Behind", false},
        {"Test/DefaultGrab", "", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shaderName);
        Shader* grabbing = shaders.Load(GrabShaderBytes(c.shaderName, c.grabName));
        ASSERT_NE(grabbing->GetKestrandShader(), nullptr);
        list.clear();
        AddObject(0, 2.0f);
        AddObject(1, 3.0f);
        for (RenderObject& object : list)
            object.shader = grabbing;
        // Back to front: the farther object first, each drawing, grabbing, drawing.
        const std::string far = "draw " + std::to_string(list[1].nodeIndex);
        // The indices are read from the list because nodes pile up over the cases: the first case
        // draws nodes 0 and 1, the second 2 and 3.
        const std::string near = "draw " + std::to_string(list[0].nodeIndex);
        const std::string grab = "grab 0,0,64,32";
        // With a named grab the near object reuses the far one's copy, which gives far, grab, far,
        // near, near. With the default name a second grab stands between the two near draws.
        std::vector<std::string> expected{"event 16", far, grab, far, near};
        if (c.secondObjectGrabs)
            expected.push_back(grab);
        expected.insert(expected.end(), {near, "event 17"});
        gJournal.clear();
        // The device's counter runs on from case to case, so the grabs of this case are the
        // difference.
        const int32_t grabsBefore = device.GetFrameStats().grabs;
        PrepareForwardLoop(*loop.context, list, results, false, false, false, 0);
        EXPECT_EQ(gJournal, expected);
        EXPECT_EQ(device.GetFrameStats().grabs - grabsBefore, c.secondObjectGrabs ? 2 : 1);
        // One texture is in use in both cases: the two default grabs together hold no more than
        // the single named one.
        EXPECT_EQ(pool.GetInUseTextureCount(), 1u);
        // Given back by hand so that the next case starts from an empty pool.
        ReleaseGrabTextures();
        EXPECT_EQ(pool.GetInUseTextureCount(), 0u);
    }
}

TEST_F(ForwardGrabTest, TheFinishedRenderGivesItsGrabTexturesBack)
{
    Shader* grabbing = shaders.Load(GrabShaderBytes("Test/ReleasedGrab", "_Behind"));
    AddObject(0, 2.0f);
    list[0].shader = grabbing;
    PrepareForwardLoop(*loop.context, list, results, false, false, false, 0);
    EXPECT_EQ(pool.GetInUseTextureCount(), 1u);
    // Ending the context is enough to return the texture; ReleaseGrabTextures is not called here.
    ReleaseRenderLoopContext(loop);
    EXPECT_EQ(pool.GetInUseTextureCount(), 0u);
}
} // namespace forward_loop_tests

namespace forward_loop_tests
{
// One object lit by the scene's lights through the per-object lists, with a quality level that
// gives it up to four pixel lights.
class ForwardLitLoopTest : public ForwardLoopTest
{
protected:
    void SetUp() override
    {
        ForwardLoopTest::SetUp();
        quality = CreateObject<QualitySettings>();
        quality->Reset();
        previousQuality = GetGlobalManager(kQualitySettingsIndex);
        // The quality level is found through this global slot, so the settings are installed
        // before the loop runs, and TearDown puts the previous manager back before deleting them.
        SetGlobalManager(kQualitySettingsIndex, quality);
        ASSERT_NE(quality->GetCurrentSetting(), nullptr);
        quality->GetCurrentSetting()->pixelLightCount = 4;
        lit = shaders.Load(LightModeShaderBytes("Test/LitBaseAdd", {kForwardLightModeForwardBase, kForwardLightModeForwardAdd}));
        ASSERT_NE(lit->GetKestrandShader(), nullptr);
        AddObject(0, 2.0f);
        list[0].shader = lit;
        // The object moves to an opaque queue, since the tests of this fixture run the loop on the
        // opaque list.
        list[0].queue = 2000;
        scene->nodeQueue.GetNode(0).prepareDraw = &DrawNotingScissor;
        // Light rectangles are fractions of the view. This viewport turns them into the pixel
        // numbers the journal expects.
        Device().SetViewportRect(RectInt{0, 0, 64, 32});
    }
    void TearDown() override
    {
        SetGlobalManager(kQualitySettingsIndex, previousQuality);
        DeleteObject(quality);
        // Gives back the fixture's own reference on each light. The scene's references are
        // separate and are not touched here.
        for (LightSharedSettings* light : lights)
            ReleaseLightSharedSettings(light);
        ForwardLoopTest::TearDown();
    }
    // A light in the object's list, covering a rectangle of the view.
    void AddLight(int32_t type, const Vector4f& screenRect)
    {
        LightSharedSettings* light = CreateLightSharedSettings(kMemRenderer);
        ResetLightSharedSettings(*light);
        light->type = type;
        light->range = 10.0f;
        Matrix4x4f m;
        m.SetIdentity();
        m.SetTranslate(Vector3f(0, 0, 1));
        UpdateLightTransformFromMatrix(*light, m);
        // The derived values are computed after the type, range and transform have been set, so a
        // change to those must stay above this call.
        UpdateLightDerivedValues(*light, false);
        lights.push_back(light);
        // The scene's active lights hold a reference of their own.
        RetainLightSharedSettings(*light);
        CulledLight culled;
        culled.light = light;
        culled.lightType = type;
        culled.screenRects[0] = screenRect;
        scene->activeLights.lights.push_back(culled);
        PerObjectLightingLists& lists = loop.context->objectLists;
        // The entry names the light by its index in the scene's active lights, so the light has to
        // be appended there first.
        lists.lightEntries.push_back({uint32_t(scene->activeLights.lights.size() - 1), 1.0f});
        // The two offsets enclose the entries of the single object. They are rebuilt on each call:
        // 0 and 1 after the first light, 0 and 2 after the second. With more objects in the list
        // this would no longer be enough.
        lists.lightOffsets.clear();
        lists.lightOffsets.push_back(0);
        lists.lightOffsets.push_back(uint32_t(lists.lightEntries.size()));
    }
    static size_t CountMessages(const orvan::test::LogCapture& log, const std::string& part)
    {
        // The messages are held in one local so that the begin and end iterators belong to the
        // same vector.
        const std::vector<std::string> messages = log.Messages();
        return size_t(std::count_if(messages.begin(), messages.end(), [&](const std::string& m) { return m.find(part) != std::string::npos; }));
    }

    Shader* lit = nullptr;
    QualitySettings* quality = nullptr;
    GameManager* previousQuality = nullptr;
    std::vector<LightSharedSettings*> lights;
};

TEST_F(ForwardLitLoopTest, AnAdditiveLocalLightDrawsInsideItsScreenRectangleAndTheScissorIsPutBack)
{
    struct Case
    {
        const char* name;
        int32_t type;
        bool scissorBefore;
        std::vector<std::string> journal;
    };
    // The local light covers x 0.25-0.75 and y 0.5-0.75 of the 64 x 32 viewport; a directional
    // additive light lights the whole view. A scissor on before the list is on again after the
    // light (the last draw is made after the list).
    const Case cases[] = {
        {"point", kLightPoint, false, {"event 10", "draw 0", "draw 0 in 16,16,32,8", "event 11", "draw 0"}},
        {"spot over a scissor", kLightSpot, true, {"event 10", "draw 0 in 1,2,3,4", "draw 0 in 16,16,32,8", "event 11", "draw 0 in 1,2,3,4"}},
        {"directional", kLightDirectional, false, {"event 10", "draw 0", "draw 0", "event 11", "draw 0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The active lights and the per-object entries start over together, because the entries
        // are indices into the active lights. The offsets need no clearing here, as AddLight
        // rebuilds them.
        ReleaseActiveLights(scene->activeLights);
        loop.context->objectLists.lightEntries.clear();
        // The first directional light is the base pass's main light; the second light adds.
        AddLight(kLightDirectional, Vector4f(0, 0, 1, 1));
        // On the 64 x 32 viewport this is x 0.25 * 64 = 16, y 0.5 * 32 = 16, width 0.5 * 64 = 32
        // and height 0.25 * 32 = 8, hence "in 16,16,32,8".
        AddLight(c.type, Vector4f(0.25f, 0.5f, 0.5f, 0.25f));
        // The scissor state stays in the device from case to case, so both outcomes are set
        // explicitly.
        if (c.scissorBefore)
            Device().EnableScissorRect(RectInt{1, 2, 3, 4});
        else
            Device().DisableScissorTest();
        gJournal.clear();
        PrepareForwardLoop(*loop.context, list, results, true, false, false, 0);
        // Calls the draw directly, after the list, just to note which scissor state the loop left
        // behind.
        DrawNotingScissor(nullptr, 0, 0, 0);
        EXPECT_EQ(gJournal, c.journal);
    }
}

TEST_F(ForwardLitLoopTest, AShadowedLightWithoutCastersDrawsUnshadowedAndAProxyVolumeNodeWithoutVolumesDrawsPlainly)
{
    // Shadows on in the device and the quality level, and a light that casts them.
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are global to the process. They are saved here and restored right after the
    // loop, before the checks.
    const auto savedTargets = caps.renderTargetCount;
    const bool savedDepth = caps.hasNativeDepthTexture, savedCube = caps.hasRenderToCubemap;
    caps.renderTargetCount = 1;
    caps.hasNativeDepthTexture = true;
    caps.hasRenderToCubemap = true;
    quality->GetCurrentSetting()->shadows = 2;
    quality->GetCurrentSetting()->shadowDistance = 50.0f;
    AddLight(kLightDirectional, Vector4f(0, 0, 1, 1));
    lights.back()->shadows.type = 1;
    RenderNode& node = scene->nodeQueue.GetNode(0);
    // The value is shifted into the probe usage field and masked, leaving the other flags alone.
    // Since the bits are only added, the result is right as long as the field was zero before.
    node.flags |= (2u << kRendererLightProbeUsageShift) & kRendererLightProbeUsageMask;
    // Capturing starts here, so messages from the set-up above are not counted.
    orvan::test::LogCapture log;
    for (int frame = 0; frame < 2; ++frame)
        PrepareForwardLoop(*loop.context, list, results, true, false, false, 0);
    caps.renderTargetCount = savedTargets;
    caps.hasNativeDepthTexture = savedDepth;
    caps.hasRenderToCubemap = savedCube;
    // A single directional light is the main light of the base pass, so there is one draw per
    // frame and two over both frames. The comparison is on the whole entry, so a draw made inside
    // a scissor would not count.
    EXPECT_EQ(std::count(gJournal.begin(), gJournal.end(), "draw 0"), 2);
    // The light has no shadow casters this frame: no map, no message, the object draws unshadowed.
    EXPECT_EQ(CountMessages(log, "not supported in this build: lights cast no shadows"), 0u) << log.ConsoleText();
    // A node asking for a proxy volume while none is enabled draws as any other, and nothing says otherwise.
    EXPECT_EQ(CountMessages(log, "proxy volume"), 0u) << log.ConsoleText();
}
} // namespace forward_loop_tests
