/*
 * Culls real cameras against a test scene and checks which renderers end up visible, which lights
 * arrive and what happens when callbacks interfere. The path under test runs from
 * CullCameraDefault or CullCameraForScriptRender through the OnPreCull message and the culling
 * parameters to the visible lists in CullResults. Script messages are recorded in a shared
 * journal, which tells whether a camera got its pre-cull. Derived fixtures add a light manager and
 * a way to destroy a camera from inside its own callback.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Cameras/CameraCulling.h"
#include "Runtime/Cameras/CameraCullingScenes.h"
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/IntermediateRenderer.h"
#include "Runtime/Cameras/LODGroup.h"
#include "Runtime/Cameras/LODGroupManager.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/Cameras/TestRenderer.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestComponents.h"
#include "Tests/Support/Shaders/KestrandModuleScope.h"

namespace
{
// Members are destroyed after TearDown and in reverse order, so the culling scene goes while the
// job system still runs. The journal is shared between tests, hence cleared on both sides of each.
class CameraCullingTest : public orvan::test::CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        TestJournal().clear();
    }
    void TearDown() override
    {
        TestJournal().clear();
        CameraTest::TearDown();
    }
    int PreCullCount() const
    {
        return int(std::count_if(TestJournal().begin(), TestJournal().end(), [](const std::string& e) { return e.rfind("OnPreCull", 0) == 0; }));
    }
    // A renderer on a game object of its own, with its scene bounds around `center`.
    TestRenderer* AddRenderer(const Vector3f& center, uint32_t layer = 0)
    {
        Transform* t = Root("R");
        t->GetGameObject().SetLayer(layer);
        TestRenderer* r = AddComponent<TestRenderer>(t->GetGameObject());
        EXPECT_TRUE(r->IsRegistered());
        // The handle selects the bounds in the scene, so the renderer must be registered before
        // this line. Writing the bounds directly places the renderer without moving its transform;
        // the second vector is the half size, giving a cube of side 1.
        scene.Scene().GetNodeBounds(r->GetCullingSceneHandle()) = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        return r;
    }
    // Source list 1 holds the renderers registered with the scene. visibleNodes stores indices
    // into it, and their order is kept, so the tests compare order as well.
    std::vector<BaseRenderer*> VisibleRenderers(const CullResults& results) const
    {
        std::vector<BaseRenderer*> visible;
        const IndexList& list = results.visibleNodes[1];
        for (int32_t i = 0; i < list.size; ++i)
            visible.push_back(results.visibleNodeSources[1][list.indices[i]].renderer);
        return visible;
    }
    orvan::test::JobSystemScope jobs;
    CullingSceneTestScope scene;
};

TEST_F(CameraCullingTest, CullingTheSameCameraInsideItsCullingIsRefused)
{
    Camera* camera = MakeCamera("Main");
    // Setting the flag by hand imitates a cull already running, without a nested call. It is
    // cleared at the end so that the camera is not torn down as if still culling.
    camera->m_IsCulling = true;
    CullResults results;
    orvan::test::LogCapture log;
    CullCameraDefault(*camera, results, 0);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Recursive culling with the same camera is not possible for camera with name 'Main'."});
    EXPECT_EQ(log.Entries()[0].instanceID, camera->GetInstanceID());
    EXPECT_FALSE(results.culled);
    EXPECT_EQ(PreCullCount(), 0);
    camera->m_IsCulling = false;
}

TEST_F(CameraCullingTest, AnInvalidCameraIsNotCulledAndGetsNoPreCull)
{
    Camera* camera = MakeCamera("Main");
    AddTestComponent(camera->GetGameObject(), "script");
    // The script would journal an OnPreCull, so a count of 0 shows that the empty viewport stopped
    // the cull before the message.
    camera->SetNormalizedViewportRect(Rectf(0, 0, 0, 0));
    CullResults results;
    CullCameraDefault(*camera, results, 0);
    EXPECT_FALSE(results.culled);
    EXPECT_EQ(PreCullCount(), 0);
}

TEST_F(CameraCullingTest, ACameraItsPreCullDisablesIsCulledOnlyForAScriptRender)
{
    Camera* camera = MakeCamera("Main");
    TestComponent* script = AddTestComponent(camera->GetGameObject(), "script");
    // The camera is still enabled when the cull starts and disabled once the message returns, so
    // the default path must check again afterwards. It leaves m_IsCulling false on that early exit
    // as well, or the next cull would be refused as recursive.
    script->onMessage = [camera](TestComponent&, int) { camera->SetEnabled(false); };
    {
        CullResults results;
        CullCameraDefault(*camera, results, 0);
        EXPECT_FALSE(results.culled);
        EXPECT_FALSE(camera->m_IsCulling);
    }
    EXPECT_EQ(PreCullCount(), 1);
    {
        CullResults results;
        // By now the camera is disabled from the start, yet a script render sends the message and
        // culls all the same, with lights and reflection probes included.
        CullCameraForScriptRender(*camera, nullptr, nullptr, results);
        EXPECT_TRUE(results.culled);
        EXPECT_TRUE(results.cullLights);
        EXPECT_TRUE(results.cullReflectionProbes);
    }
    EXPECT_EQ(PreCullCount(), 2);
}

TEST_F(CameraCullingTest, PreCullCallbacksThatChangeTheCurrentCameraAreUndone)
{
    Camera* camera = MakeCamera("Main");
    Camera* other = MakeCamera("Other");
    CameraStack stack;
    GetCameraRegistry().SetCurrentCamera(camera);
    GetCameraRegistry().SetCurrentStack(&stack);
    TestComponent* script = AddTestComponent(camera->GetGameObject(), "script");
    // The callback swaps both the current camera and the stack; the cull has to remember them
    // before the message and put them back after it.
    script->onMessage = [other](TestComponent&, int) {
        GetCameraRegistry().SetCurrentCamera(other);
        GetCameraRegistry().SetCurrentStack(nullptr);
    };
    CullResults results;
    CullCameraDefault(*camera, results, 0);
    EXPECT_TRUE(results.culled);
    EXPECT_EQ(GetCameraRegistry().GetCurrentCamera(), camera);
    EXPECT_EQ(GetCameraRegistry().GetCurrentStack(), &stack);
    // The stack is a local, so the registry must drop its pointer before the test returns.
    GetCameraRegistry().SetCurrentStack(nullptr);
    GetCameraRegistry().SetCurrentCamera(nullptr);
}

TEST_F(CameraCullingTest, TheParametersCarryTheSceneMaskAndTheLayerDistancesInBothModes)
{
    Camera* camera = MakeCamera("Main", Vector3f(0, 0, -10));
    camera->SetFar(1000.0f);
    // Only layer 3 gets a distance. Planar culling expresses it along the view axis, -10 + 50 =
    // 40, and gives layer 0 the far clip, -10 + 1000 = 990; spherical culling keeps the raw 50 and
    // 0.
    camera->m_LayerCullDistances[3] = 50.0f;
    SceneCullingParameters planar{};
    ASSERT_TRUE(CameraFillCullingParameters(*camera, planar));
    const CullingParameters& p = planar.cullingParameters;
    EXPECT_EQ(p.sceneMask, 0x8000000000000000ull);
    EXPECT_EQ(p.layerCull, kLayerCullPlanar);
    // The layer planes lie along the view axis from the camera at z = -10.
    EXPECT_FLOAT_EQ(p.layerFarCullDistances[3], -10.0f + 50.0f);
    EXPECT_FLOAT_EQ(p.layerFarCullDistances[0], -10.0f + 1000.0f);
    // Near and far planes through the clip distances along the forward axis.
    EXPECT_NEAR(p.cullingPlanes[kPlaneNear].GetDistanceToPoint(Vector3f(0, 0, -10 + camera->GetNear())), 0.0f, 1e-4f);
    EXPECT_NEAR(p.cullingPlanes[kPlaneFar].GetDistanceToPoint(Vector3f(0, 0, 990)), 0.0f, 1e-3f);

    camera->m_LayerCullSpherical = true;
    SceneCullingParameters spherical{};
    ASSERT_TRUE(CameraFillCullingParameters(*camera, spherical));
    EXPECT_EQ(spherical.cullingParameters.layerCull, kLayerCullSpherical);
    EXPECT_FLOAT_EQ(spherical.cullingParameters.layerFarCullDistances[3], 50.0f);
    EXPECT_FLOAT_EQ(spherical.cullingParameters.layerFarCullDistances[0], 0.0f);
}

TEST_F(CameraCullingTest, ExactlyTheRenderersInsideTheViewAreVisibleAndTheShadowDistanceIsClipped)
{
    Camera* camera = MakeCamera("Main", Vector3f(0, 0, -10));
    // From z = -10 a far clip of 12 reaches z = 2, which still takes in the renderer at z = 1 with
    // half size 0.5. Of the two that must be missing, one lies 500 to the side and one is on layer
    // 8, which the mask leaves out.
    camera->SetFar(12.0f);
    camera->SetCullingMask(~(1u << 8));
    TestRenderer* inside = AddRenderer(Vector3f(0, 0, 0));
    AddRenderer(Vector3f(500, 0, 0));
    AddRenderer(Vector3f(0, 0, 0), 8);
    TestRenderer* alsoInside = AddRenderer(Vector3f(0.5f, 0.5f, 1));
    CullResults results;
    CullCameraDefault(*camera, results, 0);
    ASSERT_TRUE(results.culled);
    EXPECT_EQ(VisibleRenderers(results), (std::vector<BaseRenderer*>{inside, alsoInside}));
    ASSERT_NE(results.shadowCullData, nullptr);
    EXPECT_LE(results.shadowCullData->shadowDistance, 12.0f);
    // The shadow data points into the same CullResults and is valid only as long as those results
    // live.
    EXPECT_EQ(results.shadowCullData->sceneCullingParameters, &results.sceneCullingParameters);
    EXPECT_TRUE(results.activeLights.lights.empty());
}

TEST_F(CameraCullingTest, RenderersDrawnForOneCameraAreSeenByThatCameraAlone)
{
    Camera* aimed = MakeCamera("Aimed", Vector3f(0, 0, -10));
    Camera* other = MakeCamera("Other", Vector3f(0, 0, -10));
    CameraCullingScenes& scenes = GetCameraCullingScenes();
    IntermediateRendererList& scene = *scenes.GetOrCreate(aimed->GetInstanceID());
    const AABB unitBox(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    IntermediateRenderer* inView = new IntermediateRenderer();
    inView->Initialize(MathConstants::identity, unitBox, 0, 0, 0, false);
    IntermediateRenderer* outOfView = new IntermediateRenderer();
    Matrix4x4f far = MathConstants::identity;
    // Row 0, column 3 is the x translation: the box lands at x = 500, outside the view, and must
    // be culled although it was drawn for this camera.
    far.Get(0, 3) = 500.0f;
    outOfView->Initialize(far, unitBox, 0, 0, 0, false);
    ASSERT_TRUE(scene.Add(inView, kNoSceneHandle));
    ASSERT_TRUE(scene.Add(outOfView, kNoSceneHandle));

    struct Case
    {
        Camera* camera;
        std::vector<BaseRenderer*> visible;
    };
    for (const Case& c : {Case{aimed, {inView}}, Case{other, {}}})
    {
        CullResults results;
        CullCameraDefault(*c.camera, results, 0);
        ASSERT_TRUE(results.culled);
        std::vector<BaseRenderer*> visible;
        for (int32_t i = 0; i < results.visibleNodes[3].size; ++i)
            visible.push_back(results.visibleNodeSources[3][results.visibleNodes[3].indices[i]].renderer);
        EXPECT_EQ(visible, c.visible) << c.camera->GetName();
    }
    // Culled, the scene refuses draws until the camera is done with the frame.
    EXPECT_TRUE(scene.IsCulled());
    scenes.Remove(aimed->GetInstanceID());
    EXPECT_EQ(scenes.Find(aimed->GetInstanceID()), nullptr);
}

TEST_F(CameraCullingTest, TheResultsCarryTheScriptRendersReplacementShaderElseTheCamerasOwn)
{
    KestrandModuleScope shaderModule;
    Shader* own = CreateObject<Shader>(kMemResource);
    Shader* given = CreateObject<Shader>(kMemResource);
    Shader* destroyed = CreateObject<Shader>(kMemResource);
    // The ID is taken before deletion: it stays non-zero but finds no object, the case the last
    // row covers.
    const int32_t destroyedID = destroyed->GetInstanceID();
    DeleteObject(destroyed);
    struct Case
    {
        const char* name;
        int32_t cameraShader;
        const char* cameraTag;
        const Shader* scriptShader;
        const char* scriptTag;
        const Object* expectedShader;
        const char* expectedTag;
    };
    // A shader from the script render comes first and brings its own tag; otherwise the camera's
    // pair is used. Where no shader is expected the tag is not checked.
    const Case cases[] = {
        {"none", 0, "", nullptr, "", nullptr, nullptr},
        {"the camera's own", own->GetInstanceID(), "RenderType", nullptr, "", own, "RenderType"},
        {"the script render's wins", own->GetInstanceID(), "RenderType", given, "Queue", given, "Queue"},
        {"a destroyed shader is none", destroyedID, "RenderType", nullptr, "", nullptr, nullptr},
    };
    Camera* camera = MakeCamera("Main", Vector3f(0, 0, -10));
    for (const Case& c : cases)
    {
        camera->m_ReplacementShader = c.cameraShader;
        camera->m_ReplacementTag = c.cameraTag;
        CullResults results;
        CullCameraForScriptRender(*camera, c.scriptShader, c.scriptTag, results);
        ASSERT_TRUE(results.culled) << c.name;
        EXPECT_EQ(results.replacementShader, c.expectedShader) << c.name;
        if (c.expectedTag != nullptr)
        {
            EXPECT_EQ(results.replacementTag, GetShaderTagID(c.expectedTag)) << c.name;
        }
    }
    camera->m_ReplacementShader = 0;
    DeleteObject(own);
    DeleteObject(given);
}

TEST_F(CameraCullingTest, LODGroupsShowTheLevelTheCamerasDistanceSelects)
{
    const bool made = GetLODGroupManager() == nullptr;
    if (made)
        CreateLODGroupManager();
    // Size 1 at the origin: level 0 ends at distance value 5, level 1 at 20.
    TestRenderer* nearLevel = AddRenderer(Vector3f(0, 0, 0));
    TestRenderer* farLevel = AddRenderer(Vector3f(0, 0, 0));
    // This renderer joins the group but is listed in no level, so it is hidden at each tested
    // distance until the group is gone.
    TestRenderer* outside = AddRenderer(Vector3f(0, 0, 0));
    {
        // The group must go before its manager, and before the final cull, which expects all three
        // renderers back; the block ends its life in time.
        LODGroup group(nullptr, 1);
        for (auto [height, renderer] : {std::pair{0.2f, nearLevel}, std::pair{0.05f, farLevel}})
        {
            LODLevel level;
            level.screenRelativeHeight = height;
            level.renderers.push_back(renderer->GetInstanceID());
            group.GetLevels().push_back(level);
        }
        GetLODGroupManager()->AddGroup(group);
        for (TestRenderer* r : {nearLevel, farLevel, outside})
            group.AddRenderer(*r);
        // 60 degrees: the distance value is 2 tan 30 (1.155) times the distance.
        struct Case
        {
            float z;
            std::vector<BaseRenderer*> visible;
        };
        // Distance 2 gives 2.31, below 5, so level 0; 10 gives 11.55, between 5 and 20, so level
        // 1; 30 gives 34.6, past 20, so nothing is shown.
        const Case cases[] = {{-2.0f, {nearLevel}}, {-10.0f, {farLevel}}, {-30.0f, {}}};
        for (const Case& c : cases)
        {
            // Each case needs a fresh camera: a camera keeps its chosen levels while the game
            // clock stands still, so a reused one could repeat the first answer.
            Camera* camera = MakeCamera("LOD", Vector3f(0, 0, c.z));
            camera->SetFieldOfView(60.0f);
            camera->SetFar(100.0f);
            CullResults results;
            CullCameraDefault(*camera, results, 0);
            EXPECT_EQ(VisibleRenderers(results), c.visible) << c.z;
            DestroyCamera(camera);
        }
    }
    // Without its group every renderer is drawn again.
    Camera* camera = MakeCamera("After", Vector3f(0, 0, -10));
    CullResults results;
    CullCameraDefault(*camera, results, 0);
    EXPECT_EQ(VisibleRenderers(results), (std::vector<BaseRenderer*>{nearLevel, farLevel, outside}));
    if (made)
        DestroyLODGroupManager();
}

// A camera's LOD state is evaluated again only once the clock game time follows has moved on: a replay
// driven by that clock selects the same levels on the same frames, whatever the machine's own clock does.
double gFrameClockSeconds = 0.0;
// The time manager is handed a plain function, so the time it returns has to live in a global that
// the test can advance.
double FrameClockSeconds() { return gFrameClockSeconds; }

TEST_F(CameraCullingTest, LODSelectionFollowsTheGameClockNotTheProcessClock)
{
    const bool made = GetLODGroupManager() == nullptr;
    if (made)
        CreateLODGroupManager();
    gFrameClockSeconds = 10.0;
    SetTimeManagerRawClock(&FrameClockSeconds);
    TestRenderer* nearLevel = AddRenderer(Vector3f(0, 0, 0));
    TestRenderer* farLevel = AddRenderer(Vector3f(0, 0, 0));
    {
        LODGroup group(nullptr, 1);
        for (auto [height, renderer] : {std::pair{0.2f, nearLevel}, std::pair{0.05f, farLevel}})
        {
            LODLevel level;
            level.screenRelativeHeight = height;
            level.renderers.push_back(renderer->GetInstanceID());
            group.GetLevels().push_back(level);
        }
        GetLODGroupManager()->AddGroup(group);
        for (TestRenderer* r : {nearLevel, farLevel})
            group.AddRenderer(*r);
        Camera* camera = MakeCamera("LOD", Vector3f(0, 0, -2));
        camera->SetFieldOfView(60.0f);
        camera->SetFar(100.0f);
        // Moves the one camera and culls into new results, so what carries over from call to call
        // is the camera's own LOD state.
        auto visibleAt = [&](float z) {
            camera->GetGameObject().GetTransformPtr<Transform>()->SetPosition(Vector3f(0, 0, z));
            CullResults results;
            CullCameraDefault(*camera, results, 0);
            return VisibleRenderers(results);
        };
        EXPECT_EQ(visibleAt(-2.0f), std::vector<BaseRenderer*>{nearLevel});
        // The same instant of the game clock: the camera keeps the levels it chose.
        EXPECT_EQ(visibleAt(-10.0f), std::vector<BaseRenderer*>{nearLevel});
        // One frame later the far camera selects the far level.
        gFrameClockSeconds += 1.0 / 60.0;
        EXPECT_EQ(visibleAt(-10.0f), std::vector<BaseRenderer*>{farLevel});
        DestroyCamera(camera);
    }
    SetTimeManagerRawClock(nullptr);
    if (made)
        DestroyLODGroupManager();
}

TEST_F(CameraCullingTest, TheFrameLoopCullsThroughItsServices)
{
    Camera* camera = MakeCamera("Main", Vector3f(0, 0, -10));
    AddTestComponent(camera->GetGameObject(), "script");
    AddRenderer(Vector3f(0, 0, 0));
    InstallCameraCullingLoopServices();
    // A lambda without captures can still reach a static, so the count leaves the render hook this
    // way. The static keeps its value between runs in one process, hence the reset before the loop
    // is started.
    static size_t s_Visible = 0;
    GetCameraLoopServices().renderCamera = [](Camera&, void* results, int, void (*)()) {
        s_Visible = size_t(static_cast<CullResults*>(results)->visibleNodes[1].size);
    };
    s_Visible = 0;
    GetCameraRegistry().RenderOnscreenCameras(-1, nullptr);
    EXPECT_EQ(s_Visible, 1u);
    EXPECT_EQ(PreCullCount(), 1);
}
}

namespace
{
// The light manager has to exist before the first light is added and to outlast the last one, so
// it is made after the base set-up and destroyed after the base tear-down.
class CameraCullingLightsTest : public CameraCullingTest
{
protected:
    void SetUp() override
    {
        CameraCullingTest::SetUp();
        CreateLightManager();
    }
    void TearDown() override
    {
        // The lights leave the manager as their objects go.
        CameraCullingTest::TearDown();
        DestroyLightManager();
    }
    Light* AddLight(int32_t type, const Vector3f& position)
    {
        Transform* t = Root("Light");
        t->SetPosition(position);
        Light* light = AddComponent<Light>(t->GetGameObject());
        light->SetType(type);
        return light;
    }
};

TEST_F(CameraCullingLightsTest, LightComponentsReachTheCamerasLightsThroughItsCulling)
{
    Camera* camera = MakeCamera("Main", Vector3f(0, 0, -10));
    Light* sun = AddLight(kLightDirectional, Vector3f(0, 10, 0));
    Light* lamp = AddLight(kLightPoint, Vector3f(0, 0, 0));
    // This lamp is 5000 units to the side, far out of the camera's view, so two of the three
    // lights remain.
    AddLight(kLightPoint, Vector3f(5000, 0, 0));
    CullResults results;
    CullCameraDefault(*camera, results, 0);
    // Local lights are gathered by a job that may still be running when the cull returns; reading
    // activeLights before this wait would race with it.
    SyncJobGroup(results.localLightBuilderJob);
    const ActiveLights& lights = results.activeLights;
    ASSERT_EQ(lights.lights.size(), 2u);
    EXPECT_EQ(lights.lights[0].light, sun->GetLightSettings());
    EXPECT_TRUE(lights.hasMainLight);
    EXPECT_EQ(lights.directionalCount, 1u);
    EXPECT_EQ(lights.lights[1].light, lamp->GetLightSettings());
    EXPECT_EQ(lights.visiblePointCount, 1u);
}
}

namespace
{
// The pre-cull hook has no captures, so it finds the running fixture through s_Current and calls
// the public Destroy.
class CameraCullingDestroyTest : public CameraCullingTest
{
public:
    static CameraCullingDestroyTest* s_Current;
    void Destroy(Camera* camera) { DestroyCamera(camera); }
};
CameraCullingDestroyTest* CameraCullingDestroyTest::s_Current = nullptr;

TEST_F(CameraCullingDestroyTest, ACameraItsPreCullCallbackDestroysIsNotCulled)
{
    Camera* camera = MakeCamera("Main");
    s_Current = this;
    // A full copy of the hooks is put back before the checks, so even a failing check does not
    // leave the destroying hook in place for later tests.
    const CameraCullingServices saved = GetCameraCullingServices();
    GetCameraCullingServices().invokeManagedPreCull = [](Camera& c) { s_Current->Destroy(&c); };
    CullResults results;
    // The camera object is gone once the hook returns, so the cull must not touch it afterwards,
    // and neither may the test.
    CullCameraDefault(*camera, results, 0);
    GetCameraCullingServices() = saved;
    s_Current = nullptr;
    EXPECT_FALSE(results.culled);
    // A null index list shows that the cull stopped before producing any visible nodes.
    EXPECT_EQ(results.visibleNodes[1].indices, nullptr);
}
}
