// The camera culling's hooks the frame services fill: "OnWillRenderObject" to the visible
// renderers the lists hand on, skipped items left out, and through the frame loop's culling to
// exactly the renderers in view that want it; the per-source list processing and the
// shadow-caster culling installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Cameras/CameraCulling.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightCulling.h"
#include "Runtime/Cameras/ShadowCasterCulling.h"
#include "Runtime/Cameras/VisibleListProcessing.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Runtime/Player/Frame/PlayerFrameCulling.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/Cameras/TestRenderer.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"
#include "Tests/Support/Objects/TestComponents.h"

namespace
{
// The culling hooks the frame services install, put back as they were when the test ends (an early failed
// assertion included).
class CullingHooksScope
{
public:
    // Puts the six light-culling hooks back one at a time instead of assigning the whole struct.
    // m_Lights holds empty callback lists in its last two members, so a whole assignment would
    // wipe the lists that modules have filled.
    ~CullingHooksScope()
    {
        LightCullingServices& lights = GetLightCullingServices();
        lights.scheduleListProcessing = m_Lights.scheduleListProcessing;
        lights.scheduleVisibleRendererLists = m_Lights.scheduleVisibleRendererLists;
        lights.sendWillRenderObject = m_Lights.sendWillRenderObject;
        lights.applyRendererTransformChanges = m_Lights.applyRendererTransformChanges;
        lights.scheduleShadowCasterCulling = m_Lights.scheduleShadowCasterCulling;
        lights.cullReflectionProbes = m_Lights.cullReflectionProbes;
        // The camera services were copied whole, so they go back whole.
        GetCameraCullingServices() = m_Camera;
    }

private:
    // The hooks alone: the callback lists that modules fill stay where they are.
    const LightCullingServices m_Lights{GetLightCullingServices().scheduleListProcessing,
        GetLightCullingServices().scheduleVisibleRendererLists, GetLightCullingServices().sendWillRenderObject,
        GetLightCullingServices().applyRendererTransformChanges, GetLightCullingServices().scheduleShadowCasterCulling,
        GetLightCullingServices().cullReflectionProbes, {}, {}};
    // Both copies are taken when the scope is constructed, so a test must declare the scope before
    // it installs anything. Declared later, it would save the installed hooks and put those back.
    const CameraCullingServices m_Camera = GetCameraCullingServices();
};

// These tests call the hooks or the functions behind them directly, with hand-built cull results,
// so no camera and no frame loop takes part.
class CullingFrameServicesTest : public GameObjectTestFixture
{
protected:
    // Builds a root object with a labelled script and a renderer side by side. A message sent
    // through the renderer reaches the script, which writes its label to the test journal; that is
    // how a test tells which renderers were served.
    TestRenderer* RendererWithListener(const char* label)
    {
        GameObject* go = Root(label);
        AddTestComponent(*go, label);
        TestRenderer* renderer = CreateObject<TestRenderer>();
        go->AppendComponent(*renderer);
        return renderer;
    }
    // As a fixture member it exists before the test body creates a renderer and is destroyed after
    // the body has ended.
    CullingSceneTestScope scope;
};

TEST_F(CullingFrameServicesTest, InstallingFillsEveryHookTheCullingCalls)
{
    // Declared ahead of the install, so it holds the hooks as they were before.
    const CullingHooksScope hooks;
    LightCullingServices& lights = GetLightCullingServices();
    InstallCullingFrameServices();
    EXPECT_NE(lights.scheduleListProcessing, nullptr);
    EXPECT_NE(lights.scheduleVisibleRendererLists, nullptr);
    EXPECT_NE(lights.sendWillRenderObject, nullptr);
    EXPECT_NE(lights.applyRendererTransformChanges, nullptr);
    EXPECT_NE(lights.scheduleShadowCasterCulling, nullptr);
    EXPECT_NE(GetCameraCullingServices().invokeManagedPreCull, nullptr);
}

// The list is filled in the order C, B, A, the reverse of creation, so the expected "C", "A" can
// only come from the list's own order. B is left out because of its flag.
TEST_F(CullingFrameServicesTest, WillRenderObjectGoesToTheListedRenderersInOrderButNotToSkippedItems)
{
    TestRenderer* a = RendererWithListener("A");
    TestRenderer* b = RendererWithListener("B");
    TestRenderer* c = RendererWithListener("C");
    CullResults results;
    for (TestRenderer* renderer : {c, b, a})
    {
        VisibleRendererItem item;
        item.renderer = renderer;
        // Bit 0x20 marks an item the sender passes over; the other two items carry no flags at
        // all.
        item.flags = renderer == b ? 0x20 : 0;
        results.willRenderObject.push_back(item);
    }
    // Drops whatever building the objects may have journaled, so that the comparison sees the
    // sending alone.
    TestJournal().clear();
    SendWillRenderObjectToVisibleRenderers(results);
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"OnWillRenderObject C", "OnWillRenderObject A"}));

    // An empty list sends nothing.
    CullResults none;
    TestJournal().clear();
    SendWillRenderObjectToVisibleRenderers(none);
    EXPECT_TRUE(TestJournal().empty());
}

TEST_F(CullingFrameServicesTest, TheVisibleListsAreProcessedPerSourceAndShadowCastersAreCulled)
{
    // Installed afresh, whatever an earlier test of the program installed.
    const CullingHooksScope hooks;
    InstallCullingFrameServices();
    // Compares addresses, not just null: these two slots must hold exactly the functions the
    // camera code provides. The next test shape, a non-null check, would also accept a hook left
    // by someone else.
    EXPECT_EQ(GetLightCullingServices().scheduleListProcessing, &ScheduleVisibleListProcessing);
    EXPECT_EQ(GetLightCullingServices().scheduleShadowCasterCulling, &ScheduleShadowCasterCulling);
    // Without a source's processor there is nothing to wait for, and nothing is said.
    orvan::test::LogCapture log;
    CullResults results;
    // Starts as a null handle and must still be null afterwards: with no processor registered no
    // job is scheduled, so the caller has no group to wait for.
    JobGroupHandle out;
    ScheduleVisibleListProcessing(results, out);
    EXPECT_TRUE(out.IsNull());
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
}

// Drives the culling from the camera registry down to the hooks. The tests replace only the
// drawing, so what arrives in the journal or in the processor has passed through real cameras, the
// scene and jobs.
class CullingFrameLoopTest : public orvan::test::CameraTest
{
protected:
    void SetUp() override
    {
        // The camera objects walk real transforms; the program's other tests walk test transforms.
        m_PreviousWalk = GetTransformHierarchyWalk();
        // The transform walk is read before this call and the hooks after it, but both before a
        // test body installs its own, so TearDown can undo the installs.
        CameraTest::SetUp();
        LightCullingServices& lights = GetLightCullingServices();
        m_Saved = {lights.scheduleListProcessing, lights.scheduleVisibleRendererLists, lights.sendWillRenderObject,
            lights.applyRendererTransformChanges, lights.scheduleShadowCasterCulling};
        m_SavedCamera = GetCameraCullingServices();
        TestJournal().clear();
    }
    // The hooks go back first and the transform walk last, since the base class still tears down
    // camera objects that need the walk of real transforms.
    void TearDown() override
    {
        LightCullingServices& lights = GetLightCullingServices();
        lights.scheduleListProcessing = m_Saved.listProcessing;
        lights.scheduleVisibleRendererLists = m_Saved.visibleLists;
        lights.sendWillRenderObject = m_Saved.willRender;
        lights.applyRendererTransformChanges = m_Saved.transforms;
        lights.scheduleShadowCasterCulling = m_Saved.casters;
        GetCameraCullingServices() = m_SavedCamera;
        TestJournal().clear();
        CameraTest::TearDown();
        SetTransformHierarchyWalk(m_PreviousWalk);
    }
    // A renderer with bounds around `center` on a game object whose script wants "OnWillRenderObject".
    TestRenderer* AddListeningRenderer(const char* label, const Vector3f& center)
    {
        // Mask, renderer and bounds are set in that order, so the object already wants the message
        // when the renderer joins it.
        Transform* t = Root(label);
        // The mask has one bit per message, at the message's index: an index of 3 would give 1u <<
        // 3, which is 8. With no other bit set, the script asks for this message alone.
        AddTestComponent(t->GetGameObject(), label)->handledMask = 1u << kOnWillRenderObject.messageIndex;
        // The script's mask was changed after the script was added, so the object has to gather
        // its components' masks again; otherwise the culling would go by the old one.
        t->GetGameObject().UpdateHandledMessageMask();
        TestRenderer* r = AddComponent<TestRenderer>(t->GetGameObject());
        // An EXPECT, because a gtest ASSERT returns without a value and cannot stand in a function
        // that returns a pointer. The check is repeated as a condition so that an unregistered
        // renderer's handle is not used to look up bounds.
        EXPECT_TRUE(r->IsRegistered());
        if (r->IsRegistered())
            scene.Scene().GetNodeBounds(r->GetCullingSceneHandle()) = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        return r;
    }
    // Keeps only the entries that begin with the message name, in journal order, so other messages
    // the scripts record during the frame do not disturb the comparison. Searching backwards from
    // position 0 can match at the very start only.
    std::vector<std::string> WillRenderEntries() const
    {
        std::vector<std::string> entries;
        std::copy_if(TestJournal().begin(), TestJournal().end(), std::back_inserter(entries),
            [](const std::string& e) { return e.rfind("OnWillRenderObject", 0) == 0; });
        return entries;
    }

    // Declared before the scene, so the job system is up when the scene is built and goes down
    // only after the scene is destroyed.
    orvan::test::JobSystemScope jobs;
    CullingSceneTestScope scene;

private:
    // Holds the function pointers alone, for the same reason as the scope above: the callback
    // lists must stay untouched.
    struct SavedHooks
    {
        void (*listProcessing)(CullResults&, JobGroupHandle&);
        void (*visibleLists)(CullResults&, JobGroupHandle, JobGroupHandle&);
        void (*willRender)(CullResults&);
        void (*transforms)();
        void (*casters)(CullResults&, int32_t, int32_t);
    };
    SavedHooks m_Saved{};
    CameraCullingServices m_SavedCamera;
    const TransformHierarchyWalk* m_PreviousWalk = nullptr;
};

TEST_F(CullingFrameLoopTest, TheFrameLoopsCullingSendsWillRenderObjectOnlyToTheRenderersInView)
{
    // The camera stands at z = -10. The renderer at the origin is in view, while the one 500 units
    // to the side is not.
    MakeCamera("Main", Vector3f(0, 0, -10));
    AddListeningRenderer("in", Vector3f(0, 0, 0));
    AddListeningRenderer("out", Vector3f(500, 0, 0));
    InstallCameraCullingLoopServices();
    InstallCullingFrameServices();
    // Rendering becomes an empty function, set after the installs so that neither can overwrite
    // it. The registry still culls for the camera, and that is where the message is sent.
    GetCameraLoopServices().renderCamera = [](Camera&, void*, int, void (*)()) {};
    GetCameraRegistry().RenderOnscreenCameras(-1, nullptr);
    EXPECT_EQ(WillRenderEntries(), (std::vector<std::string>{"OnWillRenderObject in"}));
}

// A node source's processor, as a module would register one: the renderers of the dynamic list.
std::vector<BaseRenderer*> s_ProcessedRenderers;
// Each entry of `visible` is a position in the node array of that source, not a renderer: indices
// {2, 5} would record the renderers of nodes 2 and 5. The vector has no lock, so the test reads it
// only after the render call has returned.
void RecordDynamicList(const CullResults& results, int32_t source, const IndexList& visible, void*)
{
    for (int32_t i = 0; i < visible.size; ++i)
        s_ProcessedRenderers.push_back(results.visibleNodeSources[source][visible.indices[i]].renderer);
}

TEST_F(CullingFrameLoopTest, AProcessorOfTheDynamicListSeesTheRenderersInViewInAJob)
{
    MakeCamera("Main", Vector3f(0, 0, -10));
    TestRenderer* in = AddListeningRenderer("in", Vector3f(0, 0, 0));
    AddListeningRenderer("out", Vector3f(500, 0, 0));
    InstallCameraCullingLoopServices();
    InstallCullingFrameServices();
    GetCameraLoopServices().renderCamera = [](Camera&, void*, int, void (*)()) {};
    s_ProcessedRenderers.clear();
    // The index of the node source whose list is handed to the processor.
    constexpr int32_t kDynamicList = 1;
    ASSERT_TRUE(RegisterVisibleListProcessor(kDynamicList, &RecordDynamicList, nullptr));
    GetCameraRegistry().RenderOnscreenCameras(-1, nullptr);
    // Taken out with the same three values it was registered with, and before the comparison, so a
    // mismatch does not leave the processor behind for later tests.
    UnregisterVisibleListProcessor(kDynamicList, &RecordDynamicList, nullptr);
    EXPECT_EQ(s_ProcessedRenderers, std::vector<BaseRenderer*>{in});
}
}
