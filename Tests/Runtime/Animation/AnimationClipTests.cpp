// The animation clip asset: its range, event firing with loop passes, the run-time clip built from curves, what
// its users and legacy states are told, and its life cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/HumanoidCurveTable.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace
{
// A function-local static, because the event firer is a plain function with no context argument
// through which a test could pass its own list.
std::vector<float>& FiredEventTimes()
{
    static std::vector<float> times;
    return times;
}

// Stores the event's own time within the clip, not the playback time, so a second loop pass over
// an event at 0.5 records 0.5 again.
bool RecordFiredEvent(AnimationEvent& event, Object&, const AnimatorStateInfo*, const AnimatorClipInfo*)
{
    FiredEventTimes().push_back(event.time);
    return true;
}

std::vector<std::string>& NotifierCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Writes down whether a clip was passed and whether the state list still held links at the moment
// of the call, so "null states" means a null clip with links still attached.
void RecordNotifier(AnimationClip* clip, LegacyStateList& states)
{
    NotifierCalls().push_back(std::string(clip != nullptr ? "clip" : "null") + (states.empty() ? " empty" : " states"));
}

// Equal from and to values give a constant curve; a duration of 0 puts both keys at time 0.
AnimationCurve ClipRamp(float from, float to, float duration)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, from));
    curve.AddKey(Keyframe(duration, to));
    return curve;
}

AnimationEvent EventAt(float time)
{
    AnimationEvent event;
    event.time = time;
    return event;
}

// Gives a test a fresh empty clip with the recording event firer installed. The recorders and the
// clip's hooks are static and outlive a test, so SetUp empties or installs them and TearDown takes
// the hooks out again.
class AnimationClipTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGameObjectSystemStarted();
        // Other tests of this program put the real transforms' walk in place.
        InstallTestHierarchyWalk();
        HumanoidCurveTableInit();
        FiredEventTimes().clear();
        NotifierCalls().clear();
        TestJournal().clear();
        AnimationClip::SetEventFirer(&RecordFiredEvent);
        clip = CreateObject<AnimationClip>(kMemAnimation);
    }
    void TearDown() override
    {
        // Tests that destroy the clip themselves leave the pointer null, which keeps it from being
        // destroyed twice. The clip goes before the hooks are reset, so its destruction still runs
        // with them in place.
        if (clip != nullptr)
            DestroyClip(clip);
        AnimationClip::SetEventFirer(nullptr);
        AnimationClip::SetLegacyStateNotifier(nullptr);
    }
    // Takes the pointer by reference so that the caller's own variable is nulled, which is what
    // TearDown checks for the fixture's clip.
    static void DestroyClip(AnimationClip*& victim)
    {
        DestroyObjectImmediately(victim);
        victim = nullptr;
    }

    // A looping one-second clip with events at the given times.
    void MakeLoopingClip(std::vector<float> eventTimes, float length = 1.0f)
    {
        for (float t : eventTimes)
            clip->GetEvents().push_back(EventAt(t));
        // The curve gives the build something to work on even when no event times are passed,
        // since a clip with neither curves nor events gets no run-time clip.
        clip->AddFloatCurve(ClipRamp(0.0f, 1.0f, length), "", GetClassType(kClassRow_Animator), "Speed", 0);
        clip->GetSettings().loopTime = true;
        clip->GetSettings().stopTime = length;
        // Comes last, after the events, curve and settings have been filled in, because the
        // run-time clip is made from what the clip holds at this point.
        clip->BuildRuntimeClip();
    }

    AnimationClip* clip = nullptr;
};

TEST_F(AnimationClipTest, RangeCoversCurvesReferenceKeysAndFiniteEvents)
{
    struct Case
    {
        const char* what;
        // Time of the single reference key; -100 means the case has none.
        float pptrKey;
        std::vector<float> events;
        ClipRange expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // An empty clip falls back to 0 to 1. A lone key at 2 would give a range of no width, so the
    // stop moves on by 1/60. A negative event pulls the start down to -1, while an infinite one
    // leaves the range as the key alone made it.
    const Case cases[] = {
        {"empty", -100.0f, {}, {0.0f, 1.0f}},
        {"one reference key", 2.0f, {}, {2.0f, 2.0f + 1.0f / 60.0f}},
        {"negative event", -100.0f, {-1.0f, 0.5f}, {-1.0f, 0.5f}},
        {"infinite event", 2.0f, {inf}, {2.0f, 2.0f + 1.0f / 60.0f}},
    };
    for (const Case& c : cases)
    {
        // A new clip for the case, since a range cached by the previous one would otherwise be
        // returned again.
        AnimationClip* subject = CreateObject<AnimationClip>(kMemAnimation);
        if (c.pptrKey > -100.0f)
        {
            dynamic_array<PPtrKeyframe> keys(kMemTempAlloc);
            keys.push_back(PPtrKeyframe{c.pptrKey, 0});
            subject->AddPPtrCurve(keys, "", nullptr, "m_Sprite", 0);
        }
        for (float t : c.events)
            subject->GetEvents().push_back(EventAt(t));
        const ClipRange range = subject->GetRange();
        EXPECT_FLOAT_EQ(range.start, c.expected.start) << c.what;
        EXPECT_FLOAT_EQ(range.stop, c.expected.stop) << c.what;
        DestroyClip(subject);
    }
}

TEST_F(AnimationClipTest, RangeIsCachedUntilTheClipIsMarkedModified)
{
    clip->AddFloatCurve(ClipRamp(0.0f, 1.0f, 2.0f), "", nullptr, "m_Value", 0);
    EXPECT_FLOAT_EQ(clip->GetRange().stop, 2.0f);
    clip->AddFloatCurve(ClipRamp(0.0f, 1.0f, 3.0f), "", nullptr, "m_Other", 0);
    // The curve ending at 3 is already in the clip, yet the answer stays 2: adding a curve does
    // not drop the cached range. Code that changes curves has to call MarkModified before it
    // relies on GetRange.
    EXPECT_FLOAT_EQ(clip->GetRange().stop, 2.0f);
    clip->MarkModified(false);
    EXPECT_FLOAT_EQ(clip->GetRange().stop, 3.0f);
}

TEST_F(AnimationClipTest, AClipWithoutCurvesOrEventsHasNoUsableRuntimeClip)
{
    // Building with nothing to build is allowed and leaves the run-time clip null. The getters
    // below must cope with that null and answer with zero or false.
    clip->BuildRuntimeClip();
    EXPECT_EQ(clip->GetRuntimeClip(), nullptr);
    EXPECT_FALSE(clip->HasRuntimeClip());
    EXPECT_EQ(clip->GetMuscleClipSize(), 0u);
    EXPECT_EQ(clip->GetLength(), 0.0f);
    EXPECT_FALSE(clip->IsLooping());
}

TEST_F(AnimationClipTest, FiringWalksLoopPassesForwardAndBackward)
{
    struct Case
    {
        const char* what;
        float previous, current, speed;
        // Goes into the record's fireEvents; it decides whether an event at time 0 fires when the
        // last loop pass has just begun.
        bool fireFlag;
        std::vector<float> expected;
    };
    // With length 1, going from 0.9 to 2.1 covers 0.9 to 1, then a whole pass, then 0 to 0.1. The
    // first part holds no event, the whole pass fires 0 and 0.5, and the last part fires 0 again
    // if the flag is set. Running backward reverses the order and fires even with a positive
    // speed, whereas time moving forward at a negative speed fires nothing.
    const Case cases[] = {
        {"three passes skip the last time-0 event", 0.9f, 2.1f, 1.0f, false, {0.0f, 0.5f}},
        {"the fire flag keeps it", 0.9f, 2.1f, 1.0f, true, {0.0f, 0.5f, 0.0f}},
        {"within one pass", 0.1f, 0.6f, 1.0f, false, {0.5f}},
        {"negative speed forward fires nothing", 0.1f, 0.6f, -1.0f, false, {}},
        {"backward ignores the speed", 0.6f, 0.0f, 1.0f, false, {0.5f, 0.0f}},
        {"no time passed", 0.5f, 0.5f, 1.0f, true, {}},
    };
    MakeLoopingClip({0.0f, 0.5f});
    // These checks stop the test early if the clip is not a looping one of length 1, as the
    // expected lists depend on both.
    ASSERT_NE(clip->GetRuntimeClip(), nullptr);
    ASSERT_TRUE(clip->IsLooping());
    ASSERT_FLOAT_EQ(clip->GetLength(), 1.0f);
    for (const Case& c : cases)
    {
        // The list is shared by the cases, so leftovers from the one before would show up in this
        // comparison.
        FiredEventTimes().clear();
        AnimationClipEventRecord record;
        record.previousTime = c.previous;
        record.time = c.current;
        record.speed = c.speed;
        record.fireEvents = c.fireFlag;
        clip->FireEvents(record, *clip);
        EXPECT_EQ(FiredEventTimes(), c.expected) << c.what;
    }
}

TEST_F(AnimationClipTest, ALoopingClipOfLengthZeroFiresInOnePass)
{
    // Length 0 leaves no pass length to wrap the time by. The step from 0 to 1 is therefore taken
    // as one pass that fires 0.25 and 0.75 once, and the step back fires them in the opposite
    // order.
    MakeLoopingClip({0.25f, 0.75f}, 0.0f);
    ASSERT_EQ(clip->GetLength(), 0.0f);
    AnimationClipEventRecord record;
    record.previousTime = 0.0f;
    record.time = 1.0f;
    clip->FireEvents(record, *clip);
    EXPECT_EQ(FiredEventTimes(), (std::vector<float>{0.25f, 0.75f}));
    FiredEventTimes().clear();
    record.previousTime = 1.0f;
    record.time = 0.0f;
    clip->FireEvents(record, *clip);
    EXPECT_EQ(FiredEventTimes(), (std::vector<float>{0.75f, 0.25f}));
}

TEST_F(AnimationClipTest, AClipWhoseStopEqualsItsStartMovesAtSpeedZero)
{
    clip->AddFloatCurve(ClipRamp(0.0f, 1.0f, 1.0f), "", GetClassType(kClassRow_Animator), "RootT.x", 0);
    clip->GetSettings().startTime = 0.5f;
    // Start and stop both at 0.5 make the duration 0, so dividing distance by duration would give
    // no usable number. The speeds must come out as exactly 0; a NaN would fail these comparisons.
    clip->GetSettings().stopTime = 0.5f;
    clip->BuildRuntimeClip();
    ASSERT_NE(clip->GetRuntimeClip(), nullptr);
    EXPECT_EQ(clip->GetAverageSpeed().x, 0.0f);
    EXPECT_EQ(clip->GetAverageAngularSpeed(), 0.0f);
    EXPECT_EQ(clip->GetApparentSpeed(), 0.0f);
}

TEST_F(AnimationClipTest, BuildSetsTheRootFlagsFromPathsAndMotionCurves)
{
    struct Case
    {
        const char* what;
        bool emptyPathPosition, emptyPathScale;
        // Bound to the Animator at the empty path in all cases, which shows that such a float
        // curve does not by itself mark a generic root.
        const char* animatorAttribute;
        bool genericRoot, motionFloats;
    };
    // Position and scale curves are present in each case and only their paths change. An empty
    // path counts as the root for position but not for scale, and a MotionT attribute sets the
    // motion flag without the generic one.
    const Case cases[] = {
        {"root position", true, false, "Speed", true, false},
        {"root scale only", false, true, "Speed", false, false},
        {"motion curve", false, false, "MotionT.x", false, true},
        {"unknown attribute", false, false, "NotAMuscle", false, false},
    };
    AnimationCurveVector3 moving;
    moving.AddKey(KeyframeVector3(0.0f, Vector3f(0, 0, 0)));
    moving.AddKey(KeyframeVector3(1.0f, Vector3f(1, 0, 0)));
    for (const Case& c : cases)
    {
        AnimationClip* subject = CreateObject<AnimationClip>(kMemAnimation);
        subject->AddPositionCurve(moving, c.emptyPathPosition ? "" : "arm");
        subject->AddScaleCurve(moving, c.emptyPathScale ? "" : "arm");
        subject->AddFloatCurve(ClipRamp(0.0f, 1.0f, 1.0f), "", GetClassType(kClassRow_Animator), c.animatorAttribute, 0);
        subject->BuildRuntimeClip();
        EXPECT_EQ(subject->HasGenericRootTransform(), c.genericRoot) << c.what;
        EXPECT_EQ(subject->HasMotionFloatCurves(), c.motionFloats) << c.what;
        DestroyClip(subject);
    }
}

TEST_F(AnimationClipTest, WeightedCurvesAreBakedBeforeTheBuild)
{
    AnimationCurve weighted = ClipRamp(0.0f, 1.0f, 1.0f);
    weighted.GetKeys()[0].weightedMode = 2;
    weighted.GetKeys()[0].outWeight = 0.9f;
    // The keys were edited in place through GetKeys, so the curve's cached data has to be dropped
    // by hand before the curve is used.
    weighted.InvalidateCache();
    clip->AddFloatCurve(weighted, "", nullptr, "m_Value", 0);
    clip->BuildRuntimeClip();
    ASSERT_NE(clip->GetRuntimeClip(), nullptr);
    // The stored curves are left as they were.
    EXPECT_EQ(clip->GetFloatCurves()[0].curve.GetKey(0).weightedMode, 2);
    // One curve in, one binding out: baking the weights must not add bindings or lose the curve.
    EXPECT_EQ(clip->GetBindingConstant().genericBindings.size(), 1u);
}

TEST_F(AnimationClipTest, LegacyClipsNeverGetARuntimeClip)
{
    // Set before the build, which then makes nothing even though a two-second curve is present;
    // the length accordingly reads 0 and not 2.
    clip->SetLegacy(true);
    clip->AddFloatCurve(ClipRamp(0.0f, 1.0f, 2.0f), "", nullptr, "m_Value", 0);
    clip->BuildRuntimeClip();
    EXPECT_EQ(clip->GetRuntimeClip(), nullptr);
    EXPECT_EQ(clip->GetLength(), 0.0f);
    EXPECT_TRUE(clip->IsLegacy());
    EXPECT_EQ(ResolveLegacyClipObject(clip), static_cast<LegacyClip*>(clip));
}

TEST_F(AnimationClipTest, UsersHearRenamesModificationsAndDeletion)
{
    GameObject* owner = MakeTestGameObject("Owner");
    TestComponent* user = AddTestComponent(*owner, "U");
    ControllerUserList links(user);
    clip->AddObjectUser(links);
    // Drops whatever the setup above wrote, so the journal holds just the messages caused by the
    // calls that follow.
    TestJournal().clear();
    clip->SetName("Walk");
    // Repeating the same name sends nothing. The two modify messages expected below come from the
    // first rename and from MarkModified(true), and the last message from the deletion.
    clip->SetName("Walk");
    clip->MarkModified(true);
    DestroyClip(clip);
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"OnDidModifyMotion U", "OnDidModifyMotion U", "OnDidDeleteMotion U"}));
    // Destroying the clip also takes it out of the user's list, so the component, which outlives
    // it here, keeps no link to it.
    EXPECT_TRUE(links.empty());
    DeleteTestHierarchy(owner);
}

TEST_F(AnimationClipTest, RuntimeUsersHearEventZeroOnRebuildAndOneAtDestruction)
{
    std::vector<int> events;
    InvalidationCallbackHandle handle;
    // Registered before the clip is built so that the build can be heard. The lambda captures
    // nothing and gets the vector through the data pointer, as the callback is a plain function.
    handle.Register(&clip->GetInvalidationCallbacks(), &events, [](void* data, int code) { static_cast<std::vector<int>*>(data)->push_back(code); });
    MakeLoopingClip({});
    clip->CleanupRuntimeClip();
    // Cleaning up the run-time clip leaves the registration in place; destruction of the clip is
    // what ends it.
    EXPECT_TRUE(handle.IsRegistered());
    DestroyClip(clip);
    EXPECT_FALSE(handle.IsRegistered());
    // How many zeros arrive is left open, but two entries in all guarantee at least one besides
    // the final 1. Without this the loop below could pass having checked nothing.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.back(), 1);
    events.pop_back();
    for (int code : events)
        EXPECT_EQ(code, 0);
}

TEST_F(AnimationClipTest, LegacyStatesAreRefreshedOnChangeAndDetachedAtDestruction)
{
    AnimationClip::SetLegacyStateNotifier(&RecordNotifier);
    LegacyStateLink first, second;
    clip->GetLegacyStates().PushBack(first);
    clip->GetLegacyStates().PushBack(second);
    // Refreshes the legacy states even with false as its argument, and AwakeAfterLoad does so once
    // more, giving the two "clip states" entries.
    clip->MarkModified(false);
    clip->AwakeAfterLoad(kDidLoadFromDisk);
    DestroyClip(clip);
    // At destruction the notifier gets a null clip while the links are still in the list.
    // RecordNotifier unlinks nothing, so the detaching checked below is done by the clip itself.
    EXPECT_EQ(NotifierCalls(), (std::vector<std::string>{"clip states", "clip states", "null states"}));
    EXPECT_FALSE(first.IsLinked());
    EXPECT_FALSE(second.IsLinked());
}

// A humanoid clip's build keeps its start pose relative to its stop pose and its feet at the start; a generic one
// with the same root curve keeps neither.
TEST_F(AnimationClipTest, AHumanoidClipsBuildKeepsItsDeltaPoseAndFootStarts)
{
    const TypeDescriptor* animator = GetClassType(kClassRow_Animator);
    clip->AddFloatCurve(ClipRamp(1.0f, 1.0f, 1.0f), "", animator, "RootT.y", 0);
    // Curve 15 turns up in the checks below as the left foot goal's y, and curve 45 as entry 3 of
    // the DoF array.
    clip->AddFloatCurve(ClipRamp(-0.9f, -0.8f, 1.0f), "", animator, HumanoidCurveName(15), 0);
    clip->AddFloatCurve(ClipRamp(0.2f, 0.6f, 1.0f), "", animator, HumanoidCurveName(45), 0);
    clip->GetSettings().stopTime = 1.0f;
    clip->BuildRuntimeClip();
    ASSERT_TRUE(clip->IsHumanMotion());
    const stridel::ClipMuscleConstant* constant = clip->GetRuntimeClip();
    ASSERT_NE(constant, nullptr);
    EXPECT_NEAR(constant->m_StartX.t.y, 1.0f, 1e-6f);
    EXPECT_NEAR(constant->m_LeftFootStartX.t.y, -0.9f, 1e-6f);
    // The delta is start minus stop: 0.2 - 0.6 = -0.4 here, and -0.9 - (-0.8) = -0.1 for the foot
    // goal on the next line.
    EXPECT_NEAR(constant->m_DeltaPose.m_DoFArray[3], -0.4f, 1e-6f);
    EXPECT_NEAR(constant->m_DeltaPose.m_GoalArray[stridel::kLeftFootGoal].m_X.t.y, -0.1f, 1e-6f);

    AnimationClip* generic = CreateObject<AnimationClip>(kMemAnimation);
    generic->AddFloatCurve(ClipRamp(1.0f, 1.0f, 1.0f), "", animator, "RootT.y", 0);
    // The same 0.2 to 0.6 ramp under a name that is no muscle, so the clip stays generic and its
    // delta must remain exactly 0 instead of -0.4.
    generic->AddFloatCurve(ClipRamp(0.2f, 0.6f, 1.0f), "", animator, "Speed", 0);
    generic->GetSettings().stopTime = 1.0f;
    generic->BuildRuntimeClip();
    ASSERT_FALSE(generic->IsHumanMotion());
    ASSERT_NE(generic->GetRuntimeClip(), nullptr);
    EXPECT_EQ(generic->GetRuntimeClip()->m_DeltaPose.m_DoFArray[3], 0.0f);
    EXPECT_EQ(generic->GetRuntimeClip()->m_LeftFootStartX.t.y, 0.0f);
    DestroyClip(generic);
}

TEST_F(AnimationClipTest, HumanMotionIsDecidedByMuscleCurvesBeyondTheRoot)
{
    EXPECT_FALSE(clip->IsHumanMotion());
    clip->AddFloatCurve(ClipRamp(0.0f, 1.0f, 1.0f), "", GetClassType(kClassRow_Animator), "RootT.x", 0);
    // A root curve alone is not enough, since generic clips can have one too; the muscle curve
    // added next tips the answer. No build is needed, as the question is answered from the stored
    // curves.
    EXPECT_FALSE(clip->IsHumanMotion());
    clip->AddFloatCurve(ClipRamp(0.0f, 1.0f, 1.0f), "", GetClassType(kClassRow_Animator), HumanoidCurveName(20), 0);
    EXPECT_TRUE(clip->IsHumanMotion());
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    // A plain clip reports itself as its one and only clip.
    clip->GetAnimationClips(clips);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0], clip);
}
}

namespace
{
// An additive clip whose reference holds the same rotation in the other form: the pose converts between the
// Euler curves' degrees and the quaternion, both ways.
TEST_F(AnimationClipTest, TheAdditiveReferencePoseConvertsBetweenDegreesAndQuaternions)
{
    // 45 degrees about x, away from the conversions' singular angles.
    const float s = std::sin(0.3926991f), w = std::cos(0.3926991f);
    // The quaternion uses half the angle: 0.3926991 radians is 22.5 degrees, so s is about 0.383
    // and w about 0.924. Both curves hold the same value at 0 and 1, so the pose does not depend
    // on the time at which the reference is sampled.
    AnimationCurveVector3 euler;
    euler.AddKey(KeyframeVector3(0.0f, Vector3f(45.0f, 0.0f, 0.0f)));
    euler.AddKey(KeyframeVector3(1.0f, Vector3f(45.0f, 0.0f, 0.0f)));
    AnimationCurveQuaternion quaternion;
    quaternion.AddKey(KeyframeQuaternion(0.0f, Quaternionf(s, 0.0f, 0.0f, w)));
    quaternion.AddKey(KeyframeQuaternion(1.0f, Quaternionf(s, 0.0f, 0.0f, w)));
    struct Case
    {
        bool additiveHoldsEuler;
        // Written in the additive clip's own form: three angles in degrees if it holds Euler
        // curves, four quaternion components if not. Its size doubles as the expected value count.
        std::vector<float> expected;
    };
    for (const Case& c : {Case{true, {45.0f, 0.0f, 0.0f}}, Case{false, {s, 0.0f, 0.0f, w}}})
    {
        AnimationClip* reference = CreateObject<AnimationClip>(kMemAnimation);
        AnimationClip* additive = CreateObject<AnimationClip>(kMemAnimation);
        if (c.additiveHoldsEuler)
        {
            additive->AddEulerCurve(euler, "arm");
            reference->AddRotationCurve(quaternion, "arm");
        }
        else
        {
            additive->AddRotationCurve(quaternion, "arm");
            reference->AddEulerCurve(euler, "arm");
        }
        additive->GetSettings().hasAdditiveReference = true;
        // The link is an instance ID and not a pointer, so the reference clip must still exist
        // when the build looks it up; it is destroyed only after the additive clip.
        additive->GetSettings().additiveReferenceClip = reference->GetInstanceID();
        additive->BuildRuntimeClip();
        const stridel::ClipMuscleConstant* constant = additive->GetRuntimeClip();
        ASSERT_NE(constant, nullptr);
        // Has to stop the test on a mismatch, because the loop below indexes the pose array by the
        // expected size.
        ASSERT_EQ(constant->m_ValueArrayReferencePoseCount, c.expected.size()) << c.additiveHoldsEuler;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(constant->m_ValueArrayReferencePose[i], c.expected[i], 1e-3f) << c.additiveHoldsEuler << " " << i;
        DestroyClip(additive);
        DestroyClip(reference);
    }
}
}

namespace
{
TEST_F(AnimationClipTest, AverageSpeedsFollowTheMotionCurvesAndTheLoopFlags)
{
    struct Case
    {
        const char* what;
        bool loopBlendPositionXZ;
        bool turn;
        float speedZ;
        float angular;
    };
    // Walking covers 2 units in 2 s, hence a speed of 1. With the XZ flag set the same curve
    // counts as part of the pose and the root's speed drops to 0. Turning 2 radians in 2 s gives 1
    // radian a second with no movement along z.
    const Case cases[] = {
        {"walking along z", false, false, 1.0f, 0.0f},
        {"baked into the pose", true, false, 0.0f, 0.0f},
        {"turning one radian a second", false, true, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        AnimationClip* subject = CreateObject<AnimationClip>(kMemAnimation);
        const TypeDescriptor* animator = GetClassType(kClassRow_Animator);
        if (c.turn)
        {
            // A turn of 2 radians about y over 2 s, sampled densely enough to stay on the arc.
            AnimationCurve y, w;
            // Steps of 0.1 s from 0 to 2 s, 21 keys in all; an integer counter keeps rounding
            // errors from adding up and losing the last key.
            for (int k = 0; k <= 20; ++k)
            {
                const float t = 0.1f * static_cast<float>(k);
                // A quaternion stores half the angle, so at t = 2 the sine is taken of 1 to
                // describe a turn of 2 radians.
                y.AddKey(Keyframe(t, std::sin(t * 0.5f)));
                w.AddKey(Keyframe(t, std::cos(t * 0.5f)));
            }
            subject->AddFloatCurve(y, "", animator, "MotionQ.y", 0);
            subject->AddFloatCurve(w, "", animator, "MotionQ.w", 0);
        }
        else
        {
            subject->AddFloatCurve(ClipRamp(0.0f, 2.0f, 2.0f), "", animator, "MotionT.z", 0);
        }
        // Matches the last key of both kinds of curve; the averages divide by this span, so
        // another value would change the expected speeds.
        subject->GetSettings().stopTime = 2.0f;
        subject->GetSettings().loopBlendPositionXZ = c.loopBlendPositionXZ;
        subject->BuildRuntimeClip();
        ASSERT_NE(subject->GetRuntimeClip(), nullptr) << c.what;
        EXPECT_NEAR(subject->GetAverageSpeed().z, c.speedZ, 1e-3f) << c.what;
        // Checked more loosely than the linear speed, since the turn is rebuilt from sampled sine
        // and cosine curves.
        EXPECT_NEAR(subject->GetAverageAngularSpeed(), c.angular, 1e-2f) << c.what;
        DestroyClip(subject);
    }
}
}
