#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightCulling.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A light as the manager sees it, on a real transform.
struct TestLight final : LightManagerEntry
{
    TestLight(Transform* t, int32_t type) : transform(t), settings(CreateLightSharedSettings(kMemRenderer))
    {
        ResetLightSharedSettings(*settings);
        settings->type = type;
        UpdateLightTransform(*settings, *transform);
        UpdateLightDerivedValues(*settings, false);
    }
    ~TestLight() override { ReleaseLightSharedSettings(settings); }
    Transform* GetLightTransform() const override { return transform; }
    LightSharedSettings* GetLightSettings() const override { return settings; }
    void OnLightTransformChanged() override
    {
        ++refreshes;
        UpdateLightTransform(*settings, *transform);
    }
    Transform* transform;
    LightSharedSettings* settings;
    int refreshes = 0;
};

struct LightManagerTest : orvan::test::TransformObjectTest
{
    void SetUp() override
    {
        TransformObjectTest::SetUp();
        CreateLightManager();
    }
    void TearDown() override
    {
        lights.clear();
        DestroyLightManager();
        TransformObjectTest::TearDown();
    }
    TestLight& Add(const char* name, int32_t type, const Vector3f& position = Vector3f(0, 0, 0))
    {
        Transform* t = Root(name);
        t->SetPosition(position);
        lights.push_back(std::make_unique<TestLight>(t, type));
        GetLightManager()->AddLight(*lights.back());
        return *lights.back();
    }
    std::vector<TestLight*> Walk() const
    {
        std::vector<TestLight*> out;
        LightManager& m = *GetLightManager();
        for (LightManagerEntry* e = m.First(); e != nullptr; e = m.Next(*e))
            out.push_back(static_cast<TestLight*>(e));
        return out;
    }
    std::vector<std::unique_ptr<TestLight>> lights;
};

TEST_F(LightManagerTest, RegistersTheChangeSystemAndKeepsRegistrationOrder)
{
    LightManager& manager = *GetLightManager();
    ASSERT_GE(manager.GetChangeSystem(), 0);
    EXPECT_EQ(GetTransformChangeDispatch()->GetSystemName(manager.GetChangeSystem()), "LightManager::kSystemTRS");
    EXPECT_EQ(manager.First(), nullptr);
    TestLight& a = Add("a", kLightPoint);
    TestLight& b = Add("b", kLightSpot);
    TestLight& c = Add("c", kLightDirectional);
    EXPECT_EQ(Walk(), (std::vector<TestLight*>{&a, &b, &c}));
    // Disabled and enabled again: to the end.
    manager.RemoveLight(a);
    EXPECT_FALSE(a.IsRegistered());
    manager.AddLight(a);
    manager.AddLight(b);
    EXPECT_EQ(Walk(), (std::vector<TestLight*>{&c, &a, &b}));
    EXPECT_EQ(manager.GetLightCount(), 3u);
    lights.erase(lights.begin());
    EXPECT_EQ(Walk(), (std::vector<TestLight*>{&c, &b}));
    EXPECT_EQ(manager.GetLightCount(), 2u);
}

TEST_F(LightManagerTest, MovedLightsAreRefreshedOnceAndRemovedOnesNotAtAll)
{
    LightManager& manager = *GetLightManager();
    TestLight& a = Add("a", kLightPoint);
    TestLight& b = Add("b", kLightPoint);
    TestLight& c = Add("c", kLightPoint);
    manager.ProcessTransformChanges();
    a.refreshes = b.refreshes = c.refreshes = 0;

    a.transform->SetPosition(Vector3f(1, 2, 3));
    b.transform->SetPosition(Vector3f(4, 5, 6));
    EXPECT_FALSE(manager.IsTransformUpToDate(a));
    EXPECT_TRUE(manager.IsTransformUpToDate(c));
    manager.ProcessTransformChanges();
    EXPECT_EQ(a.refreshes, 1);
    EXPECT_EQ(b.refreshes, 1);
    EXPECT_EQ(c.refreshes, 0);
    EXPECT_EQ(a.settings->GetWorldPosition().z, 3.0f);
    EXPECT_TRUE(manager.IsTransformUpToDate(a));
    manager.ProcessTransformChanges();
    EXPECT_EQ(a.refreshes, 1);

    // An unregistered light is never up to date; its moves are no longer reported.
    manager.RemoveLight(c);
    EXPECT_FALSE(manager.IsTransformUpToDate(c));
    c.transform->SetPosition(Vector3f(7, 7, 7));
    manager.ProcessTransformChanges();
    EXPECT_EQ(c.refreshes, 0);
}

TEST_F(LightManagerTest, AFullDispatchLeavesTheSystemInvalid)
{
    DestroyLightManager();
    TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    std::vector<int> taken;
    {
        orvan::test::LogCapture log;
        for (int i = 0; i < TransformChangeDispatch::kMaxSystems; ++i)
        {
            const int system = dispatch.RegisterSystem("filler", 1);
            if (system < 0)
                break;
            taken.push_back(system);
        }
        log.Clear();
        CreateLightManager();
        EXPECT_EQ(GetLightManager()->GetChangeSystem(), -1);
        EXPECT_TRUE(log.HasMessage("Only up to 64 systems are supported in TransformChangeDispatch"));
    }
    DestroyLightManager();
    for (int& system : taken)
        dispatch.UnregisterSystem(system);
    CreateLightManager();
}

// The light step of culling, its hooks recorded in order.
std::vector<std::string> gSteps;
void SceneStep(CullResults&) { gSteps.push_back("scene"); }
void MoreLightsStep(CullResults&, int value) { gSteps.push_back("more " + std::to_string(value)); }

struct LightCullingTest : LightManagerTest
{
    void SetUp() override
    {
        LightManagerTest::SetUp();
        gSteps.clear();
        LightCullingServices& s = GetLightCullingServices();
        s.scheduleListProcessing = [](CullResults&, JobGroupHandle&) { gSteps.push_back("lists"); };
        s.scheduleVisibleRendererLists = [](CullResults&, JobGroupHandle, JobGroupHandle&) { gSteps.push_back("post"); };
        s.sendWillRenderObject = [](CullResults&) { gSteps.push_back("OnWillRenderObject"); };
        s.applyRendererTransformChanges = [] { gSteps.push_back("transforms"); };
        s.scheduleShadowCasterCulling = [](CullResults&, int32_t first, int32_t last) {
            gSteps.push_back("casters " + std::to_string(first) + "-" + std::to_string(last));
        };
        s.sceneCulling.Register(&SceneStep);
    }
    void TearDown() override
    {
        LightCullingServices& s = GetLightCullingServices();
        s.scheduleListProcessing = nullptr;
        s.scheduleVisibleRendererLists = nullptr;
        s.sendWillRenderObject = nullptr;
        s.applyRendererTransformChanges = nullptr;
        s.scheduleShadowCasterCulling = nullptr;
        s.sceneCulling.Unregister(&SceneStep);
        s.additionalLights.Unregister(&MoreLightsStep);
        LightManagerTest::TearDown();
    }
    void Cull(CullResults& results)
    {
        results.cullLights = true;
        CullParameters(results);
        CullCameraLightsAndProbes(results);
        SyncJobGroup(results.localLightBuilderJob);
    }
    static void CullParameters(CullResults& results)
    {
        CullingParameters& p = results.sceneCullingParameters.cullingParameters;
        p.cullingMask = ~0u;
        p.cullingPlaneCount = 1;
        p.cullingPlanes[0] = Plane(0, 0, 1, 0);
    }
};

TEST_F(LightCullingTest, WithoutLightsNoLightJobRuns)
{
    CullResults results;
    Cull(results);
    EXPECT_EQ(gSteps, (std::vector<std::string>{"lists", "post", "scene", "OnWillRenderObject", "transforms"}));
    EXPECT_TRUE(results.activeLights.lights.empty());
    EXPECT_TRUE(results.shadowedLights.empty());
    EXPECT_FALSE(results.activeLights.hasMainLight);
}

TEST_F(LightCullingTest, DirectionalLightsGetShadowRecordsBeforeTheJobsAndCallbacksRunInOrder)
{
    TestLight& dim = Add("dim", kLightDirectional);
    dim.settings->intensity = 0.5f;
    dim.settings->shadows.type = 1;
    UpdateLightDerivedValues(*dim.settings, false);
    TestLight& bright = Add("bright", kLightDirectional);
    bright.settings->intensity = 2.0f;
    UpdateLightDerivedValues(*bright.settings, false);
    GetLightCullingServices().additionalLights.Register(&MoreLightsStep);

    CullResults results;
    Cull(results);
    EXPECT_EQ(gSteps, (std::vector<std::string>{"lists", "post", "more 0", "more 2", "casters 0-1", "scene", "OnWillRenderObject", "transforms"}));
    ASSERT_EQ(results.activeLights.lights.size(), 2u);
    EXPECT_TRUE(results.activeLights.hasMainLight);
    EXPECT_EQ(results.activeLights.lights[0].light, bright.settings);
    EXPECT_EQ(results.activeLights.directionalCount, 2u);
    ASSERT_EQ(results.shadowedLights.size(), 1u);
    EXPECT_EQ(results.shadowedLights[0].culledLightIndex, 1);
    EXPECT_EQ(results.activeLights.lights[1].shadowedLightIndex, 0);
    EXPECT_EQ(results.activeLights.lights[0].shadowedLightIndex, -1);
    EXPECT_EQ(bright.settings->refCount.load(), 2);
}

TEST_F(LightCullingTest, OtherLightsAreCulledAgainstThePlanesInTheJob)
{
    orvan::test::JobSystemScope jobs;
    Add("behind", kLightPoint, Vector3f(0, 0, -20)).settings->range = 5.0f;
    TestLight& nearPoint = Add("near point", kLightPoint, Vector3f(0, 0, -3));
    nearPoint.settings->range = 5.0f;
    nearPoint.settings->shadows.type = 2;
    TestLight& spot = Add("spot", kLightSpot, Vector3f(0, 0, 4));
    Add("area", kLightRectangle, Vector3f(0, 0, 4));
    {
        CullResults results;
        Cull(results);
        ASSERT_EQ(results.activeLights.lights.size(), 2u);
        EXPECT_EQ(results.activeLights.lights[0].light, spot.settings);
        EXPECT_EQ(results.activeLights.lights[1].light, nearPoint.settings);
        EXPECT_EQ(results.activeLights.visibleSpotCount, 1u);
        EXPECT_EQ(results.activeLights.visiblePointCount, 1u);
        // Without the quality level's shadows the other lights get no shadow records.
        EXPECT_TRUE(results.shadowedLights.empty());
        EXPECT_EQ(nearPoint.settings->refCount.load(), 2);
    }
    EXPECT_EQ(nearPoint.settings->refCount.load(), 1);
    EXPECT_EQ(spot.settings->refCount.load(), 1);
}
}
