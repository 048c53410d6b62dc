/*
 * Assigns scripts to a host object through ManagedMonoBehaviourRef and checks the managed
 * instance, the script cache, the method table and the logged messages that result. A script is
 * passed by instance ID; the instance is then read back from the host with static calls, while the
 * cache and the methods are read from the reference. The cases cover usable, abstract, unrelated,
 * missing and unnamed classes, and scripts of the wrong kind for their host. An instance has to be
 * released while its host still exists, so the fixture releases first and deletes afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Scripting/ManagedMonoBehaviourRef.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptFixtures.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Zorbel/Corlib/List.h"

namespace
{
using namespace ScriptFixtures;

// TearDown runs before the members are destroyed, so the scripting manager is still alive while
// the instance, the host and the scripts go. The manager is also declared first, which makes it
// the last member to be destroyed.
class ManagedMonoBehaviourRefTest : public testing::Test
{
protected:
    void SetUp() override { host = CreateObject<TextAsset>(); }
    void TearDown() override
    {
        // ReleaseInstance works on the host, so it has to come before the host is deleted. A test
        // may have released the instance already, and then this is a second call with nothing left
        // to release.
        reference.ReleaseInstance(*host);
        DeleteObject(host);
        for (MonoScript* script : scripts)
            DeleteObject(script);
    }

    // The script is stored in the list that TearDown deletes from, so callers must not delete it
    // themselves.
    MonoScript* ScriptFor(const zorbel::Class* klass)
    {
        scripts.push_back(CreateMonoScriptForClass(klass));
        return scripts.back();
    }
    // Builds a script from names alone, so that it can refer to a class that does not exist in
    // TestScripts.dll. The names are set before AwakeAfterLoad, so they are in place when the
    // script wakes.
    MonoScript* NamedScript(const char* className, const char* ns)
    {
        MonoScript* script = CreateObject<MonoScript>();
        script->Init(core::string(kMemString), core::string(className, kMemString), core::string(ns, kMemString),
            core::string("TestScripts.dll", kMemString));
        script->AwakeAfterLoad(kDefaultAwakeFromLoad);
        scripts.push_back(script);
        return script;
    }

    ScopedMonoManager manager;
    TextAsset* host = nullptr;
    ManagedMonoBehaviourRef reference;
    std::vector<MonoScript*> scripts;
};

TEST_F(ManagedMonoBehaviourRefTest, AUsableScriptGetsABoundInstanceAndItsMethodTable)
{
    MonoScript* script = ScriptFor(&Mover::StaticClass());
    reference.SetScript(*host, script->GetInstanceID());
    ScriptingObjectRef instance = ManagedMonoBehaviourRef::GetInstance(*host);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(GetObjectClass(instance), &Mover::StaticClass());
    // The link runs both ways: the host leads to the instance, and the instance's cached pointer
    // leads back to the host.
    EXPECT_EQ(GetCachedPtr(instance), host);
    ASSERT_EQ(reference.GetScriptCache(), script->GetScriptCache());
    // The pointers are compared, not the contents: the reference exposes the cache's own array, so
    // the pointer is valid no longer than that cache's storage.
    EXPECT_EQ(reference.GetMethods(), script->GetScriptCache()->methods.data());
    EXPECT_TRUE(ManagedMonoBehaviourRef::HasInstance(*host));

    reference.ReleaseInstance(*host);
    // Releasing empties both sides, the host's instance as well as the cache and method table held
    // by the reference.
    EXPECT_TRUE(ManagedMonoBehaviourRef::IsInstanceNull(*host));
    EXPECT_EQ(reference.GetScriptCache(), nullptr);
    EXPECT_EQ(reference.GetMethods(), nullptr);
}

TEST_F(ManagedMonoBehaviourRefTest, UnusableScriptsGetNoInstanceAndWarnWithTheirTypeText)
{
    // An empty warning means that the text is not compared; the case must still log exactly one
    // message.
    struct Case
    {
        const zorbel::Class* klass;
        std::string warning;
    };
    const Case cases[] = {
        {&AbstractScript::StaticClass(), "The class named 'Tests.AbstractScript' is abstract. The script class can't be abstract!"},
        {&Plain::StaticClass(), "The class named 'Tests.Plain' is not derived from MonoBehaviour or ScriptableObject!"},
        {&Managed::System::Collections::Generic::List<int32_t>::StaticClass(), ""},
    };
    for (const Case& c : cases)
    {
        // The same host and reference serve each round, so a SetScript here also replaces the
        // script left by the round before.
        MonoScript* script = ScriptFor(c.klass);
        orvan::test::LogCapture log;
        reference.SetScript(*host, script->GetInstanceID());
        EXPECT_TRUE(ManagedMonoBehaviourRef::IsInstanceNull(*host));
        EXPECT_EQ(reference.GetMethods(), nullptr);
        const std::vector<std::string> messages = log.Messages();
        // This has to stop the test on failure, because the first message and the first log entry
        // are read below.
        ASSERT_EQ(messages.size(), 1u);
        if (!c.warning.empty())
        {
            EXPECT_EQ(messages[0], c.warning);
        }
        // The log entry is tied to the host and not to the script, so the message leads to the
        // object that holds the bad reference.
        EXPECT_EQ(log.Entries()[0].instanceID, host->GetInstanceID());
    }
}

TEST_F(ManagedMonoBehaviourRefTest, AMissingClassReportsItselfMissingAndAnEmptyNameIsUnknown)
{
    MonoScript* script = NamedScript("Gone", "Tests");
    {
        orvan::test::LogCapture log;
        reference.SetScript(*host, script->GetInstanceID());
        // The type text is namespace, dot, class name: "Tests" and "Gone" give "Tests.Gone".
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"The referenced script (Tests.Gone) on this Behaviour is missing!"});
    }
    EXPECT_EQ(reference.GetMethods(), nullptr);
    {
        // Setting the same script again only re-reports; the host has no game object.
        orvan::test::LogCapture log;
        reference.SetScript(*host, script->GetInstanceID());
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"The referenced script on this Behaviour (Game Object '<null>') is missing!"});
    }
    MonoScript* unnamed = NamedScript("", "");
    orvan::test::LogCapture log;
    reference.SetScript(*host, unnamed->GetInstanceID());
    // With both names empty there is no type text to build, and "Unknown" takes its place.
    EXPECT_EQ(reference.GetScriptTypeErrorText(), "The referenced script (Unknown) on this Behaviour is missing!");
}

TEST_F(ManagedMonoBehaviourRefTest, ScriptsAreAssignedOnlyToHostsOfTheirKind)
{
    MonoScript* component = ScriptFor(&Mover::StaticClass());
    MonoScript* scriptable = ScriptFor(&Settings::StaticClass());
    // A host without game object and without script takes either kind.
    EXPECT_TRUE(reference.CanAssignScript(*host, component->GetInstanceID()));
    EXPECT_TRUE(reference.CanAssignScript(*host, scriptable->GetInstanceID()));
    // ID 0 stands for no script, and a host takes it like any other assignment.
    EXPECT_TRUE(reference.CanAssignScript(*host, 0));

    // Holding a scriptable script, it refuses a component script, which is replaced by none.
    reference.SetScript(*host, scriptable->GetInstanceID());
    EXPECT_EQ(GetObjectClass(ManagedMonoBehaviourRef::GetInstance(*host)), &Settings::StaticClass());
    // The answer depends on the script already held: the same component script was accepted above,
    // while the reference was still empty.
    EXPECT_FALSE(reference.CanAssignScript(*host, component->GetInstanceID()));
    {
        orvan::test::LogCapture log;
        reference.SetScript(*host, component->GetInstanceID());
        // A refused script is not kept: the stored ID becomes 0 and the Settings instance is gone
        // as well. With no script left to name, the message says "Unknown".
        EXPECT_EQ(reference.GetScriptInstanceID(), 0);
        EXPECT_TRUE(ManagedMonoBehaviourRef::IsInstanceNull(*host));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"The referenced script (Unknown) on this Behaviour is missing!"});
    }

    // A component on a game object refuses scriptable scripts.
    GameObject* gameObject = CreateGameObjectWithComponents("Holder", "Transform", nullptr);
    Transform* transform = gameObject->QueryComponent<Transform>();
    // A separate reference for the transform, so that the script state of the fixture's host does
    // not affect the answers.
    ManagedMonoBehaviourRef onComponent;
    // No script is held yet, so it is the game object behind the transform that decides here: the
    // scriptable script is refused and the component script accepted.
    EXPECT_FALSE(onComponent.CanAssignScript(*transform, scriptable->GetInstanceID()));
    EXPECT_TRUE(onComponent.CanAssignScript(*transform, component->GetInstanceID()));
    {
        orvan::test::LogCapture log;
        onComponent.SetScript(*transform, scriptable->GetInstanceID());
        EXPECT_EQ(onComponent.GetScriptInstanceID(), 0);
        // The explicit report uses the second wording, which names the game object. The log
        // therefore holds two different messages, the first from SetScript and the second from
        // this call.
        onComponent.ReportMissingScript(*transform);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"The referenced script (Unknown) on this Behaviour is missing!",
                                      "The referenced script on this Behaviour (Game Object 'Holder') is missing!"}));
    }
    // The transform goes away with its game object, so the reference has to let go of it first.
    onComponent.ReleaseInstance(*transform);
    DestroyObjectImmediately(gameObject);
}

TEST_F(ManagedMonoBehaviourRefTest, OnlyUsableScriptableScriptsCreateInstancesFromATypeAndHostNamesHaveAFallback)
{
    orvan::test::LogCapture log;
    EXPECT_TRUE(ManagedMonoBehaviourRef::CanCreateInstance(ScriptFor(&Settings::StaticClass()), &Settings::StaticClass()));
    EXPECT_FALSE(ManagedMonoBehaviourRef::CanCreateInstance(ScriptFor(&AbstractScript::StaticClass()), &AbstractScript::StaticClass()));
    EXPECT_FALSE(ManagedMonoBehaviourRef::CanCreateInstance(nullptr, &Plain::StaticClass()));
    // Three calls give two messages: Settings passes in silence, the abstract class is refused by
    // name, and the null script is reported with the name of the class passed beside it.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Can not create instance of abstract class 'AbstractScript'.",
                                  "Instance of Plain couldn't be created. The the script class needs to derive from ScriptableObject."}));
    EXPECT_STREQ(ManagedMonoBehaviourRef::GetHostName(nullptr), "(null)");
    host->SetName("Board");
    EXPECT_STREQ(ManagedMonoBehaviourRef::GetHostName(host), "Board");
    EXPECT_TRUE(ManagedMonoBehaviourRef::AcceptsScriptType(2));
    EXPECT_FALSE(ManagedMonoBehaviourRef::AcceptsScriptType(-2));
}

TEST_F(ManagedMonoBehaviourRefTest, ObjectReferencesResolveToWrappers)
{
    // ID 0 resolves to null both with and without the threaded flag.
    EXPECT_EQ(InstanceIDToScriptingObject(0, 0), nullptr);
    EXPECT_EQ(InstanceIDToScriptingObject(0, kThreadedReferenceResolve), nullptr);
    MonoScript* script = ScriptFor(&Mover::StaticClass());
    reference.SetScript(*host, script->GetInstanceID());
    ScriptingObjectRef instance = ManagedMonoBehaviourRef::GetInstance(*host);
    // Resolving the host's ID gives the very instance that SetScript created and not a second
    // wrapper; the flag makes no difference to that.
    EXPECT_EQ(InstanceIDToScriptingObject(host->GetInstanceID(), 0), instance);
    EXPECT_EQ(InstanceIDToScriptingObject(host->GetInstanceID(), kThreadedReferenceResolve), instance);
}
}
