/*
 * Gives each test a root transform and helpers that build legacy clips, attach an Animation to a
 * transform and hand it those clips. SetUp starts the transform system, the Animation class and
 * the binding registry before it makes the root, and TearDown destroys the tree while the registry
 * still exists. Clips come from the fixture's own container, and UseClips builds the states at
 * once, so a test can find them by name or index straight afterwards.
 */
#pragma once
// A legacy Animation on a real transform hierarchy, with clips made from a few keys and a clock the tests
// drive through UpdateAnimation.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/LegacyAnimationLists.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace orvan::test
{
class LegacyAnimationFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureTransformSystemStarted();
        Animation::InitializeClass();
        CreateAnimationBindingRegistry();
        root = MakeTransformObject("Root");
    }
    void TearDown() override
    {
        DestroyTransformTree(root);
        DestroyAnimationBindingRegistry();
    }

    Animation& AddAnimation(Transform& transform)
    {
        Animation* animation = AddComponent<Animation>(transform.GetGameObject());
        EXPECT_NE(animation, nullptr);
        return *animation;
    }

    // The clip comes back without curves. Callers add theirs and then call MarkModified(false), as
    // SlideClip does.
    AnimationClip* NewClip(const char* name, int32_t wrapMode = 0)
    {
        AnimationClip* clip = clips.Create();
        clip->SetName(name);
        clip->SetLegacy(true);
        clip->SetWrapMode(wrapMode);
        return clip;
    }

    static AnimationCurveVector3 Keys(std::initializer_list<std::pair<float, Vector3f>> keys)
    {
        AnimationCurveVector3 curve;
        for (const auto& [time, value] : keys)
            curve.AddKey(KeyframeVector3(time, value));
        return curve;
    }

    // A clip moving path's x linearly from x0 at 0 to x1 at length.
    AnimationClip* SlideClip(const char* name, float x0, float x1, float length = 1.0f, int32_t wrapMode = 0, const char* path = "")
    {
        // With x0 = 0, x1 = 2 and length = 2, a sample at time 1 puts x at 1.
        AnimationClip* clip = NewClip(name, wrapMode);
        clip->AddPositionCurve(Keys({{0.0f, Vector3f(x0, 0.0f, 0.0f)}, {length, Vector3f(x1, 0.0f, 0.0f)}}), core::string(path));
        clip->MarkModified(false);
        return clip;
    }

    // The component takes instance IDs, not pointers, and its states exist only after
    // BuildAnimationStates, so Play by name must come later than this call.
    static void UseClips(Animation& animation, std::initializer_list<AnimationClip*> list)
    {
        dynamic_array<int32_t> ids(kMemAnimation);
        for (AnimationClip* clip : list)
            ids.push_back(clip->GetInstanceID());
        animation.SetClips(ids);
        animation.BuildAnimationStates();
    }

    float X(Transform& transform) { return transform.GetLocalPosition().x; }

    CreatedObjects<AnimationClip> clips;
    Transform* root = nullptr;
};
}
