/*
 * Checks how casters, cascades and receivers become shadow maps, from small pure functions up to a
 * whole forward shadow render. The first tests pin the caster draw list: the bits of its sort key,
 * the choice of items per pass and the sort itself. The next ones pin choices that depend on light
 * type, device capability or shader tag, and the constants written for cascades. The last two
 * render real spot maps through a test device and pool, where a cache in the context lets a second
 * render take the first one's map. Tests that alter global capabilities or install their own
 * device put the old values back at their end, because later tests read the same globals.
 */
#include "Runtime/Cameras/CameraShadowCache.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/RenderPaths/ForwardShadows.h"
#include "Runtime/RenderPaths/LightingStateHelpers.h"
#include "Runtime/RenderPaths/ScreenSpaceShadows.h"
#include "Runtime/RenderPaths/ShadowCasterDrawing.h"
#include "Runtime/RenderPaths/ShadowMapRendering.h"
#include "Runtime/Profiler/ShaderKeywordSet.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Cameras/ShadowMapDeviceScope.h"
#include "Tests/Support/Cameras/StillRenderLoopCamera.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/LoadShaderFromBytes.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"
#include "Tests/Support/Shaders/ShaderBlobBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
// The second AABB argument is a half size, so the node is a unit cube around the centre. Its flags
// hold the shadow mode and nothing else, which keeps other flag bits out of the sort key tests.
RenderNode MakeNode(const Vector3f& centre, uint32_t shadowMode = kShadowCastingOn)
{
    RenderNode node;
    node.worldAABB = AABB(centre, Vector3f(0.5f, 0.5f, 0.5f));
    node.flags = shadowMode << kRendererShadowCastingShift;
    return node;
}

// Pins the key layout: depth or batch order in bits 0-13, sub-mesh in 16-23, layout hash in 24-38,
// mirrored scale in bit 39 and two-sided casting in bit 63. The identity matrix makes a node's z
// its clip depth, so the expected numbers can be worked out by hand.
TEST(ShadowCasterItems, SortKeyBitsAndTheReasonsAStateChangeBreaksTheBatch)
{
    Matrix4x4f toClip;
    toClip.SetIdentity();
    ShadowCasterMaterial material;
    material.subMeshIndex = 0x1A3;
    RenderNode node = MakeNode(Vector3f(0, 0, 0.25f));
    node.sheets.layoutHash = 0x12345;
    const uint64_t key = MakeShadowCasterSortKey(node, material, toClip);
    // Depth is scaled by 16383 and truncated: 0.25 gives 4095.75, stored as 4095. The sub-mesh and
    // the hash are wider than their fields on purpose, so 0x1A3 keeps only 0xA3 and 0x12345 keeps
    // only its low 15 bits, 0x2345. The last check shows that the cut-off bits do not spill into
    // the flags above.
    EXPECT_EQ(key & 0x3FFFu, uint64_t(0.25f * 16383.0f));
    EXPECT_EQ((key >> 16) & 0xFFu, 0xA3u);
    EXPECT_EQ((key >> 24) & 0x7FFFu, 0x2345u);
    EXPECT_EQ(key >> 39, 0u);

    // Depth is clamped into [0, 1]; a statically batched node sorts by its first batch sub-mesh.
    EXPECT_EQ(MakeShadowCasterSortKey(MakeNode(Vector3f(0, 0, 3.0f)), material, toClip) & 0x3FFFu, 16383u);
    EXPECT_EQ(MakeShadowCasterSortKey(MakeNode(Vector3f(0, 0, -3.0f)), material, toClip) & 0x3FFFu, 0u);
    // For a static batch the low bits hold 7, the first batch sub-mesh, where depth 0.5 would have
    // given 8191. The sub-mesh byte becomes 0 even though the material still says 0x1A3.
    RenderNode batched = MakeNode(Vector3f(0, 0, 0.5f));
    batched.sortKeys.staticBatchSubMeshCount = 2;
    batched.sortKeys.staticBatchFirstSubMesh = 7;
    const uint64_t batchedKey = MakeShadowCasterSortKey(batched, material, toClip);
    EXPECT_EQ(batchedKey & 0x3FFFu, 7u);
    EXPECT_EQ((batchedKey >> 16) & 0xFFu, 0u);

    // A mirrored node and a two-sided node each get a bit of their own, since both change the
    // state a draw needs and must not sort in among ordinary casters.
    RenderNode mirrored = MakeNode(Vector3f(0, 0, 0.5f));
    mirrored.transformType = kTransformOddNegativeScale;
    EXPECT_NE(MakeShadowCasterSortKey(mirrored, material, toClip) & (uint64_t(1) << 39), 0u);
    const uint64_t twoSided = MakeShadowCasterSortKey(MakeNode(Vector3f(0, 0, 0.5f), kShadowCastingTwoSided), material, toClip);
    EXPECT_NE(twoSided & (uint64_t(1) << 63), 0u);

    struct Case
    {
        uint64_t previous, next;
        int32_t reason;
    };
    // Several bits can differ at once but one reason is returned, so the cases also fix the
    // priority. Bit 63 wins over everything else here (9), the field at bit 42 wins over bit 39
    // (10), and bit 39 is reported only when it is the sole difference (5).
    const uint64_t bit39 = uint64_t(1) << 39, bit63 = uint64_t(1) << 63, shader = uint64_t(5) << 42;
    const Case cases[] = {{0, bit63, 9}, {0, bit63 | shader | bit39, 9}, {0, shader, 10}, {0, shader | bit39, 10}, {0, bit39, 5},
        {0, uint64_t(1) << 40, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ShadowCasterStateBreak(c.previous, c.next), c.reason) << std::hex << c.next;
}

// A record is a node index followed by a half-open range of materials, and it yields one item per
// material. Bit n of a common caster's mask says whether pass n draws it, while pass-only records
// need no mask.
TEST(ShadowCasterItems, PassMasksPickTheCommonCastersAndEveryPassOnlyOneIsAdded)
{
    std::vector<RenderNode> nodes = {MakeNode(Vector3f(0, 0, 0.1f)), MakeNode(Vector3f(0, 0, 0.2f)), MakeNode(Vector3f(0, 0, 0.3f))};
    dynamic_array<ShadowCasterMaterial> materials(kMemTempAlloc);
    materials.resize_initialized(4);
    // Pass 0 takes the first common record, node 0 with materials 0 and 1, and then the pass-only
    // node 2 with material 3, which makes three items. Pass 1 takes just node 1 with material 2.
    const ShadowCasterRecord common[] = {{0, 0, 2}, {1, 2, 3}};
    const uint8_t masks[] = {0x1, 0x2};
    const ShadowCasterRecord passOnly[] = {{2, 3, 4}};
    ShadowCullData cull;
    cull.shadowWorldToClip.SetIdentity();
    dynamic_array<ShadowCasterDrawItem> items(kMemTempAlloc);
    BuildShadowCasterDrawItems(0, cull, common, masks, 2, passOnly, 1, materials, nodes.data(), items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].nodeIndex, 0u);
    EXPECT_EQ(items[1].materialIndex, 1u);
    EXPECT_EQ(items[2].nodeIndex, 2u);
    // The same array is passed again without being cleared. One item afterwards, not four, shows
    // that the build replaces the old contents.
    BuildShadowCasterDrawItems(1, cull, common, masks, 2, nullptr, 0, materials, nodes.data(), items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].nodeIndex, 1u);
}

// The counts run from empty through small sizes and both sides of 32 up to 3000, so different
// lengths of input are covered. The fixed seed makes a failure repeatable.
TEST(ShadowCasterItems, TheSortOrdersLikeTheStandardSortOnTheKey)
{
    std::mt19937_64 random(11);
    for (size_t count : {size_t(0), size_t(5), size_t(31), size_t(32), size_t(65), size_t(3000)})
    {
        std::vector<ShadowCasterDrawItem> items(count);
        // Taking the remainder by 97 forces many equal keys in the larger lists. Only keys are
        // compared below, so the order among items with the same key is left open.
        for (size_t i = 0; i < count; ++i)
            items[i] = ShadowCasterDrawItem{random() % 97, uint32_t(i), 0};
        std::vector<uint64_t> expected;
        for (const ShadowCasterDrawItem& item : items)
            expected.push_back(item.key);
        std::sort(expected.begin(), expected.end());
        SortShadowCasterDrawItems(items.data(), items.size());
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(items[i].key, expected[i]) << count << " at " << i;
    }
}

TEST(ShadowMapRendering, DrawJobsPassMasksAndKeywords)
{
    struct JobCase
    {
        int32_t casters, parallel, expected;
    };
    // The numbers fit one job for each started group of 128 casters, capped by the parallel count:
    // 129 needs two, and 1000 would need eight but is held to 4. No casters means no job, while a
    // parallel count of 0 still gives one job so that the casters are drawn.
    const JobCase jobs[] = {{0, 4, 0}, {1, 4, 1}, {128, 4, 1}, {129, 4, 2}, {1000, 4, 4}, {1000, 1, 1}, {300, 0, 1}};
    for (const JobCase& c : jobs)
        EXPECT_EQ(ShadowMapDrawJobCount(c.casters, c.parallel), c.expected) << c.casters << " " << c.parallel;
    // One bit per pass: 63 is bits 0-5 for the six cube faces, 1024 is bit 10 for the spot pass,
    // and 960 is bits 6-9 for the four cascades.
    EXPECT_EQ(ShadowMapLightPassMask(kLightPoint), 63);
    EXPECT_EQ(ShadowMapLightPassMask(kLightSpot), 1024);
    EXPECT_EQ(ShadowMapLightPassMask(kLightDirectional), 960);

    // All of the first sixteen keywords are switched on, so the loop after the clear catches both
    // a shadow keyword left on and an unrelated one lost. Only 5 to 10 may go off.
    ShaderKeywordSet keywords;
    keywords.Reset();
    for (uint32_t k = 0; k < 16; ++k)
        keywords.Enable(k);
    ClearShadowKeywords(keywords);
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(keywords.IsEnabled(k), k < 5 || k > 10) << k;
}

// Walks the choice from the preferred format down to none by switching capabilities one at a time.
// The steps build on each other: a format turned off earlier stays off, so each later result comes
// from the next fallback.
TEST(ShadowMapRendering, MapFormatByLightAndDevice)
{
    // This is a reference to the shared capabilities, not a copy, so every field changed below is
    // saved first and written back at the end.
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedNative = caps.hasNativeShadowMap, savedPoint = caps.supportsPointLightShadows, savedCube = caps.hasNativeDepthCube,
               savedRGBA = caps.cubeShadowsInRGBA8;
    const uint32_t saved8 = caps.formatUsage[kFormatRGBA8_UNorm], saved49 = caps.formatUsage[kFormatR32_SFloat],
                   saved50 = caps.formatUsage[kFormatRG32_SFloat], saved45 = caps.formatUsage[kFormatR16_SFloat];
    const uint32_t render = 1u << kUsageRender;
    // Flips only the render bit of one format and leaves its other usage bits as the device
    // reported them.
    auto renderable = [&](GraphicsFormat format, bool on) { caps.formatUsage[format] = on ? (caps.formatUsage[format] | render) : (caps.formatUsage[format] & ~render); };

    // Spot and directional maps depend on native shadow map support alone: 3 with it, 1 without.
    caps.hasNativeShadowMap = true;
    EXPECT_EQ(ChooseShadowMapFormat(kLightSpot), 3);
    caps.hasNativeShadowMap = false;
    EXPECT_EQ(ChooseShadowMapFormat(kLightDirectional), 1);

    // Missing support for point light shadows ends the choice at -1 before any format is looked
    // at.
    caps.supportsPointLightShadows = false;
    EXPECT_EQ(ChooseShadowMapFormat(kLightPoint), -1);
    caps.supportsPointLightShadows = true;
    caps.hasNativeDepthCube = true;
    EXPECT_EQ(ChooseShadowMapFormat(kLightPoint), 3);
    caps.hasNativeDepthCube = false;
    // With the RGBA8 switch on, that format is the only candidate. Once it cannot be rendered to,
    // the answer is -1 and the float formats are not tried.
    caps.cubeShadowsInRGBA8 = true;
    renderable(kFormatRGBA8_UNorm, true);
    EXPECT_EQ(ChooseShadowMapFormat(kLightPoint), 0);
    renderable(kFormatRGBA8_UNorm, false);
    EXPECT_EQ(ChooseShadowMapFormat(kLightPoint), -1);
    // Without the RGBA8 switch the order is R32, then RG32, then R16, giving 14, 12 and 15. Each
    // is made unrenderable before the next is checked, and with all three gone the result is -1.
    caps.cubeShadowsInRGBA8 = false;
    renderable(kFormatR32_SFloat, true);
    EXPECT_EQ(ChooseShadowMapFormat(kLightPoint), 14);
    renderable(kFormatR32_SFloat, false);
    renderable(kFormatRG32_SFloat, true);
    EXPECT_EQ(ChooseShadowMapFormat(kLightPoint), 12);
    renderable(kFormatRG32_SFloat, false);
    renderable(kFormatR16_SFloat, true);
    EXPECT_EQ(ChooseShadowMapFormat(kLightPoint), 15);
    renderable(kFormatR16_SFloat, false);
    EXPECT_EQ(ChooseShadowMapFormat(kLightPoint), -1);

    caps.hasNativeShadowMap = savedNative;
    caps.supportsPointLightShadows = savedPoint;
    caps.hasNativeDepthCube = savedCube;
    caps.cubeShadowsInRGBA8 = savedRGBA;
    caps.formatUsage[kFormatRGBA8_UNorm] = saved8;
    caps.formatUsage[kFormatR32_SFloat] = saved49;
    caps.formatUsage[kFormatRG32_SFloat] = saved50;
    caps.formatUsage[kFormatR16_SFloat] = saved45;
}

TEST(ShadowMapRendering, CascadeConstantsAndTheSingleCascadeKeyword)
{
    InitBuiltinParamNames();
    orvan::test::RecordingGfxDevice device;
    GfxDevice* previous = GetGfxDeviceInstancePointer();
    // The constants land in the current device's builtin parameters, so the recording device has
    // to be installed before the call. It lives on this stack frame, which is why the previous
    // pointer must go back before the test returns.
    SetGfxDeviceInstance(&device);
    Matrix4x4f worldToShadow[4];
    // Each cascade matrix gets its own x scale, 1 to 4, so the checks can tell which one was
    // written where.
    for (int k = 0; k < 4; ++k)
        worldToShadow[k].SetScale(Vector3f(float(k + 1), 1, 1));
    const float splits[5] = {0.3f, 12.725f, 50.0f, 50.5f, 51.005f};
    const Vector4f spheres[4] = {Vector4f(1, 2, 3, 4), Vector4f(0, 0, 0, 9), Vector4f(0, 0, 0, 16), Vector4f(0, 0, 0, 25)};
    ShaderPassContext context;
    SetCascadedShadowConstants(worldToShadow, 2, splits, spheres, context);
    EXPECT_FALSE(context.keywords.IsEnabled(kKeywordShadowsSingleCascade));
    const BuiltinShaderParams& builtins = device.GetBuiltinParams();
    int32_t index = -1;
    ASSERT_TRUE(FindBuiltinVector("_LightSplitsFar", &index));
    // The far distances come from the upper end of each split, so w holds splits[4], the last of
    // the five values.
    EXPECT_FLOAT_EQ(builtins.vectors[index].w, 51.005f);
    ASSERT_TRUE(FindBuiltinVector("orvan_ShadowSplitSqRadii", &index));
    // The sphere's w is already squared and is passed on as 4; squaring it again would give 16.
    EXPECT_FLOAT_EQ(builtins.vectors[index].x, 4.0f);
    ASSERT_TRUE(FindBuiltinVector("orvan_ShadowCascadeScales", &index));
    // Cascade scales are relative to the first cascade: 1/1, 1/2, 1/3 and 1/4. The fourth is
    // filled in although only two cascades were asked for, and so is the third matrix below.
    EXPECT_FLOAT_EQ(builtins.vectors[index].x, 1.0f);
    EXPECT_NEAR(builtins.vectors[index].y, 1.0f / 2.0f, 1e-5f);
    EXPECT_NEAR(builtins.vectors[index].w, 1.0f / 4.0f, 1e-5f);
    ASSERT_TRUE(FindBuiltinMatrix("orvan_WorldToShadow2", &index));
    EXPECT_FLOAT_EQ(builtins.matrices[index].Get(0, 0), 3.0f);
    // The same data with a count of 1 turns the single cascade keyword on, which the call with 2
    // had left off.
    SetCascadedShadowConstants(worldToShadow, 1, splits, spheres, context);
    EXPECT_TRUE(context.keywords.IsEnabled(kKeywordShadowsSingleCascade));
    SetGfxDeviceInstance(previous);
}

// Receiver boxes are gathered in one record per light, and the record's box grows to hold each
// receiver added. With an identity camera matrix, distance ahead is simply -z.
TEST(ForwardShadowReceivers, RecordsGrowAndLocalLightsBeyondTheShadowDistanceGetNone)
{
    LightSharedSettings point;
    point.type = kLightPoint;
    point.range = 5.0f;
    point.lightToWorld.SetTranslate(Vector3f(0, 0, -60));
    CulledLight far;
    far.light = &point;
    LightSharedSettings sun;
    sun.type = kLightDirectional;
    CulledLight directional;
    directional.light = &sun;
    Matrix4x4f worldToCamera;
    worldToCamera.SetIdentity();
    dynamic_array<ForwardShadowRecord> records(kMemTempAlloc);
    // 60 ahead minus its range 5 is beyond a shadow distance of 50.
    AddShadowReceiver(AABB(Vector3f(0, 0, -10), Vector3f(1, 1, 1)), far, worldToCamera, records, 50.0f);
    EXPECT_TRUE(records.empty());
    // The nearest point the light can reach is 60 - 5 = 55 ahead, which is inside 56, so the same
    // receiver now makes a record.
    AddShadowReceiver(AABB(Vector3f(0, 0, -10), Vector3f(1, 1, 1)), far, worldToCamera, records, 56.0f);
    ASSERT_EQ(records.size(), 1u);
    // A second receiver of the same light adds no record. Its box spans x from 3 to 5, so joining
    // it to -1 to 1 stretches the record to -1 to 5 and leaves y and z alone.
    AddShadowReceiver(AABB(Vector3f(4, 0, -10), Vector3f(1, 1, 1)), far, worldToCamera, records, 56.0f);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].receivers.m_Max, Vector3f(5, 1, -9));
    EXPECT_EQ(records[0].receivers.m_Min, Vector3f(-1, -1, -11));
    // A directional light has no position to measure from, so it gets a record even with a shadow
    // distance of 1 and a receiver 1000 ahead.
    AddShadowReceiver(AABB(Vector3f(0, 0, -1000), Vector3f(1, 1, 1)), directional, worldToCamera, records, 1.0f);
    EXPECT_EQ(records.size(), 2u);
}

// Three passes tagged "ShadowmapFilter" after an untagged hard-shadow pass.
std::vector<uint8_t> FilterTaggedShader(bool withForced)
{
    ShaderStoredForm form;
    form.parsedForm.name = "Test/ScreenSpaceShadows";
    form.parsedForm.subShaders.resize_initialized(1);
    SerializedSubShader& subShader = form.parsedForm.subShaders[0];
    const char* tags[] = {nullptr, "PCF_SOFT", "HardShadow_FORCE_INV_PROJECTION_IN_PS", "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS"};
    // Without the forced variants only the first two entries are built, the untagged pass and
    // PCF_SOFT. That gives the selection test a shader in which a forced filter has no exact
    // match.
    const int count = withForced ? 4 : 2;
    subShader.passes.resize_initialized(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        SerializedPass& pass = subShader.passes[size_t(i)];
        pass.state = orvan::test::MakeSpriteRenderState();
        if (tags[i] != nullptr)
            pass.state.tags.tags[GetShaderTagID("ShadowmapFilter")] = GetShaderTagID(tags[i]);
        // The mask 0x6 sets bits 1 and 2, matching the two program slots filled below. Both use
        // blob index 0, the single entry packed at the end, whose source holds a vertex and a
        // fragment part.
        pass.programMask = 0x6;
        SerializedSubProgram variant;
        variant.blobIndex = 0;
        variant.gpuProgramType = 4;
        pass.programs[1].subPrograms.push_back(variant);
        pass.programs[2].subPrograms.push_back(variant);
    }
    orvan::test::ProgramEntryDesc desc;
    desc.gpuProgramType = 4;
    desc.code = "#version 300 es\n#ifdef VERTEX\nvoid main(){}\n#endif\n#ifdef FRAGMENT\nvoid main(){}\n#endif\n";
    desc.sourceMap = 0x1;
    desc.channelBindings = {{0, 0}};
    desc.blocks = {orvan::test::ProgramEntryBlock{}};
    ShaderPackedPlatforms packed = orvan::test::PackShaderPlatforms({{9, {orvan::test::WriteProgramDataEntry(desc)}}});
    return orvan::test::WriteStoredShader("Test/ScreenSpaceShadows", form, packed);
}

// The soft and forced flags together name a tag, and the pass carrying it is chosen.
TEST(ScreenSpaceShadowPass, TheFilterTagPicksThePassAndNoMatchIsPassZero)
{
    orvan::test::MaterialShaderScope shaders;
    Shader* full = shaders.Load(FilterTaggedShader(true));
    Shader* plain = shaders.Load(FilterTaggedShader(false));
    ASSERT_NE(full->GetKestrandShader(), nullptr);
    ASSERT_NE(plain->GetKestrandShader(), nullptr);
    struct Case
    {
        Shader* shader;
        bool soft, forced;
        int32_t pass;
    };
    // In the full shader each pair of flags has its own pass, 0 to 3. In the plain one, soft with
    // forced falls back to the unforced PCF_SOFT pass 1 rather than straight to 0, so the filter
    // stays soft; hard with forced finds no tag and ends at 0.
    const Case cases[] = {{full, false, false, 0}, {full, true, false, 1}, {full, false, true, 2}, {full, true, true, 3}, {plain, true, true, 1},
        {plain, false, true, 0}, {plain, false, false, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SelectScreenSpaceShadowPass(*c.shader, c.soft, c.forced), c.pass) << c.soft << c.forced << (c.shader == full);
}
}

namespace
{
// A camera that renders twice in a frame draws each light's shadow map once: the second render
// takes the map, its matrices and splits from the camera's cache.
class ForwardShadowCache : public orvan::test::TransformObjectTest
{
protected:
    // A spot light with hard shadows at the origin.
    static void MakeHardSpot(LightSharedSettings& spot)
    {
        spot.type = kLightSpot;
        spot.shadows.type = 1;
        spot.lightToWorld.SetIdentity();
        spot.worldToLight.SetIdentity();
    }
};

// Runs two renders against one cache. The first is handed its casters directly, and the second
// goes through the prepare step, which is where the cached map is found.
TEST_F(ForwardShadowCache, ASecondRenderOfTheCameraReusesTheMapOfTheFirst)
{
    orvan::test::ShadowMapDeviceScope scope;
    RenderBufferManager& pool = scope.pool;
    {
        // The inner block ends the cache, the states and the light before the device scope whose
        // pool supplied the map.
        LightSharedSettings spot;
        MakeHardSpot(spot);
        // The cache is looked up by this id, so both renders must see the same light id for the
        // second to find the map.
        spot.ownerInstanceID = 77;
        CulledLight culled;
        culled.light = &spot;
        CameraShadowCache cache;
        RenderLoopContext context;
        context.shadowMapCache = &cache;
        ShaderPassContext passContext;
        CullResults results;

        ForwardShadowState first;
        first.mainShadow.light = &culled;
        ShadowMapJobHeader* header = orvan::test::MakeSpotDepthMapHeader(spot);
        // A scale of 2 marks the matrix. Finding it in the second state, which never had a header,
        // shows that the matrix came from the cache.
        header->worldToShadow[0].SetScale(Vector3f(2, 2, 2));
        first.mainShadow.casters = header;
        {
            // The console output is captured so that a map that was not made fails with the
            // render's own messages.
            orvan::test::LogCapture log;
            EXPECT_TRUE(RenderForwardShadows(first, context, passContext));
            ASSERT_NE(first.mainShadow.shadowMap, nullptr) << log.ConsoleText();
        }
        EXPECT_EQ(first.mainShadow.shadowMap->GetName(), std::string("Shadowmap"));
        ASSERT_NE(CameraShadowCacheFind(cache, 77), nullptr);
        // Ending the first render does not free the map, since the cache still holds it for the
        // second. The creation count is read after this point, so an unchanged count later means
        // that no new texture was made.
        ReleaseForwardShadows(first, false);
        const uint32_t created = pool.GetCreatedCount();

        ForwardShadowState second;
        second.mainShadow.light = &culled;
        second.mainShadow.receivers = MinMaxBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        // A cache hit returns the light as usual, but sets the cached entry and leaves the casters
        // null, so there is nothing to draw.
        EXPECT_EQ(PrepareForwardShadows(second, context, &culled, results), &culled);
        EXPECT_NE(second.mainShadow.cached, nullptr);
        EXPECT_EQ(second.mainShadow.casters, nullptr);
        EXPECT_TRUE(RenderForwardShadows(second, context, passContext));
        EXPECT_EQ(second.mainShadow.shadowMap, first.mainShadow.shadowMap);
        EXPECT_FLOAT_EQ(second.mainShadow.worldToShadow.Get(0, 0), 2.0f);
        EXPECT_EQ(pool.GetCreatedCount(), created);
        ReleaseForwardShadows(second, false);
        // The cache is the last holder of the map. The in-use count reaches 0 only once the cache
        // has let go of it.
        CameraShadowCacheReleaseAll(cache);
        EXPECT_EQ(pool.GetInUseTextureCount(), 0u);
    }
}

// The map's passes load the light's matrices; a stereo camera gets its own back (its eyes' matrices
// live on the device), a mono camera has its render setup applied again by the loop.
TEST_F(ForwardShadowCache, AStereoCameraHasItsMatricesBackAfterTheShadowMap)
{
    orvan::test::ShadowMapDeviceScope scope;
    for (const bool stereo : {false, true})
    {
        SCOPED_TRACE(stereo ? "stereo" : "mono");
        LightSharedSettings spot;
        MakeHardSpot(spot);
        CulledLight culled;
        culled.light = &spot;
        orvan::test::StillRenderLoopCamera camera(16, 16);
        camera.stereo = stereo;
        RenderLoopContext context;
        context.camera = &camera;
        ShaderPassContext passContext;
        ForwardShadowState state;
        state.mainShadow.light = &culled;
        ShadowMapJobHeader* header = orvan::test::MakeSpotDepthMapHeader(spot);
        // The light's projection has scale 3 and the camera's, loaded below, has scale 2, so a
        // single matrix element tells whose matrix the device holds after the render.
        header->spotProjection.SetScale(Vector3f(3, 3, 3));
        header->spotView.SetIdentity();
        state.mainShadow.casters = header;
        Matrix4x4f cameraProjection;
        cameraProjection.SetScale(Vector3f(2, 2, 2));
        scope.device.LoadProjectionMatrix(cameraProjection);
        EXPECT_TRUE(RenderForwardShadows(state, context, passContext));
        ASSERT_NE(state.mainShadow.shadowMap, nullptr);
        // Stereo reads 2, the camera's matrix restored; mono reads 3, the light's matrix left in
        // place.
        EXPECT_EQ(scope.device.QueryProjectionMatrix().Get(0, 0), stereo ? 2.0f : 3.0f);
        ReleaseForwardShadows(state, stereo);
        // This context has no cache to keep the map, so the test returns it to the pool itself.
        scope.pool.ReleaseTemporary(state.mainShadow.shadowMap);
    }
}
}
