// Legacy plays: cross-fades over time, queued clones that start when the states before them end and go when
// they stop, the last sample of a state that stopped, the update lists walked while members join and leave,
// culling by renderers, and the network state records.
#include <cstring>
#include <functional>

#include "Runtime/Objects/ModuleInterfaces.h"
#include "Tests/Runtime/Animation/Legacy/LegacyAnimationFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using orvan::test::LegacyAnimationFixture;

// The event firer is a plain function pointer and cannot carry captured state, so it reaches the
// running test's handler through this pointer.
std::function<void(Animation&)>* s_LegacyPlaybackHandler = nullptr;

// Does nothing when no test is active or when the handler is empty, and returns true in every
// case.
bool RunLegacyPlaybackHandler(AnimationEvent&, Animation& component, AnimationState&)
{
    if (s_LegacyPlaybackHandler != nullptr && *s_LegacyPlaybackHandler)
        (*s_LegacyPlaybackHandler)(component);
    return true;
}

class LegacyPlaybackTest : public LegacyAnimationFixture
{
protected:
    // The base fixture comes first, because it initialises the Animation class and makes the root.
    // The handler pointer is set before the firer that reads it.
    void SetUp() override
    {
        LegacyAnimationFixture::SetUp();
        s_LegacyPlaybackHandler = &handler;
        SetLegacyAnimationEventFirer(&RunLegacyPlaybackHandler);
    }
    // Undoes SetUp in reverse: events stop being fired first, then the pointer to this object's
    // member is cleared, and only then is the hierarchy destroyed.
    void TearDown() override
    {
        SetLegacyAnimationEventFirer(nullptr);
        s_LegacyPlaybackHandler = nullptr;
        LegacyAnimationFixture::TearDown();
    }

    // Empty unless a test assigns it, so events in the other tests have no effect.
    std::function<void(Animation&)> handler;
};

TEST_F(LegacyPlaybackTest, CrossFadesFadeTheOthersOutOverTheLengthOrStopThemAtOnce)
{
    struct Case
    {
        float fadeLength;
        float walkWeightAfterAnEighth;
        bool walkPlaysAfterAnEighth;
    };
    // After 0.125 of a 0.25 fade the two states stand at half weight each. A fade of 0.001 is
    // already over by then, so Walk is at 0 and disabled in the first update.
    const Case cases[] = {{0.25f, 0.5f, true}, {0.001f, 0.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fadeLength);
        Animation& animation = AddAnimation(*orvan::test::MakeTransformObject("Fade", root));
        UseClips(animation, {SlideClip("Walk", 0.0f, 1.0f, 4.0f, 2), SlideClip("Run", 0.0f, 1.0f, 4.0f, 2)});
        animation.Play(core::string("Walk"), Animation::kPlayStopSameLayer);
        AnimationState& walk = *animation.GetState(core::string("Walk"));
        AnimationState& run = *animation.GetState(core::string("Run"));
        // Fixes the time from which the state measures its next step, so the update at 0.125
        // advances it by exactly 0.125. Run gets the same treatment once its cross-fade has begun.
        walk.SetLastGlobalTime(0.0);
        animation.CrossFadeByName(core::string("Run"), Animation::kPlayStopSameLayer, c.fadeLength);
        run.SetLastGlobalTime(0.0);
        animation.UpdateAnimation(0.125);
        EXPECT_NEAR(walk.GetWeight(), c.walkWeightAfterAnEighth, 1e-5);
        EXPECT_EQ(walk.IsEnabled(), c.walkPlaysAfterAnEighth);
        EXPECT_NEAR(run.GetWeight(), 1.0f - c.walkWeightAfterAnEighth, 1e-5);
        // 0.3 lies beyond the 0.25 fade, so both cases must end alike, with Walk disabled and Run
        // at full weight.
        animation.UpdateAnimation(0.3);
        EXPECT_FALSE(walk.IsEnabled());
        EXPECT_FLOAT_EQ(run.GetWeight(), 1.0f);
    }
}

// The two play modes differ only in reach: one stops states in the same layer, the other stops
// them in every layer.
TEST_F(LegacyPlaybackTest, ACrossFadeOverAllLayersAlsoEndsTheOtherLayers)
{
    Animation& animation = AddAnimation(*root);
    UseClips(animation, {SlideClip("Walk", 0.0f, 1.0f, 4.0f, 2), SlideClip("Wave", 0.0f, 1.0f, 4.0f, 2)});
    // Wave must leave layer 0, or playing Walk in the same-layer mode would stop it and the first
    // check would fail.
    animation.GetState(core::string("Wave"))->SetLayer(1);
    animation.Play(core::string("Wave"), Animation::kPlayStopSameLayer);
    animation.Play(core::string("Walk"), Animation::kPlayStopSameLayer);
    EXPECT_TRUE(animation.GetState(core::string("Wave"))->IsEnabled());
    animation.Play(core::string("Walk"), Animation::kPlayStopAll);
    EXPECT_FALSE(animation.GetState(core::string("Wave"))->IsEnabled());
}

// Follows a queued play through its whole life: waiting, starting when the layer runs empty,
// playing, and being removed.
TEST_F(LegacyPlaybackTest, AQueuedCloneStartsWhenItsLayerEndsAndGoesWhenItStops)
{
    Animation& animation = AddAnimation(*root);
    UseClips(animation, {SlideClip("A", 0.0f, 2.0f, 2.0f, 1), SlideClip("B", 5.0f, 6.0f, 1.0f, 1)});
    animation.Play(core::string("A"), Animation::kPlayStopSameLayer);
    animation.GetState(core::string("A"))->SetLastGlobalTime(0.0);
    // Queuing does not touch state B. It adds a disabled copy under a derived name, which is why
    // the count goes from 2 to 3, and the copy remembers B as its parent.
    animation.Play(core::string("B"), Animation::kPlayQueued);
    ASSERT_EQ(animation.GetStateCount(), 3u);
    AnimationState* clone = animation.GetState(core::string("B - Queued Clone"));
    ASSERT_NE(clone, nullptr);
    EXPECT_FALSE(clone->IsEnabled());
    EXPECT_STREQ(clone->GetParentName().c_str(), "B");

    // Halfway through A, which slides from 0 to 2 in 2 seconds, so x is 1 and the clone still
    // waits.
    animation.UpdateAnimation(1.0);
    EXPECT_FALSE(clone->IsEnabled());
    EXPECT_FLOAT_EQ(X(*root), 1.0f);
    // A stops in this update: its layer has nothing left, so the clone starts.
    animation.UpdateAnimation(2.05);
    EXPECT_FALSE(animation.GetState(core::string("A"))->IsEnabled());
    EXPECT_TRUE(clone->IsEnabled());
    EXPECT_TRUE(animation.GetQueuedPlays().empty());
    // Restarts the clone's clock at the moment it began. The update at 2.55 is then 0.5 into a
    // clip that runs from 5 to 6, which gives 5.5.
    clone->SetLastGlobalTime(2.05);
    animation.UpdateAnimation(2.55);
    EXPECT_NEAR(X(*root), 5.5f, 1e-4);
    // The clone stops by itself and is gone in the same update.
    animation.UpdateAnimation(3.1);
    // 3.1 is 1.05 after the clone's start and past its length of 1, so only A and B remain.
    EXPECT_EQ(animation.GetStateCount(), 2u);
    EXPECT_EQ(animation.GetState(core::string("B - Queued Clone")), nullptr);
    EXPECT_FALSE(animation.IsPlaying());
}

TEST_F(LegacyPlaybackTest, PlayingTheStateBeforeItsQueuedCloneStartsCancelsTheClone)
{
    Animation& animation = AddAnimation(*root);
    UseClips(animation, {SlideClip("A", 0.0f, 2.0f, 2.0f, 1), SlideClip("B", 5.0f, 6.0f, 1.0f, 1)});
    animation.Play(core::string("A"), Animation::kPlayStopSameLayer);
    animation.Play(core::string("B"), Animation::kPlayQueued);
    // Playing B directly empties the queue at once, but the clone's state outlives the call and is
    // removed by the next update. The count is therefore still 3 here and 2 after UpdateAnimation.
    animation.Play(core::string("B"), Animation::kPlayStopSameLayer);
    EXPECT_TRUE(animation.GetQueuedPlays().empty());
    EXPECT_EQ(animation.GetStateCount(), 3u);
    animation.UpdateAnimation(0.1);
    EXPECT_EQ(animation.GetStateCount(), 2u);
}

// A queued play waits for its layer to finish, and a looping state never does.
TEST_F(LegacyPlaybackTest, APlayQueuedBehindALoopNeverStarts)
{
    Animation& animation = AddAnimation(*root);
    UseClips(animation, {SlideClip("Loop", 0.0f, 1.0f, 1.0f, 2), SlideClip("Next", 0.0f, 1.0f)});
    animation.Play(core::string("Loop"), Animation::kPlayStopSameLayer);
    animation.Play(core::string("Next"), Animation::kPlayQueued);
    // Nineteen updates, from 0.5 to 9.5, carry the one-second loop past its end many times without
    // disabling it.
    for (double t = 0.5; t < 10.0; t += 0.5)
        animation.UpdateAnimation(t);
    EXPECT_EQ(animation.GetQueuedPlays().size(), 1u);
    EXPECT_FALSE(animation.GetState(core::string("Next - Queued Clone"))->IsEnabled());
}

TEST_F(LegacyPlaybackTest, AStateThatStopsIsSampledOnceAtItsStoppingFrame)
{
    Animation& animation = AddAnimation(*root);
    UseClips(animation, {SlideClip("Once", 0.0f, 1.0f, 1.0f, 1)});
    animation.Play(core::string("Once"), Animation::kPlayStopSameLayer);
    animation.GetStateAt(0)->SetLastGlobalTime(0.0);
    animation.UpdateAnimation(0.5);
    EXPECT_FLOAT_EQ(X(*root), 0.5f);
    // The step to 1.05 passes the end of the clip. The state is stopped in this update, yet the
    // pose must still land on the last key, x = 1, and not stay at an earlier value.
    animation.UpdateAnimation(1.05);
    EXPECT_FLOAT_EQ(X(*root), 1.0f);
    EXPECT_FALSE(animation.IsPlaying());
    // Its weight and rewound time are back after the last sample; nothing samples it again.
    EXPECT_EQ(animation.GetStateAt(0)->GetWeight(), 0.0f);
    EXPECT_EQ(animation.GetStateAt(0)->GetWrappedTime(), 0.0f);
    // A position the clip never produces. If the stopped state were sampled again, x would no
    // longer be 9.
    root->SetLocalPosition(Vector3f(9.0f, 0.0f, 0.0f));
    animation.UpdateAnimation(1.5);
    EXPECT_FLOAT_EQ(X(*root), 9.0f);
}

// Members may join and leave the list from inside an event, while the list is being walked. The
// walk must neither visit a member that has left nor one that joined after it began.
TEST_F(LegacyPlaybackTest, TheWalkUpdatesMembersOnceAndLeavesJoinersForTheNextWalk)
{
    Animation& first = AddAnimation(*orvan::test::MakeTransformObject("First", root));
    Animation& second = AddAnimation(*orvan::test::MakeTransformObject("Second", root));
    Animation& third = AddAnimation(*orvan::test::MakeTransformObject("Third", root));
    AnimationClip* signal = SlideClip("Signal", 0.0f, 1.0f, 10.0f, 2);
    AnimationEvent event;
    // 0.05 lies inside the first step from 0 to 0.1, so the event fires during the first walk,
    // while first is being updated.
    event.time = 0.05f;
    signal->GetEvents().push_back(event);
    signal->MarkModified(false);
    for (Animation* animation : {&first, &second, &third})
    {
        UseClips(*animation, {signal});
        animation->Play(core::string("Signal"), Animation::kPlayStopSameLayer);
        animation->GetStateAt(0)->SetLastGlobalTime(0.0);
    }
    LegacyAnimationLists* lists = GetLegacyAnimationLists();
    ASSERT_NE(lists, nullptr);
    // Only first and second in the frame list, in that order; first's event takes second out and brings
    // third in.
    third.LeaveUpdateLists();
    // All three components share the clip and its event, so the handler ignores every caller but
    // first.
    handler = [&](Animation& component) {
        if (&component != &first)
            return;
        second.LeaveUpdateLists();
        third.EnterUpdateLists();
    };
    UpdateLegacyAnimationList(lists->frame, 0.1);
    EXPECT_NEAR(first.GetStateAt(0)->GetTime(), 0.1, 1e-6);
    EXPECT_EQ(second.GetStateAt(0)->GetTime(), 0.0);
    EXPECT_EQ(third.GetStateAt(0)->GetTime(), 0.0);
    // The second walk runs without a handler, so membership stays as the first walk left it: first
    // and third.
    handler = nullptr;
    UpdateLegacyAnimationList(lists->frame, 0.2);
    // Third was not stepped by the first walk, so its last time is still 0 and it takes the whole
    // 0.2 in one step.
    EXPECT_NEAR(third.GetStateAt(0)->GetTime(), 0.2, 1e-6);
    EXPECT_EQ(second.GetStateAt(0)->GetTime(), 0.0);
    for (Animation* animation : {&first, &third})
        animation->LeaveUpdateLists();
}

TEST_F(LegacyPlaybackTest, AnimatingPhysicsJoinsTheFixedListAndRendererCullingWithoutRenderersJoinsNone)
{
    Animation& physics = AddAnimation(*orvan::test::MakeTransformObject("Physics", root));
    // Set before there are any states. The choice of list takes effect when UseClips builds the
    // states and the component joins one.
    physics.SetAnimatePhysics(true);
    Animation& culled = AddAnimation(*orvan::test::MakeTransformObject("Culled", root));
    culled.SetCullingType(Animation::kCullingRenderers);
    // No states: no list.
    EXPECT_FALSE(physics.GetUpdateListNode().IsLinked());
    UseClips(physics, {SlideClip("P", 0.0f, 1.0f)});
    UseClips(culled, {SlideClip("C", 0.0f, 1.0f)});
    LegacyAnimationLists* lists = GetLegacyAnimationLists();
    ASSERT_NE(lists, nullptr);
    ASSERT_TRUE(physics.GetUpdateListNode().IsLinked());
    EXPECT_EQ(lists->fixed.next, &physics.GetUpdateListNode());
    EXPECT_FALSE(culled.GetUpdateListNode().IsLinked());
    EXPECT_FALSE(culled.IsVisible());
    // Coming into view joins the frame list and poses the component at once; going out of view leaves it.
    culled.Play(core::string("C"), Animation::kPlayStopSameLayer);
    culled.SetVisible(true);
    EXPECT_TRUE(culled.GetUpdateListNode().IsLinked());
    // No list was walked in between, so the bound curve can only come from SetVisible itself.
    EXPECT_EQ(culled.GetBoundCurves().size(), 1u);
    culled.SetVisible(false);
    EXPECT_FALSE(culled.GetUpdateListNode().IsLinked());
    physics.LeaveUpdateLists();
}

TEST_F(LegacyPlaybackTest, NetworkRecordsRoundTripAndAReadTakesNoMoreThanTheStates)
{
    Animation& animation = AddAnimation(*root);
    UseClips(animation, {SlideClip("A", 0.0f, 1.0f), SlideClip("B", 0.0f, 1.0f)});
    animation.Play(core::string("B"), Animation::kPlayStopSameLayer);
    // 0.375 has an exact float form, so the copy in the record can be compared for equality.
    animation.GetState(core::string("B"))->SetTime(0.375f);
    AnimationStateNetworkProvider provider;
    const int32_t count = provider.GetStateCount(animation);
    ASSERT_EQ(count, 2);
    // The sorted order: "B" before "A".
    EXPECT_STREQ(animation.GetStateAt(0)->GetName().c_str(), "B");
    // Room for three records although there are two states, so that the read can be offered one
    // too many.
    uint8_t buffer[3 * IAnimationStateNetworkProvider::kRecordSize] = {};
    provider.Write(animation, buffer, count);
    // A record starts with the enabled byte and holds the time as a float at offset 8.
    EXPECT_EQ(buffer[0], 1);
    float time = 0.0f;
    std::memcpy(&time, buffer + 8, sizeof(float));
    EXPECT_EQ(time, 0.375f);
    // Clears what the read has to restore. Without it the checks below would pass even if the read
    // did nothing.
    animation.Stop();
    // A third record from the network has no state to go to.
    buffer[24] = 1;
    provider.Read(animation, buffer, 3);
    EXPECT_TRUE(animation.GetStateAt(0)->IsEnabled());
    EXPECT_EQ(animation.GetStateAt(0)->GetWeight(), 1.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(animation.GetStateAt(0)->GetTime()), 0.375f);
    EXPECT_FALSE(animation.GetStateAt(1)->IsEnabled());
}
TEST_F(LegacyPlaybackTest, TheNetworkStateProviderLivesUnderPhysicsAndTheListsUnderAnimation)
{
    // Starts from no lists and no provider, so that the counter sees one whole creation.
    DestroyLegacyAnimationLists();
    EXPECT_EQ(GetAnimationStateNetworkProvider(), nullptr);
    orvan::test::AllocationCounter counter;
    CreateLegacyAnimationLists();
    ASSERT_NE(GetLegacyAnimationLists(), nullptr);
    EXPECT_NE(GetAnimationStateNetworkProvider(), nullptr);
    // One block for each label: the provider is charged to physics and the lists to animation, and
    // the destroy must give the physics block back.
    EXPECT_EQ(counter.Allocations(kMemPhysics), 1);
    EXPECT_EQ(counter.Allocations(kMemAnimation), 1);
    DestroyLegacyAnimationLists();
    EXPECT_EQ(counter.LiveBlocks(kMemPhysics), 0);
    // Leaves the lists in place again once the test is over.
    CreateLegacyAnimationLists();
}
}
