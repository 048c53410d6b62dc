// Clip events reaching scripts: which scripts are called, with which argument, under which callback
// restrictions, and what a function of the wrong shape logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Mono/AnimationEventDispatch.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/AnimationMessageScripts.h"
#include "Tests/Runtime/Mono/ScriptLoopFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using LifeCycleScripts::Hook;
using LifeCycleScripts::Stepper;
using Strings = std::vector<std::string>;

// Gives each test an event whose float, int and string parameters all differ, so the journal
// reveals which one the dispatcher picked for a function's parameter.
class AnimationEventDispatchTest : public ScriptLoopTest
{
protected:
    AnimationEvent Event(const char* function)
    {
        AnimationEvent event;
        event.functionName = function;
        event.floatParameter = 2.5f;
        event.intParameter = -3;
        event.data = "text";
        return event;
    }
};

TEST_F(AnimationEventDispatchTest, EveryScriptWithTheFunctionGetsTheArgumentOfItsParameter)
{
    GameObject* go = MakeGameObject("A");
    ::MonoBehaviour* first = AddScript(*go, Stepper::StaticClass());
    AddScript(*go, LifeCycleScripts::Silent::StaticClass());
    AddScript(*go, Stepper::StaticClass());
    // Discards whatever adding the scripts recorded, so the exact comparisons below see the
    // dispatch alone.
    TakeJournal();
    // Each function expects two entries because the object carries two Steppers, although the
    // event is fired at the first one only. The Silent script between them adds nothing and must
    // not stop the dispatch from reaching the second.
    const struct
    {
        const char* function;
        Strings journal;
    } cases[] = {{"Ping", {"A.Ping", "A.Ping"}}, {"TakeFloat", {"A.TakeFloat 2.500000", "A.TakeFloat 2.500000"}},
        {"TakeInt", {"A.TakeInt -3", "A.TakeInt -3"}}, {"TakeString", {"A.TakeString text", "A.TakeString text"}},
        {"NoSuchFunction", {}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.function);
        orvan::test::LogCapture log;
        AnimationEvent event = Event(c.function);
        // True does not mean that a function was called: NoSuchFunction returns it too, with an
        // empty journal and no log. The inactive object in a later test is what gives false.
        EXPECT_TRUE(FireAnimationEvent(event, *first, nullptr, nullptr, nullptr));
        EXPECT_EQ(TakeJournal(), c.journal);
        EXPECT_EQ(log.Count(), 0u);
    }
}

TEST_F(AnimationEventDispatchTest, CallsRunWithoutImmediateDestructionAndEnumeratorsBecomeCoroutines)
{
    GameObject* go = MakeGameObject("A");
    ::MonoBehaviour* behaviour = AddScript(*go, Stepper::StaticClass());
    TakeJournal();
    std::vector<int> flagsSeen;
    // The flags can only be observed from inside the call, so the hook samples them while
    // TakeFloat records itself.
    Hook() = [&](::Object*, const char*) { flagsSeen.push_back(GetRestrictedCallbackFlags()); };
    const int before = GetRestrictedCallbackFlags();
    AnimationEvent floatEvent = Event("TakeFloat");
    EXPECT_TRUE(FireAnimationEvent(floatEvent, *behaviour, nullptr, nullptr, nullptr));
    // The hook refers to a local vector and would also fire for the coroutine below, so it is
    // removed as soon as the sample is taken.
    Hook() = nullptr;
    // The restriction must end with the dispatch. If it leaked, later callbacks would run under it
    // as well.
    EXPECT_EQ(GetRestrictedCallbackFlags(), before);
    ASSERT_EQ(flagsSeen.size(), 1u);
    // Masks out the one flag of interest, since others may be set at the same time.
    EXPECT_EQ(flagsSeen[0] & kNoImmediateDestruction, kNoImmediateDestruction);
    TakeJournal();

    AnimationEvent event = Event("Routine");
    event.intParameter = 2;
    EXPECT_TRUE(FireAnimationEvent(event, *behaviour, nullptr, nullptr, nullptr));
    // The returned enumerator runs its first step as it starts; the coroutine goes on in the next frames.
    EXPECT_EQ(TakeJournal(), (Strings{"A.Routine0"}));
    Frames(2);
    const Strings later = TakeJournal();
    // Searches instead of comparing the whole journal, because the frames may also record other
    // callbacks of the script.
    EXPECT_NE(std::find(later.begin(), later.end(), "A.Routine1"), later.end());
    // The source pointers are set only during the dispatch.
    EXPECT_EQ(event.sourceStateInfo, nullptr);
}

// Two different refusals: a function with unsuitable parameters is logged yet the dispatch still
// returns true, while an inactive object makes it return false.
TEST_F(AnimationEventDispatchTest, AWrongSignatureIsLoggedPerBehaviourAndAnInactiveObjectGetsNothing)
{
    GameObject* go = MakeGameObject("A");
    ::MonoBehaviour* first = AddScript(*go, Stepper::StaticClass());
    AddScript(*go, Stepper::StaticClass());
    TakeJournal();
    {
        orvan::test::LogCapture log;
        AnimationEvent event = Event("TakeTwo");
        EXPECT_TRUE(FireAnimationEvent(event, *first, nullptr, nullptr, nullptr));
        EXPECT_EQ(TakeJournal(), Strings{});
        const std::string expected =
            "Failed to call AnimationEvent TakeTwo of class Stepper.\nThe function must have either 0 or 1 parameters and the parameter "
            "can only be: string, float, int, enum, Object and AnimationEvent.";
        // One message per Stepper: the failure on the first does not keep the second from being
        // tried.
        EXPECT_EQ(log.Messages(), (Strings{expected, expected}));
        EXPECT_EQ(log.CountOfType(LogType_Error), 2u);
    }
    go->Deactivate(kNormalDeactivate);
    // Ping has a valid signature and worked on an active object, so the false result here comes
    // from the deactivation and not from the function.
    AnimationEvent event = Event("Ping");
    EXPECT_FALSE(FireAnimationEvent(event, *first, nullptr, nullptr, nullptr));
    EXPECT_EQ(TakeJournal(), Strings{});
}

TEST_F(AnimationEventDispatchTest, EnumsEventRecordsAndObjectsOfTheRightClassAreArguments)
{
    GameObject* go = MakeGameObject("A");
    GameObject* other = MakeGameObject("Other");
    ::MonoBehaviour* probe = AddScript(*go, AnimationMessageScripts::EventProbe::StaticClass());
    TakeJournal();
    AnimationEvent suit = Event("TakeSuit");
    // An enum parameter is filled from the int parameter, so 1 arrives as "Suit 1".
    suit.intParameter = 1;
    EXPECT_TRUE(FireAnimationEvent(suit, *probe, nullptr, nullptr, nullptr));
    AnimationEvent record = Event("TakeEvent");
    EXPECT_TRUE(FireAnimationEvent(record, *probe, nullptr, nullptr, nullptr));
    AnimationEvent object = Event("TakeGameObject");
    // The event stores an instance ID and not a pointer. It is resolved when the event fires, so
    // the same event can be fired again below with another ID.
    object.objectReferenceParameter = other->GetInstanceID();
    EXPECT_TRUE(FireAnimationEvent(object, *probe, nullptr, nullptr, nullptr));
    // A reference that does not resolve gives null.
    object.objectReferenceParameter = 987654;
    // The function is still called, with a null argument, and this is not treated as a wrong
    // signature.
    EXPECT_TRUE(FireAnimationEvent(object, *probe, nullptr, nullptr, nullptr));
    // The event record carries the function name, -3 and "text" from the fixture. Its source is 0
    // because no state or clip was passed to the dispatch.
    EXPECT_EQ(TakeJournal(), (Strings{"A.Suit 1", "A.Event TakeEvent -3 text source 0", "A.GameObject Other", "A.GameObject null"}));

    // An object of another class fails the parameter's type test and, the parameter being no enum, is refused.
    orvan::test::LogCapture log;
    // This ID does resolve, but to a behaviour, which a GameObject parameter cannot accept. Unlike
    // an unresolved ID, it prevents the call and logs the signature error.
    object.objectReferenceParameter = probe->GetInstanceID();
    EXPECT_TRUE(FireAnimationEvent(object, *probe, nullptr, nullptr, nullptr));
    EXPECT_EQ(TakeJournal(), Strings{});
    EXPECT_EQ(log.Messages(), (Strings{"Failed to call AnimationEvent TakeGameObject of class EventProbe.\nThe function must have either 0 or 1 "
                                       "parameters and the parameter can only be: string, float, int, enum, Object and AnimationEvent."}));
}

// An Animator's event carries copies of the firing state's record and of its clip; a clip that no longer exists
// reads as 0.
TEST_F(AnimationEventDispatchTest, AnAnimatorEventCarriesItsStateAndClipRecords)
{
    GameObject* go = MakeGameObject("A");
    GameObject* clipHolder = MakeGameObject("Clip");
    ::MonoBehaviour* probe = AddScript(*go, AnimationMessageScripts::EventProbe::StaticClass());
    TakeJournal();
    AnimatorStateInfo state;
    state.nameHash = 11;
    state.normalizedTime = 0.25f;
    // The instance ID of an ordinary game object stands for a clip that exists; what matters here
    // is whether the ID still resolves.
    const int32_t live = clipHolder->GetInstanceID();
    const struct
    {
        int32_t clip;
        int32_t expectedClip;
    } cases[] = {{live, live}, {987654, 0}};
    for (const auto& c : cases)
    {
        // The weight is the same in both cases, which shows that a vanished clip clears only the
        // ID: the record reads clip 0 with weight 0.500000.
        AnimatorClipInfo clip{c.clip, 0.5f};
        AnimationEvent event = Event("TakeSource");
        EXPECT_TRUE(FireAnimationEvent(event, *probe, nullptr, &state, &clip));
        // Source 2 marks an event fired with an Animator state record. "no state" refers to the
        // separate state sender, which stays null here.
        EXPECT_EQ(TakeJournal(), (Strings{"A.Source 2 no state name 11 at 0.250000 clip " + std::to_string(c.expectedClip) + " weight 0.500000"}));
    }
    // With neither record passed, the source is 0 and all state and clip values must read as zero,
    // not as leftovers from the previous dispatches.
    AnimationEvent plain = Event("TakeSource");
    EXPECT_TRUE(FireAnimationEvent(plain, *probe, nullptr, nullptr, nullptr));
    EXPECT_EQ(TakeJournal(), (Strings{"A.Source 0 no state name 0 at 0.000000 clip 0 weight 0.000000"}));
}
}
