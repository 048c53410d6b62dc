// The depth and replacement passes over a render-node queue on the recording device: which nodes
// the depth pass draws (opaque queues, shadow casters, no shadows-only renderers), how the
// replacement pass matches sub-shaders by tag (the material's override first, then the shader's
// own value), and how the sorted items are split between drawing jobs.
#include "Runtime/RenderPaths/DepthAndReplacementPasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Cameras/CameraDepthTextures.h"
#include "Runtime/Cameras/MaterialRenderNodeSource.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Cameras/SceneRenderData.h"
#include "Runtime/RenderPaths/RenderPathSteps.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace depth_replacement_tests
{
// Node indices in the order of their draws. The draw callback is a plain function with no state of
// its own, so the record is global, and SetUp clears it to keep out the draws of an earlier test.
std::vector<std::string> gDraws;

// Runs once for each pass drawn, so a node drawn with a two-pass sub-shader appears twice.
void RecordDraw(const RenderNode*, uint32_t index, int32_t, int32_t)
{
    gDraws.push_back(std::to_string(index));
}

// Sub-shaders tagged "RenderType" with the given values (empty: no tag), each with `passes`
// passes; the first pass may be a shadow caster.
std::vector<uint8_t> TaggedShaderBytes(const std::string& name, const std::vector<std::pair<const char*, int>>& subShaders, bool caster)
{
    using namespace orvan::test;
    ProgramEntryDesc desc;
    desc.gpuProgramType = 4;
    desc.code = "#version 300 es\n#ifdef VERTEX\nvoid main(){}\n#endif\n#ifdef FRAGMENT\nvoid main(){}\n#endif\n";
    desc.sourceMap = 0x1;
    desc.channelBindings = {{0, 0}};
    desc.blocks = {ProgramEntryBlock{}};
    // A single program entry is packed, and every pass of every sub-shader uses it. The shaders
    // therefore differ only in name, tags and number of passes, which are what the passes under
    // test select by.
    ShaderPackedPlatforms packed = PackShaderPlatforms({{9, {WriteProgramDataEntry(desc)}}});
    ShaderStoredForm form;
    SerializedShader& parsed = form.parsedForm;
    parsed.name = name.c_str();
    parsed.subShaders.resize(subShaders.size());
    for (size_t s = 0; s < subShaders.size(); ++s)
    {
        SerializedSubShader& sub = parsed.subShaders[s];
        // An empty value leaves the tag out altogether, so looking it up finds nothing to match.
        if (subShaders[s].first[0] != '\0')
            sub.tags.tags[GetShaderTagID("RenderType")] = GetShaderTagID(subShaders[s].first);
        sub.passes.resize(size_t(subShaders[s].second));
        for (size_t p = 0; p < sub.passes.size(); ++p)
        {
            SerializedPass& pass = sub.passes[p];
            pass.state = MakeSpriteRenderState();
            // Without this light mode on some pass, the depth pass has nothing to draw the shader
            // with.
            if (caster && p == 0)
                pass.state.tags.tags[gShaderTags.lightMode] = gShaderTags.shadowCaster;
            // 0x6 sets bits 1 and 2, the two program slots filled below.
            pass.programMask = 0x6;
            SerializedSubProgram variant;
            // Index 0 is the one entry packed above.
            variant.blobIndex = 0;
            variant.gpuProgramType = 4;
            pass.programs[1].subPrograms.push_back(variant);
            pass.programs[2].subPrograms.push_back(variant);
        }
    }
    return WriteStoredShader(name, form, packed);
}

// Holds everything the nodes point at for the length of a test: the nodes carry bare pointers to
// materials and entries and release none of them.
class DepthAndReplacementPassTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gDraws.clear();
        InstallMaterialRenderNodeSource();
        scene = CreateSceneRenderData();
        view.SetIdentity();
    }
    void TearDown() override
    {
        // The nodes' materials are the test's references, not the nodes' own.
        RemoveMaterialRenderNodeSource();
        // The scene goes first, while the materials its nodes point at still exist. Then the
        // references taken by MaterialFor are given back, and the materials are deleted last.
        ReleaseSceneRenderData(scene);
        for (SharedMaterialData* data : shared)
            data->Release();
        for (Material* material : materials)
            DeleteObject(material);
    }
    Shader* Load(const std::string& name, const std::vector<std::pair<const char*, int>>& subShaders, bool caster)
    {
        Shader* shader = shaders.Load(TaggedShaderBytes(name, subShaders, caster));
        EXPECT_NE(shader->GetKestrandShader(), nullptr);
        return shader;
    }
    // Takes a reference to the new material's shared data and notes it for TearDown, so the
    // returned pointer stays good for the whole test and a caller must not release it.
    SharedMaterialData* MaterialFor(Shader* shader)
    {
        materials.push_back(CreateMaterialForShader(shader, 0));
        shared.push_back(materials.back()->AcquireSharedMaterialData());
        return shared.back();
    }
    // A node drawing with one material; shadow-casting mode and custom queue as given.
    void AddNode(SharedMaterialData* material, uint32_t castingMode = 1, int32_t customQueue = -1)
    {
        RenderNodeQueue& queue = scene->nodeQueue;
        const size_t index = queue.GetNodeCount();
        queue.EnsureNodeCount(index + 1);
        // The count is raised by hand together with the queue, so that the new node counts as
        // prepared.
        queue.preparedNodeCount = int32_t(index + 1);
        RenderNode& node = queue.GetNode(index);
        node.worldMatrix.SetIdentity();
        node.prepareDraw = &RecordDraw;
        node.typeFlags = 1;
        // The casting mode is packed into the node's flags. The tests use 0 for casting off, 1 for
        // on and 3 for shadows only.
        node.flags = castingMode << kRendererShadowCastingShift;
        // Each entry has its own heap block, so the address kept in the node survives the growth
        // of entries. Entries stored by value would move and leave earlier nodes with dangling
        // pointers.
        entries.push_back(std::make_unique<RenderNodeMaterial>(RenderNodeMaterial{material, customQueue}));
        node.materials = entries.back().get();
        node.materialCount = 1;
    }

    // The shaders outlast the materials made from them: TearDown deletes the materials before the
    // members are destroyed.
    orvan::test::MaterialShaderScope shaders;
    std::vector<Material*> materials;
    std::vector<SharedMaterialData*> shared;
    std::vector<std::unique_ptr<RenderNodeMaterial>> entries;
    SceneRenderData* scene = nullptr;
    Matrix4x4f view;
    ShaderPassContext passContext;
};

TEST_F(DepthAndReplacementPassTest, TheDepthPassDrawsOpaqueShadowCastersOnly)
{
    Shader* caster = Load("Test/Caster", {{"Opaque", 1}}, true);
    Shader* plain = Load("Test/Plain", {{"Opaque", 1}}, false);
    SharedMaterialData* casterMaterial = MaterialFor(caster);
    AddNode(casterMaterial);                    // 0: drawn
    AddNode(casterMaterial, 3);                 // 1: shadows only
    AddNode(casterMaterial, 1, 2501);           // 2: a custom transparent queue
    AddNode(MaterialFor(plain));                // 3: no shadow-caster pass
    AddNode(casterMaterial, 0, 2500);           // 4: the last opaque queue, casting off
    // Node 4 is drawn although its casting mode is 0. What counts is a shadow-caster pass in the
    // shader and a queue of at most 2500; of the casting modes, shadows only keeps a node out.
    RenderDepthPassForNodes(*scene, PassReplacementData{}, view, false, passContext);
    EXPECT_EQ(gDraws, (std::vector<std::string>{"0", "4"}));

    // A list of render objects draws the same way, in its own selection.
    gDraws.clear();
    dynamic_array<RenderObject> list(kMemTempAlloc);
    // Node 0 would pass the filters but is not listed, and nodes 2 and 3 are listed but fail them.
    // Only node 4 meets both conditions.
    for (int32_t node : {2, 3, 4})
    {
        RenderObject object;
        object.nodeIndex = node;
        list.push_back(object);
    }
    RenderDepthPassForObjects(list, *scene, PassReplacementData{}, view, false, passContext);
    EXPECT_EQ(gDraws, (std::vector<std::string>{"4"}));
}

TEST_F(DepthAndReplacementPassTest, TheReplacementPassMatchesSubShadersByTheMaterialsTagThenTheShaders)
{
    // Sub-shader 0 ("Opaque") has one pass, sub-shader 1 ("Transparent") two.
    Shader* replacement = Load("Test/Replacement", {{"Opaque", 1}, {"Transparent", 2}}, false);
    Shader* opaque = Load("Test/Opaque", {{"Opaque", 1}}, false);
    Shader* untagged = Load("Test/Untagged", {{"", 1}}, false);
    AddNode(MaterialFor(opaque), 3);            // 0: shadows only, still drawn by its tag
    SharedMaterialData* overridden = MaterialFor(opaque);
    // The override belongs to this material's shared data and not to the shader, so node 0, which
    // uses the same shader, still matches "Opaque".
    overridden->tagOverrides = {{GetShaderTagID("RenderType"), GetShaderTagID("Transparent")}};
    AddNode(overridden);                        // 1: the material's "Transparent" wins
    AddNode(MaterialFor(untagged));             // 2: no value for the tag: not drawn
    RenderReplacementPassForNodes(*scene, replacement, "RenderType", view, passContext);
    // Sorting leaves the draw order out of the comparison. Node 1 counts twice because the
    // "Transparent" sub-shader has two passes.
    std::sort(gDraws.begin(), gDraws.end());
    EXPECT_EQ(gDraws, (std::vector<std::string>{"0", "1", "1"}));

    // Without a tag every object draws with sub-shader 0.
    gDraws.clear();
    // Node 2 is now drawn as well, and node 1 drops to one draw, since its override no longer
    // picks the sub-shader with two passes.
    RenderReplacementPassForNodes(*scene, replacement, "", view, passContext);
    std::sort(gDraws.begin(), gDraws.end());
    EXPECT_EQ(gDraws, (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(DepthAndReplacementPassTest, InstalledPassesLetAReplacementRenderChooseItsSubShaderAndQueue)
{
    Shader* replacement = Load("Test/Replacement", {{"Opaque", 1}, {"Transparent", 2}}, false);
    Shader* transparent = Load("Test/Transparent", {{"Transparent", 1}}, false);
    Shader* untagged = Load("Test/Untagged", {{"", 1}}, false);
    // Fills the global step and service tables that the rest of the test reads, so it has to come
    // before them.
    InstallDepthAndReplacementPasses();
    const RenderPathSteps& steps = GetRenderPathSteps();
    ASSERT_NE(steps.selectReplacementSubShader, nullptr);
    const int32_t tag = GetShaderTagID("RenderType");
    int32_t queue = -1;
    // The result is the index of the matching sub-shader in the replacement, and queue receives
    // that sub-shader's own queue. A shader without the tag gives -1.
    EXPECT_EQ(steps.selectReplacementSubShader(transparent, replacement, tag, queue), 1);
    EXPECT_EQ(queue, replacement->GetKestrandShader()->GetSubShaderQueue(1));
    EXPECT_EQ(steps.selectReplacementSubShader(untagged, replacement, tag, queue), -1);
    EXPECT_NE(GetCameraDepthPassServices().drawDepthPass, nullptr);
    EXPECT_NE(GetCameraDepthPassServices().drawReplacementPass, nullptr);
    // Both tables are global, so without this the installed functions would stay in place for
    // later tests.
    ResetRenderPathSteps();
    GetCameraDepthPassServices() = CameraDepthPassServices();
}

TEST(PassJobSplit, JobsTakeAboutAnEqualShareAndTheLastReachesTheEnd)
{
    struct Case
    {
        uint32_t items, deviceJobs;
        std::vector<uint32_t> counts;
    };
    // The number of jobs the device allows is an upper limit: 1000 items use 4 of 8, and 255 use
    // one. The remainder goes to the last job: 1001 over 3 gives 333 each, and the last takes 333
    // + 2 = 335. No items still make one empty range.
    const Case cases[] = {
        {1000, 8, {250, 250, 250, 250}},
        {1001, 3, {333, 333, 335}},
        {255, 8, {255}},
        {0, 4, {0}},
        // A device that answers 0 still gets its one job.
        {600, 0, {600}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<PassJobRange> ranges(kMemTempAlloc);
        SplitPassItems(c.items, PassJobCount(c.items, c.deviceJobs), ranges);
        std::vector<uint32_t> counts;
        uint32_t next = 0;
        for (const PassJobRange& range : ranges)
        {
            // Each range must start where the one before it ended, so no item is drawn twice or
            // left out between two jobs.
            EXPECT_EQ(range.first, next) << c.items;
            next += range.count;
            counts.push_back(range.count);
        }
        EXPECT_EQ(counts, c.counts) << c.items << " items, " << c.deviceJobs << " jobs";
    }
}

TEST(PassItemSortKey, DrawsOfOneSubShaderStaticBatchAndMaterialSitTogetherBeforeDepth)
{
    RenderNode node{};
    node.sortKeys.meshID = 0x12345;
    node.sortKeys.staticBatchFirstSubMesh = 3;
    // The sub-shader, 2, fills the bits from 56 up and so outweighs everything below. Without a
    // static batch the 14 bits from 42 are all ones, which puts the draw behind batched ones with
    // a smaller value there.
    const uint64_t unbatched = MakePassItemSortKey(node, 0x10, 1.0f, 2);
    // Only the low 16 bits of the mesh ID fit: 0x12345 becomes 0x2345, so meshes whose IDs differ
    // only higher up share this field.
    EXPECT_EQ(unbatched & 0xFFFFu, 0x2345u);
    EXPECT_EQ((unbatched >> 16) & 0xFFu, 3u);
    EXPECT_EQ((unbatched >> 24) & 0xFFu, 0x08u);
    EXPECT_EQ((unbatched >> 42) & 0x3FFFu, 0x3FFFu);
    EXPECT_EQ(unbatched >> 56, 2u);
    node.sortKeys.staticBatchSubMeshCount = 2;
    // In a static batch the same 14 bits hold the low part of the mesh ID instead, which brings
    // draws of one batch together.
    EXPECT_EQ((MakePassItemSortKey(node, 0, 1.0f, 0) >> 42) & 0x3FFFu, 0x2345u & 0x3FFFu);
    // A farther object of the same draw sorts after a nearer one.
    EXPECT_LT(MakePassItemSortKey(node, 0, 1.0f, 0), MakePassItemSortKey(node, 0, 4.0f, 0));
}
}
