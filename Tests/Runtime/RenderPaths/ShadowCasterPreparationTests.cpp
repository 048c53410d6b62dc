/*
 * Runs PrepareShadowMap on hand-built cull results and checks the hooks it calls on the way: the
 * culled-caster observers first, then the function registered for a renderer type. The first test
 * fills the index lists of visible casters for two node sources and records through s_Seen what
 * each hook received and when. The second lets an observer add casters known only by their bounds
 * and follows them from the shared CullResults into the job header and its passes. The hooks are
 * registered process-wide, so the tests take them out again before they end.
 */
#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/ShadowCasterPreparations.h"
#include "Runtime/Cameras/ShadowCulling.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/RenderPaths/ShadowMapJobHeader.h"
#include "Runtime/RenderPaths/ShadowMapRendering.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A renderer that has a type and nothing else. It never yields a render node, so PrepareShadowMap
// can hand it to the hooks but finds nothing to draw and returns null.
struct TypedCaster final : BaseRenderer
{
    explicit TypedCaster(RendererType type) : BaseRenderer(type) {}
    uint32_t BuildRenderNode(RenderNode*, const RenderNodePrepareContext&) override { return kNoRenderNode; }
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    int32_t GetMaterialID(int32_t) const override { return 0; }
};

struct Seen
{
    std::vector<std::vector<BaseRenderer*>> meshGroups;
    std::vector<const ShadowedLight*> culled;
    std::vector<std::string> order;
};
// The hooks are plain functions without a user argument, so they reach the running test's record
// through this pointer. It has to be set before a hook can run, and it is reset at the end because
// the record is a local of the test.
Seen* s_Seen = nullptr;

void PrepareMeshCasters(BaseRenderer* const* renderers, int32_t count, const ShadowedLight&)
{
    // The pointers are copied, one group per call, so the record does not depend on the array
    // after the call and also shows how many calls were made.
    s_Seen->meshGroups.emplace_back(renderers, renderers + count);
    s_Seen->order.push_back("prepare");
}
void ObserveCulledCasters(CullResults&, ShadowedLight& light)
{
    s_Seen->culled.push_back(&light);
    s_Seen->order.push_back("culled");
}

// Two node sources: meshes and a sprite, one node without a renderer; the light sees some of each.
TEST(ShadowCasterPreparations, PreparingAMapHandsEachTypeItsVisibleCastersAfterTheCulledCasterObservers)
{
    Seen seen;
    s_Seen = &seen;
    TypedCaster meshA(kRendererMesh), meshB(kRendererMesh), sprite(kRendererSprite);
    SceneNode first[3], second[2];
    first[0].renderer = &meshA;
    first[1].renderer = &sprite;
    first[2].renderer = &meshB;
    second[0].renderer = nullptr;
    second[1].renderer = &meshB;

    LightSharedSettings light;
    light.type = kLightSpot;
    CullResults results;
    results.visibleNodeSources[0] = first;
    results.visibleNodeSources[1] = second;
    results.shadowCullData = ORVAN_NEW(ShadowCullData, kMemTempJobAlloc);
    results.shadowedLights.resize_initialized(1);
    ShadowedLight& shadowed = results.shadowedLights[0];
    // The lists are created with room for 3 and 2 indices and filled by hand below, each write
    // raising size by one.
    ASSERT_TRUE(CreateIndexList(shadowed.visibleCasters[0], 3));
    ASSERT_TRUE(CreateIndexList(shadowed.visibleCasters[1], 2));
    // The reversed order shows that casters are handed on in list order, not node order: indices
    // 2, 1, 0 name meshB, the sprite and meshA.
    for (int32_t i : {2, 1, 0})
        shadowed.visibleCasters[0].indices[shadowed.visibleCasters[0].size++] = i;
    for (int32_t i : {0, 1})
        shadowed.visibleCasters[1].indices[shadowed.visibleCasters[1].size++] = i;
    CulledLight culled;
    culled.light = &light;
    culled.shadowedLightIndex = 0;

    {
        orvan::test::LogCapture log;
        // The valid types end just before kRendererTypeCount, so registering for it is refused
        // with one error.
        RegisterShadowCasterPreparation(kRendererTypeCount, &PrepareMeshCasters);
        EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    }
    RegisterShadowCasterPreparation(kRendererMesh, &PrepareMeshCasters);
    GetCulledShadowCasterCallbacks().Register(&ObserveCulledCasters);
    const MinMaxBox receivers(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // None of these renderers adds a node, so no map is made; the casters were handed on all the same.
    EXPECT_EQ(PrepareShadowMap(results, culled, receivers), nullptr);
    // Without receivers nothing is prepared.
    EXPECT_EQ(PrepareShadowMap(results, culled, MinMaxBox::Empty()), nullptr);
    GetCulledShadowCasterCallbacks().Unregister(&ObserveCulledCasters);
    // Registering null takes the function out. With the observer gone as well, the next
    // PrepareShadowMap must leave the record unchanged.
    RegisterShadowCasterPreparation(kRendererMesh, nullptr);
    EXPECT_EQ(GetShadowCasterPreparation(kRendererMesh), nullptr);
    EXPECT_EQ(PrepareShadowMap(results, culled, receivers), nullptr);

    // Of the calls to PrepareShadowMap above only the first had both hooks and receivers, so there
    // is a single pair, with the observer ahead of the preparation.
    EXPECT_EQ(seen.order, (std::vector<std::string>{"culled", "prepare"}));
    ASSERT_EQ(seen.meshGroups.size(), 1u);
    // The first source gives meshB and meshA with the sprite left out; the second skips the node
    // without a renderer and gives meshB again. Both sources arrive in one call, and a renderer
    // seen twice is listed twice.
    EXPECT_EQ(seen.meshGroups[0], (std::vector<BaseRenderer*>{&meshB, &meshA, &meshB}));
    ASSERT_EQ(seen.culled.size(), 1u);
    EXPECT_EQ(seen.culled[0], &shadowed);
    s_Seen = nullptr;
}

// A module that culls objects of its own: for every light it is shown, it adds boxes the light's
// culling never saw, at +x and -z of the origin, and one far behind everything.
const AABB kBoundsOnly[3] = {AABB(Vector3f(5, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), AABB(Vector3f(0, 0, -5), Vector3f(0.5f, 0.5f, 0.5f)),
    AABB(Vector3f(0, 500, 0), Vector3f(0.5f, 0.5f, 0.5f))};
// Runs inside PrepareShadowMap for the light being prepared, so the boxes are in place before the
// check whether the light has anything to cast.
void AddModuleCasters(CullResults& results, ShadowedLight& light) { EXPECT_TRUE(AddBoundsOnlyShadowCasters(results, light, kBoundsOnly, 3)); }

// Turns the per-pass results into plain pairs of pass index and caster indices, copied so that
// they compare directly with the table of cases.
std::vector<std::pair<int32_t, std::vector<int32_t>>> ExternalResults(const ShadowMapJobHeader& h)
{
    std::vector<std::pair<int32_t, std::vector<int32_t>>> out;
    for (const ExternalShadowCasterResult& r : h.externalCasterResults)
        out.emplace_back(r.passIndex, std::vector<int32_t>(r.casters.begin(), r.casters.end()));
    return out;
}

// A light with no caster in the culling scene but boxes from the module still gets a map; a point
// light's faces each keep the boxes they see, a spot light's pass none.
TEST(ShadowCasterPreparations, BoundsOnlyCastersGiveALightAMapAndReachThePassesThatSeeThem)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedPoint = caps.supportsPointLightShadows, savedCube = caps.hasNativeDepthCube;
    // Point light maps depend on these caps, so they are forced on here and put back at the end,
    // whatever the device supports.
    caps.supportsPointLightShadows = true;
    caps.hasNativeDepthCube = true;
    struct Case
    {
        const char* name;
        int32_t lightType;
        std::vector<std::pair<int32_t, std::vector<int32_t>>> passes;
    };
    // Indices continue over the lights of one culling pass: the second light's boxes are 3 to 5.
    const Case cases[] = {
        {"point", kLightPoint, {{0, {0}}, {5, {1}}}},
        {"spot", kLightSpot, {}},
    };
    CullResults results;
    results.shadowCullData = ORVAN_NEW(ShadowCullData, kMemTempJobAlloc);
    results.shadowCullData->shadowDistance = 50.0f;
    results.shadowedLights.resize_initialized(2);
    const MinMaxBox receivers(Vector3f(-10, -1, -10), Vector3f(10, 1, 10));
    LightSharedSettings lights[2];
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(cases[i].name);
        LightSharedSettings& light = lights[i];
        light.type = cases[i].lightType;
        light.range = 10.0f;
        light.spotAngle = 90.0f;
        // The cotangent belongs to half the spot angle: 90 / 2 = 45 degrees, and 1 / tan 45 = 1.
        light.spotCotangent = 1.0f;
        light.shadows.type = 1;
        light.lightToWorld.SetIdentity();
        light.worldToLight.SetIdentity();
        CulledLight culled;
        culled.light = &light;
        culled.shadowedLightIndex = i;

        // Without the module the light has nothing to cast.
        EXPECT_EQ(PrepareShadowMap(results, culled, receivers), nullptr);
        // The module is registered for this one call only, so the null check above runs without it
        // for the second light too, and each light gets its three boxes once.
        GetCulledShadowCasterCallbacks().Register(&AddModuleCasters);
        ShadowMapJobHeader* header = PrepareShadowMap(results, culled, receivers);
        GetCulledShadowCasterCallbacks().Unregister(&AddModuleCasters);
        ASSERT_NE(header, nullptr);
        // The passes are filled by the prepare job, so it has to finish before the header's
        // results are read.
        SyncJobGroup(header->prepareJob);
        // The first light owns 0, 1, 2 and the second 3, 4, 5, because the boxes of both lights
        // are appended to one list in CullResults.
        const std::vector<int32_t> own = {3 * i, 3 * i + 1, 3 * i + 2};
        EXPECT_EQ(std::vector<int32_t>(header->extraCasterIndices.begin(), header->extraCasterIndices.end()), own);
        ASSERT_EQ(header->extraCasterBounds.size(), 3u);
        // The header carries only its own light's bounds, counted from 0, so entry 1 is the -z box
        // for either light even though its caster index is 3 * i + 1.
        EXPECT_EQ(header->extraCasterBounds[1].m_Center, kBoundsOnly[1].m_Center);
        auto expected = cases[i].passes;
        for (auto& pass : expected)
            for (int32_t& index : pass.second)
                index += 3 * i;
        EXPECT_EQ(ExternalResults(*header), expected);
        // No renderer of the culling scene casts here, so the map exists for the boxes alone.
        EXPECT_TRUE(header->casterList.empty());
        ReleaseShadowMapJobHeader(header);
    }
    // Two lights with three boxes each make 6 in the shared list, while each light's own count
    // stays at 3.
    EXPECT_EQ(results.extraCasterBounds.size(), 6u);
    EXPECT_EQ(results.shadowedLights[1].extraCasterCount, 3);
    caps.supportsPointLightShadows = savedPoint;
    caps.hasNativeDepthCube = savedCube;
}
}
