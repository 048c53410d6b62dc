/*
 * Follows scripts through their life: waking, enabling, starting, the frame passes, disabling and
 * destruction. The recorder scripts write "name.method" entries to a shared journal, and a test
 * compares what TakeJournal returns with the expected order. Taking the journal also empties it,
 * so a comparison covers just the calls since the previous take. A hook set by a test runs inside
 * the script methods and can throw, destroy or disable from there. Frame runs the whole player
 * loop, while one test drives the update pass alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/ScriptLoopFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Exception.h"

namespace
{
using LifeCycleScripts::Hook;
using LifeCycleScripts::Recorder;
using LifeCycleScripts::RecordedAsset;
using LifeCycleScripts::Silent;
using LifeCycleScripts::UpdateOnly;
using LifeCycleScripts::EarlyUpdater;
using Strings = std::vector<std::string>;

class ScriptLifeCycleTest : public ScriptLoopTest
{
protected:
    // A script component as the loader leaves it: stored enabled flag, attached without waking, then woken.
    ::MonoBehaviour* LoadScript(GameObject& gameObject, const zorbel::Class& klass, bool enabled)
    {
        // Kept in the fixture's list because teardown deletes the script assets after the objects
        // that use them.
        scripts.push_back(CreateMonoScriptForClass(&klass));
        ::MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
        // Set before the component is attached and woken, so the wake-up already sees the stored
        // flag and no enable or disable call comes from setting it.
        behaviour->SetEnabledInternal(enabled);
        gameObject.AppendComponentNoAwake(*behaviour);
        behaviour->GetScriptReference().SetScript(*behaviour, scripts.back()->GetInstanceID());
        // Comes last: the owner, the enabled flag and the script must be in place, since Awake and
        // OnEnable may run inside this call.
        behaviour->AwakeAfterLoad(kDidLoadFromDisk);
        return behaviour;
    }
};

// Awake and OnEnable run inside AddScript, before any frame. Start waits for the first pass that
// reaches the script, which is the fixed one, so it precedes FixedUpdate and is absent from the
// second frame.
TEST_F(ScriptLifeCycleTest, AwakeAndOnEnableRunAtOnceStartAtTheFirstPassThenTheFrameMethodsInOrder)
{
    GameObject* a = MakeGameObject("A");
    AddScript(*a, Recorder::StaticClass());
    EXPECT_EQ(TakeJournal(), (Strings{"A.Awake", "A.OnEnable"}));
    Frame();
    EXPECT_EQ(TakeJournal(), (Strings{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
    Frame();
    EXPECT_EQ(TakeJournal(), (Strings{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(ScriptLifeCycleTest, ABehaviourThatReleasedItsManagedSideRunsNoMoreScriptMethods)
{
    GameObject* a = MakeGameObject("A");
    ::MonoBehaviour* behaviour = AddScript(*a, Recorder::StaticClass());
    Frame();
    TakeJournal();

    // The result tells whether there was something to release, hence true here and false on the
    // second call.
    EXPECT_TRUE(behaviour->ReleaseManagedSide());
    EXPECT_FALSE(ManagedMonoBehaviourRef::HasInstance(*behaviour));
    // Nothing is left to release a second time.
    EXPECT_FALSE(behaviour->ReleaseManagedSide());
    Frame();
    // Even OnDisable and OnDestroy stay out of the journal, since no managed instance is left to
    // receive them.
    DestroyObjectImmediately(a);
    EXPECT_EQ(TakeJournal(), Strings{});
}

TEST_F(ScriptLifeCycleTest, OnlyTheFrameMethodsAScriptHasAreCalledInExecutionOrder)
{
    GameObject* a = MakeGameObject("A");
    AddScript(*a, Silent::StaticClass());
    AddScript(*a, UpdateOnly::StaticClass());
    // Added last yet called first: execution order decides, not the order of adding. Silent is in
    // the list of components too but leaves no entry.
    AddScript(*a, EarlyUpdater::StaticClass());
    Frame();
    EXPECT_EQ(TakeJournal(), (Strings{"A.EarlyUpdate", "A.Update"}));
}

TEST_F(ScriptLifeCycleTest, ADisabledScriptIsAwokenAtLoadButEnabledAndStartedOnlyWhenEnabled)
{
    GameObject* a = MakeGameObject("A");
    ::MonoBehaviour* behaviour = LoadScript(*a, Recorder::StaticClass(), false);
    EXPECT_EQ(TakeJournal(), (Strings{"A.Awake"}));
    // Two frames without an entry show that a disabled script is neither started nor updated.
    Frames(2);
    EXPECT_EQ(TakeJournal(), Strings{});
    // OnEnable runs inside the call, but Start still waits for the next pass.
    behaviour->SetEnabled(true);
    EXPECT_EQ(TakeJournal(), (Strings{"A.OnEnable"}));
    Frame();
    EXPECT_EQ(TakeJournal(), (Strings{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
    // Once the script has started, toggling the flag runs both methods at once, with no frame in
    // between.
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_EQ(TakeJournal(), (Strings{"A.OnDisable", "A.OnEnable"}));
}

TEST_F(ScriptLifeCycleTest, AScriptOnAnInactiveGameObjectWaitsForActivationAndGetsNoOnDestroyWithoutAwake)
{
    // The script itself is enabled; the inactive game object alone holds back Awake and OnEnable
    // until Activate.
    GameObject* sleeping = MakeGameObject("S", false);
    LoadScript(*sleeping, Recorder::StaticClass(), true);
    Frame();
    EXPECT_EQ(TakeJournal(), Strings{});
    sleeping->Activate();
    EXPECT_EQ(TakeJournal(), (Strings{"S.Awake", "S.OnEnable"}));

    GameObject* never = MakeGameObject("N", false);
    LoadScript(*never, Recorder::StaticClass(), true);
    // Awake never ran for this script, so destruction calls neither OnDisable nor OnDestroy.
    DestroyObjectImmediately(never);
    EXPECT_EQ(TakeJournal(), Strings{});
}

TEST_F(ScriptLifeCycleTest, AnAwakeThatThrowsDisablesTheScript)
{
    // The journal entry is written before the hook runs, so a method that throws still shows up in
    // the journal.
    Hook() = [](::Object*, const char* method) {
        if (std::string(method) == "Awake")
            zorbel::RaiseInvalidOperation("no awake");
    };
    GameObject* a = MakeGameObject("A");
    // Set up before the script is added, because Awake throws inside AddScript.
    orvan::test::LogCapture log;
    ::MonoBehaviour* behaviour = AddScript(*a, Recorder::StaticClass());
    EXPECT_EQ(log.Messages(), Strings{"InvalidOperationException: no awake"});
    EXPECT_EQ(log.Entries()[0].instanceID, behaviour->GetInstanceID());
    EXPECT_FALSE(behaviour->GetEnabled());
    Frames(2);
    // OnDisable follows from the flag being switched off, although OnEnable never ran. The two
    // frames add nothing, so Start is skipped as well.
    EXPECT_EQ(TakeJournal(), (Strings{"A.Awake", "A.OnDisable"}));
}

TEST_F(ScriptLifeCycleTest, DestroyingTheGameObjectInAwakeStopsTheSequence)
{
    Hook() = [](::Object* host, const char* method) {
        if (std::string(method) == "Awake")
            DestroyObjectImmediately(&static_cast<::MonoBehaviour*>(host)->GetGameObject());
    };
    GameObject* a = MakeGameObject("A");
    // The ID is taken while the object exists; afterwards the pointer is dangling and only the ID
    // can be looked up.
    const int32_t id = a->GetInstanceID();
    AddScript(*a, Recorder::StaticClass());
    EXPECT_EQ(InstanceIdToObject(id), nullptr);
    Frame();
    // OnEnable and Start are missing: after Awake returns, the sequence must notice that the
    // object is gone and stop.
    EXPECT_EQ(TakeJournal(), (Strings{"A.Awake", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(ScriptLifeCycleTest, AScriptDestroyedOrDisabledDuringAPassIsNotCalledAgainInThatPass)
{
    GameObject* a = MakeGameObject("A");
    GameObject* b = MakeGameObject("B");
    GameObject* c = MakeGameObject("C");
    AddScript(*a, Recorder::StaticClass());
    ::MonoBehaviour* second = AddScript(*b, Recorder::StaticClass());
    AddScript(*c, UpdateOnly::StaticClass());
    // One frame beforehand gets Start out of the way, so the next journal holds frame methods and
    // the effects of the hook.
    Frame();
    TakeJournal();
    // A's Update destroys B's script, C's disables itself: neither gets LateUpdate or a second call.
    const int32_t secondID = second->GetInstanceID();
    // Captures the ID rather than the pointer, which would dangle once the script is destroyed.
    Hook() = [secondID](::Object* host, const char* method) {
        const std::string name = host->GetName();
        if (name == "A" && std::string(method) == "Update")
            DestroyObjectImmediately(InstanceIdToObject(secondID));
        if (name == "C" && std::string(method) == "Update")
            static_cast<::MonoBehaviour*>(host)->SetEnabled(false);
    };
    Frame();
    // B's OnDisable and OnDestroy fall between the updates of A and C because the destruction
    // happens inside A's Update. The pass must survive losing its next entry and still reach C.
    EXPECT_EQ(TakeJournal(), (Strings{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.OnDisable", "B.OnDestroy", "C.Update",
                                 "A.LateUpdate"}));
}

// The update pass alone, in every state a listed script can be in: Start comes first when it has not run, and
// Update runs only while the instance is bound and the game object is active in the hierarchy, whether or not
// that activity has been worked out since the last change.
TEST_F(ScriptLifeCycleTest, UpdateRunsAfterStartOnlyForABoundInstanceOnAGameObjectActiveInTheHierarchy)
{
    enum class Activity { Known, NotWorkedOut, InactiveKnown, InactiveNotWorkedOut };
    const struct {
        const char* name;
        bool startedFirst;
        Activity activity;
        bool unbound;
        Strings expected;
    } cases[] = {
        {"not started", false, Activity::Known, false, {"A.Start", "A.Update"}},
        {"started", true, Activity::Known, false, {"A.Update"}},
        {"activity not worked out", true, Activity::NotWorkedOut, false, {"A.Update"}},
        {"not started, activity not worked out", false, Activity::NotWorkedOut, false, {"A.Start", "A.Update"}},
        {"inactive", true, Activity::InactiveKnown, false, {}},
        {"inactive, not worked out", true, Activity::InactiveNotWorkedOut, false, {}},
        {"not started and inactive", false, Activity::InactiveKnown, false, {"A.Start"}},
        {"unbound", true, Activity::Known, true, {}},
    };
    // Two cases differ in a telling way: a started script on an inactive object gets nothing,
    // while an unstarted one still gets Start but no Update.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* a = MakeGameObject("A");
        ::MonoBehaviour* behaviour = AddScript(*a, Recorder::StaticClass());
        if (c.startedFirst)
            Frame();
        // Drops the entries from waking and, where it ran, from the first frame, leaving the
        // journal to the pass under test.
        TakeJournal();
        // Inactive while still listed: the window of an activation pass.
        if (c.activity == Activity::InactiveKnown || c.activity == Activity::InactiveNotWorkedOut)
            a->SetIsActiveInternal(false);
        // Forgets the worked-out activity in all cases; the two known ones work it out again just
        // below by asking for it.
        a->ResetActiveCache();
        if (c.activity == Activity::Known || c.activity == Activity::InactiveKnown)
            a->IsActiveInHierarchy();
        // Fetched before the link is cut, because the same managed object is needed to restore it.
        auto* instance = static_cast<ScriptingObject*>(behaviour->GetInstance());
        if (c.unbound)
            SetCachedPtr(instance, nullptr);
        // Calls the manager directly instead of Frame, so no FixedUpdate or LateUpdate can mix in
        // or start the script first.
        GetBehaviourManager().Update();
        EXPECT_EQ(TakeJournal(), c.expected);
        // Holds in every case: the script either started in the earlier frame or was started by
        // this pass, even on an inactive object.
        EXPECT_TRUE(behaviour->DidStart());
        if (c.unbound)
            SetCachedPtr(instance, behaviour);
        // The active flag is put back and its cache dropped, so that the object is destroyed in an
        // ordinary state.
        a->SetIsActiveInternal(true);
        a->ResetActiveCache();
        DestroyObjectImmediately(a);
        // Throws away the entries from destruction, so the next case begins with an empty journal.
        TakeJournal();
    }
}

TEST_F(ScriptLifeCycleTest, AnExceptionInOneUpdateIsLoggedAndTheOtherScriptsStillRun)
{
    GameObject* a = MakeGameObject("A");
    GameObject* b = MakeGameObject("B");
    ::MonoBehaviour* failing = AddScript(*a, UpdateOnly::StaticClass());
    AddScript(*b, UpdateOnly::StaticClass());
    Hook() = [](::Object* host, const char*) {
        if (std::string(host->GetName()) == "A")
            zorbel::RaiseInvalidOperation("broken update");
    };
    orvan::test::LogCapture log;
    Frames(2);
    // A is called again in the second frame: an exception in Update leaves the script enabled,
    // unlike one in Awake.
    EXPECT_EQ(TakeJournal(), (Strings{"A.Update", "B.Update", "A.Update", "B.Update"}));
    ASSERT_EQ(log.Messages(), (Strings{"InvalidOperationException: broken update", "InvalidOperationException: broken update"}));
    EXPECT_EQ(log.Entries()[0].instanceID, failing->GetInstanceID());
}

TEST_F(ScriptLifeCycleTest, DeactivatingAndDestroyingRunOnDisableAndOnDestroyAndReleaseTheInstance)
{
    GameObject* a = MakeGameObject("A");
    ::MonoBehaviour* behaviour = AddScript(*a, Recorder::StaticClass());
    // Taken now because the behaviour is gone by the time the link is checked.
    ScriptingObjectRef instance = behaviour->GetInstance();
    Frame();
    TakeJournal();
    a->Deactivate(kNormalDeactivate);
    Frame();
    EXPECT_EQ(TakeJournal(), (Strings{"A.OnDisable"}));
    a->Activate();
    DestroyObjectImmediately(a);
    // Reactivating brings OnEnable but no second Start.
    EXPECT_EQ(TakeJournal(), (Strings{"A.OnEnable", "A.OnDisable", "A.OnDestroy"}));
    // The managed object can outlive the native one, so its pointer back must be null by then.
    EXPECT_EQ(GetCachedPtr(instance), nullptr);
}

TEST_F(ScriptLifeCycleTest, DestroyingTheScriptAgainFromItsOnDestroyIsRefused)
{
    GameObject* a = MakeGameObject("A");
    ::MonoBehaviour* behaviour = AddScript(*a, Recorder::StaticClass());
    Hook() = [](::Object* host, const char* method) {
        if (std::string(method) == "OnDestroy")
            static_cast<::MonoBehaviour*>(host)->NotifyDestroying();
    };
    orvan::test::LogCapture log;
    DestroyObjectImmediately(behaviour);
    // A single message shows that the nested call did not run OnDestroy again; the hook would have
    // called in and logged once more.
    EXPECT_EQ(log.Messages(), Strings{"DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour"});
}

TEST_F(ScriptLifeCycleTest, AScriptableObjectIsEnabledAtLoadAndDisabledWhenDestroyed)
{
    ::MonoBehaviour* asset = MakeScriptable("Asset", RecordedAsset::StaticClass());
    // MakeScriptable leaves the object unwoken, so the test wakes it. Awake and OnEnable both
    // follow at once, without a game object or a frame.
    asset->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ(TakeJournal(), (Strings{"Asset.Awake", "Asset.OnEnable"}));
    DestroyObjectImmediately(asset);
    EXPECT_EQ(TakeJournal(), (Strings{"Asset.OnDisable", "Asset.OnDestroy"}));
}

TEST_F(ScriptLifeCycleTest, ClassSetUpRegistersTheFormerFieldNamesAndTheMessageHandlers)
{
    // The lookup goes from a class and its current field name to the set of former names.
    const RenamedFieldSet* identifier = FindRenamedFields("MonoBehaviour", "m_ScriptingClassIdentifier");
    ASSERT_NE(identifier, nullptr);
    EXPECT_TRUE(IsRenamedFieldIn(*identifier, "m_EditorClassIdentifier"));
    const RenamedFieldSet* styles = FindRenamedFields("GUISkin", "m_CustomStyles");
    ASSERT_NE(styles, nullptr);
    EXPECT_TRUE(IsRenamedFieldIn(*styles, "customStyles"));
    // No script is created here: the handler must be present from class set-up alone.
    EXPECT_TRUE(GetMessageHandlers().HasMessageHandler(GetClassType(kClassRow_MonoBehaviour)->typeIndex, kOnTriggerStay.messageIndex));
}
}
