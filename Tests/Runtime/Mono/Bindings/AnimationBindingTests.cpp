// The managed Animator and legacy Animation over their internal calls on native components: parameters reach the
// controller playables by the CRC-32 of their names and report nothing, states come back as one wrapper each with
// the state's address, and what goes wrong raises or logs the engine's texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Managed/Engine/AnimationModule/Animation.h"
#include "Managed/Engine/AnimationModule/Animator.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Mono/AnimationEventDispatch.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Support/Animation/RecordingAnimatorOutput.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace
{
namespace managed = Managed::OrvanEngine;
using zorbel::Ref;

// The standard assemblies don't include the animation module, which the wrappers in these tests
// come from.
std::vector<AssemblyEntry> WithAnimationModule()
{
    std::vector<AssemblyEntry> assemblies = StandardAssemblies();
    assemblies.push_back({"OrvanEngine.AnimationModule.dll", 2});
    return assemblies;
}

// Runs the call and gives back "Class: message" for a managed exception, or "nothing" if none
// came. An exception without a message keeps the colon and space, as in "NullReferenceException:
// ". Other C++ exceptions pass through and fail the test.
std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const zorbel::ManagedException& e)
    {
        auto* exception = static_cast<Managed::System::Exception*>(e.Get());
        return std::string(zorbel::ClassName(zorbel::ObjectClass(exception))) + ": " +
               (exception->_message.Object() != nullptr ? exception->_message->ToUtf8() : std::string());
    }
    return "nothing";
}

Ref<Managed::System::String> Text(const char* text)
{
    return Managed::System::String::FromUtf8(text);
}

class AnimationBindingTest : public testing::Test
{
protected:
    // Goes by instance ID and not by pointer, because some tests destroy a component themselves;
    // its ID then finds no object and is skipped. Running backwards through the list destroys the
    // components before the clips they use.
    void TearDown() override
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (Object* object = InstanceIdToObject(*it))
                DestroyObjectImmediately(object);
    }

    // Creates a native component together with its managed wrapper. The wrapper is returned, the
    // component comes back through the parameter, and its ID is noted for TearDown.
    template<class Native, class Wrapper>
    Ref<Wrapper> Make(Native*& native)
    {
        native = CreateObject<Native>(kMemBaseObject);
        native->Reset();
        made.push_back(native->GetInstanceID());
        ScriptingObjectRef wrapper = NewWrapperInstance(&Wrapper::StaticClass(), native);
        return zorbel::As<Wrapper>(Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(wrapper)));
    }

    int32_t Clip(const char* name, bool legacy = true)
    {
        AnimationClip* clip = CreateObject<AnimationClip>(kMemBaseObject);
        clip->SetName(name);
        clip->SetLegacy(legacy);
        // Goes to the front, so that the backward walk in TearDown reaches it after the
        // components. An Animation followed by the clips Walk and Run gives the list Run, Walk,
        // Animation, and the Animation is destroyed first.
        made.insert(made.begin(), clip->GetInstanceID());
        return clip->GetInstanceID();
    }

    void UseClips(::Animation& animation, std::initializer_list<int32_t> ids)
    {
        dynamic_array<int32_t> list(kMemAnimation);
        for (int32_t id : ids)
            list.push_back(id);
        animation.SetClips(list);
    }

    // Lives as long as the fixture object, so the runtime is still up while TearDown destroys the
    // components.
    ScopedMonoManager manager{WithAnimationModule()};
    std::vector<int32_t> made;
};

TEST_F(AnimationBindingTest, ParametersReachTheControllerPlayablesByTheCrcOfTheirNamesAndReportNothing)
{
    ::Animator* native = nullptr;
    Ref<managed::Animator> animator = Make<::Animator, managed::Animator>(native);
    {
        // Nothing bound, as on an Animator without a controller: nothing changes, nothing is said.
        orvan::test::LogCapture log;
        animator->SetBool(Text("Highlight"), true);
        animator->SetTrigger(Text("Highlight"));
        animator->ResetTrigger(Text("Highlight"));
        EXPECT_FALSE(animator->get_hasBoundPlayables());
        EXPECT_EQ(log.Count(), 0u);
    }
    RecordingAnimatorOutput output;
    // Two playables with different constructor numbers are bound to see that each call reaches
    // both and that neither makes the Animator log anything.
    RecordingControllerPlayable known(1), missing(4);
    output.playables = {&known, &missing};
    native->AddBoundOutput(output);
    orvan::test::LogCapture log;
    animator->SetBool(Text("abc"), true);
    // A null name raises nothing and is passed on as ID 0.
    animator->SetBool(nullptr, false);
    animator->SetTrigger(Text("abc"));
    animator->ResetTrigger(Text("123456789"));
    EXPECT_TRUE(animator->get_hasBoundPlayables());
    // 891568578 is the CRC-32 of "abc" (0x352441C2) and 3421780262 that of "123456789"
    // (0xCBF43926), the usual check value of the algorithm.
    const std::vector<std::string> expected = {"SetBool 891568578 true", "SetBool 0 false", "SetTrigger 891568578",
        "ResetTrigger 3421780262"};
    EXPECT_EQ(known.calls, expected);
    EXPECT_EQ(missing.calls, expected);
    EXPECT_EQ(log.Count(), 0u);

    // Starts from a negative speed, so that the 0 after StopPlayback is a visible change.
    native->SetSpeed(-1.0f);
    animator->StopPlayback();
    EXPECT_EQ(native->GetSpeed(), 0.0f);
    // The output is a local variable, while the Animator lives until TearDown; it has to be
    // unbound before it goes out of scope.
    native->RemoveBoundOutput(output);
}

TEST_F(AnimationBindingTest, EveryCallOnADestroyedComponentRaisesTheNullReference)
{
    ::Animator* nativeAnimator = nullptr;
    ::Animation* nativeAnimation = nullptr;
    Ref<managed::Animator> animator = Make<::Animator, managed::Animator>(nativeAnimator);
    Ref<managed::Animation> animation = Make<::Animation, managed::Animation>(nativeAnimation);
    // Only the native side goes; the wrappers stay reachable, as they would in a script that kept
    // them.
    DestroyObjectImmediately(nativeAnimator);
    DestroyObjectImmediately(nativeAnimation);
    const std::function<void()> calls[] = {
        [&] { animator->SetBool(Text("a"), true); },
        [&] { animator->SetTrigger(Text("a")); },
        [&] { animator->ResetTrigger(Text("a")); },
        [&] { animator->get_hasBoundPlayables(); },
        [&] { animator->StopPlayback(); },
        [&] { animation->Stop(); },
        [&] { animation->get_isPlaying(); },
        [&] { animation->Play(Text("a")); },
        [&] { animation->Play(); },
        [&] { animation->GetStateAtIndex(0); },
        [&] { animation->GetStateCount(); },
    };
    // The lambdas have no names, so the index tells which call failed.
    for (size_t i = 0; i < std::size(calls); ++i)
        EXPECT_EQ(Raised(calls[i]), "NullReferenceException: ") << "call " << i;
}

TEST_F(AnimationBindingTest, StatesComeBackAsOneWrapperEachAndABadIndexRaises)
{
    ::Animation* native = nullptr;
    Ref<managed::Animation> animation = Make<::Animation, managed::Animation>(native);
    // Rigged is not legacy and gets no state, so three clips give two states: Walk at 0 and Run at
    // 1. Index 2, valid for the clips, is therefore out of range for the states.
    UseClips(*native, {Clip("Walk"), Clip("Rigged", false), Clip("Run")});
    orvan::test::LogCapture log;
    // A negative index raises before the states are built (building warns of the clip not marked legacy).
    EXPECT_EQ(Raised([&] { animation->GetStateAtIndex(-1); }), "OrvanException: Animation State out of bounds!");
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(Raised([&] { animation->GetStateAtIndex(2); }), "OrvanException: Animation State out of bounds!");
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(animation->GetStateCount(), 2);

    Ref<managed::AnimationState> walk = animation->GetStateAtIndex(0);
    // Compares the object itself, since scripts expect the same state to be the same reference
    // each time they ask.
    EXPECT_EQ(animation->GetStateAtIndex(0).Object(), walk.Object());
    EXPECT_EQ(walk->m_Ptr.value, reinterpret_cast<intptr_t>(native->GetStateAt(0)));
    EXPECT_NE(animation->GetStateAtIndex(1).Object(), walk.Object());

    // The enumerator walks the same wrappers.
    std::vector<Managed::System::Object*> walked;
    // Must yield Walk, then Run, and end there, with the very objects that the index calls return.
    Ref<Managed::System::Collections::IEnumerator> states = animation->GetEnumerator();
    while (states->MoveNext())
        walked.push_back(states->get_Current().Get());
    EXPECT_EQ(walked, (std::vector<Managed::System::Object*>{walk.Object(), animation->GetStateAtIndex(1).Object()}));

    // An event fired by a state names that same wrapper as its sender.
    AnimationEvent fired;
    // Only the source state is set; it is all that is needed to find the sender's wrapper.
    fired.sourceAnimationState = native->GetStateAt(0);
    auto* record = static_cast<managed::AnimationEvent*>(FillManagedAnimationEvent(fired, &managed::AnimationEvent::StaticClass()));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_Source, 1);
    EXPECT_EQ(record->m_StateSender.Object(), walk.Object());

    // A wrapper scripts keep after the component went names nothing.
    DestroyObjectImmediately(native);
    EXPECT_EQ(walk->m_Ptr.value, 0);
}

TEST_F(AnimationBindingTest, PlayingByNameAlwaysAnswersTrueAndTheDefaultClipAnswersWhetherItPlayed)
{
    ::Animation* native = nullptr;
    Ref<managed::Animation> animation = Make<::Animation, managed::Animation>(native);
    const int32_t walk = Clip("Walk");
    UseClips(*native, {walk});
    EXPECT_FALSE(animation->get_isPlaying());
    {
        orvan::test::LogCapture log;
        // The answer is true even though nothing plays; a script learns of the missing name only
        // from the log.
        EXPECT_TRUE(animation->Play(Text("Missing")));
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message,
            "The animation state Missing could not be played because it couldn't be found!\nPlease attach an animation "
            "clip with the name 'Missing' or call this function only for existing animations.");
    }
    EXPECT_FALSE(animation->get_isPlaying());
    EXPECT_TRUE(animation->Play(Text("Walk")));
    EXPECT_TRUE(animation->get_isPlaying());
    // Stops first, so that the playing state checked at the end can only come from the default
    // clip.
    animation->Stop();
    EXPECT_FALSE(animation->get_isPlaying());

    // Having a clip in the list is not enough: without a default clip, Play with no name answers
    // false.
    EXPECT_FALSE(animation->Play());
    native->SetDefaultClip(walk);
    EXPECT_TRUE(animation->Play());
    EXPECT_TRUE(animation->get_isPlaying());
}
}
