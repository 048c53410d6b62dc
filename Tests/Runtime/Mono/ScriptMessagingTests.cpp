/*
 * Drives scripts on game objects by method name and checks what they report: delayed invocations,
 * messages to one game object, broadcasts down a hierarchy, messages queued by native code, and
 * engine messages with typed data. The test scripts append lines such as "A.Ping" to a shared
 * journal, which a test empties with TakeJournal and then compares with what the next call added.
 * Hook runs a lambda from inside a script method, which is how objects get destroyed in the middle
 * of a delivery. Tests that look at the method-by-name cache clear it first, because it is shared
 * state and not part of the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Misc/SendMessageQueue.h"
#include "Runtime/Scripting/MethodByNameCache.h"
#include "Runtime/Mono/ScriptInvoke.h"
#include "Runtime/Mono/ScriptObjectServices.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/ScriptLoopFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using LifeCycleScripts::Hook;
using LifeCycleScripts::Messenger;
using LifeCycleScripts::Recorder;
using LifeCycleScripts::Stepper;
using Strings = std::vector<std::string>;

// Adds a stepper whose set-up entries are already gone, and a count of journal entries that leaves
// the journal as it is.
class ScriptMessagingTest : public ScriptLoopTest
{
protected:
    ::MonoBehaviour* StepperOn(const char* name, bool active = true)
    {
        ::MonoBehaviour* behaviour = AddScript(*MakeGameObject(name, active), Stepper::StaticClass());
        // Whatever the script wrote while being added is dropped here. Entries from frames run
        // later, such as "A.Done", can still turn up.
        TakeJournal();
        return behaviour;
    }
    size_t Count(const std::string& entry) const
    {
        // Reads the journal in place, unlike TakeJournal, so a test can check the count several
        // times as frames go by. An entry counts only when the whole text matches.
        const Strings& journal = LifeCycleScripts::Journal();
        return static_cast<size_t>(std::count(journal.begin(), journal.end(), entry));
    }
};

ScriptingObjectRef BoxInt(int32_t value)
{
    // Message arguments travel as managed objects, so a plain int has to be boxed first.
    return zorbel::Box<int32_t>(value);
}

TEST_F(ScriptMessagingTest, AnInvocationRunsOnceAfterItsDelayAndARepeatingOneUntilCancelled)
{
    ::MonoBehaviour* behaviour = StepperOn("A");
    // The first number is the delay and the second the repeat interval; an interval of 0 asks for
    // a single run.
    InvokeDelayed(*behaviour, "Ping", 0.05f, 0.0f);
    EXPECT_TRUE(IsInvoking(*behaviour, "Ping"));
    EXPECT_FALSE(IsInvoking(*behaviour, "Pong"));
    // A null name matches nothing, even while a call is pending. IsInvokingAll is the query that
    // ignores names.
    EXPECT_FALSE(IsInvoking(*behaviour, nullptr));
    // Two frames of 0.02 s make 0.04 s, still short of the 0.05 s delay; the next three bring the
    // total to 0.10 s.
    Frames(2, 0.02);
    EXPECT_EQ(Count("A.Ping"), 0u);
    Frames(3, 0.02);
    EXPECT_EQ(Count("A.Ping"), 1u);
    // A call that does not repeat leaves the queue after its run.
    EXPECT_FALSE(IsInvokingAll(*behaviour));

    TakeJournal();
    InvokeDelayed(*behaviour, "Ping", 0.0f, 0.5f);
    Frames(21, 0.1);
    // 21 frames of 0.1 s cover about 2.1 s. Runs near 0, 0.5, 1.0, 1.5 and 2.0 s make five; the
    // lower bound of four leaves room for one lost to frame boundaries and float rounding.
    EXPECT_GE(Count("A.Ping"), 4u);
    EXPECT_LE(Count("A.Ping"), 5u);
    EXPECT_TRUE(IsInvoking(*behaviour, "Ping"));
    // Cancelling with a null name removes nothing, so the repeating call is still there until its
    // own name is given.
    CancelInvoke(*behaviour, nullptr);
    EXPECT_TRUE(IsInvokingAll(*behaviour));
    CancelInvoke(*behaviour, "Ping");
    EXPECT_FALSE(IsInvokingAll(*behaviour));
    TakeJournal();
    // One more second would hold about two further runs if the call were still queued.
    Frames(10, 0.1);
    EXPECT_EQ(Count("A.Ping"), 0u);
}

TEST_F(ScriptMessagingTest, InvocationsOfMethodsWithParametersOrWithoutNameCallNothing)
{
    ::MonoBehaviour* behaviour = StepperOn("A");
    // TakeInt needs a parameter and a delayed call has none to pass, while the null name names no
    // method. Ping could run, but it is cancelled before the first frame.
    InvokeDelayed(*behaviour, "TakeInt", 0.0f, 0.0f);
    InvokeDelayed(*behaviour, nullptr, 0.0f, 0.0f);
    InvokeDelayed(*behaviour, "Ping", 0.0f, 0.5f);
    CancelInvokeAll(*behaviour);
    Frames(3);
    // Only Start's own ending: no by-name call ran.
    EXPECT_EQ(TakeJournal(), Strings{"A.Done"});
    // Neither the calls that could not run nor the cancelled one may leave an entry in the queue.
    EXPECT_EQ(GetDelayedCallManager().GetQueuedCallCount(), 0u);
}

TEST_F(ScriptMessagingTest, SendMessagePassesOneArgumentByTheParameterRules)
{
    ::MonoBehaviour* behaviour = StepperOn("A");
    GameObject& gameObject = behaviour->GetGameObject();
    struct Case
    {
        // The journal shows the value after conversion, so each entry pins both the method called
        // and the argument it received.
        const char* method;
        ScriptingObjectRef value;
        std::string entry;
    };
    // Numbers convert between int, float and double, and fractions are cut toward zero: 2.9
    // becomes 2 and -2.9 becomes -2. Ping takes no parameter, so its argument is dropped and the
    // call still goes through.
    const Case cases[] = {
        {"TakeInt", BoxInt(7), "A.TakeInt 7"},
        {"TakeInt", zorbel::Box<double>(2.9), "A.TakeInt 2"},
        {"TakeInt", zorbel::Box<float>(-2.9f), "A.TakeInt -2"},
        // Values an int cannot hold saturate; NaN passes 0.
        {"TakeInt", zorbel::Box<double>(1e20), "A.TakeInt 2147483647"},
        {"TakeInt", zorbel::Box<float>(-1e20f), "A.TakeInt -2147483648"},
        {"TakeInt", zorbel::Box<double>(std::nan("")), "A.TakeInt 0"},
        {"TakeFloat", BoxInt(3), "A.TakeFloat 3.000000"},
        {"TakeFloat", zorbel::Box<double>(0.5), "A.TakeFloat 0.500000"},
        {"TakeString", NewManagedString("hi"), "A.TakeString hi"},
        {"Ping", BoxInt(1), "A.Ping"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        EXPECT_TRUE(SendScriptMessage(gameObject, c.method, c.value, 0));
        // Taking the journal in each pass keeps one case's entry out of the next comparison.
        EXPECT_EQ(TakeJournal(), Strings{c.entry});
    }
}

TEST_F(ScriptMessagingTest, WrongArgumentCountsAreReportedAndNothingIsCalled)
{
    ::MonoBehaviour* behaviour = StepperOn("A");
    orvan::test::LogCapture log;
    // True means that a script with a method of that name was found, not that the method ran.
    EXPECT_TRUE(SendScriptMessage(behaviour->GetGameObject(), "TakeTwo", BoxInt(1), 0));
    // A null value counts as no argument at all, so a method with one parameter is refused just
    // like one with two.
    EXPECT_TRUE(SendScriptMessage(behaviour->GetGameObject(), "TakeInt", nullptr, 0));
    EXPECT_EQ(log.Messages(), (Strings{"Failed to call function TakeTwo of class Stepper\nCalling function TakeTwo with 1 parameter but "
                                       "the function requires 2.",
                                  "Failed to call function TakeInt of class Stepper\nCalling function TakeInt with no parameters but "
                                  "the function requires 1."}));
    // The report is tied to the script component, not to its game object.
    EXPECT_EQ(log.Entries()[0].instanceID, behaviour->GetInstanceID());
    EXPECT_EQ(TakeJournal(), Strings{});
}

TEST_F(ScriptMessagingTest, AValueThatFitsNoParameterGoesThroughTheManagedInvokeMember)
{
    ::MonoBehaviour* behaviour = StepperOn("A");
    orvan::test::LogCapture log;
    // A string for an int parameter: the managed call finds no overload that takes it and raises.
    EXPECT_TRUE(SendScriptMessage(behaviour->GetGameObject(), "TakeInt", NewManagedString("seven"), 0));
    // The send still returns true: the managed exception ends up in the log and does not reach the
    // caller.
    ASSERT_EQ(log.Entries().size(), 1u);
    // Looking for the text at position 0 checks the start only, so the rest of the message is free
    // to vary.
    EXPECT_EQ(log.Messages()[0].rfind("MissingMethodException", 0), 0u) << log.Messages()[0];
    EXPECT_EQ(log.Entries()[0].instanceID, behaviour->GetInstanceID());
}

TEST_F(ScriptMessagingTest, SendMessageSkipsInactiveGameObjectsReachesDisabledScriptsAndStopsWhenTheGameObjectDies)
{
    ::MonoBehaviour* sleeping = StepperOn("S", false);
    // The script has a Ping method, but the inactive game object makes the send return false.
    EXPECT_FALSE(SendScriptMessage(sleeping->GetGameObject(), "Ping", nullptr, 0));

    ::MonoBehaviour* first = StepperOn("A");
    GameObject& gameObject = first->GetGameObject();
    ::MonoBehaviour* second = AddScript(gameObject, Stepper::StaticClass());
    // The recorder adds no Ping entry, so the two entries expected below come from the two
    // steppers, which share the name of their game object.
    AddScript(gameObject, Recorder::StaticClass());
    TakeJournal();
    // Disabling a script does not keep messages from it; here only the game object's active state
    // does.
    first->SetEnabled(false);
    EXPECT_TRUE(SendScriptMessage(gameObject, "Ping", nullptr, 0));
    EXPECT_EQ(TakeJournal(), (Strings{"A.Ping", "A.Ping"}));
    EXPECT_FALSE(SendScriptMessage(gameObject, "Nobody", nullptr, 0));

    (void)second;
    // The first stepper to get Ping destroys the game object, and with it the other scripts, while
    // the send is still going through them. The second stepper must then not be called, so the
    // journal holds one "A.Ping".
    Hook() = [](::Object* host, const char* method) {
        if (std::string(method) == "Ping")
            DestroyObjectImmediately(&static_cast<::MonoBehaviour*>(host)->GetGameObject());
    };
    // The result stays true because one script was reached before the game object went away.
    EXPECT_TRUE(SendScriptMessage(gameObject, "Ping", nullptr, 0));
    EXPECT_EQ(TakeJournal(), (Strings{"A.Ping", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(ScriptMessagingTest, MethodsFoundByNameAreRememberedIncludingMisses)
{
    ScriptingClassPtr klass = &Stepper::StaticClass();
    ClearMethodByNameCache();
    // The size is read after the clear, so the growth measured below comes from this test's
    // lookups alone.
    const size_t before = GetMethodByNameCacheSize();
    ScriptingMethodPtr ping = FindMethodByNameCached(klass, "Ping");
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(FindMethodByNameCached(klass, "Absent"), nullptr);
    // Both the hit and the miss add an entry, so a name that the class lacks is not searched for
    // again each time.
    EXPECT_EQ(GetMethodByNameCacheSize(), before + 2);
    EXPECT_EQ(FindMethodByNameCached(klass, "Ping"), ping);
    EXPECT_EQ(FindMethodByNameCached(klass, "Absent"), nullptr);
    // Asking again is answered from the stored entries and adds none.
    EXPECT_EQ(GetMethodByNameCacheSize(), before + 2);
    // An inherited method is found through the base classes; names never answer for each other.
    EXPECT_NE(FindMethodByNameCached(klass, "Routine"), ping);
    // Lookup only reads the cache. Its null result could also stand for a remembered miss, so
    // found tells whether there was an entry.
    bool found = false;
    EXPECT_EQ(LookupMethodByName(klass, "Pong", found), nullptr);
    EXPECT_FALSE(found);
    ClearMethodByNameCache();
    EXPECT_EQ(GetMethodByNameCacheSize(), 0u);
}

TEST_F(ScriptMessagingTest, NamesWhoseHashesCollideNeverAnswerForEachOther)
{
    // Two names with the same 32-bit hash.
    ASSERT_EQ(HashMethodName("Method16992"), HashMethodName("Method120989"));
    ScriptingClassPtr klass = &Stepper::StaticClass();
    ClearMethodByNameCache();
    ScriptingMethodPtr ping = FindMethodByNameCached(klass, "Ping");
    StoreMethodByName(klass, "Method16992", ping);
    bool found = false;
    EXPECT_EQ(LookupMethodByName(klass, "Method16992", found), ping);
    EXPECT_TRUE(found);
    EXPECT_EQ(LookupMethodByName(klass, "Method120989", found), nullptr);
    EXPECT_FALSE(found);
    // The full search must also ignore the colliding entry and come back with nothing.
    EXPECT_EQ(FindMethodByNameCached(klass, "Method120989"), nullptr);
    // Drops the planted entry, which would otherwise keep answering for a name that was never
    // looked up.
    ClearMethodByNameCache();
}

TEST_F(ScriptMessagingTest, SendMessageDuringARestrictedCallbackWarnsAndStillDelivers)
{
    ::MonoBehaviour* behaviour = StepperOn("A");
    // The setter returns the flags that were in force, and these have to be put back or later
    // sends would warn as well.
    const int previous = SetRestrictedCallbackFlags(kNoSendMessage);
    orvan::test::LogCapture log;
    EXPECT_TRUE(SendScriptMessage(behaviour->GetGameObject(), "Ping", nullptr, 0));
    SetRestrictedCallbackFlags(previous);
    EXPECT_EQ(log.Messages(), Strings{"SendMessage cannot be called during Awake, CheckConsistency, or OnValidate."});
    EXPECT_EQ(TakeJournal(), Strings{"A.Ping"});
}

TEST_F(ScriptMessagingTest, ABroadcastReachesTheSubtreeAndSkipsChildrenDestroyedOnTheWay)
{
    GameObject* root = MakeGameObject("Root");
    GameObject* first = MakeGameObject("First", true, root);
    GameObject* second = MakeGameObject("Second", true, root);
    GameObject* grandchild = MakeGameObject("Grand", true, first);
    for (GameObject* gameObject : {root, first, second, grandchild})
        AddScript(*gameObject, Stepper::StaticClass());
    TakeJournal();
    // The ID is taken while the object is alive and captured by value; after the hook has run, the
    // pointer would dangle and only the ID can be looked up.
    const int32_t secondID = second->GetInstanceID();
    // Root's script runs before those of its children, so Second is destroyed before its turn in
    // the broadcast comes.
    Hook() = [secondID](::Object* host, const char* method) {
        if (std::string(host->GetName()) == "Root" && std::string(method) == "Ping")
            DestroyObjectImmediately(InstanceIdToObject(secondID));
    };
    EXPECT_TRUE(BroadcastScriptMessage(*root, "Ping", nullptr));
    EXPECT_EQ(TakeJournal(), (Strings{"Root.Ping", "First.Ping", "Grand.Ping"}));
    EXPECT_EQ(InstanceIdToObject(secondID), nullptr);
    // False means that no script in the whole subtree has the method.
    EXPECT_FALSE(BroadcastScriptMessage(*root, "Nobody", nullptr));
}

TEST_F(ScriptMessagingTest, QueuedMessagesFromNativeCodeReachScriptsByGameObjectName)
{
    // The messages below carry only the game object's name, so delivery depends on an object
    // called "Bridge" existing when the queue is processed.
    StepperOn("Bridge");
    EnqueueSendMessage("Bridge", "TakeString", "ok");
    EnqueueSendMessage("Bridge", "Ping", "");
    ProcessSendMessageQueue(GetSendMessageQueue());
    EXPECT_EQ(TakeJournal(), (Strings{"Bridge.TakeString ok", "Bridge.Ping"}));
}

TEST_F(ScriptMessagingTest, EngineMessagesReachTheirSlotsWithTheirArgumentsAndFillTheMask)
{
    GameObject* gameObject = MakeGameObject("M");
    ::MonoBehaviour* behaviour = AddScript(*gameObject, Messenger::StaticClass());
    MessageData paused;
    paused.type = GetMessageParameterType(kParameterType_bool);
    paused.data = 1;
    SendMessageToComponents(*gameObject, kOnApplicationPause, paused);
    MessageData force;
    force.type = GetMessageParameterType(kParameterType_float);
    const float value = 1.5f;
    // The float travels as raw bits in the data field. A plain assignment would convert 1.5 to a
    // number of the field's own type instead of keeping the bits.
    std::memcpy(&force.data, &value, sizeof(value));
    SendMessageToComponents(*gameObject, kOnJointBreak, force);
    MessageData none;
    SendMessageToComponents(*gameObject, kOnTriggerStay, none);
    EXPECT_EQ(TakeJournal(), (Strings{"M.Pause true", "M.JointBreak 1.500000", "M.TriggerStay"}));

    // Messages marked not for disabled components skip it; the others still reach it.
    behaviour->SetEnabled(false);
    TakeJournal();
    SendMessageToComponents(*gameObject, kOnWillRenderObject, none);
    SendMessageToComponents(*gameObject, kOnTriggerStay, none);
    EXPECT_EQ(TakeJournal(), (Strings{"M.TriggerStay"}));

    // A message's bit is its index modulo 32, which keeps the shift in range: index 35 would use
    // bit 3. The mask holds just these two bits, although the script also answered the pause and
    // joint break messages.
    const uint32_t expected = (1u << (kOnTriggerStay.messageIndex % 32)) | (1u << (kOnWillRenderObject.messageIndex % 32));
    EXPECT_EQ(behaviour->GetSupportedMessages(), expected);
    // The game object's mask may hold bits from other components, so only the expected ones are
    // compared.
    EXPECT_EQ(gameObject->GetSupportedMessages() & expected, expected);
    EXPECT_EQ(AddScript(*gameObject, Stepper::StaticClass())->GetSupportedMessages(), 0u);
}
}
