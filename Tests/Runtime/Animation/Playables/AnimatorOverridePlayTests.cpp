// An Animator playing an override controller: the base's clip list [A, B, A] with A replaced by C plays C wherever
// the base plays A. Each clip sets the Animator's own "Speed" parameter through a curve, so the parameter tells which
// clip the "Off" state (the base's clip 0) played.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Runtime/Animation/Playables/AnimatorSceneFixture.h"
#include "Tests/Support/AnimationPlayables/HighlightControllerConstant.h"

namespace
{
using animgraph_test::AnimatorSceneTest;
using namespace orvan::test;

// The ID the controller's float parameter is built with and later read by. It must be the hash of
// the same name the clips' curves are bound to, or the curves would not reach the parameter.
const uint32_t kSpeedID = CRC32End(CRC32Feed(CRC32Begin(), "Speed", std::strlen("Speed")));

// Each clip holds its own constant speed: A 0.25, B 0.5 and C 0.75. Reading the parameter after
// playing thus identifies the clip.
class AnimatorOverridePlayTest : public AnimatorSceneTest
{
protected:
    void SetUp() override
    {
        AnimatorSceneTest::SetUp();
        a = SpeedClip("A", 0.25f);
        b = SpeedClip("B", 0.5f);
        c = SpeedClip("C", 0.75f);
        base = CreateObject<AnimatorController>(kMemAnimation);
        base->SetName("Base");
        others.push_back(base);
        HighlightControllerOptions options;
        options.floatID = kSpeedID;
        options.offPlaysClip0 = true;
        // The constant is built with the controller's own allocator and then handed to that
        // controller along with its measured size.
        stridel::ControllerConstant* constant = BuildHighlightControllerConstant(base->GetAllocator(), options);
        base->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
        dynamic_array<int32_t> ids(kMemTempAlloc);
        // A fills slots 0 and 2 on purpose, so an override of A has to replace a clip that is
        // listed twice.
        for (AnimationClip* clip : {a, b, a})
            ids.push_back(clip->GetInstanceID());
        base->SetAnimationClipIDs(ids);
        // Runs after the constant and the clip IDs are set, so the controller wakes with its data
        // complete.
        base->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }
    void TearDown() override
    {
        // PlayedSpeed nulls owner after destroying it, so this acts just when a run did not reach
        // its end.
        if (owner != nullptr)
            DestroyObjectImmediately(owner);
        AnimatorSceneTest::TearDown();
    }

    AnimationClip* SpeedClip(const char* name, float speed)
    {
        AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
        clips.push_back(clip);
        clip->Reset();
        clip->SetName(name);
        AnimationCurve curve;
        curve.AddKey(Keyframe(0.0f, speed));
        // Equal keys at both ends keep the speed constant, so the result does not depend on how
        // far playback got.
        curve.AddKey(Keyframe(1.0f, speed));
        clip->AddFloatCurve(curve, "", Animator::GetClassTypeStatic(), "Speed", 0);
        clip->GetSettings().loopTime = true;
        clip->GetSettings().stopTime = 1.0f;
        clip->BuildRuntimeClip();
        return clip;
    }

    // The Speed the Animator's first passes leave when its controller playable plays the controller.
    float PlayedSpeed(RuntimeAnimatorController& controller)
    {
        // Each call builds a fresh object and Animator, so bindings from one controller cannot
        // carry over to the next.
        owner = animgraph_test::MakeSceneObject("Runner");
        Animator* animator = CreateObject<Animator>();
        animator->Reset();
        owner->AppendComponent(*animator);
        owner->Activate();
        auto* node = CreateAnimationPlayable<AnimatorControllerPlayable>(*graph);
        node->SetAnimatorController(&controller);
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", animator);
        EXPECT_TRUE(output->SetSourcePlayable(node));
        AnimationPlayableOutput* outputs[] = {output};
        for (int pass = 0; pass < 2; ++pass)
            RunAnimatorPasses(outputs, 1, true, true, true);
        EXPECT_TRUE(animator->IsInitialized());
        // No clip has a speed of -1, so a read that leaves the value untouched cannot look like a
        // played clip.
        float speed = -1.0f;
        EXPECT_EQ(node->GetFloat(kSpeedID, speed), kAnimatorParameterSet);
        DestroyObjectImmediately(owner);
        owner = nullptr;
        return speed;
    }

    AnimationClip* a = nullptr;
    AnimationClip* b = nullptr;
    AnimationClip* c = nullptr;
    AnimatorController* base = nullptr;
    GameObject* owner = nullptr;
};

TEST_F(AnimatorOverridePlayTest, TheOverrideClipPlaysWhereverTheBasePlaysItsOriginal)
{
    // The baseline without overrides: slot 0 is A, so 0.25.
    EXPECT_FLOAT_EQ(PlayedSpeed(*base), 0.25f);
    const struct
    {
        const char* name;
        AnimationClip* original;
        float played;
    } rows[] = {{"A to C", a, 0.75f}, {"B to C", b, 0.25f}};
    // Replacing A turns the list into [C, B, C], and slot 0 plays 0.75. Replacing B gives [A, C,
    // A], and slot 0 still plays A at 0.25, so an override must not touch other clips.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto* over = CreateObject<AnimatorOverrideController>(kMemAnimation);
        others.push_back(over);
        over->SetController(base->GetInstanceID());
        // The pair is the original's ID, then the replacement's. It is added with the base already
        // set and before the wake-up call, after which the resulting list is read.
        over->GetClips().push_back(AnimationClipOverride{row.original->GetInstanceID(), c->GetInstanceID()});
        over->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        const dynamic_array<int32_t>& played = over->GetAnimationClipIDs();
        // The override list keeps the base's length, duplicates included. ASSERT guards the index
        // access below.
        ASSERT_EQ(played.size(), 3u);
        // Slot 1 is B's, so it becomes C in the second row and stays B in the first.
        EXPECT_EQ(played[1], row.original == b ? c->GetInstanceID() : b->GetInstanceID());
        EXPECT_FLOAT_EQ(PlayedSpeed(*over), row.played);
    }
}
}
