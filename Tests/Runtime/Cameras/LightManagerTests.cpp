/*
 * Runs the light manager and the light step of camera culling on real transforms, from registering
 * a light to the finished list of active lights. TestLight connects a transform with shared
 * settings and counts its refreshes, and LightManagerTest creates and destroys the global manager
 * around each test. LightCullingTest builds on it by installing hooks in the global culling
 * services that log their names to gSteps, so tests can compare the order of steps. Its Cull
 * helper fills in the parameters, starts culling and waits for the local light job, since the
 * results are complete only after that. The lists hold references to light settings, which several
 * tests follow through the reference count until the results are destroyed.
 */
#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightCulling.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include "Runtime/Cameras/ParticleSystemInterface.h"
#include "Runtime/Objects/ModuleInterfaces.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// A light as the manager sees it, on a real transform.
struct TestLight final : LightManagerEntry
{
    // The type is set before the derived values are computed because they are computed from the
    // settings. The transform is read directly instead of through OnLightTransformChanged, so
    // construction does not count as a refresh.
    TestLight(Transform* t, int32_t type) : transform(t), settings(CreateLightSharedSettings(kMemRenderer))
    {
        ResetLightSharedSettings(*settings);
        settings->type = type;
        UpdateLightTransform(*settings, *transform);
        UpdateLightDerivedValues(*settings, false);
    }
    // Destroying a registered light also takes it out of the manager's list, which the
    // registration test checks by erasing one.
    ~TestLight() override { ReleaseLightSharedSettings(settings); }
    Transform* GetLightTransform() const override { return transform; }
    LightSharedSettings* GetLightSettings() const override { return settings; }
    // Called by the manager for a moved light. The count lets tests tell one refresh from several,
    // while the update makes the new position readable from the settings.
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
        // The manager registers a system with the transform change dispatch when it is created, so
        // the base fixture is set up first and torn down last.
        CreateLightManager();
    }
    void TearDown() override
    {
        // Lights leave the manager's list as they are destroyed, so they go while the manager
        // still exists.
        lights.clear();
        DestroyLightManager();
        TransformObjectTest::TearDown();
    }
    // Places the transform before the light is built, because the TestLight constructor reads the
    // position. The returned reference stays valid when more lights are added: the vector moves
    // its pointers, not the lights.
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
        // Follows the manager's own links, so the result shows its order. The cast holds because
        // these tests register no other kind of entry.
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
    // b is still registered here. Adding it again moves it to the end instead of listing it twice:
    // b, c, a becomes c, a, b, and the count stays 3.
    manager.AddLight(b);
    EXPECT_EQ(Walk(), (std::vector<TestLight*>{&c, &a, &b}));
    EXPECT_EQ(manager.GetLightCount(), 3u);
    // The first element owns a, so this destroys a light that is still registered; the list closes
    // over it.
    lights.erase(lights.begin());
    EXPECT_EQ(Walk(), (std::vector<TestLight*>{&c, &b}));
    EXPECT_EQ(manager.GetLightCount(), 2u);
}

TEST_F(LightManagerTest, TheFrameRenderDataStepRefreshesTheMovedLights)
{
    TestLight& moved = Add("moved", kLightPoint);
    TestLight& still = Add("still", kLightPoint);
    // Takes up the changes left from creating and placing the lights, so that the counters reset
    // below record only the move that follows.
    GetLightManager()->ProcessTransformChanges();
    moved.refreshes = still.refreshes = 0;
    moved.transform->SetPosition(Vector3f(0, 7, 0));
    // No direct call to the manager follows the move, so the refresh must come from the frame step
    // itself.
    PrepareFrameRenderData();
    EXPECT_EQ(moved.refreshes, 1);
    EXPECT_EQ(still.refreshes, 0);
    EXPECT_EQ(moved.settings->GetWorldPosition().y, 7.0f);
}

// Counts the particle module's job completions.
class CountingParticleSystem final : public IParticleSystem
{
public:
    void CompleteAllJobs() override { ++completions; }
    int completions = 0;
};

TEST_F(LightManagerTest, TheFrameRenderDataStepFinishesTheParticleJobsFirst)
{
    CountingParticleSystem particles;
    IParticleSystem* previous = GetParticleSystemInterface();
    SetParticleSystemInterface(&particles);
    PrepareFrameRenderData();
    PrepareFrameRenderData();
    // The interface pointer refers to a local object, so the previous one is put back before that
    // object goes out of scope. Two frame steps have asked for completion twice, once each.
    SetParticleSystemInterface(previous);
    EXPECT_EQ(particles.completions, 2);
    // Without the module the step runs as before.
    PrepareFrameRenderData();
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
    // A pending move makes a light out of date until the next ProcessTransformChanges; c has not
    // moved and stays current.
    EXPECT_FALSE(manager.IsTransformUpToDate(a));
    EXPECT_TRUE(manager.IsTransformUpToDate(c));
    manager.ProcessTransformChanges();
    EXPECT_EQ(a.refreshes, 1);
    EXPECT_EQ(b.refreshes, 1);
    EXPECT_EQ(c.refreshes, 0);
    EXPECT_EQ(a.settings->GetWorldPosition().z, 3.0f);
    EXPECT_TRUE(manager.IsTransformUpToDate(a));
    // The changes were consumed by the first call, so a second one without new moves refreshes
    // nothing.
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
    // Frees the manager's own slot so that the fillers can take it; the manager is created again
    // once the dispatch is full.
    DestroyLightManager();
    TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    std::vector<int> taken;
    {
        orvan::test::LogCapture log;
        for (int i = 0; i < TransformChangeDispatch::kMaxSystems; ++i)
        {
            const int system = dispatch.RegisterSystem("filler", 1);
            // Systems registered elsewhere may already hold slots, so the loop stops at the first
            // refusal. Only successful handles are kept for unregistering.
            if (system < 0)
                break;
            taken.push_back(system);
        }
        // The refused filler may have logged the same message. Clearing it ensures that the one
        // found below comes from creating the manager.
        log.Clear();
        CreateLightManager();
        // The manager still exists without a change system, and -1 marks that state. Destroying it
        // below must cope with having no system to unregister.
        EXPECT_EQ(GetLightManager()->GetChangeSystem(), -1);
        EXPECT_TRUE(log.HasMessage("Only up to 64 systems are supported in TransformChangeDispatch"));
    }
    DestroyLightManager();
    for (int& system : taken)
        dispatch.UnregisterSystem(system);
    // TearDown destroys a manager, so one is created again now that the slots are free.
    CreateLightManager();
}

// The light step of culling, its hooks recorded in order.
std::vector<std::string> gSteps;
void SceneStep(CullResults&) { gSteps.push_back("scene"); }
// Records the light type it is called for and adds no lights, so the list under test is
// unaffected.
void MoreLightsStep(CullResults&, dynamic_array<CulledLight>&, uint64_t&, int value) { gSteps.push_back("more " + std::to_string(value)); }

// Replaces the global culling services with hooks that only log, which lets the light step run
// without the renderer parts behind them.
struct LightCullingTest : LightManagerTest
{
    void SetUp() override
    {
        LightManagerTest::SetUp();
        // The log is global and would otherwise still hold the steps of the previous test.
        gSteps.clear();
        LightCullingServices& s = GetLightCullingServices();
        // The hooks need no captures because gSteps is a global.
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
        // The services outlive the fixture, so every hook is removed; one left behind would go on
        // logging during later tests.
        LightCullingServices& s = GetLightCullingServices();
        s.scheduleListProcessing = nullptr;
        s.scheduleVisibleRendererLists = nullptr;
        s.sendWillRenderObject = nullptr;
        s.applyRendererTransformChanges = nullptr;
        s.scheduleShadowCasterCulling = nullptr;
        s.sceneCulling.Unregister(&SceneStep);
        // Only the test of callback order registers this one; for the others there is nothing to
        // remove here.
        s.additionalLights.Unregister(&MoreLightsStep);
        LightManagerTest::TearDown();
    }
    // Runs one complete cull. Spot and point lights are gathered in a job, so their entries and
    // counts may be read only after the wait at the end.
    void Cull(CullResults& results)
    {
        results.cullLights = true;
        CullParameters(results);
        CullCameraLightsAndProbes(results);
        SyncJobGroup(results.localLightBuilderJob);
    }
    // Sets a mask that accepts every layer and a single plane that keeps z >= 0. With one plane, a
    // light's fate depends on its depth and range alone until screen rectangles come into play.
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
    // The shadow caster step is missing because there is no shadowed light, while the other steps
    // run even for an empty list.
    EXPECT_EQ(gSteps, (std::vector<std::string>{"lists", "post", "scene", "OnWillRenderObject", "transforms"}));
    EXPECT_TRUE(results.activeLights.lights.empty());
    EXPECT_TRUE(results.shadowedLights.empty());
    EXPECT_FALSE(results.activeLights.hasMainLight);
}

TEST_F(LightCullingTest, DirectionalLightsGetShadowRecordsBeforeTheJobsAndCallbacksRunInOrder)
{
    // Shadows count sixteen times in the main-light score: 0.1 x 16 stays below 2.
    TestLight& dim = Add("dim", kLightDirectional);
    dim.settings->intensity = 0.1f;
    dim.settings->shadows.type = 1;
    UpdateLightDerivedValues(*dim.settings, false);
    TestLight& bright = Add("bright", kLightDirectional);
    bright.settings->intensity = 2.0f;
    UpdateLightDerivedValues(*bright.settings, false);
    GetLightCullingServices().additionalLights.Register(&MoreLightsStep);

    CullResults results;
    Cull(results);
    // The additional-lights callback runs for its types before shadow casters are scheduled, and
    // the scene step follows both. OnWillRenderObject comes next and renderer transform changes
    // are applied last.
    EXPECT_EQ(gSteps, (std::vector<std::string>{"lists", "post", "more 0", "more 2", "casters 0-1", "scene", "OnWillRenderObject", "transforms"}));
    ASSERT_EQ(results.activeLights.lights.size(), 2u);
    EXPECT_TRUE(results.activeLights.hasMainLight);
    // The main light is placed first although it was registered second; dim scores only 1.6 and
    // follows it.
    EXPECT_EQ(results.activeLights.lights[0].light, bright.settings);
    EXPECT_EQ(results.activeLights.directionalCount, 2u);
    ASSERT_EQ(results.shadowedLights.size(), 1u);
    // The two records point at each other: shadow record 0 names culled light 1, and culled light
    // 1 names shadow record 0. A light without a shadow record has -1.
    EXPECT_EQ(results.shadowedLights[0].culledLightIndex, 1);
    EXPECT_EQ(results.activeLights.lights[1].shadowedLightIndex, 0);
    EXPECT_EQ(results.activeLights.lights[0].shadowedLightIndex, -1);
    EXPECT_EQ(bright.settings->refCount.load(), 2);
}

TEST_F(LightCullingTest, OtherLightsAreCulledAgainstThePlanesInTheJob)
{
    orvan::test::JobSystemScope jobs;
    // At z = -20 with range 5 the light lies 4 radii behind the plane, past the 2 radii where even
    // fading lights are dropped.
    Add("behind", kLightPoint, Vector3f(0, 0, -20)).settings->range = 5.0f;
    TestLight& nearPoint = Add("near point", kLightPoint, Vector3f(0, 0, -3));
    // Range 5 around z = -3 reaches to z = 2, across the plane, so the light counts as visible
    // although its centre is behind it.
    nearPoint.settings->range = 5.0f;
    nearPoint.settings->shadows.type = 2;
    TestLight& spot = Add("spot", kLightSpot, Vector3f(0, 0, 4));
    Add("area", kLightRectangle, Vector3f(0, 0, 4));
    {
        // The inner scope destroys the results before the last reference checks, which expect the
        // list's references to be gone.
        CullResults results;
        Cull(results);
        ASSERT_EQ(results.activeLights.lights.size(), 2u);
        // The spot light was registered after the point light yet comes first, because spots are
        // listed ahead of points.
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

namespace
{
// The camera the rectangles are projected with: normalized device coordinates equal world x and y
// (w = 1), looking down +z from the origin with planes 0.1 to 100.
ShadowCullData* MakeFlatCamera()
{
    // Tests hand the camera to CullResults::shadowCullData and do not free it themselves.
    ShadowCullData* camera = ORVAN_NEW(ShadowCullData, kMemTempJobAlloc);
    camera->worldToClipMatrix.SetIdentity();
    // Clip z becomes 0 at every depth, so depth cannot clip a rectangle. Near and far checks use
    // the view direction and plane distances set below instead.
    camera->worldToClipMatrix.Get(2, 2) = 0.0f;
    camera->viewDirection = Vector3f(0, 0, 1);
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 100.0f;
    return camera;
}
}

TEST_F(LightCullingTest, TooFaintOrNarrowOrMaskedLightsAreNotCollectedAndCookieLightsCanBeMain)
{
    orvan::test::JobSystemScope jobs;
    TestLight& faint = Add("faint", kLightPoint, Vector3f(0, 0, 1));
    // Each of the three local lights fails one rule: intensity below 0.001, spot angle too small,
    // or a layer mask that shares no bit with the camera's.
    faint.settings->intensity = 0.0009f;
    TestLight& narrow = Add("narrow", kLightSpot, Vector3f(0, 0, 1));
    narrow.settings->spotAngle = 0.0005f;
    TestLight& masked = Add("masked", kLightPoint, Vector3f(0, 0, 1));
    masked.settings->cullingMask = 0;
    TestLight& plain = Add("plain", kLightDirectional);
    TestLight& cookie = Add("cookie", kLightDirectional);
    cookie.settings->cookieTexture.texture = 5;
    cookie.settings->intensity = 3.0f;
    CullResults results;
    Cull(results);
    ASSERT_EQ(results.activeLights.lights.size(), 2u);
    // With intensity 3 the cookie light beats the plain one registered before it, so having a
    // cookie does not keep a light from becoming the main one.
    EXPECT_EQ(results.activeLights.lights[0].light, cookie.settings);
    EXPECT_EQ(results.activeLights.lights[1].light, plain.settings);
    EXPECT_TRUE(results.activeLights.lights[0].hasCookie);
    // A directional light in the list covers the whole view: corner (0, 0) and size 1 by 1.
    EXPECT_EQ(results.activeLights.lights[0].screenRects[0], Vector4f(0, 0, 1, 1));
    EXPECT_EQ(results.activeLights.visiblePointCount + results.activeLights.offscreenPointCount, 0u);
}

TEST_F(LightCullingTest, LocalLightsAreVisibleOffScreenWithAFadeOrDroppedInGroupOrder)
{
    orvan::test::JobSystemScope jobs;
    // Plane z >= 0; each light has range 1.
    TestLight& fadedPoint = Add("faded point", kLightPoint, Vector3f(0, 0, -1.5f));
    TestLight& droppedPoint = Add("dropped point", kLightPoint, Vector3f(0, 0, -2.5f));
    TestLight& visiblePoint = Add("visible point", kLightPoint, Vector3f(0.2f, 0.1f, 5));
    TestLight& offscreenSpot = Add("off-screen spot", kLightSpot, Vector3f(10, 0, 5));
    TestLight& visibleSpot = Add("visible spot", kLightSpot, Vector3f(0, 0, 5));
    for (TestLight* light : {&fadedPoint, &droppedPoint, &visiblePoint, &offscreenSpot, &visibleSpot})
    {
        light->settings->range = 1.0f;
        // The range has changed since the constructor computed the derived values, so they are
        // brought up to date before culling.
        UpdateLightDerivedValues(*light->settings, false);
    }
    CullResults results;
    results.shadowCullData = MakeFlatCamera();
    Cull(results);
    const ActiveLights& active = results.activeLights;
    ASSERT_EQ(active.lights.size(), 4u);
    EXPECT_EQ(active.visibleSpotCount, 1u);
    EXPECT_EQ(active.visiblePointCount, 1u);
    // The spot light that passed the spheres but covers nothing on screen joins the off-screen
    // ones with fade 1.
    EXPECT_EQ(active.offscreenSpotCount, 1u);
    EXPECT_EQ(active.offscreenPointCount, 1u);
    EXPECT_EQ(active.lights[0].light, visibleSpot.settings);
    EXPECT_EQ(active.lights[1].light, visiblePoint.settings);
    EXPECT_EQ(active.lights[2].light, offscreenSpot.settings);
    EXPECT_EQ(active.lights[3].light, fadedPoint.settings);
    EXPECT_TRUE(active.lights[1].visibleOnScreen);
    EXPECT_FALSE(active.lights[1].offscreen);
    EXPECT_EQ(active.lights[1].fade, 1.0f);
    // The unit cube around (0.2, 0.1): x -0.8..1 (clipped), y -0.9..1.
    EXPECT_NEAR(active.lights[1].screenRects[0].x, 0.1f, 1e-6f);
    // An edge e maps to (e + 1) / 2, so the lower edge -0.9 gives 0.05 and the clipped height is
    // (1 + 0.9) / 2 = 0.95.
    EXPECT_NEAR(active.lights[1].screenRects[0].y, 0.05f, 1e-6f);
    EXPECT_NEAR(active.lights[1].screenRects[0].z, 0.9f, 1e-6f);
    EXPECT_NEAR(active.lights[1].screenRects[0].w, 0.95f, 1e-6f);
    EXPECT_EQ(active.lights[2].fade, 1.0f);
    EXPECT_TRUE(active.lights[2].offscreen);
    // The centre is 1.5 radii behind the plane, which gives a fade of 0.5. Being off-screen, the
    // light has an empty rectangle.
    EXPECT_NEAR(active.lights[3].fade, 0.5f, 1e-6f);
    EXPECT_EQ(active.lights[3].screenRects[0], Vector4f(0, 0, 0, 0));
    // Only the test's own reference remains: a dropped light is not retained by the results.
    EXPECT_EQ(droppedPoint.settings->refCount.load(), 1);
}

TEST_F(LightCullingTest, ASpotLightWhoseNearestPointIsBeyondTheFarPlaneStaysListedButNotVisible)
{
    orvan::test::JobSystemScope jobs;
    TestLight& far = Add("far spot", kLightSpot, Vector3f(0, 0, 150));
    far.settings->range = 100.0f;
    // Pointing away from the camera: its nearest point is the apex at depth 150.
    UpdateLightDerivedValues(*far.settings, false);
    CullResults results;
    results.shadowCullData = MakeFlatCamera();
    // The only culling plane is z >= 0, so the light passes the sphere test; the far plane at 100
    // comes into play when its record is built.
    Cull(results);
    const ActiveLights& active = results.activeLights;
    ASSERT_EQ(active.lights.size(), 1u);
    // The count says which group the light is in, not that it can be seen: it stays among the
    // visible spots while its own visibleOnScreen flag is false.
    EXPECT_EQ(active.visibleSpotCount, 1u);
    EXPECT_FALSE(active.lights[0].visibleOnScreen);
    EXPECT_FALSE(active.lights[0].castsShadows);
    EXPECT_EQ(active.lights[0].screenRects[0], Vector4f(0, 0, 0, 0));
}

TEST_F(LightCullingTest, WithAnObliqueProjectionEveryVisibleLocalLightCoversTheWholeView)
{
    orvan::test::JobSystemScope jobs;
    // Off the flat camera's screen, yet in front of the plane.
    TestLight& side = Add("side point", kLightPoint, Vector3f(10, 0, 5));
    side.settings->range = 1.0f;
    UpdateLightDerivedValues(*side.settings, false);
    CullResults results;
    results.shadowCullData = MakeFlatCamera();
    // The same position put a spot light in the off-screen group with the ordinary flat camera.
    // Under an oblique projection the light is not tested against a computed rectangle but given
    // the full one.
    results.shadowCullData->isObliqueProjection = true;
    Cull(results);
    ASSERT_EQ(results.activeLights.lights.size(), 1u);
    EXPECT_EQ(results.activeLights.visiblePointCount, 1u);
    EXPECT_EQ(results.activeLights.lights[0].screenRects[0], Vector4f(0, 0, 1, 1));
}

namespace
{
// A global because the callback receives no argument through which a test could pass its own
// light.
LightSharedSettings* gAddedPoint = nullptr;
// Adds one point light of its own, as particle lights do.
void AddOwnPointLight(CullResults&, dynamic_array<CulledLight>& list, uint64_t& count, int type)
{
    // The callback runs for more than one light type in each cull; without this check the light
    // would be added once per call.
    if (type != kLightPoint)
        return;
    CulledLight added;
    // The results release a reference for each light they list, so the callback takes one for the
    // entry it adds.
    RetainLightSharedSettings(*gAddedPoint);
    added.light = gAddedPoint;
    added.lightType = kLightPoint;
    added.visibleOnScreen = true;
    list.push_back(added);
    // The count must grow with the list, since it gives the size of the visible point group.
    ++count;
}
}

TEST_F(LightCullingTest, LightsAddedByCallbacksFollowTheCulledLightsOfTheirType)
{
    orvan::test::JobSystemScope jobs;
    TestLight& culled = Add("culled point", kLightPoint, Vector3f(0, 0, 5));
    LightSharedSettings* own = CreateLightSharedSettings(kMemRenderer);
    ResetLightSharedSettings(*own);
    own->type = kLightPoint;
    gAddedPoint = own;
    GetLightCullingServices().additionalLights.Register(&AddOwnPointLight);
    {
        CullResults results;
        // Stands for the index of the culled light. The cull then appends index 1 for the light
        // that the callback adds behind it.
        results.lightIndices.push_back(0);
        Cull(results);
        const ActiveLights& active = results.activeLights;
        ASSERT_EQ(active.lights.size(), 2u);
        EXPECT_EQ(active.visiblePointCount, 2u);
        EXPECT_EQ(active.lights[0].light, culled.settings);
        EXPECT_EQ(active.lights[1].light, own);
        ASSERT_EQ(results.lightIndices.size(), 2u);
        EXPECT_EQ(results.lightIndices[1], 1);
        // One reference belongs to the test and one to the list; the second is gone once the scope
        // closes.
        EXPECT_EQ(own->refCount.load(), 2);
    }
    // The callback retains gAddedPoint whenever it runs, so it is unregistered before the test
    // gives up the last reference.
    GetLightCullingServices().additionalLights.Unregister(&AddOwnPointLight);
    EXPECT_EQ(own->refCount.load(), 1);
    ReleaseLightSharedSettings(own);
}

TEST_F(LightCullingTest, OnlyLightsWhoseSceneMaskMeetsTheCamerasAreCollected)
{
    // A light outside any loaded scene has the default scene mask, bit 63.
    TestLight& sun = Add("sun", kLightDirectional);
    struct Case
    {
        const char* name;
        uint64_t cameraSceneMask;
        size_t lights;
    };
    // A light is collected if its scene mask and the camera's share a bit. 0x30 has bits 4 and 5
    // only and misses bit 63, while the last mask contains it among others.
    const Case cases[] = {
        {"the default scene mask", uint64_t(1) << 63, 1},
        {"a custom scene's mask", 0x30, 0},
        {"a mask with bit 63 among others", (uint64_t(1) << 63) | 0x30, 1},
    };
    for (const Case& c : cases)
    {
        CullResults results;
        results.cullLights = true;
        CullParameters(results);
        // The mask has to be set between filling the parameters and culling, so the steps of Cull
        // are written out here.
        results.sceneCullingParameters.cullingParameters.sceneMask = c.cameraSceneMask;
        CullCameraLightsAndProbes(results);
        SyncJobGroup(results.localLightBuilderJob);
        // Stops the test on a wrong size, because the check below reads element 0.
        ASSERT_EQ(results.activeLights.lights.size(), c.lights) << c.name;
        if (c.lights == 1)
        {
            EXPECT_EQ(results.activeLights.lights[0].light, sun.settings) << c.name;
        }
    }
}
