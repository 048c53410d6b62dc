#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/ShadowCasterPreparations.h"
#include "Runtime/Cameras/ShadowCulling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/RenderPaths/ShadowMapRendering.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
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
Seen* s_Seen = nullptr;

void PrepareMeshCasters(BaseRenderer* const* renderers, int32_t count, const ShadowedLight&)
{
    s_Seen->meshGroups.emplace_back(renderers, renderers + count);
    s_Seen->order.push_back("prepare");
}
void ObserveCulledCasters(const CullResults&, const ShadowedLight& light)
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
    ASSERT_TRUE(CreateIndexList(shadowed.visibleCasters[0], 3));
    ASSERT_TRUE(CreateIndexList(shadowed.visibleCasters[1], 2));
    for (int32_t i : {2, 1, 0})
        shadowed.visibleCasters[0].indices[shadowed.visibleCasters[0].size++] = i;
    for (int32_t i : {0, 1})
        shadowed.visibleCasters[1].indices[shadowed.visibleCasters[1].size++] = i;
    CulledLight culled;
    culled.light = &light;
    culled.shadowedLightIndex = 0;

    {
        orvan::test::LogCapture log;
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
    RegisterShadowCasterPreparation(kRendererMesh, nullptr);
    EXPECT_EQ(GetShadowCasterPreparation(kRendererMesh), nullptr);
    EXPECT_EQ(PrepareShadowMap(results, culled, receivers), nullptr);

    EXPECT_EQ(seen.order, (std::vector<std::string>{"culled", "prepare"}));
    ASSERT_EQ(seen.meshGroups.size(), 1u);
    EXPECT_EQ(seen.meshGroups[0], (std::vector<BaseRenderer*>{&meshB, &meshA, &meshB}));
    ASSERT_EQ(seen.culled.size(), 1u);
    EXPECT_EQ(seen.culled[0], &shadowed);
    s_Seen = nullptr;
}
}
