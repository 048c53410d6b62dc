// What an Animator does when the assets it plays tell it they changed: a modified controller takes the binding
// state and the controller playable away and the next pass plays the controller anew; a changed clip drops the
// binding state and is passed on to what follows the Animator; an override's clip change rebuilds only the bound
// curves, at once; a clip that gains events has them fired from the next pass on.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Animation/Stridel/ControllerMemory.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectEvents.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Runtime/Playables/PlayableEvaluation.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Animation/Playables/AnimatorSceneFixture.h"
#include "Tests/Support/AnimationPlayables/HighlightControllerConstant.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace animator_message_test
{
using animgraph_test::AnimatorSceneTest;
using namespace orvan::test;

// The firer is a plain function pointer with no user data, so it reaches the running test's list
// through this global. It is non-null only between SetUp and TearDown.
std::vector<std::string>* gMessageTestEvents = nullptr;

// Notes just the function name, as a string of its own, so the record does not depend on the event
// living on. The global is used without a null check, so this may be installed only while the
// global points to a list.
bool RecordMessageTestEvent(AnimationEvent& event, Object&, const AnimatorStateInfo*, const AnimatorClipInfo*)
{
    gMessageTestEvents->push_back(event.functionName.c_str());
    return true;
}

// Adds two things to the scene fixture: Animators on objects of their own, which it destroys
// itself, and a recorder for the clip events fired during the test.
class AnimatorMessageTest : public AnimatorSceneTest
{
protected:
    void SetUp() override
    {
        AnimatorSceneTest::SetUp();
        // Set before the firer is installed, so that no event can reach the recorder while the
        // pointer is still null.
        gMessageTestEvents = &fired;
        AnimationClip::SetEventFirer(&RecordMessageTestEvent);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: first the firer goes, then the list it writes to.
        // Destroying the objects afterwards can therefore no longer reach the recorder, and they
        // go before the base fixture tears down its own part.
        AnimationClip::SetEventFirer(nullptr);
        gMessageTestEvents = nullptr;
        for (GameObject* object : objects)
            DestroyObjectImmediately(object);
        AnimatorSceneTest::TearDown();
    }

    // An active Animator on an object of its own; with a controller it plays it in its own graph.
    Animator& MakeAnimator(const char* name, AnimatorController* controller = nullptr)
    {
        // The controller is assigned before the component joins the object and the object is
        // activated, so activation already finds it and the own output exists on return. No pass
        // is run here: a test that needs bindings calls Passes first.
        GameObject* go = animgraph_test::MakeSceneObject(name);
        auto* animator = CreateObject<Animator>();
        animator->Reset();
        if (controller != nullptr)
            animator->SetController(controller->GetInstanceID());
        go->AppendComponent(*animator);
        go->Activate();
        objects.push_back(go);
        return *animator;
    }

    // A clip that holds the root still for a second, with an event at 0.25 when asked.
    AnimationClip* StillClip(bool withEvent)
    {
        // Two equal keys on the empty path give the Animator a position curve to bind without
        // moving anything. The event and the stop time are set before the runtime clip is built
        // from them.
        AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
        clips.push_back(clip);
        clip->Reset();
        clip->SetName("Still");
        AnimationCurveVector3 curve;
        curve.AddKey(KeyframeVector3(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        curve.AddKey(KeyframeVector3(1.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        clip->AddPositionCurve(curve, "");
        if (withEvent)
            AddEvent(*clip);
        clip->GetSettings().stopTime = 1.0f;
        clip->BuildRuntimeClip();
        return clip;
    }
    static void AddEvent(AnimationClip& clip)
    {
        // Appends straight to the clip's list and tells nobody. A test that calls this on a clip
        // already bound has to send kOnDidChangeMotionEvents itself.
        AnimationEvent event;
        event.time = 0.25f;
        event.functionName = "Quarter";
        clip.GetEvents().push_back(event);
    }

    // The own output is the first in the list, so this holds for an Animator with a controller.
    // Null comes back when nothing is bound, or when the first output is of another kind.
    static AnimationPlayableOutput* OwnOutput(Animator& animator)
    {
        return animator.GetBoundOutputs().empty() ? nullptr : dynamic_cast<AnimationPlayableOutput*>(animator.GetBoundOutputs()[0]);
    }
    static void Passes(AnimationPlayableOutput* output)
    {
        AnimationPlayableOutput* outputs[] = {output};
        RunAnimatorPasses(outputs, 1, true, true, true);
    }

    std::vector<GameObject*> objects;
    // GoogleTest builds a new fixture for each test, so this starts empty every time.
    std::vector<std::string> fired;
};

TEST_F(AnimatorMessageTest, AModifiedControllerIsPlayedAnewFromTheNextPass)
{
    AnimatorController* controller = HighlightController();
    Animator& animator = MakeAnimator("Cell", controller);
    AnimationPlayableOutput* own = OwnOutput(animator);
    ASSERT_NE(own, nullptr);
    Passes(own);
    ASSERT_TRUE(animator.IsInitialized());
    AnimatorControllerPlayable* first = animator.GetControllerPlayable();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(controller->GetUsers().IsLinkedWith(animator.GetControllerUsers()));
    // True differs from the controller's default, so a state carried over to the new playable
    // would show in the last check.
    ASSERT_EQ(animator.SetBool(kHighlightBoolID, true), kAnimatorParameterSet);

    // The message travels along the user link checked above, and its effects are expected straight
    // away, with no pass in between.
    SendMessageToControllerUsers(*controller, kOnDidModifyAnimatorController);
    EXPECT_FALSE(animator.IsInitialized());
    EXPECT_EQ(animator.GetControllerPlayable(), nullptr);
    EXPECT_FALSE(controller->GetUsers().IsLinkedWith(animator.GetControllerUsers()));
    EXPECT_NE(animator.GetOwnGraph(), nullptr) << "the controller still resolves: the graph stays";
    EXPECT_EQ(animator.SetBool(kHighlightBoolID, true), kAnimatorNoControllerPlayable) << "no stale playable answers";

    // The same output can be passed again because the message took only its source; the output
    // itself is still bound to the Animator.
    Passes(own);
    EXPECT_TRUE(animator.IsInitialized());
    AnimatorControllerPlayable* second = animator.GetControllerPlayable();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(controller->GetUsers().IsLinkedWith(animator.GetControllerUsers()));
    // Starts as the opposite of the expected value, so the false checked below must have been
    // written by GetBool.
    bool highlighted = true;
    ASSERT_EQ(second->GetBool(kHighlightBoolID, highlighted), kAnimatorParameterSet);
    EXPECT_FALSE(highlighted) << "the new playable starts from the controller's defaults";
}

// Only the output that plays the controller playable takes it along when it leaves; the playable itself stays.
TEST_F(AnimatorMessageTest, TheOwnOutputLeavingLetsGoOfTheControllerPlayableWithoutDestroyingIt)
{
    AnimatorController* controller = HighlightController();
    Animator& animator = MakeAnimator("Cell", controller);
    AnimationPlayableOutput* own = OwnOutput(animator);
    ASSERT_NE(own, nullptr);
    Passes(own);
    AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
    ASSERT_NE(playable, nullptr);

    // First the counter-example: an output playing a mere clip joins and leaves, and the
    // controller playable and its user link must not notice.
    AnimationPlayableOutput* other = CreateAnimationPlayableOutput(*graph, "Other", &animator);
    ASSERT_TRUE(other->SetSourcePlayable(ClipNode(StillClip(false))));
    other->SetOutputTarget(nullptr);
    EXPECT_EQ(animator.GetControllerPlayable(), playable);
    EXPECT_TRUE(controller->GetUsers().IsLinkedWith(animator.GetControllerUsers()));

    // Taken while the playable is known to be alive. Resolving it afterwards shows whether the
    // playable still exists without touching a pointer that might be stale.
    const PlayableHandle handle = GetPlayableHandle(playable);
    own->SetOutputTarget(nullptr);
    EXPECT_EQ(animator.GetControllerPlayable(), nullptr);
    EXPECT_FALSE(controller->GetUsers().IsLinkedWith(animator.GetControllerUsers()));
    EXPECT_EQ(ResolvePlayable(handle), playable) << "left in its graph";
    // A different answer from the one after a controller change: there the output stayed and only
    // the playable was gone, here no output is left at all.
    EXPECT_EQ(animator.SetBool(kHighlightBoolID, true), kAnimatorNoBoundOutput);
}

TEST_F(AnimatorMessageTest, AChangedOrDeletedClipDropsTheBindingStateAndIsPassedOnToFollowers)
{
    struct Case
    {
        const char* name;
        bool rename;
        const MessageIdentifier* message;
    };
    // The renamed case has no message because SetName itself has to notify the clip's users. The
    // other two send theirs directly to the Animator, and the clip object lives on even in the
    // deleted case, so the later pass can bind it again.
    const Case cases[] = {{"renamed clip", true, nullptr}, {"modified", false, &kOnDidModifyMotion}, {"deleted", false, &kOnDidDeleteMotion}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip* clip = StillClip(false);
        Animator& animator = MakeAnimator("Walker");
        Animator& follower = MakeAnimator("Follower");
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
        AnimationPlayableOutput* followed = CreateAnimationPlayableOutput(*graph, "Follow", &follower);
        ASSERT_TRUE(output->SetSourcePlayable(ClipNode(clip)));
        ASSERT_TRUE(followed->SetSourcePlayable(ClipNode(StillClip(false))));
        Passes(output);
        Passes(followed);
        ASSERT_TRUE(animator.IsInitialized() && follower.IsInitialized());
        // The follower keeps its link in the list it drops with its bound curves, as a clip user would.
        animator.GetOwnUsers().AddUser(follower.GetClipUsers());
        EXPECT_TRUE(clip->GetUsers().IsLinkedWith(animator.GetClipUsers()));

        if (c.rename)
            clip->SetName("Walk");
        else
        {
            MessageData data;
            SendMessageToObject(animator, *c.message, data);
        }
        EXPECT_FALSE(animator.IsInitialized());
        EXPECT_FALSE(follower.IsInitialized()) << "what follows the Animator hears it too";
        // The clip's user link goes with the bound curves and comes back with the next pass, so
        // the clip does not notify an Animator that holds no bindings from it.
        EXPECT_FALSE(clip->GetUsers().IsLinkedWith(animator.GetClipUsers()));
        Passes(output);
        EXPECT_TRUE(animator.IsInitialized());
        EXPECT_TRUE(clip->GetUsers().IsLinkedWith(animator.GetClipUsers()));
    }
}

TEST_F(AnimatorMessageTest, AnOverrideClipChangeRebuildsOnlyTheBoundCurvesAtOnce)
{
    AnimatorController* controller = HighlightController();
    Animator& animator = MakeAnimator("Cell", controller);
    Passes(OwnOutput(animator));
    ASSERT_TRUE(animator.IsInitialized());
    const int32_t generation = animator.GetBindingGeneration();
    // Kept for comparing addresses: the same pointer after the message means that this half of the
    // bindings was not built again.
    const AvatarTransformBinding* avatarSide = animator.GetAvatarTransformBinding();
    AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
    MessageData data;
    SendMessageToObject(animator, kOnDidModifyOverrideClip, data);
    EXPECT_TRUE(animator.IsInitialized()) << "rebuilt at once, not on the next pass";
    // Exactly one more: the curves were rebuilt once, neither skipped nor done twice.
    EXPECT_EQ(animator.GetBindingGeneration(), generation + 1);
    EXPECT_EQ(animator.GetAvatarTransformBinding(), avatarSide) << "the avatar side is kept";
    EXPECT_EQ(animator.GetControllerPlayable(), playable);
}

// A restored controller state holds the Animator's state machines until playback stops; then frames advance them
// again from it. Speed alone stays as it was unless negative.
TEST_F(AnimatorMessageTest, StoppingPlaybackLetsTheRestoredControllerStateAdvance)
{
    AnimatorController* controller = HighlightController();
    Animator& animator = MakeAnimator("Cell", controller);
    Passes(OwnOutput(animator));
    ASSERT_TRUE(animator.IsInitialized());
    AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
    ASSERT_NE(playable, nullptr);
    stridel::memory::HeapAllocator saveAlloc(kMemAnimation);
    // The state is copied and put straight back, so restoring changes no values and only raises
    // m_StateRestored. The copy is freed through the allocator that made it.
    stridel::ControllerMemory* saved = stridel::CopyControllerMemory(playable->GetControllerMemory(), saveAlloc);
    ASSERT_NE(saved, nullptr);
    ASSERT_TRUE(playable->RestoreControllerMemory(*saved, saveAlloc));
    saveAlloc.Deallocate(saved);
    ASSERT_TRUE(playable->GetControllerMemory()->m_StateRestored);

    // Setting a parameter still succeeds while the state is held; only the state machines stand
    // still. The value waits, and the same 0.1 second frame that does nothing now starts the
    // transition once playback has stopped.
    EXPECT_EQ(animator.SetBool(kHighlightBoolID, true), kAnimatorParameterSet);
    TraversalFrame frame{};
    frame.deltaTime = 0.1;
    playable->PrepareFrame(frame);
    EXPECT_FALSE(playable->IsLayerInTransition(0)) << "held while restored";

    animator.SetSpeed(0.5f);
    animator.StopPlayback();
    EXPECT_EQ(animator.GetSpeed(), 0.5f);
    EXPECT_FALSE(playable->GetControllerMemory()->m_StateRestored);
    playable->PrepareFrame(frame);
    EXPECT_TRUE(playable->IsLayerInTransition(0));
}

// Every prepare leaves the Animator's speed in the controller's request table bit for bit, whatever the table held
// (the prepare stores only a changed speed): a change, a negative zero after a zero, a table changed behind it.
TEST_F(AnimatorMessageTest, EachPrepareLeavesTheAnimatorsSpeedInTheRequestTable)
{
    Animator& animator = MakeAnimator("Cell", HighlightController());
    Passes(OwnOutput(animator));
    ASSERT_TRUE(animator.IsInitialized());
    stridel::LayerRequestTable* table = animator.GetControllerPlayable()->GetLayerRequestTable();
    ASSERT_NE(table, nullptr);
    const struct
    {
        float tableBefore;
        float speed;
    } cases[] = {{1.0f, 1.0f}, {1.0f, 2.5f}, {2.5f, 0.0f}, {0.0f, -0.0f}, {-0.0f, 0.0f}, {7.0f, 0.0f}, {0.0f, 3.0f}};
    // The order matters, as the Animator keeps its speed from case to case. In {7, 0} it already
    // has speed 0 from the case before, so SetSpeed changes nothing, yet the table holds 7. A
    // prepare that compared with the last speed instead of the table would leave the 7 there.
    for (const auto& c : cases)
    {
        table->m_Speed = c.tableBefore;
        animator.SetSpeed(c.speed);
        ASSERT_TRUE(animator.PrepareForPass());
        // Compared as bits because 0.0f == -0.0f is true, so a float comparison would pass with
        // the wrong sign of zero in the table.
        EXPECT_EQ(std::bit_cast<uint32_t>(table->m_Speed), std::bit_cast<uint32_t>(c.speed)) << c.tableBefore << " -> " << c.speed;
    }
}

TEST_F(AnimatorMessageTest, AClipThatGainsEventsHasThemFiredWithoutARebuild)
{
    AnimationClip* clip = StillClip(false);
    Animator& animator = MakeAnimator("Marker");
    AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
    AnimationClipPlayable* leaf = ClipNode(clip);
    ASSERT_TRUE(output->SetSourcePlayable(leaf));
    Passes(output);
    ASSERT_FALSE(animator.FiresClipEvents());
    const int32_t generation = animator.GetBindingGeneration();

    AddEvent(*clip);
    MessageData data;
    data.type = AnimationClip::GetClassTypeStatic();
    // Converted to Object* before it becomes an integer, so the number is the address of the
    // Object part, whatever the layout of the clip class.
    data.data = static_cast<int64_t>(reinterpret_cast<intptr_t>(static_cast<Object*>(clip)));
    SendMessageToObject(animator, kOnDidChangeMotionEvents, data);
    EXPECT_TRUE(animator.FiresClipEvents());
    // Moves past the event at 0.25, so this pass has to fire it, once. The unchanged generation
    // below shows that no new binding was needed for that.
    leaf->SetTime(0.3);
    Passes(output);
    EXPECT_EQ(fired, (std::vector<std::string>{"Quarter"}));
    EXPECT_EQ(animator.GetBindingGeneration(), generation);
}

// Listeners get every kind of object event, so others are filtered out. The user data must point
// to an int that lives as long as the registration.
void CountBindingDrops(void* userData, Object*, int kind)
{
    if (kind == Animator::kBindingStateDroppedEvent)
        ++*static_cast<int*>(userData);
}

// What listens to an Animator hears when its binding state goes, however it goes; an output joining drops only
// the bound curves and tells nobody.
TEST_F(AnimatorMessageTest, DroppingTheBindingStateTellsTheAnimatorsListeners)
{
    enum Drop
    {
        kAvatarModified,
        kMotionModified,
        kDeactivated,
        kOutputJoined,
    };
    // The events column tells a full drop from a partial one, since all four cases leave the
    // Animator uninitialised.
    const struct
    {
        const char* name;
        Drop drop;
        int events;
    } cases[] = {{"avatar modified", kAvatarModified, 1}, {"motion modified", kMotionModified, 1}, {"deactivated", kDeactivated, 1},
        {"output joined", kOutputJoined, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Animator& animator = MakeAnimator("Cell", HighlightController());
        Passes(OwnOutput(animator));
        ASSERT_TRUE(animator.IsInitialized());
        int drops = 0;
        // Registered only after the first pass, so nothing that happens while binding is counted.
        AddObjectEventCallback(animator, &CountBindingDrops, &drops);
        MessageData data;
        if (c.drop == kAvatarModified)
            SendMessageToObject(animator, kOnDidModifyAvatar, data);
        else if (c.drop == kMotionModified)
            SendMessageToObject(animator, kOnDidModifyMotion, data);
        else if (c.drop == kDeactivated)
            animator.GetGameObject().Deactivate(kNormalDeactivate);
        else
            ASSERT_TRUE(CreateAnimationPlayableOutput(*graph, "Other", &animator)->SetSourcePlayable(ClipNode(StillClip(false))));
        EXPECT_FALSE(animator.IsInitialized());
        EXPECT_EQ(drops, c.events);
        // The counter dies with this round of the loop while the Animator lives until TearDown,
        // whose destruction could otherwise write to it.
        RemoveObjectEventCallback(animator, &CountBindingDrops, &drops);
    }
}
}
