/*
 * Checks the services behind managed calls on engine objects: destroying with and without a delay,
 * creating scriptable objects, finding objects by type, and the render and GUI hooks of scripts.
 * Managed results are turned back into their native objects for comparison, and scripts report
 * their callbacks through the shared journal. Objects are looked up by instance ID after a
 * destruction, since their pointers no longer hold.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ScriptHookModules.h"
#include "Runtime/Mono/ScriptObjectServices.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/ScriptLoopFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using LifeCycleScripts::Painter;
using LifeCycleScripts::RecordedAsset;
using LifeCycleScripts::Recorder;
using Strings = std::vector<std::string>;

// Adds tracking for hosts that the services create themselves, which AddScript and MakeScriptable
// never see.
class ScriptObjectServicesTest : public ScriptLoopTest
{
protected:
    // Scriptable objects made here are destroyed with the others at the end.
    ::MonoBehaviour* Track(ScriptingObjectRef instance)
    {
        // The native side is reached through the managed object. It is null when creation failed,
        // and then there is nothing to track.
        auto* host = static_cast<::MonoBehaviour*>(GetCachedPtr(instance));
        if (host != nullptr)
            objectIDs.push_back(host->GetInstanceID());
        return host;
    }
};

// Turns a managed array into native pointers, in the same order, so that it can be compared with a
// plain vector.
std::vector<Object*> NativesOf(ScriptingArrayPtr array)
{
    std::vector<Object*> natives;
    // The elements are object references, so the step between them is the size of a pointer.
    for (size_t i = 0; i < GetScriptingArrayLength(array); ++i)
        natives.push_back(GetCachedPtr(*static_cast<ScriptingObjectRef*>(ScriptingArrayElementAddress(array, i, sizeof(void*)))));
    return natives;
}

TEST_F(ScriptObjectServicesTest, DestroyWithoutDelayDisablesAtOnceAndADelayedOneWaits)
{
    ::MonoBehaviour* now = AddScript(*MakeGameObject("Now"), Recorder::StaticClass());
    GameObject* later = MakeGameObject("Later");
    ::MonoBehaviour* waiting = AddScript(*later, Recorder::StaticClass());
    GameObject* child = MakeGameObject("Child", true, later);
    ::MonoBehaviour* childScript = AddScript(*child, Recorder::StaticClass());
    // Noted now because both objects are destroyed below, and only their IDs can be used after
    // that.
    const int32_t nowID = now->GetInstanceID();
    const int32_t laterID = later->GetInstanceID();
    Frame();
    TakeJournal();

    // With no delay the script is disabled within the call, but the object still exists, as the
    // next check relies on; it is gone after the following frame.
    DestroyObjectFromScripting(nowID, 0.0f);
    EXPECT_FALSE(now->GetEnabled());
    EXPECT_EQ(TakeJournal(), Strings{"Now.OnDisable"});
    DestroyObjectFromScripting(laterID, 2.0f);
    // A delayed destruction changes nothing until its time comes, neither on the object nor on its
    // children.
    EXPECT_TRUE(waiting->GetEnabled());
    EXPECT_TRUE(childScript->GetEnabled());
    Frame();
    EXPECT_EQ(InstanceIdToObject(nowID), nullptr);
    EXPECT_NE(InstanceIdToObject(laterID), nullptr);
    // 110 frames of 0.02 s add 2.2 s, which takes the clock past the 2 s delay.
    Frames(110, 0.02);
    EXPECT_EQ(InstanceIdToObject(laterID), nullptr);
    // Nothing to do for an ID without object.
    DestroyObjectFromScripting(laterID, 0.0f);
}

TEST_F(ScriptObjectServicesTest, ScriptableObjectsAreCreatedFromATypeOrGivenANativeSideWithAWarning)
{
    ScriptingObjectRef type = GetSystemTypeObject(&RecordedAsset::StaticClass());
    ::MonoBehaviour* awake = Track(CreateScriptableObjectFromType(type, true));
    ASSERT_NE(awake, nullptr);
    EXPECT_EQ(GetObjectClass(awake->GetInstance()), &RecordedAsset::StaticClass());
    ::MonoBehaviour* asleep = Track(CreateScriptableObjectFromType(type, false));
    ASSERT_NE(asleep, nullptr);
    // Two objects were made but only one pair of entries appears: the one created with false stays
    // silent.
    EXPECT_EQ(TakeJournal(), (Strings{".Awake", ".OnEnable"}));
    EXPECT_EQ(CreateScriptableObjectFromType(nullptr, true), nullptr);

    // Stands for a script that uses new: the managed object exists, and the call below has to give
    // it a native side.
    ScriptingObjectRef made = NewScriptingObject(&RecordedAsset::StaticClass());
    orvan::test::LogCapture log;
    CreateScriptableObjectForManagedInstance(made);
    ::MonoBehaviour* host = Track(made);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetInstance(), made);
    EXPECT_EQ(log.Messages(), Strings{"Tests.RecordedAsset must be instantiated using the ScriptableObject.CreateInstance method "
                                      "instead of new RecordedAsset."});
    // The object already has its host, so a second call does not warn again.
    CreateScriptableObjectForManagedInstance(made);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(ScriptObjectServicesTest, FindAllObjectsOfTypeFiltersByModeAndRefusesBadTypes)
{
    ::MonoBehaviour* active = AddScript(*MakeGameObject("On"), Recorder::StaticClass());
    ::MonoBehaviour* inactive = AddScript(*MakeGameObject("Off", false), Recorder::StaticClass());
    ::MonoBehaviour* asset = MakeScriptable("Asset", RecordedAsset::StaticClass());
    // Mode 0 takes in scripts on inactive game objects; mode 1 leaves them out.
    ScriptingObjectRef scriptBase = GetSystemTypeObject(&Managed::OrvanEngine::MonoBehaviour::StaticClass());
    // Sorted by instance ID: objects made at run time count down.
    EXPECT_EQ(NativesOf(FindAllObjectsOfType(scriptBase, 0)), (std::vector<Object*>{inactive, active}));
    EXPECT_EQ(NativesOf(FindAllObjectsOfType(scriptBase, 1)), (std::vector<Object*>{active}));
    ScriptingObjectRef scriptable = GetSystemTypeObject(&Managed::OrvanEngine::ScriptableObject::StaticClass());
    // A scriptable object has no game object that could be inactive, so mode 1 returns it too.
    EXPECT_EQ(NativesOf(FindAllObjectsOfType(scriptable, 1)), (std::vector<Object*>{asset}));
    EXPECT_EQ(NativesOf(FindAllObjectsOfType(GetSystemTypeObject(&Recorder::StaticClass()), 0)), (std::vector<Object*>{inactive, active}));

    orvan::test::LogCapture log;
    // A null type and a type outside the engine's object classes both give a null array, not an
    // empty one, with a message for each.
    EXPECT_EQ(FindAllObjectsOfType(nullptr, 0), nullptr);
    EXPECT_EQ(FindAllObjectsOfType(GetSystemTypeObject(&ScriptFixtures::Plain::StaticClass()), 0), nullptr);
    EXPECT_EQ(log.Messages(), (Strings{"FindAllObjectsOfType: Invalid Type",
                                  "FindAllObjectsOfType: The type has to be derived from OrvanEngine.Object. Type is Plain."}));
}

TEST_F(ScriptObjectServicesTest, RenderAndGUIHooksRespectTheGameObjectAndTheMissingIMGUIModule)
{
    GameObject* gameObject = MakeGameObject("P");
    // Capturing starts before the script is added, because the message about OnGUI is logged while
    // adding it.
    orvan::test::LogCapture log;
    ::MonoBehaviour* painter = AddScript(*gameObject, Painter::StaticClass());
    EXPECT_EQ(log.ConsoleText(), "OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is stripped.\n");
    // Without the module the GUI call reports that nothing was handled.
    EXPECT_FALSE(painter->DoGUI(0, 0, 0));
    EXPECT_FALSE(GetOnRenderObjectList().empty());
    // No frame has run yet, so Start is still pending; the hook runs it first, which is why
    // "P.Start" comes before the render entry.
    painter->InvokeOnRenderObject();
    EXPECT_EQ(TakeJournal(), (Strings{"P.Start", "P.OnRenderObject"}));
    gameObject->Deactivate(kNormalDeactivate);
    // Deactivating takes the script off the render list, and even a direct call to the hook then
    // does nothing.
    EXPECT_TRUE(GetOnRenderObjectList().empty());
    painter->InvokeOnRenderObject();
    EXPECT_EQ(TakeJournal(), Strings{});
}
}
