/*
 * Builds a small player loop in which script tests run frames under a clock they control. SetUp
 * empties the loop's callback table, creates the time and delayed-call managers and installs the
 * script passes; TearDown takes them away again. Frame moves the fake clock and runs the loop
 * once. The helpers that create objects and scripts record them in the fixture, which is how
 * teardown finds them.
 */
#include "Tests/Runtime/Mono/ScriptLoopFixture.h"

#include <cstring>

#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
double gRawNow = 0.0;
// A file-level copy of the fixture's time manager, since the loop callbacks capture nothing and
// cannot reach the fixture.
TimeManager* gTime = nullptr;

double FakeRawClock()
{
    return gRawNow;
}

// Fills just the slots that scripts need. In the fixed and dynamic phases the behaviours are
// updated before the delayed calls, and dynamic delayed calls run a second time after LateUpdate.
void InstallScriptSystems()
{
    PlayerLoopUpdateFunction* updates = GetPlayerLoopCallbacks().updates;
    updates[kPlayerLoop_Initialization_PlayerUpdateTime] = [] { gTime->AdvanceFrame(); };
    updates[kPlayerLoop_EarlyUpdate_ScriptRunDelayedStartupFrame] = [] { GetDelayedCallManager().Update(kRunStartupFrame); };
    updates[kPlayerLoop_FixedUpdate_ScriptRunBehaviourFixedUpdate] = [] { GetFixedBehaviourManager().Update(); };
    updates[kPlayerLoop_FixedUpdate_ScriptRunDelayedFixedFrameRate] = [] { GetDelayedCallManager().Update(kRunFixedFrameRate); };
    updates[kPlayerLoop_Update_ScriptRunBehaviourUpdate] = [] { GetBehaviourManager().Update(); };
    updates[kPlayerLoop_Update_ScriptRunDelayedDynamicFrameRate] = [] { GetDelayedCallManager().Update(kRunDynamicFrameRate); };
    updates[kPlayerLoop_PreLateUpdate_ScriptRunBehaviourLateUpdate] = [] { GetLateBehaviourManager().Update(); };
    updates[kPlayerLoop_PostLateUpdate_ScriptRunDelayedDynamicFrameRate] = [] { GetDelayedCallManager().Update(kRunDynamicFrameRate); };
    updates[kPlayerLoop_PostLateUpdate_TriggerEndOfFrameCallbacks] = [] { GetDelayedCallManager().Update(kEndOfFrame); };
}
}

void ScriptLoopTest::SetUp()
{
    // Clears callbacks left by other code, so a frame runs nothing but the passes installed below.
    std::memset(&GetPlayerLoopCallbacks(), 0, sizeof(PlayerLoopCallbacks));
    // The fake clock goes in before the time manager is created and restarted, so its times start
    // from 1.0 and not from real time.
    SetTimeManagerRawClock(&FakeRawClock);
    gRawNow = 1.0;
    time = CreateObject<TimeManager>(kMemResource);
    time->Reset();
    time->AwakeAfterLoad(kDefaultAwakeFromLoad);
    SetGlobalManager(kTimeManagerIndex, time);
    time->RestartClocks(true);
    gTime = time;
    delayedCalls = CreateObject<DelayedCallManager>();
    SetGlobalManager(kDelayedCallManagerIndex, delayedCalls);
    InstallScriptSystems();
    // Journal, hook and yields are shared by all tests, so leftovers from an earlier one are
    // dropped here.
    LifeCycleScripts::Journal().clear();
    LifeCycleScripts::Hook() = nullptr;
    LifeCycleScripts::Stepper::Yields().clear();
}

void ScriptLoopTest::TearDown()
{
    // Destroying objects below still runs OnDisable and OnDestroy, which must not reach a hook
    // written for the test body.
    LifeCycleScripts::Hook() = nullptr;
    // By ID: destroying a root also destroys its children, and tests destroy objects themselves.
    for (int32_t id : objectIDs)
    {
        if (Object* object = InstanceIdToObject(id))
            DestroyObjectImmediately(object);
    }
    // Deleted after the objects, whose script methods may still run while they are being
    // destroyed.
    DeleteObject(delayedCalls);
    SetGlobalManager(kDelayedCallManagerIndex, nullptr);
    CleanupPlayerLoop();
    std::memset(&GetPlayerLoopCallbacks(), 0, sizeof(PlayerLoopCallbacks));
    DeleteObject(time);
    SetGlobalManager(kTimeManagerIndex, nullptr);
    SetTimeManagerRawClock(nullptr);
    gTime = nullptr;
    // Script assets go after the behaviours that refer to them.
    for (MonoScript* script : scripts)
        DeleteObject(script);
    LifeCycleScripts::Stepper::Yields().clear();
}

void ScriptLoopTest::Frame(double frameDelta)
{
    // The clock moves before the loop runs, so the frame sees the new time: from 1.0, a delta of
    // 0.5 gives a frame at 1.5.
    gRawNow += frameDelta;
    PlayerLoop();
}

void ScriptLoopTest::Frames(int count, double frameDelta)
{
    for (int i = 0; i < count; ++i)
        Frame(frameDelta);
}

GameObject* ScriptLoopTest::MakeGameObject(const char* name, bool active, GameObject* parent)
{
    GameObject* gameObject = CreateGameObjectWithHideFlags(name, active, 0, "Transform", nullptr);
    // The parent is set after creation, so an active object is first created as a root.
    if (parent != nullptr)
        gameObject->GetTransformPtr()->SetParent(parent->GetTransformPtr());
    gameObjects.push_back(gameObject);
    objectIDs.push_back(gameObject->GetInstanceID());
    return gameObject;
}

MonoBehaviour* ScriptLoopTest::AddScript(GameObject& gameObject, const zorbel::Class& klass)
{
    // The behaviour's ID is not recorded, because it is destroyed along with its game object.
    scripts.push_back(CreateMonoScriptForClass(&klass));
    return static_cast<MonoBehaviour*>(
        AddComponentInternal(gameObject, GetClassType(kClassRow_MonoBehaviour), nullptr, scripts.back(), nullptr));
}

MonoBehaviour* ScriptLoopTest::MakeScriptable(const char* name, const zorbel::Class& klass)
{
    scripts.push_back(CreateMonoScriptForClass(&klass));
    MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
    behaviour->SetName(name);
    behaviour->GetScriptReference().SetScript(*behaviour, scripts.back()->GetInstanceID());
    scriptables.push_back(behaviour);
    // With no game object to destroy it, the behaviour needs its own ID in the list. It is
    // returned unwoken, and the caller decides when to wake it.
    objectIDs.push_back(behaviour->GetInstanceID());
    return behaviour;
}

std::vector<std::string> ScriptLoopTest::TakeJournal()
{
    std::vector<std::string> journal;
    // Swapping with an empty vector returns the entries and clears the shared journal in one step.
    journal.swap(LifeCycleScripts::Journal());
    return journal;
}
