// Legacy sampling: weights normalised and distributed over layers, rotations blended in one hemisphere, the
// general path for many states, rebinding after a target goes, additive states, and one wake-up call per run
// of bound fields on one component.
#include <cmath>

#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Runtime/Animation/Legacy/LegacyAnimationFixture.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
// Two animatable floats; counts the wake-ups that tell it its fields were written.
class LegacyFieldTarget : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(LegacyFieldTarget)
public:
    LegacyFieldTarget(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}
    // The names given here are the attributes the float curves use to reach the fields.
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override
    {
        transfer.Transfer(m_Glow, "m_Glow");
        transfer.Transfer(m_Size, "m_Size");
    }
    void AwakeAfterLoad(AwakeFromLoadMode mode) override
    {
        // Calls with any other mode are ignored, so the count holds only the wake-ups this test is
        // after.
        if (mode == 16)
            ++wakeUps;
    }
    float m_Glow = 0.0f;
    float m_Size = 0.0f;
    int wakeUps = 0;
};
}

ORVAN_IMPLEMENT_EXTRA_CLASS(LegacyFieldTarget, "LegacyFieldTarget", 901671, GetClassType(kClassRow_Component), false)

namespace
{
using orvan::test::LegacyAnimationFixture;

class LegacySamplingTest : public LegacyAnimationFixture
{
};


// Weights are relative within a layer. A single state at 0.5 is normalised to 0.5 / 0.5 = 1, so x
// is the clip's own 1 and not half of it.
TEST_F(LegacySamplingTest, OneStateAtAnyWeightGivesTheFullClipValue)
{
    Animation& animation = AddAnimation(*root);
    UseClips(animation, {SlideClip("Slide", 0.0f, 2.0f, 2.0f)});
    animation.Play(core::string("Slide"), Animation::kPlayStopSameLayer);
    AnimationState& state = *animation.GetStateAt(0);
    state.SetWeight(0.5f);
    state.SetTime(1.0f);
    animation.Sample();
    EXPECT_FLOAT_EQ(X(*root), 1.0f);
}

TEST_F(LegacySamplingTest, LayersTakeWhatTheLayersAboveLeave)
{
    struct Case
    {
        const char* name;
        int32_t layerA;
        float weightA;
        int32_t layerB;
        float weightB;
        float expected;
    };
    // In one layer 0.2 and 0.6 become 0.25 and 0.75, which gives 17.5. With A above at 0.3, B gets
    // the remaining 0.7, which gives 17. A weight of 1.5 counts as a full 1, so nothing is left
    // for B and x stays 10.
    const Case cases[] = {
        {"one layer blends by weight", 0, 0.2f, 0, 0.6f, 10.0f * 0.25f + 20.0f * 0.75f},
        {"a layer above at 0.3 leaves 0.7", 1, 0.3f, 0, 1.0f, 10.0f * 0.3f + 20.0f * 0.7f},
        {"a layer above over full weight leaves nothing", 1, 1.5f, 0, 1.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Animation& animation = AddAnimation(*orvan::test::MakeTransformObject("Blend", root));
        // Both clips hold one value throughout, so the result depends on weights and layers alone
        // and not on the time sampled.
        AnimationClip* a = SlideClip("A", 10.0f, 10.0f);
        AnimationClip* b = SlideClip("B", 20.0f, 20.0f);
        UseClips(animation, {a, b});
        animation.GetState(core::string("A"))->SetLayer(c.layerA);
        animation.GetState(core::string("B"))->SetLayer(c.layerB);
        for (const char* name : {"A", "B"})
        {
            AnimationState* state = animation.GetState(core::string(name));
            // Enabled by flag and not by Play, because playing one state in the same-layer mode
            // would stop the other when they share a layer.
            state->SetFlag(AnimationState::kEnabled, true);
            state->SetWeight(name[0] == 'A' ? c.weightA : c.weightB);
        }
        animation.Sample();
        EXPECT_NEAR(X(*animation.GetGameObject().QueryComponent<Transform>()), c.expected, 1e-4);
    }
}

TEST_F(LegacySamplingTest, OppositeQuaternionsOfOneRotationBlendToIt)
{
    Animation& animation = AddAnimation(*root);
    // q and its negation describe the same rotation. Added with equal weights they cancel to zero,
    // so the blend has to flip one into the other's hemisphere first.
    const Quaternionf q(0.0f, std::sin(0.3f), 0.0f, std::cos(0.3f));
    const Quaternionf minusQ(-q.x, -q.y, -q.z, -q.w);
    AnimationClip* clips2[2] = {NewClip("P"), NewClip("N")};
    for (int i = 0; i < 2; ++i)
    {
        AnimationCurveQuaternion curve;
        curve.AddKey(KeyframeQuaternion(0.0f, i == 0 ? q : minusQ));
        curve.AddKey(KeyframeQuaternion(1.0f, i == 0 ? q : minusQ));
        clips2[i]->AddRotationCurve(curve, core::string(""));
        clips2[i]->MarkModified(false);
    }
    UseClips(animation, {clips2[0], clips2[1]});
    for (size_t i = 0; i < 2; ++i)
    {
        animation.GetStateAt(i)->SetFlag(AnimationState::kEnabled, true);
        animation.GetStateAt(i)->SetWeight(1.0f);
    }
    animation.Sample();
    const Quaternionf r = root->GetLocalRotation();
    // The absolute value accepts either sign of the result, since both stand for the expected
    // rotation.
    const float dot = std::fabs(r.x * q.x + r.y * q.y + r.z * q.z + r.w * q.w);
    EXPECT_NEAR(dot, 1.0f, 1e-5);
}

TEST_F(LegacySamplingTest, ManyStatesTakeTheGeneralPathWithTheSameResult)
{
    // 32 is the largest number of states the fast path takes and 33 the first that goes the
    // general way, so the pair tests both sides of the limit.
    for (int count : {32, 33})
    {
        SCOPED_TRACE(count);
        Animation& animation = AddAnimation(*orvan::test::MakeTransformObject("Many", root));
        dynamic_array<int32_t> ids(kMemAnimation);
        for (int i = 0; i < count; ++i)
        {
            const std::string name = "S" + std::to_string(i);
            ids.push_back(SlideClip(name.c_str(), static_cast<float>(i), static_cast<float>(i))->GetInstanceID());
        }
        animation.SetClips(ids);
        animation.BuildAnimationStates();
        for (size_t i = 0; i < animation.GetStateCount(); ++i)
        {
            animation.GetStateAt(i)->SetFlag(AnimationState::kEnabled, true);
            animation.GetStateAt(i)->SetWeight(1.0f);
        }
        animation.Sample();
        // State i holds x at i and all weights are equal, so the result is the mean: 15.5 for 32
        // states and 16 for 33.
        EXPECT_NEAR(X(*animation.GetGameObject().QueryComponent<Transform>()), (count - 1) / 2.0f, 1e-4);
        // Only the fast path fills the cache.
        EXPECT_EQ(animation.GetActiveStateCount(), count <= 32 ? count : 0);
    }
}

// States are bound by key, so two clips that animate the same path, class and attribute meet in
// one entry. Of the three clips here, A and B share one and the third finds no target.
TEST_F(LegacySamplingTest, CurvesOfTwoStatesOnOneValueShareOneBoundCurve)
{
    Animation& animation = AddAnimation(*root);
    UseClips(animation, {SlideClip("A", 0.0f, 1.0f), SlideClip("B", 0.0f, 3.0f), SlideClip("Gone", 0.0f, 1.0f, 1.0f, 0, "Missing")});
    animation.Play(core::string("A"), Animation::kPlayStopSameLayer);
    animation.Sample();
    // The curve whose path finds nothing is dropped.
    EXPECT_EQ(animation.GetBoundCurves().size(), 1u);
    ASSERT_EQ(animation.GetAffectedTransforms().size(), 1u);
    EXPECT_EQ(animation.GetAffectedTransforms()[0], root);
}

// The bindings hold pointers into the hierarchy, so a destroyed target has to be noticed before
// the next write, and the remaining curves must keep working.
TEST_F(LegacySamplingTest, ADestroyedTargetRebindsAndTheOtherCurvesGoOn)
{
    Transform* child = orvan::test::MakeTransformObject("Child", root);
    Animation& animation = AddAnimation(*root);
    AnimationClip* clip = SlideClip("Both", 0.0f, 2.0f, 2.0f);
    clip->AddPositionCurve(Keys({{0.0f, Vector3f(5.0f, 0.0f, 0.0f)}, {2.0f, Vector3f(5.0f, 0.0f, 0.0f)}}), core::string("Child"));
    clip->MarkModified(false);
    UseClips(animation, {clip});
    animation.Play(core::string("Both"), Animation::kPlayStopSameLayer);
    animation.Sample();
    EXPECT_EQ(animation.GetBoundCurves().size(), 2u);
    EXPECT_FLOAT_EQ(X(*child), 5.0f);
    // Destroyed between two samples with no word to the component. The next Sample has to find out
    // by itself and rebind, which leaves one curve.
    orvan::test::DestroyTransformTree(child);
    animation.GetStateAt(0)->SetTime(1.0f);
    animation.Sample();
    EXPECT_EQ(animation.GetBoundCurves().size(), 1u);
    // Time 1 is halfway through a slide from 0 to 2 over 2 seconds.
    EXPECT_FLOAT_EQ(X(*root), 1.0f);
}

TEST_F(LegacySamplingTest, AdditiveStatesAddTheirChangeFromTheFirstKeyAtMostOnce)
{
    struct Case
    {
        float additiveWeight;
        float time;
        float expected;
    };
    // The base holds x at 1 and the additive clip has moved 0.5 from its first key at time 0.5. A
    // weight of 2 counts as 1, giving 1.5, and a weight of 0.5 gives 1.25. At time 0 there is no
    // change to add, so x stays 1.
    const Case cases[] = {{2.0f, 0.5f, 1.5f}, {0.5f, 0.5f, 1.25f}, {1.0f, 0.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.additiveWeight);
        Animation& animation = AddAnimation(*orvan::test::MakeTransformObject("Add", root));
        UseClips(animation, {SlideClip("Base", 1.0f, 1.0f), SlideClip("Add", 0.0f, 1.0f)});
        AnimationState* base = animation.GetState(core::string("Base"));
        AnimationState* add = animation.GetState(core::string("Add"));
        base->SetFlag(AnimationState::kEnabled, true);
        base->SetWeight(1.0f);
        add->SetBlendMode(AnimationState::kBlendModeAdditive);
        add->SetFlag(AnimationState::kEnabled, true);
        add->SetWeight(c.additiveWeight);
        add->SetTime(c.time);
        animation.Sample();
        EXPECT_NEAR(X(*animation.GetGameObject().QueryComponent<Transform>()), c.expected, 1e-5);
    }
}

TEST_F(LegacySamplingTest, FieldsOfOneComponentAreFollowedByOneWakeUp)
{
    LegacyFieldTarget* target = CreateObject<LegacyFieldTarget>();
    // The component joins the object before the first sample, because the curves look for it when
    // they are bound.
    root->GetGameObject().AppendComponentNoAwake(*target);
    Animation& animation = AddAnimation(*root);
    AnimationClip* clip = NewClip("Fields");
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 0.0f));
    curve.AddKey(Keyframe(1.0f, 4.0f));
    // Both curves name the same component, so their bound entries form one run that ends in a
    // single wake-up.
    for (const char* field : {"m_Glow", "m_Size"})
        clip->AddFloatCurve(curve, core::string(""), LegacyFieldTarget::GetClassTypeStatic(), core::string(field), 0);
    clip->MarkModified(false);
    UseClips(animation, {clip});
    animation.Play(core::string("Fields"), Animation::kPlayStopSameLayer);
    animation.GetStateAt(0)->SetTime(0.25f);
    animation.Sample();
    // Compared with the curve's own value and not a fixed number, so the check does not depend on
    // how the curve runs between its keys.
    EXPECT_FLOAT_EQ(target->m_Glow, curve.Evaluate(0.25f));
    EXPECT_FLOAT_EQ(target->m_Size, curve.Evaluate(0.25f));
    EXPECT_EQ(target->wakeUps, 1);
}
TEST_F(LegacySamplingTest, ARebindKeepsEachCurvesKeyHashInItsClipRecordAndBuildsItsKeySetUnderHashMap)
{
    AnimationClip* clip = SlideClip("A", 0.0f, 1.0f, 1.0f, 0, "Child");
    orvan::test::MakeTransformObject("Child", root);
    ASSERT_EQ(clip->GetPositionCurves().size(), 1u);
    // A hash of 0 marks a curve that no rebind has reached yet. Computed hashes are never below 2,
    // so the two cannot be confused.
    EXPECT_EQ(clip->GetPositionCurves()[0].keyHash, 0u);
    Animation& animation = AddAnimation(*root);
    // Created before the states are built, so it sees every allocation the first bind makes.
    orvan::test::AllocationCounter counter;
    UseClips(animation, {clip});
    animation.Play(core::string("A"), Animation::kPlayStopSameLayer);
    animation.Sample();
    EXPECT_GE(counter.Allocations(kMemHashMap), 1);
    // The key set is needed only while binding, so none of its memory may remain once Sample has
    // returned.
    EXPECT_EQ(counter.LiveBlocks(kMemHashMap), 0);
    // The rebind wrote the hash back into the clip's own curve record, where it stays after the
    // key set is gone.
    EXPECT_EQ(clip->GetPositionCurves()[0].keyHash, LegacyCurveKeyHash("Child", "m_LocalPosition"));
    EXPECT_EQ(animation.GetBoundCurves().size(), 1u);
}
}
