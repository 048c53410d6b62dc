// An Animator's own graph and controller playable over its life: being disabled stops the graph, and the controller
// state goes unless it is to be kept; outputs joining and leaving it; waking after a load, or the scripts loading
// anew, binds at once.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectEvents.h"
#include "Runtime/Playables/DirectorManager.h"
#include "Tests/Runtime/Animation/Playables/AnimatorSceneFixture.h"
#include "Tests/Support/AnimationPlayables/HighlightControllerConstant.h"

namespace animator_lifecycle_test
{
using animgraph_test::AnimatorSceneTest;
using namespace orvan::test;

class AnimatorLifecycleTest : public AnimatorSceneTest
{
protected:
    void TearDown() override
    {
        for (GameObject* object : objects)
            DestroyObjectImmediately(object);
        AnimatorSceneTest::TearDown();
    }

    // An active Animator playing a controller in its own graph, bound by one pass; the graph's play state applied.
    Animator& MakeAnimator(const char* name, bool keepStateOnDisable)
    {
        GameObject* go = animgraph_test::MakeSceneObject(name);
        auto* animator = CreateObject<Animator>();
        animator->Reset();
        animator->SetController(HighlightController()->GetInstanceID());
        animator->SetKeepAnimatorControllerStateOnDisable(keepStateOnDisable);
        go->AppendComponent(*animator);
        go->Activate();
        objects.push_back(go);
        Passes(*animator);
        ProcessGraphCommands();
        return *animator;
    }

    static void Passes(Animator& animator)
    {
        AnimationPlayableOutput* outputs[] = {dynamic_cast<AnimationPlayableOutput*>(animator.GetBoundOutputs()[0])};
        RunAnimatorPasses(outputs, 1, true, true, true);
    }

    std::vector<GameObject*> objects;
};

// Deactivating the GameObject, or a change dropping the binding state of an Animator whose component is disabled,
// stops its graph but keeps that graph (the controller still resolves); the controller playable and its state go
// with it unless they are to be kept. Coming back plays the same graph, from the kept state or the defaults.
TEST_F(AnimatorLifecycleTest, BeingDisabledStopsTheGraphAndKeepsTheControllerStateOnlyWhenAskedTo)
{
    const struct
    {
        const char* name;
        bool deactivateObject;
        bool keep;
    } cases[] = {{"object deactivated", true, false}, {"object deactivated, state kept", true, true},
        {"component disabled, clip changed", false, false}, {"component disabled, clip changed, state kept", false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Animator& animator = MakeAnimator("Cell", c.keep);
        PlayableGraph* graph = animator.GetOwnGraph();
        ASSERT_NE(graph, nullptr);
        const PlayableGraphHandle handle = GetGraphHandle(graph);
        ASSERT_TRUE(graph->IsPlaying());
        AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
        ASSERT_NE(playable, nullptr);
        ASSERT_EQ(animator.SetBool(kHighlightBoolID, true), kAnimatorParameterSet);

        if (c.deactivateObject)
            animator.GetGameObject().Deactivate(kNormalDeactivate);
        else
        {
            animator.SetEnabled(false);
            EXPECT_EQ(animator.GetControllerPlayable(), playable) << "leaving the update lists alone keeps it";
            MessageData data;
            SendMessageToObject(animator, kOnDidModifyMotion, data);
        }
        ProcessGraphCommands();
        EXPECT_EQ(ResolveGraph(handle), graph) << "the graph stays";
        EXPECT_FALSE(graph->IsPlaying());
        EXPECT_EQ(animator.GetControllerPlayable() == playable, c.keep);
        if (!c.keep)
        {
            EXPECT_EQ(animator.GetControllerPlayable(), nullptr);
        }

        if (c.deactivateObject)
            animator.GetGameObject().Activate();
        else
            animator.SetEnabled(true);
        ProcessGraphCommands();
        EXPECT_EQ(animator.GetOwnGraph(), graph);
        EXPECT_TRUE(graph->IsPlaying());
        ASSERT_NE(animator.GetControllerPlayable(), nullptr);
        Passes(animator);
        bool highlighted = !c.keep;
        ASSERT_EQ(animator.GetControllerPlayable()->GetBool(kHighlightBoolID, highlighted), kAnimatorParameterSet);
        EXPECT_EQ(highlighted, c.keep) << "kept, or the controller's default";
    }
}

// An output joining without a source changes nothing; one with a source makes the next pass bind again and has its
// source played (culling mode 0: always in view), and the own output goes first. An output leaving keeps the
// bindings, which still cover what the others play.
TEST_F(AnimatorLifecycleTest, OutputsJoiningAndLeavingRebindOnlyForWhatTheyPlay)
{
    Animator& animator = MakeAnimator("Cell", false);
    AnimationPlayableOutput* own = dynamic_cast<AnimationPlayableOutput*>(animator.GetBoundOutputs()[0]);
    ASSERT_TRUE(animator.IsInitialized());
    const int32_t generation = animator.GetBindingGeneration();

    AnimationPlayableOutput* other = CreateAnimationPlayableOutput(*graph, "Other", &animator);
    EXPECT_TRUE(animator.IsInitialized()) << "joined without a source";
    ASSERT_EQ(animator.GetBoundOutputs().size(), 2u);

    AnimationClipPlayable* leaf = ClipNode(RampClip({{"m_Color.r", 0.0f, 1.0f}}));
    leaf->SetPlayState(0);
    ASSERT_TRUE(other->SetSourcePlayable(leaf));
    EXPECT_FALSE(animator.IsInitialized()) << "joined again with a source";
    EXPECT_EQ(leaf->GetPlayState(), 1);
    Passes(animator);
    ASSERT_TRUE(animator.IsInitialized());
    EXPECT_GT(animator.GetBindingGeneration(), generation);

    // The controller changes: the own output loses its source, then gets the new playable and goes first again.
    SendMessageToControllerUsers(*static_cast<AnimatorController*>(InstanceIdToObject(animator.GetController())), kOnDidModifyAnimatorController);
    EXPECT_EQ(animator.GetBoundOutputs().back(), own);
    Passes(animator);
    ASSERT_NE(animator.GetControllerPlayable(), nullptr);
    EXPECT_EQ(animator.GetBoundOutputs().front(), own);
    ASSERT_TRUE(animator.IsInitialized());

    const int32_t bound = animator.GetBindingGeneration();
    other->SetOutputTarget(nullptr);
    EXPECT_TRUE(animator.IsInitialized()) << "left: nothing to bind again";
    EXPECT_EQ(animator.GetBindingGeneration(), bound);
    EXPECT_EQ(animator.GetBoundOutputs().size(), 1u);
}

// Waking after a load binds an active Animator at once, before any pass; an inactive one waits.
TEST_F(AnimatorLifecycleTest, WakingAfterALoadBindsAnActiveAnimatorAtOnce)
{
    for (const bool active : {true, false})
    {
        SCOPED_TRACE(active ? "active" : "inactive");
        GameObject* go = animgraph_test::MakeSceneObject("Cell");
        objects.push_back(go);
        go->SetActive(active);
        auto* animator = CreateObject<Animator>();
        animator->Reset();
        animator->SetController(HighlightController()->GetInstanceID());
        go->AppendComponentNoAwake(*animator);
        animator->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        EXPECT_EQ(animator->IsInitialized(), active);
        EXPECT_EQ(animator->GetControllerPlayable() != nullptr, active);
    }
}

// Records, for each time an Animator's binding state goes, whether a global re-initialisation was visiting it.
void RecordReinitializing(void* userData, Object* object, int kind)
{
    if (kind == Animator::kBindingStateDroppedEvent)
        static_cast<std::vector<bool>*>(userData)->push_back(static_cast<Animator*>(object)->IsReinitializing());
}

// The scripts loading anew re-initialise every live Animator, bound or not, and mark each one while it is visited.
TEST_F(AnimatorLifecycleTest, LoadingTheScriptsAnewBindsEveryAnimatorAgain)
{
    Animator& bound = MakeAnimator("Bound", false);
    Animator& unbound = MakeAnimator("Unbound", false);
    unbound.DropBoundCurves();
    ASSERT_TRUE(bound.IsInitialized());
    ASSERT_FALSE(unbound.IsInitialized());
    const int32_t generation = bound.GetBindingGeneration();
    std::vector<bool> seen;
    AddObjectEventCallback(bound, &RecordReinitializing, &seen);
    AddObjectEventCallback(unbound, &RecordReinitializing, &seen);

    GetGlobalCallbacks().scriptingManagerLoaded.Invoke();
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    EXPECT_TRUE(bound.IsInitialized() && unbound.IsInitialized());
    EXPECT_NE(bound.GetBindingGeneration(), generation) << "bound anew";
    EXPECT_FALSE(bound.IsReinitializing() || unbound.IsReinitializing());
    RemoveObjectEventCallback(bound, &RecordReinitializing, &seen);
    RemoveObjectEventCallback(unbound, &RecordReinitializing, &seen);
}

// The own graph follows the update mode: unscaled time in mode 2, game time otherwise (an unknown mode too); the
// fixed-step phase in mode 1, the animation phase otherwise. A playing graph keeps its phase until it stops.
TEST_F(AnimatorLifecycleTest, TheOwnGraphFollowsTheUpdateMode)
{
    const struct
    {
        int32_t mode;
        int32_t timeSource;
        int32_t phase;
    } cases[] = {{1, kTimeSourceGameTime, 0}, {2, kTimeSourceUnscaled, 3}, {0, kTimeSourceGameTime, 3}, {7, kTimeSourceGameTime, 3}};
    Animator& animator = MakeAnimator("Cell", true);
    PlayableGraph* graph = animator.GetOwnGraph();
    ASSERT_NE(graph, nullptr);
    animator.SetEnabled(false);
    ProcessGraphCommands();
    ASSERT_FALSE(graph->IsPlaying());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        animator.SetUpdateMode(c.mode);
        EXPECT_EQ(graph->timeSource, c.timeSource);
        EXPECT_EQ(graph->updatePhase, c.phase);
    }
}

// Cleaning up before destruction lets go of what follows the Animator at once, not only when it is deleted.
TEST_F(AnimatorLifecycleTest, CleaningUpBeforeDestructionLetsGoOfTheFollowers)
{
    Animator& animator = MakeAnimator("Cell", false);
    Animator& follower = MakeAnimator("Follower", false);
    animator.GetOwnUsers().AddUser(follower.GetClipUsers());
    ASSERT_TRUE(animator.GetOwnUsers().IsLinkedWith(follower.GetClipUsers()));
    animator.CleanupBeforeDestroy();
    EXPECT_FALSE(animator.GetOwnUsers().IsLinkedWith(follower.GetClipUsers()));
}

// The own controller playable's behaviours are answered only while the GameObject is active and a controller is
// assigned.
TEST_F(AnimatorLifecycleTest, TheStateMachineBehavioursAreTheOwnControllerPlayablesWhileActive)
{
    Animator& animator = MakeAnimator("Cell", true);
    const AnimatorControllerPlayable* playable = animator.GetControllerPlayable();
    ASSERT_NE(playable, nullptr);
    EXPECT_EQ(animator.GetStateMachineBehaviourIDs(), &playable->GetStateMachineBehaviourIDs());
    animator.GetGameObject().Deactivate(kNormalDeactivate);
    ASSERT_EQ(animator.GetControllerPlayable(), playable) << "kept while inactive";
    EXPECT_EQ(animator.GetStateMachineBehaviourIDs(), nullptr);
    animator.GetGameObject().Activate();
    animator.SetController(0);
    EXPECT_EQ(animator.GetStateMachineBehaviourIDs(), nullptr) << "no controller assigned";
}
}
