/*
 * Checks how node draws are gathered into batches, which state changes end a batch, and what the
 * per-object caches write to the device's builtin parameters. Draws enter through AddNodeDraw and
 * wait in the batcher until a flush calls the nodes' callbacks, which log text to the shared
 * gDraws. The caches are initialised against a batcher and flush it when a value really changes,
 * so HasPending or the log after a set call shows whether the change counted. A pass has to be in
 * place before draws are added, because draws under pass ID -1 are dropped, and a closing
 * FlushNodeDraws is needed to see the last run.
 */
#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/Cameras/LightingBuiltins.h"
#include "Runtime/RenderPaths/PerDrawLightingState.h"
#include "Runtime/RenderPaths/PerObjectValueCaches.h"
#include "Runtime/RenderPaths/ProxyVolumeLookup.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/Kestrand/ApplyShaderPass.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/ScopedPropertySheetDeviceServices.h"
#include "Tests/Support/Shaders/ShaderTestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// What the node callbacks were asked to draw, in order: "S n", "A n" or "B n,n,...".
std::vector<std::string> gDraws;

void DrawSingleNode(const RenderNode*, uint32_t index, int32_t, int32_t) { gDraws.push_back("S " + std::to_string(index)); }
void DrawAlternateNode(const RenderNode*, uint32_t index, int32_t, int32_t) { gDraws.push_back("A " + std::to_string(index)); }
// Lists node indices in record order, so one expected string checks both the grouping and the
// order: records for nodes 0, 1 and 2 give "B 0,1,2".
void DrawBatch(const RenderNode*, const RenderNodeBatch& batch, int32_t)
{
    std::string text = "B ";
    for (uint32_t i = 0; i < batch.count; ++i)
        text += (i ? "," : "") + std::to_string(batch.records[i].nodeIndex);
    gDraws.push_back(text);
}

// Gives each test eight identical nodes that can batch together, so a test only changes the field
// whose effect it checks. The registry scope is declared before the device scope and therefore
// outlives it on teardown.
struct BatcherFixture : ::testing::Test
{
    BatcherFixture()
    {
        // The log is a global that outlives each fixture, so entries from an earlier test would
        // otherwise show up in this one.
        gDraws.clear();
        nodes.resize(8);
        for (RenderNode& node : nodes)
        {
            node = RenderNode{};
            node.worldMatrix.SetIdentity();
            node.prepareDraw = &DrawSingleNode;
            node.alternateDraw = &DrawAlternateNode;
            node.batchDraw = &DrawBatch;
            // Bit 0 lets a node join a batch; with the word at 0 the same nodes draw one by one.
            // Bit 1 selects the alternate callback when the batcher is created with its last two
            // arguments true.
            node.typeFlags = 1;
        }
    }
    // A pass as SetupNodePass leaves it after a batchable apply.
    void ApplyPass(RenderNodeBatcher& batcher, int disableBatching = 0)
    {
        // Any ID other than -1 would do to have draws accepted; 0x19 is also the channel mask that
        // the SetupNodePass test expects back as its pass ID.
        batcher.m_PassId = 0x19;
        // The disable-batching mode shares the byte with the flags, so it is shifted above them: 0
        // leaves batching on, 1 turns it off, and 2 turns it off for nodes that are fading.
        batcher.m_PassFlags = uint8_t(RenderNodeBatcher::kPassBatchable | (disableBatching << RenderNodeBatcher::kPassDisableBatchingShift));
    }
    void Draw(RenderNodeBatcher& batcher, std::initializer_list<uint32_t> indices)
    {
        for (uint32_t index : indices)
            batcher.AddNodeDraw({index, 0, 0});
    }

    PropertyNameRegistryScope names;
    orvan::test::ShaderTestDeviceScope scope{ApiKindGLES3};
    std::vector<RenderNode> nodes;
};

TEST_F(BatcherFixture, CompatibleDrawsGoAsOneBatchAndKeyChangesBreakIt)
{
    RenderNodeBatcher batcher(scope.Device(), nodes.data(), true, false, false);
    ApplyPass(batcher);
    // A type's own value, such as each sprite's ID, is no batch key.
    for (uint32_t i = 0; i < nodes.size(); ++i)
        nodes[i].typeWordA = 100 + i;
    // Node 3 now differs from both neighbours, so the run breaks twice: before 3 and again before
    // 4, whose word matches 0 to 2 but which cannot rejoin the batch already ended. Runs of one go
    // to the single callback, hence "S 3" and not "B 3".
    nodes[3].typeWordB = 5;
    Draw(batcher, {0, 1, 2, 3, 4});
    // Node 4 has no successor to push it out, so it is drawn only by this flush.
    batcher.FlushNodeDraws();
    EXPECT_EQ(gDraws, (std::vector<std::string>{"B 0,1,2", "S 3", "S 4"}));
    EXPECT_FALSE(batcher.HasPending());
}

TEST_F(BatcherFixture, NodesThatCannotBatchDrawAlone)
{
    struct Case
    {
        const char* name;
        int disableBatching;
        float lodFade;
        uint32_t word;
        std::vector<std::string> expected;
    };
    // The first row fades at 0.5 and still batches, which shows that a fade alone is no obstacle;
    // it takes mode 2 together with a nonzero fade to split the nodes.
    const Case cases[] = {
        {"batchable", 0, 0.5f, 1, {"B 0,1"}},
        {"word without bit 0", 0, 0.0f, 0, {"S 0", "S 1"}},
        {"batching disabled", 1, 0.0f, 1, {"S 0", "S 1"}},
        {"LOD fading, no fade", 2, 0.0f, 1, {"B 0,1"}},
        {"LOD fading, fading", 2, 0.25f, 1, {"S 0", "S 1"}},
    };
    for (const Case& c : cases)
    {
        gDraws.clear();
        for (RenderNode& node : nodes)
        {
            node.lodFade = c.lodFade;
            node.typeFlags = c.word;
        }
        // A new batcher for each row keeps pass flags and pending draws of one case out of the
        // next.
        RenderNodeBatcher batcher(scope.Device(), nodes.data(), true, false, false);
        ApplyPass(batcher, c.disableBatching);
        Draw(batcher, {0, 1});
        batcher.FlushNodeDraws();
        EXPECT_EQ(gDraws, c.expected) << c.name;
    }
}

TEST_F(BatcherFixture, AlternateDrawAndFailedPasses)
{
    // The word becomes 3: still batchable by bit 0, but bit 1 sends the node to its alternate
    // callback. That leaves node 0 as a run of one.
    nodes[1].typeFlags |= 2;
    {
        RenderNodeBatcher batcher(scope.Device(), nodes.data(), true, true, true);
        ApplyPass(batcher);
        Draw(batcher, {0, 1});
        batcher.FlushNodeDraws();
        EXPECT_EQ(gDraws, (std::vector<std::string>{"S 0", "A 1"}));
    }
    gDraws.clear();
    RenderNodeBatcher batcher(scope.Device(), nodes.data(), true, false, false);
    // -1 stands for a pass that could not be applied. Draws are refused as they are added, which
    // is why nothing is pending even before the flush.
    batcher.m_PassId = -1;
    Draw(batcher, {0, 1});
    EXPECT_FALSE(batcher.HasPending());
    batcher.FlushNodeDraws();
    EXPECT_TRUE(gDraws.empty());
}

TEST_F(BatcherFixture, PropertyBlockBreakCodes)
{
    // The codes tell why a block ends the batch: 0 means it may stay, 12 a different block without
    // instancing, 1 differing instancing bits, and 13 a sheet that cannot be folded into instance
    // data.
    ScopedPropertySheetDeviceServices sheets;
    ShaderPropertySheet plain(kMemShader), textured(kMemShader);
    FastPropertyName tex;
    InitFastPropertyName(tex, "_Tex");
    // The texture is what makes this sheet unfoldable; the empty one folds.
    textured.SetTextureId(tex, 5, 2, 0);
    const RenderNodeSheetRef first{&plain, 10u << 1, 0};
    // Points to the same sheet as the first reference and differs only in the second field, 11
    // against 10 before the shift. That is enough for code 12, so equal contents do not keep a
    // batch together.
    const RenderNodeSheetRef second{&plain, 11u << 1, 0};
    const RenderNodeSheetRef foldable{&plain, 12u << 1, 77};
    const RenderNodeSheetRef unfoldable{&textured, 13u << 1, 78};

    RenderNodeBatcher batcher(scope.Device(), nodes.data(), true, false, false);
    // Has to be set before the draw is added, because the checks below compare against the block
    // of the pending node.
    nodes[0].sheets = first;
    ApplyPass(batcher);
    Draw(batcher, {0});
    EXPECT_EQ(CheckPropertyBlockBreak(batcher, &first, 1), 0);
    EXPECT_EQ(CheckPropertyBlockBreak(batcher, &second, 1), 12);

    // With instancing the node's instancing bits must match, and the sheet must fold.
    batcher.m_InstancingProgramId = 0x19;
    // Starts with the sheet marked as folded and a stored instancing value of 1. Passing 2 as the
    // node's flags agrees with it, while passing 0 does not and gives code 1 before folding
    // matters.
    batcher.m_InstanceFlags = RenderNodeBatcher::kInstancedPass | (1u << RenderNodeBatcher::kNodeInstancingBitsShift) |
        RenderNodeBatcher::kSheetFolded;
    EXPECT_EQ(CheckPropertyBlockBreak(batcher, &second, 0), 1);
    EXPECT_EQ(CheckPropertyBlockBreak(batcher, &foldable, 2), 0);
    EXPECT_EQ(CheckPropertyBlockBreak(batcher, &unfoldable, 2), 13);
    // A failed fold also clears the flag, so the batcher no longer counts the pending sheet as
    // folded.
    EXPECT_EQ(batcher.m_InstanceFlags & RenderNodeBatcher::kSheetFolded, 0);
    // The same layout again keeps the answer.
    EXPECT_EQ(CheckPropertyBlockBreak(batcher, &unfoldable, 2), 13);
}

TEST_F(BatcherFixture, SetupNodePassAppliesWithBothKeywordSetsAndPutsTheContextBack)
{
    Pass* pass = NewPass(kPassKindNormal);
    const uint8_t code[] = {'x'};
    ShaderProgram* program = NewShaderProgram(1, 1);
    SubProgram* variant = ORVAN_NEW(SubProgram, kMemShader, core::string("Test/Node"), 4, code, sizeof(code), &pass->usedPropertyNames,
        ShaderKeywordSet{});
    // The mask of the applied variant is what comes back as m_PassId, so the check for 0x19 below
    // proves that this variant was really applied.
    variant->SetChannelMask(0x19);
    program->AddVariant(variant);
    pass->state.SetProgram(1, program);
    // Drops the test's own reference once the pass state has the program; the pass is released at
    // the end.
    program->Release();
    pass->hasProceduralInstancingVariant = true;
    pass->state.FindOrAddRenderState(0, nullptr, nullptr);

    // Keyword 3 belongs to the context and 40 to the material, so the two can be told apart after
    // the call. The context also starts with the instancing keyword on, although this pass is only
    // marked as having a procedural instancing variant.
    ShaderPassContext context;
    context.keywords.Enable(3);
    context.keywords.Enable(kKeywordInstancingOn);
    NodePassMaterial material;
    material.keywords.Enable(40);
    material.disableBatching = 2;
    RenderNodeBatcher batcher(scope.Device(), nodes.data(), true, false, false);
    SetupNodePass(batcher, context, material, pass, 0, 1u | 4u, true, false);
    EXPECT_EQ(batcher.m_PassId, 0x19);
    // The material's mode 2 lands in the bits from 2 upwards, 2 << 2 = 8, beside the batchable and
    // multi-pass flags.
    EXPECT_EQ(batcher.m_PassFlags, RenderNodeBatcher::kPassBatchable | RenderNodeBatcher::kPassMultiPass | (2 << 2));
    // The material's keywords are merged for the apply only and then taken out again. The
    // instancing keywords are the exception: they stay as chosen for the pass, with the procedural
    // one on and the plain one off.
    EXPECT_TRUE(context.keywords.IsEnabled(3));
    EXPECT_FALSE(context.keywords.IsEnabled(40));
    EXPECT_FALSE(context.keywords.IsEnabled(kKeywordInstancingOn));
    EXPECT_TRUE(context.keywords.IsEnabled(kKeywordProceduralInstancingOn));
    EXPECT_FALSE(batcher.IsInstancingActive());

    // A grab pass draws nothing.
    Pass* grab = NewPass(kPassKindGrab);
    // Reuses the batcher that still holds 0x19 and the batchable flag, so this also shows that a
    // pass without drawing overwrites the earlier result and does not leave it standing.
    SetupNodePass(batcher, context, material, grab, 0, 1u, false, false);
    EXPECT_EQ(batcher.m_PassId, -1);
    EXPECT_EQ(batcher.m_PassFlags & RenderNodeBatcher::kPassBatchable, 0);
    grab->Release();
    pass->Release();
    // Comes after both passes are released, and runs while the fixture's device still exists,
    // since fixture members are destroyed after the test body.
    DestroyDeferredShaderVariants();
}

TEST_F(BatcherFixture, NothingIsAllocatedPerDrawAfterWarmUp)
{
    NullGfxDevice device;
    RenderNodeBatcher batcher(device, nodes.data(), true, false, false);
    ApplyPass(batcher);
    LODFadeCache lod;
    InitLODFadeCache(lod, batcher);
    auto frame = [&] {
        for (uint32_t i = 0; i < 8; ++i)
        {
            // The fade alternates between 0.25 and 0.5, so each update flushes the node before it.
            // A frame thus takes the flush path eight times and logs "S 0" to "S 7".
            UpdateLODFade(lod, i % 2 ? 0.5f : 0.25f);
            batcher.AddNodeDraw({i, 0, 0});
        }
        batcher.FlushNodeDraws();
    };
    // The first frame lets the containers grow to their working size; the counter is created
    // afterwards so that this growth is not counted.
    frame();
    // Keeps the log itself from allocating: a frame adds eight entries, clear() keeps the
    // capacity, and three-character strings fit the small-string buffer of the common standard
    // libraries.
    gDraws.reserve(64);
    orvan::test::AllocationCounter counter;
    for (int i = 0; i < 4; ++i)
    {
        gDraws.clear();
        frame();
    }
    EXPECT_EQ(counter.Allocations(), 0);
}

TEST_F(BatcherFixture, LODFadeBucketsDecideTheFlushes)
{
    RenderNodeBatcher batcher(scope.Device(), nodes.data(), true, false, false);
    ApplyPass(batcher);
    LODFadeCache cache;
    InitLODFadeCache(cache, batcher);
    struct Case
    {
        float first, second;
        bool flushes;
    };
    // Positive fades are compared in sixteenths: 0.30 and 0.31 give 4.8 and 4.96, both bucket 4,
    // while 0.32 gives 5.12 and flushes. Negative fades are compared more finely: -0.5 and -0.5001
    // share bucket 8 and still flush, and only a tiny gap such as 0.0000005 passes. A change of
    // sign flushes even at equal size, but -0.0 counts as 0.0.
    const Case cases[] = {{0.30f, 0.31f, false}, {0.30f, 0.32f, true}, {-0.5f, -0.5000005f, false}, {-0.5f, -0.5001f, true},
        {0.5f, -0.5f, true}, {0.0f, -0.0f, false}};
    for (const Case& c : cases)
    {
        UpdateLODFade(cache, c.first);
        // The draw is added between the two updates, so the second one alone decides whether it is
        // still pending. The cache carries over from row to row, which is harmless as nothing is
        // pending at the first update.
        Draw(batcher, {0});
        UpdateLODFade(cache, c.second);
        EXPECT_EQ(!batcher.HasPending(), c.flushes) << c.first << " " << c.second;
        batcher.FlushNodeDraws();
    }
    const Vector4f q = QuantizeLODFade(1.0f);
    EXPECT_EQ(q.x, 1.0f);
    // A full fade would be 16 sixteenths and is held at the top bucket, 15. For -0.3 the size
    // counts: 4.8 is cut to 4. The x component keeps the fade unrounded.
    EXPECT_EQ(q.y, 15.0f / 16.0f);
    EXPECT_EQ(QuantizeLODFade(-0.3f).y, 4.0f / 16.0f);
}

TEST_F(BatcherFixture, CachesSkipUnchangedValues)
{
    RenderNodeBatcher batcher(scope.Device(), nodes.data(), true, false, false);
    ApplyPass(batcher);
    const LightingBuiltins& b = GetLightingBuiltins();
    BuiltinShaderParams& builtins = scope.Device().GetBuiltinParams();

    ProbeOcclusionCache occlusion;
    InitProbeOcclusionCache(occlusion, batcher);
    Draw(batcher, {0});
    SetProbeOcclusion(occlusion, Vector4f(1, 1, 1, 1.000005f));
    EXPECT_TRUE(batcher.HasPending()) << "within 9.9999994e-11 squared";
    SetProbeOcclusion(occlusion, Vector4f(1, 1, 1, 0.5f));
    EXPECT_FALSE(batcher.HasPending());
    EXPECT_EQ(builtins.vectors[b.probesOcclusion].w, 0.5f);

    // Set before the fade cache is initialised, so that 2 is the unfaded colour: a fade of 0.5
    // writes 2 * 0.5 = 1, and the restore brings 2 back.
    builtins.vectors[b.lightColor0] = Vector4f(2, 2, 2, 2);
    LightFadeCache fade;
    InitLightFadeCache(fade, batcher);
    Draw(batcher, {0});
    // Off by only 0.0000005 from the starting fade of 1, so it counts as unchanged and the draw
    // stays pending.
    SetLightFade(fade, 1.0000005f);
    EXPECT_TRUE(batcher.HasPending());
    SetLightFade(fade, 0.5f);
    EXPECT_FALSE(batcher.HasPending());
    EXPECT_EQ(builtins.vectors[b.lightColor0].x, 1.0f);
    RestoreLightFade(fade);
    EXPECT_EQ(builtins.vectors[b.lightColor0].x, 2.0f);

    ShaderPassContext context;
    SphericalHarmonicsL2 ambient;
    ambient.SetZero();
    ambient.AddAmbient(ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
    ProbeSHState sh;
    InitProbeSHState(sh, batcher, context, &ambient, nullptr);
    SetProbeSH(sh, nodes[0], kProbeSHAmbient, nullptr);
    EXPECT_TRUE(context.keywords.IsEnabled(kKeywordLightProbeSH));
    Draw(batcher, {0});
    SetProbeSH(sh, nodes[1], kProbeSHAmbient, nullptr);
    EXPECT_TRUE(batcher.HasPending()) << "equal SH keeps the batch";
    // Without the ambient flag the node no longer uses SH, so the keyword has to change. That
    // forces a flush first, although the node is the same as in the call before.
    SetProbeSH(sh, nodes[1], 0, nullptr);
    EXPECT_FALSE(batcher.HasPending());
    EXPECT_FALSE(context.keywords.IsEnabled(kKeywordLightProbeSH));
}

TEST_F(BatcherFixture, StaticallyBatchedNodesUseTheDefaultLightmapScaleOffset)
{
    RenderNodeBatcher batcher(scope.Device(), nodes.data(), true, false, false);
    ApplyPass(batcher);
    const LightingBuiltins& b = GetLightingBuiltins();
    BuiltinShaderParams& builtins = scope.Device().GetBuiltinParams();
    LightmapSTCache cache;
    InitLightmapSTCache(cache, batcher);
    for (int i = 0; i < 2; ++i)
    {
        // The low half holds the lightmap index, 0 and then 1, and the high half stays 0xFFFF.
        nodes[i].sortKeys.lightmapIndices = 0xFFFF0000u | uint32_t(i);
        // This count is what selects the default (1, 1, 0, 0) in place of the node's own value.
        // Node 2 below has the same index and scale offset as node 1 but no count, and gets its
        // own 0.5.
        nodes[i].sortKeys.staticBatchSubMeshCount = 2;
        nodes[i].lightmapScaleOffset = Vector4f(0.5f, 0.5f, 0.25f, 0.25f);
        SetLightmapST(cache, nodes[i]);
        EXPECT_EQ(builtins.vectors[b.lightmapST].x, 1.0f);
        EXPECT_EQ(builtins.vectors[b.lightmapST].z, 0.0f);
    }
    nodes[2].sortKeys.lightmapIndices = 0xFFFF0001u;
    nodes[2].lightmapScaleOffset = Vector4f(0.5f, 0.5f, 0.25f, 0.25f);
    SetLightmapST(cache, nodes[2]);
    EXPECT_EQ(builtins.vectors[b.lightmapST].x, 0.5f);
}

TEST_F(BatcherFixture, ProbeVolumesAndReflectionBlends)
{
    RenderNodeBatcher batcher(scope.Device(), nodes.data(), true, false, false);
    ApplyPass(batcher);
    const LightingBuiltins& b = GetLightingBuiltins();
    BuiltinShaderParams& builtins = scope.Device().GetBuiltinParams();
    ProbeVolumeCache cache;
    InitProbeVolumeState(cache, batcher, nullptr);
    EXPECT_EQ(cache.lastVolumeIndex, -1);
    EXPECT_EQ(cache.lastLightingMode, 4);

    ProbeVolumeState state = ProbeVolumeState::MakeDefault();
    state.center = Vector3f(1, 1, 1);
    SetupProbeVolume(batcher, state, 1, true);
    EXPECT_EQ(builtins.vectors[b.probeVolumeSizeInv].x, 1.0f) << "a zero half size keeps the unit scale";
    // The inverse size is 1 / (2 * half size), so y is 1 / 8 = 0.125, and the minimum corner is
    // centre minus half size, 1 - 2 = -1 in x.
    state.halfSize = Vector3f(2, 4, 0.5f);
    state.textureMode3 = 77;
    // Mode 3 picks textureMode3, so 77 is expected in the texture slot.
    SetupProbeVolume(batcher, state, 3, true);
    EXPECT_EQ(builtins.vectors[b.probeVolumeSizeInv].y, 0.125f);
    EXPECT_EQ(builtins.vectors[b.probeVolumeParams].x, 1.0f);
    EXPECT_EQ(builtins.vectors[b.probeVolumeMin].x, -1.0f);
    EXPECT_EQ(builtins.texEnvs[b.probeVolumeSH][0], 77u);

    ReflectionProbeBlendCache blends;
    InitReflectionProbeBlend(blends, batcher, nullptr);
    ReflectionProbeBlend blend = blends.blend;
    EXPECT_TRUE(blend.SameAs(blends.blend));
    // The blend weight travels in the w of the first probe's box minimum. The first box reaches
    // from 0 to 2 in x, centre 1 plus or minus 1, which gives the maximum checked below.
    blend.blend = 0.25f;
    blend.probes[0].boxCenter = Vector3f(1, 0, 0);
    blend.probes[0].boxHalfSize = Vector3f(1, 1, 1);
    blend.probes[1].texture = 9;
    EXPECT_FALSE(blend.SameAs(blends.blend));
    Draw(batcher, {0});
    ApplyReflectionProbeBlend(batcher, blend);
    // 17 is the reason logged for a reflection blend change; the pending draw is flushed so that
    // it still uses the previous probes.
    EXPECT_EQ(batcher.GetLastFlushReason(), 17);
    EXPECT_FALSE(batcher.HasPending());
    EXPECT_EQ(builtins.vectors[b.specCubeBoxMin[0]].w, 0.25f);
    EXPECT_EQ(builtins.vectors[b.specCubeBoxMax[0]].x, 2.0f);
    EXPECT_EQ(builtins.vectors[b.specCubeBoxMin[1]].w, 1.0f);
    EXPECT_EQ(builtins.texEnvs[b.specCube[1]][0], 9u);
    EXPECT_EQ(builtins.texEnvs[b.specCube[1]][1], 4u);

    SetMirroredSign(builtins, true);
    EXPECT_EQ(builtins.vectors[b.worldTransformParams].w, -1.0f);
    SetMirroredSign(builtins, false);
    EXPECT_EQ(builtins.vectors[b.worldTransformParams].w, 1.0f);
}

// Answers with fixed values. The occlusion has x = 0.5 and z = 0, so it cannot be mistaken for the
// default of ones or for the sheet's vector in the cases below.
struct OcclusionProbes final : ForwardLightProbeSource
{
    bool AddNodeSH(const RenderNode&, SphericalHarmonicsL2&) const override { return true; }
    float GetNodeOcclusion(const RenderNode&, int32_t) const override { return 1.0f; }
    Vector4f GetNodeProbeOcclusion(const RenderNode&) const override { return Vector4f(0.5f, 0.25f, 0, 1); }
};

TEST_F(BatcherFixture, LightmapMatrixAndProbeOcclusionPerNode)
{
    RenderNodeBatcher batcher(scope.Device(), nodes.data(), true, false, false);
    ApplyPass(batcher);
    const LightingBuiltins& b = GetLightingBuiltins();
    BuiltinShaderParams& builtins = scope.Device().GetBuiltinParams();
    LightmapMatrixCache matrices;
    InitLightmapMatrixCache(matrices, batcher);
    nodes[0].sortKeys.lightmapIndices = 0xFFFF0002u;
    nodes[0].lightmapScaleOffset = Vector4f(0.5f, 0.25f, 0.125f, 0.75f);
    SetLightmapMatrix(matrices, nodes[0]);
    // A reference into the device parameters, so it follows later writes; the scale goes on the
    // diagonal and the offset into column 3.
    const Matrix4x4f& m = builtins.matrices[b.lightmapMatrix];
    EXPECT_EQ(m.Get(0, 0), 0.5f);
    EXPECT_EQ(m.Get(1, 1), 0.25f);
    EXPECT_EQ(m.Get(0, 3), 0.125f);
    EXPECT_EQ(m.Get(1, 3), 0.75f);
    EXPECT_EQ(m.Get(2, 2), 1.0f);
    // Node 1 has no lightmap set, so the scale must return to 1 and not keep the 0.5 of node 0.
    SetLightmapMatrix(matrices, nodes[1]);
    EXPECT_EQ(builtins.matrices[b.lightmapMatrix].Get(0, 0), 1.0f);

    ProbeOcclusionCache occlusion;
    InitProbeOcclusionCache(occlusion, batcher);
    const OcclusionProbes probes;
    ShaderPropertySheet custom(kMemShader);
    custom.SetVector(BuiltinVectorProperty(b.probesOcclusion), Vector4f(0, 0, 0.75f, 0));
    struct Case
    {
        int mode;
        bool used;
        const ShaderPropertySheet* sheet;
        float x, z;
    };
    // Mode 1, or an unused occlusion, gives ones. Modes 3 and 5 ask the probe source, but a sheet
    // that sets the vector wins over it. The last row repeats mode 5 without the sheet to show
    // that the sheet's value does not stick.
    const Case cases[] = {{1, true, nullptr, 1, 1}, {3, false, nullptr, 1, 1}, {3, true, nullptr, 0.5f, 0}, {5, true, &custom, 0, 0.75f},
        {5, true, nullptr, 0.5f, 0}};
    for (const Case& c : cases)
    {
        SetProbeOcclusionForNode(occlusion, &probes, c.used, c.mode, nodes[0], c.sheet);
        EXPECT_EQ(builtins.vectors[b.probesOcclusion].x, c.x) << c.mode;
        EXPECT_EQ(builtins.vectors[b.probesOcclusion].z, c.z) << c.mode;
    }
}

// Finds a volume for every node and reports through the valid field whether it can be used, so a
// test can switch between the two outcomes without another lookup object.
struct OneVolume final : ProbeVolumeLookup
{
    bool FindNodeVolume(const RenderNode&, ProbeVolumeState& out) const override
    {
        out = ProbeVolumeState::MakeDefault();
        out.halfSize = Vector3f(1, 1, 1);
        out.valid = valid;
        return true;
    }
    bool valid = true;
};

TEST_F(BatcherFixture, NodesOnAProxyVolumeGetTheVolumeInsteadOfSH)
{
    RenderNodeBatcher batcher(scope.Device(), nodes.data(), true, false, false);
    ApplyPass(batcher);
    const LightingBuiltins& b = GetLightingBuiltins();
    BuiltinShaderParams& builtins = scope.Device().GetBuiltinParams();
    ShaderPassContext context;
    SphericalHarmonicsL2 ambient;
    ambient.SetZero();
    ambient.AddAmbient(ColorRGBAf(1, 1, 1, 1));
    OneVolume volumes;
    ProbeSHState sh;
    InitProbeSHState(sh, batcher, context, &ambient, nullptr, &volumes);
    // Probe usage 2 is what makes the node ask for a proxy volume. With half size 1 the inverse
    // size is 1 / 2 = 0.5, and the SH keyword stays off because the volume takes its place.
    nodes[0].flags = 2u << kRendererLightProbeUsageShift;
    SetProbeSH(sh, nodes[0], kProbeSHAmbient, nullptr);
    EXPECT_EQ(builtins.vectors[b.probeVolumeParams].x, 1.0f);
    EXPECT_EQ(builtins.vectors[b.probeVolumeSizeInv].x, 0.5f);
    EXPECT_FALSE(context.keywords.IsEnabled(kKeywordLightProbeSH));
    // The lookup still returns true, yet a volume that is not valid must not be bound; the node
    // falls back to SH and the keyword comes on.
    volumes.valid = false;
    SetProbeSH(sh, nodes[0], kProbeSHAmbient, nullptr);
    EXPECT_TRUE(context.keywords.IsEnabled(kKeywordLightProbeSH));
}

TEST_F(BatcherFixture, ANodesProxyVolumeComesFromItsRecordAndIsBoundAgainOnlyWhenItsIndexOrModeChanges)
{
    dynamic_array<LightProbeProxyVolumeRecord> records(kMemTempAlloc);
    records.resize_initialized(2);
    records[0].combinedTexture = 11;
    records[0].realtimeTexture = 12;
    records[0].texelSize = 0.25f;
    // Centre and extents: the minimum x is 3 - 1 = 2 and the inverse size in y is 1 / (2 * 0.25) =
    // 2, the numbers used in the steps below.
    records[0].samplingBounds = AABB(Vector3f(3, 2, 3), Vector3f(1, 0.25f, 2));
    records[0].worldToVolume.SetIdentity();
    records[0].local = 1;
    // A flat volume: its size stays the unit scale.
    records[1].combinedTexture = 21;
    records[1].realtimeTexture = 22;
    records[1].samplingBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    records[1].worldToVolume.SetIdentity();
    const ProxyVolumeRecordLookup lookup(&records);
    nodes[0].lightProbeProxyVolumeIndex = 0;
    nodes[1].lightProbeProxyVolumeIndex = 1;
    // 0xFFFF marks a node without a volume. It has to end up the same as an index past the end of
    // the records.
    nodes[2].lightProbeProxyVolumeIndex = 0xFFFF;
    // The list shrank since the node was prepared.
    nodes[3].lightProbeProxyVolumeIndex = 2;

    RenderNodeBatcher batcher(scope.Device(), nodes.data(), true, false, false);
    ApplyPass(batcher);
    ProbeVolumeCache cache;
    InitProbeVolumeState(cache, batcher, nullptr);
    const LightingBuiltins& b = GetLightingBuiltins();
    BuiltinShaderParams& builtins = scope.Device().GetBuiltinParams();
    const int32_t defaultVolume = int32_t(ProbeVolumeState::MakeDefault().texture);
    EXPECT_EQ(builtins.vectors[b.probeVolumeParams].x, 0.0f);
    struct Step
    {
        const char* what;
        uint32_t node;
        bool useVolume;
        int32_t mode;
        bool bound;
        float enabled, minX, sizeInverseY, texel;
        int32_t texture;
    };
    // The order matters, since each step is judged against what the previous one left bound. An
    // unusable index or useVolume set to false counts as no volume, and then a change of mode
    // alone, as from 3 to 2, binds nothing. With a volume, going from mode 1 to 3 does bind again.
    const Step steps[] = {
        {"a node without a volume changes nothing", 2, true, 1, false, 0, 0, 1, 1, defaultVolume},
        {"the first volume", 0, true, 1, true, 1, 2, 2, 0.25f, 11},
        {"the same volume and mode", 0, true, 1, false, 1, 2, 2, 0.25f, 11},
        {"realtime-only mode takes the realtime texture", 0, true, 3, true, 1, 2, 2, 0.25f, 12},
        {"a flat volume keeps the unit scale", 1, true, 3, true, 1, 0, 1, 1, 22},
        {"an index past the records is none", 3, true, 3, true, 0, 0, 1, 1, defaultVolume},
        {"none again in another mode", 2, true, 2, false, 0, 0, 1, 1, defaultVolume},
        {"the volume left out for an unshadowing light", 0, false, 1, false, 0, 0, 1, 1, defaultVolume},
        {"and back", 0, true, 1, true, 1, 2, 2, 0.25f, 11},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        gDraws.clear();
        // Two equal nodes wait as one batch, so a flush adds exactly one log entry; the count
        // below is therefore 1 if the volume was bound and 0 if it was not.
        Draw(batcher, {5, 6});
        SetNodeProxyVolume(cache, lookup, nodes[step.node], step.useVolume, step.mode);
        // Binding draws what the earlier values were for first.
        EXPECT_EQ(gDraws.size(), step.bound ? 1u : 0u);
        batcher.FlushNodeDraws();
        const Vector4f params = builtins.vectors[b.probeVolumeParams];
        EXPECT_EQ(params.x, step.enabled);
        EXPECT_EQ(params.z, step.texel);
        EXPECT_EQ(builtins.vectors[b.probeVolumeMin].x, step.minX);
        EXPECT_EQ(builtins.vectors[b.probeVolumeSizeInv].y, step.sizeInverseY);
        TextureValueFields texture;
        // The slot is stored as raw words; copying the bytes reads them as fields without a
        // pointer cast.
        std::memcpy(&texture, builtins.texEnvs[b.probeVolumeSH], sizeof(texture));
        EXPECT_EQ(texture.textureID, step.texture);
        EXPECT_EQ(texture.dimension, 3);
    }
}

TEST(NodePassMaterial, TakesTheSharedMaterialDataValues)
{
    SharedMaterialData* data = ORVAN_NEW(SharedMaterialData, kMemMaterial, kMemMaterial);
    data->keywords.Enable(44);
    data->stateHash = 77;
    data->SetFlag(SharedMaterialData::kInstancingEnabled, true);
    const NodePassMaterial material = MakeNodePassMaterial(*data);
    EXPECT_TRUE(material.keywords.IsEnabled(44));
    EXPECT_EQ(material.renderStateKey, 77);
    EXPECT_EQ(material.flags, NodePassMaterial::kInstancingEnabled);
    // The sheet is a pointer into the shared data and not a copy, so the data must live as long as
    // the material is used; it is released only after the last check.
    EXPECT_EQ(material.sheet, &data->properties);
    EXPECT_EQ(material.shaderInstanceID, 0);
    data->Release();
}
}
