// Clip events of what an Animator plays, fired by its first pass: each event once as the clip passes it, on past
// the loop point, with the Animator as target, the clip's info, and immediate destruction forbidden. The
// scripting layer is a recording double.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Animation/Playables/AnimatorSceneFixture.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace animator_clip_event_test
{
using animgraph_test::AnimatorSceneTest;

// One firing as the handler saw it. Play builds a clip, an Animator and an output, then runs the
// passes frame by frame; firing an event calls RecordAnimatorClipEvent, which appends one of these
// to the journal, and the tests compare the journal afterwards. The fields are copied during the
// call because the restriction flag and the clip info are those of that moment.
struct FiredClipEvent
{
    std::string function;
    Object* target;
    int32_t clipInstanceID;
    float weight;
    bool restricted;
};

struct ClipEventJournal
{
    std::vector<FiredClipEvent> fired;
    // Run from inside the first handler, as a script may.
    std::function<void()> onFirst;
};
// The firer is a plain function without a context argument, so it reaches the running test's
// journal through this pointer. SetUp points it at the fixture's member and TearDown nulls it; the
// handler dereferences it unchecked, so it must be set while the handler is installed.
ClipEventJournal* gClipEventJournal = nullptr;

bool RecordAnimatorClipEvent(AnimationEvent& event, Object& target, const AnimatorStateInfo*, const AnimatorClipInfo* clipInfo)
{
    ClipEventJournal& journal = *gClipEventJournal;
    // A missing clip info is recorded as ID 0 and weight -1, so it cannot pass for the weight of 1
    // the test expects.
    journal.fired.push_back({event.functionName.c_str(), &target, clipInfo != nullptr ? clipInfo->clipInstanceID : 0,
        clipInfo != nullptr ? clipInfo->weight : -1.0f, (GetRestrictedCallbackFlags() & kNoImmediateDestruction) != 0});
    // The record is pushed first, so the size is 1 just for the first event. Were a pass run by
    // onFirst to fire, its record would make the size 2 and onFirst would not recurse.
    if (journal.fired.size() == 1 && journal.onFirst)
        journal.onFirst();
    return true;
}

class AnimatorClipEventTest : public AnimatorSceneTest
{
protected:
    void SetUp() override
    {
        AnimatorSceneTest::SetUp();
        gClipEventJournal = &journal;
        AnimationClip::SetEventFirer(&RecordAnimatorClipEvent);
    }
    void TearDown() override
    {
        // The firer is static state of AnimationClip and outlives the fixture, so it is taken out
        // before the journal it writes to goes away.
        AnimationClip::SetEventFirer(nullptr);
        gClipEventJournal = nullptr;
        // Null when no Animator was made or when the test has already destroyed its owner.
        if (owner != nullptr)
            DestroyObjectImmediately(owner);
        AnimatorSceneTest::TearDown();
    }

    // A looping one-second clip that holds the root still, with events "Quarter" at 0.25 and "ThreeQuarters" at 0.75.
    AnimationClip* EventClip()
    {
        AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
        clips.push_back(clip);
        clip->Reset();
        clip->SetName("Marked");
        AnimationCurveVector3 curve;
        // Two equal keys a second apart give the clip its length without moving anything.
        curve.AddKey(KeyframeVector3(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        curve.AddKey(KeyframeVector3(1.0f, Vector3f(0.0f, 0.0f, 0.0f)));
        clip->AddPositionCurve(curve, "");
        for (const auto& [time, name] : {std::pair{0.25f, "Quarter"}, std::pair{0.75f, "ThreeQuarters"}})
        {
            AnimationEvent event;
            event.time = time;
            event.functionName = name;
            clip->GetEvents().push_back(event);
        }
        clip->GetSettings().loopTime = true;
        clip->GetSettings().stopTime = 1.0f;
        // Built last, once the curve, the events and the loop settings are all in place.
        clip->BuildRuntimeClip();
        return clip;
    }

    // Overwrites owner and animator, so a test that calls Play twice must destroy the first owner
    // itself; TearDown knows just the latest.
    Animator& MakeAnimator()
    {
        owner = CreateObject<GameObject>();
        owner->Reset();
        owner->SetName("Marker");
        Transform* transform = CreateObject<Transform>();
        transform->Reset();
        owner->InsertTransformFirst(*transform);
        owner->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        transform->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        animator = CreateObject<Animator>();
        animator->Reset();
        owner->AppendComponent(*animator);
        owner->Activate();
        return *animator;
    }

    // Frames of a tenth of a second from 0 to `seconds`; the functions fired.
    std::vector<std::string> Play(float weight, double seconds)
    {
        clip = EventClip();
        output = CreateAnimationPlayableOutput(*graph, "Out", &MakeAnimator());
        leaf = ClipNode(clip, 0.0);
        EXPECT_TRUE(output->SetSourcePlayable(leaf));
        output->SetWeight(weight);
        // The added half rounds before the cast truncates: 1.5 seconds gives 15.5, hence frames 0
        // to 15, with the last at exactly 1.5.
        for (int frame = 0; frame <= static_cast<int>(seconds * 10.0 + 0.5); ++frame)
            Frame(frame / 10.0);
        std::vector<std::string> names;
        for (const FiredClipEvent& fired : journal.fired)
            names.push_back(fired.function);
        // Takes in the whole journal, including records from before this call, so a caller that
        // plays again clears it first.
        return names;
    }
    void Frame(double time)
    {
        // The time is set by hand and is not wrapped: the frame at 1.3 passes 1.3 to a one-second
        // clip, which is how the loop point gets crossed.
        leaf->SetTime(time);
        AnimationPlayableOutput* outputs[] = {output};
        RunAnimatorPasses(outputs, 1, true, true, true);
    }

    ClipEventJournal journal;
    GameObject* owner = nullptr;
    Animator* animator = nullptr;
    AnimationClip* clip = nullptr;
    AnimationPlayableOutput* output = nullptr;
    AnimationClipPlayable* leaf = nullptr;
};

TEST_F(AnimatorClipEventTest, EachEventFiresOnceAsTheClipPassesItOnPastTheLoopPoint)
{
    // The output's weight blends values, not events: a faint output fires all the same.
    for (float weight : {1.0f, 0.25f})
    {
        SCOPED_TRACE(weight);
        journal.fired.clear();
        // The events fall between frames: 0.25 between 0.2 and 0.3, 0.75 between 0.7 and 0.8, and
        // "Quarter" again at 1.25. The second "ThreeQuarters" would need 1.75, beyond the end.
        EXPECT_EQ(Play(weight, 1.5), (std::vector<std::string>{"Quarter", "ThreeQuarters", "Quarter"}));
        for (const FiredClipEvent& fired : journal.fired)
        {
            EXPECT_EQ(fired.target, animator) << "the Animator's GameObject hears its clips' events";
            EXPECT_EQ(fired.clipInstanceID, clip->GetInstanceID());
            EXPECT_EQ(fired.weight, 1.0f);
            EXPECT_TRUE(fired.restricted) << "handlers may not destroy objects at once while the pass holds its records";
        }
        EXPECT_EQ(GetRestrictedCallbackFlags() & kNoImmediateDestruction, 0) << "the restriction ends with the firing";
        DestroyObjectImmediately(owner);
        // Nulled so that TearDown does not destroy it a second time after the last round.
        owner = nullptr;
    }
}

TEST_F(AnimatorClipEventTest, APassRunFromAHandlerFiresNothingMore)
{
    // The nested pass sees the same clip times as the one firing.
    journal.onFirst = [this]() {
        AnimationPlayableOutput* outputs[] = {output};
        RunAnimatorPasses(outputs, 1, true, true, true);
    };
    // The handler's pass runs during the frame at 0.3. If it fired, "Quarter" would be listed
    // twice; if it disturbed the outer pass, "ThreeQuarters" could be lost.
    EXPECT_EQ(Play(1.0f, 1.0), (std::vector<std::string>{"Quarter", "ThreeQuarters"}))
        << "the nested pass neither collects nor fires while the frame's events are being fired";
}
}
