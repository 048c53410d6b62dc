// What each of an Animator's two passes asks its graph for, seen through real passes over a walker: the root-motion
// pass samples the root's values and the gravity weight, the animation pass everything else.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorStreamBindings.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Animation/Stridel/AvatarRecords.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Playables/PlayableGraph.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Animation/Playables/AnimatorSceneFixture.h"
#include "Tests/Support/Objects/TestComponents.h"

// A component with a float that scene property handles read.
class ScenePropertySource : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(ScenePropertySource)
public:
    ScenePropertySource(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override { transfer.Transfer(m_Level, "m_Level"); }
    float m_Level = 0.0f;
};
ORVAN_IMPLEMENT_EXTRA_CLASS(ScenePropertySource, "ScenePropertySource", 901742, GetClassType(kClassRow_Component), false)

namespace
{
using animgraph_test::AnimatorSceneTest;
using animgraph_test::MakeSceneObject;

// What one pass asked this node for.
struct PassSeen
{
    bool rootMotionPass = false;
    bool computeRootMotion = false;
    bool maskedFloats = false;
    bool rootPosition = false;
    bool otherPosition = false;
    bool gravityWeight = false;
    bool fullBody = false;
    // The input names the Animator's own transform.
    bool ownTransform = false;
};

// Passes its input through and notes the input of each pass it takes part in.
class InputNotingPlayable final : public AnimationPlayable
{
public:
    void ProcessRootMotion(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output) override
    {
        seen.push_back(Note(constant, input, true));
        AnimationPlayable::ProcessRootMotion(constant, input, output);
    }
    void ProcessAnimation(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output) override
    {
        seen.push_back(Note(constant, input, false));
        AnimationPlayable::ProcessAnimation(constant, input, output);
    }
    static PassSeen Note(const AnimationEvalConstant& constant, const AnimationEvalInput& input, bool rootMotionPass)
    {
        PassSeen pass;
        pass.rootMotionPass = rootMotionPass;
        pass.computeRootMotion = input.computeRootMotion;
        pass.maskedFloats = input.maskedFloats;
        pass.fullBody = input.bodyMask != nullptr && input.bodyMask->IsFull();
        if (constant.animator != nullptr && input.hierarchy != nullptr)
        {
            const TransformAccess own = constant.animator->GetGameObject().GetTransformPtr<Transform>()->GetTransformAccessUnsynced();
            pass.ownTransform = own.hierarchy == input.hierarchy && static_cast<int32_t>(own.index) == input.transformIndex;
        }
        if (const stridel::ValueArrayMask* mask = input.mask)
        {
            for (uint32_t i = 0; i < mask->m_PositionCount; ++i)
                (static_cast<int32_t>(i) == constant.rootPositionIndex ? pass.rootPosition : pass.otherPosition) |= mask->m_PositionValues[i] != 0;
            if (constant.gravityWeightIndex >= 0)
                pass.gravityWeight = mask->m_FloatValues[constant.gravityWeightIndex] != 0;
        }
        return pass;
    }
    std::vector<PassSeen> seen;
};

// Passes its input through; once told to refuse, its bindings are never allocated again, so it cannot be evaluated.
class RefusingPlayable final : public AnimationPlayable
{
public:
    void AllocateBindings(const AnimationEvalConstant& constant) override
    {
        if (!refuse)
            AnimationPlayable::AllocateBindings(constant);
    }
    bool refuse = false;
};

// Passes its input through and notes, in each root-motion pass, the Animator's first scene property as last read.
class ScenePropertyNotingPlayable final : public AnimationPlayable
{
public:
    void ProcessRootMotion(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output) override
    {
        if (constant.animator != nullptr && !constant.animator->GetStreamBindings().GetScenePropertyHandles().empty())
            seen.push_back(constant.animator->GetStreamBindings().GetScenePropertyHandles()[0].cachedValue);
        AnimationPlayable::ProcessRootMotion(constant, input, output);
    }
    std::vector<float> seen;
};

class AnimatorPassInputTest : public AnimatorSceneTest
{
protected:
    void TearDown() override
    {
        if (walker != nullptr)
            DestroyObjectImmediately(walker);
        AnimatorSceneTest::TearDown();
    }

    static AnimationCurveVector3 Line(Vector3f from, Vector3f to)
    {
        AnimationCurveVector3 curve;
        KeyframeVector3 first(0.0f, from), last(1.0f, to);
        first.inSlope = first.outSlope = last.inSlope = last.outSlope = to - from;
        curve.AddKey(first);
        curve.AddKey(last);
        return curve;
    }
    static AnimationCurve Flat(float value)
    {
        AnimationCurve curve;
        curve.AddKey(Keyframe(0.0f, value));
        curve.AddKey(Keyframe(1.0f, value));
        return curve;
    }
    AnimationClip* NewClip(const char* name)
    {
        AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
        clips.push_back(clip);
        clip->Reset();
        clip->SetName(name);
        clip->GetSettings().stopTime = 1.0f;
        return clip;
    }
    // "Walk": the root from x 0 to 1 in a second; with a gravity weight curve held at the value given (< 0: none).
    AnimationClip* Walk(float gravityWeight)
    {
        AnimationClip* clip = NewClip("Walk");
        clip->AddPositionCurve(Line(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)), "");
        if (gravityWeight >= 0.0f)
            clip->AddFloatCurve(Flat(gravityWeight), "", Animator::GetClassTypeStatic(), "GravityWeight", 0);
        clip->BuildRuntimeClip();
        return clip;
    }
    Animator& MakeWalker(bool applyRootMotion)
    {
        walker = MakeSceneObject("Walker");
        Animator* animator = CreateObject<Animator>();
        animator->Reset();
        animator->SetApplyRootMotion(applyRootMotion);
        walker->AppendComponent(*animator);
        walker->Activate();
        return *animator;
    }
    AnimationPlayableOutput* Play(Animator& animator, AnimationClip* clip)
    {
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
        leaf = ClipNode(clip, 0.0);
        EXPECT_TRUE(output->SetSourcePlayable(leaf));
        return output;
    }
    Transform& Own() { return *walker->GetTransformPtr<Transform>(); }

    GameObject* walker = nullptr;
    AnimationClipPlayable* leaf = nullptr;
};

// The root-motion record takes the clip's gravity weight; without the curve a generic walker falls back to 1.
TEST_F(AnimatorPassInputTest, TheRootMotionRecordTakesTheClipsGravityWeight)
{
    struct Case
    {
        const char* name;
        float curve;
        float expected;
    };
    const Case cases[] = {
        {"curve at a quarter", 0.25f, 0.25f},
        {"curve at zero", 0.0f, 0.0f},
        {"no curve", -1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Animator& animator = MakeWalker(true);
        AnimationPlayableOutput* output = Play(animator, Walk(c.curve));
        leaf->SetTime(0.5);
        AnimationPlayableOutput* outputs[] = {output};
        RunAnimatorPasses(outputs, 1, true, true, true);
        ASSERT_NE(animator.GetEvalOutput(), nullptr);
        ASSERT_NE(animator.GetEvalOutput()->m_RootMotion, nullptr);
        EXPECT_FLOAT_EQ(animator.GetEvalOutput()->m_RootMotion->m_GravityWeight, c.expected);
        DestroyObjectImmediately(walker);
        walker = nullptr;
    }
}

// The root-motion pass asks for exactly the root's values and the gravity weight (a masked float), the animation
// pass for everything else; both compute root motion when it is applied, over the whole body.
TEST_F(AnimatorPassInputTest, EachPassAsksForItsOwnValues)
{
    for (const bool apply : {false, true})
    {
        SCOPED_TRACE(apply ? "root motion applied" : "root motion not applied");
        Animator& animator = MakeWalker(apply);
        GameObject* child = MakeSceneObject("Child", &Own());
        child->Activate();
        AnimationClip* clip = NewClip("WalkAndLift");
        clip->AddPositionCurve(Line(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)), "");
        clip->AddPositionCurve(Line(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)), "Child");
        clip->AddFloatCurve(Flat(0.5f), "", Animator::GetClassTypeStatic(), "GravityWeight", 0);
        clip->BuildRuntimeClip();
        auto* noting = CreateAnimationPlayable<InputNotingPlayable>(*graph);
        noting->SetInputCount(1);
        ASSERT_TRUE(ConnectInternal(ClipNode(clip, 0.25), noting, 0, 0));
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
        ASSERT_TRUE(output->SetSourcePlayable(noting));
        AnimationPlayableOutput* outputs[] = {output};
        RunAnimatorPasses(outputs, 1, true, true, true);
        ASSERT_GE(animator.GetEvalConstant().gravityWeightIndex, 0);
        const PassSeen expected[] = {
            {.rootMotionPass = true, .computeRootMotion = apply, .maskedFloats = true, .rootPosition = true, .otherPosition = false,
                .gravityWeight = true, .fullBody = true},
            {.rootMotionPass = false, .computeRootMotion = apply, .maskedFloats = false, .rootPosition = false, .otherPosition = true,
                .gravityWeight = false, .fullBody = true},
        };
        ASSERT_EQ(noting->seen.size(), std::size(expected));
        for (size_t i = 0; i < std::size(expected); ++i)
        {
            SCOPED_TRACE(expected[i].rootMotionPass ? "root-motion pass" : "animation pass");
            const PassSeen& seen = noting->seen[i];
            EXPECT_EQ(seen.rootMotionPass, expected[i].rootMotionPass);
            EXPECT_EQ(seen.computeRootMotion, expected[i].computeRootMotion);
            EXPECT_EQ(seen.maskedFloats, expected[i].maskedFloats);
            EXPECT_EQ(seen.rootPosition, expected[i].rootPosition);
            EXPECT_EQ(seen.otherPosition, expected[i].otherPosition);
            EXPECT_EQ(seen.gravityWeight, expected[i].gravityWeight);
            EXPECT_EQ(seen.fullBody, expected[i].fullBody);
            EXPECT_TRUE(seen.ownTransform);
        }
        DestroyObjectImmediately(walker);
        walker = nullptr;
    }
}

// Several outputs in the root-motion pass: an output that leaves the root alone falls back to what the earlier outputs
// gave, not to the root's rest value, and the gravity weight (a masked float) blends by weight in order.
TEST_F(AnimatorPassInputTest, InTheRootMotionPassLaterOutputsFallBackToEarlierOnesAndMaskedFloatsBlend)
{
    struct Output
    {
        float rootX; // < 0: no root curve, a child's curve instead
        float gravity;
        float weight;
    };
    struct Case
    {
        const char* name;
        std::vector<Output> outputs;
        float rootX;
        float gravity;
    };
    const Case cases[] = {
        {"a lift over a walk", {{1.0f, 0.2f, 0.3f}, {-1.0f, 0.6f, 0.7f}}, 0.3f, 0.3f * 0.2f * 0.3f + 0.7f * 0.6f},
        {"a walk over a lift", {{-1.0f, 0.6f, 0.5f}, {2.0f, 0.2f, 0.5f}}, 1.0f, 0.5f * 0.6f * 0.5f + 0.5f * 0.2f},
        {"one output at half weight", {{1.0f, 0.4f, 0.5f}}, 0.5f, 0.2f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Animator& animator = MakeWalker(false);
        MakeSceneObject("Child", &Own())->Activate();
        std::vector<AnimationPlayableOutput*> outputs;
        for (const Output& o : c.outputs)
        {
            AnimationClip* clip = NewClip("Part");
            if (o.rootX >= 0.0f)
                clip->AddPositionCurve(Line(Vector3f(o.rootX, 0.0f, 0.0f), Vector3f(o.rootX, 0.0f, 0.0f)), "");
            else
                clip->AddPositionCurve(Line(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)), "Child");
            clip->AddFloatCurve(Flat(o.gravity), "", Animator::GetClassTypeStatic(), "GravityWeight", 0);
            clip->BuildRuntimeClip();
            AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
            ASSERT_TRUE(output->SetSourcePlayable(ClipNode(clip, 0.5)));
            output->SetWeight(o.weight);
            outputs.push_back(output);
        }
        RunAnimatorPasses(outputs.data(), static_cast<int32_t>(outputs.size()), true, true, true);
        const int32_t g = animator.GetEvalConstant().gravityWeightIndex;
        ASSERT_GE(g, 0);
        ASSERT_EQ(animator.GetEvalConstant().defaultValues->m_FloatValues[g], 0.0f);
        EXPECT_NEAR(Own().GetLocalPosition().x, c.rootX, 1e-5f);
        EXPECT_NEAR(animator.GetEvalOutput()->m_Values->m_FloatValues[g], c.gravity, 1e-5f);
        DestroyObjectImmediately(walker);
        walker = nullptr;
    }
}

// After the root-motion pass the root takes its curves' position and rotation unless the Animator applies root motion
// or a script owns it; its scale curve it takes in every case. The walker starts at x 10, walks half a unit and swells
// from 1 to 1.5.
TEST_F(AnimatorPassInputTest, TheRootTakesItsCurvesUnlessRootMotionIsOwnedAndItsScaleAlways)
{
    struct Case
    {
        const char* name;
        bool applyRootMotion;
        bool script;
        float x;
    };
    const Case cases[] = {
        {"nothing owns the root motion", false, false, 0.5f},
        // Each thirtieth's step scaled by the root's scale as the frame starts, 1 + (f - 1) / 30 at frame f.
        {"root motion applied", true, false, 10.5f + 105.0f / 900.0f},
        {"a script owns the root motion", false, true, 10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Animator& animator = MakeWalker(c.applyRootMotion);
        Own().SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
        if (c.script)
        {
            TestComponent* receiver = CreateObject<TestComponent>();
            receiver->label = "walker";
            receiver->handledMask = 1u << kOnAnimatorMove.messageIndex;
            walker->AppendComponent(*receiver);
            walker->UpdateHandledMessageMask();
        }
        AnimationClip* clip = NewClip("WalkAndSwell");
        clip->AddPositionCurve(Line(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)), "");
        clip->AddScaleCurve(Line(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(2.0f, 2.0f, 2.0f)), "");
        clip->BuildRuntimeClip();
        AnimationPlayableOutput* output = Play(animator, clip);
        AnimationPlayableOutput* outputs[] = {output};
        for (int frame = 0; frame <= 15; ++frame)
        {
            leaf->SetTime(frame / 30.0);
            RunAnimatorPasses(outputs, 1, true, true, true);
        }
        EXPECT_NEAR(Own().GetLocalPosition().x, c.x, 1e-4f);
        EXPECT_NEAR(Own().GetLocalScale().x, 1.5f, 1e-4f);
        DestroyObjectImmediately(walker);
        walker = nullptr;
    }
}

// The root-motion pass sees the scene's properties as they are when its frame starts, not as the last write pass
// left them.
TEST_F(AnimatorPassInputTest, TheRootMotionPassSeesThisFramesSceneProperties)
{
    const bool ownsRegistry = GetAnimationBindingRegistry() == nullptr;
    CreateAnimationBindingRegistry();
    Animator& animator = MakeWalker(false);
    auto* source = CreateObject<ScenePropertySource>();
    walker->AppendComponent(*source);
    GenericBinding binding;
    GetAnimationBindingRegistry()->CreateGenericBinding(core::string(""), ScenePropertySource::GetClassTypeStatic(), 0, core::string("m_Level"),
        false, binding);
    animator.GetStreamBindings().AddScenePropertyHandle(binding, Own());
    auto* noting = CreateAnimationPlayable<ScenePropertyNotingPlayable>(*graph);
    noting->SetInputCount(1);
    ASSERT_TRUE(ConnectInternal(ClipNode(Walk(-1.0f), 0.25), noting, 0, 0));
    AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
    ASSERT_TRUE(output->SetSourcePlayable(noting));
    AnimationPlayableOutput* outputs[] = {output};
    for (const float level : {0.25f, 0.5f, 0.75f})
    {
        source->m_Level = level;
        RunAnimatorPasses(outputs, 1, true, true, true);
    }
    EXPECT_EQ(noting->seen, (std::vector<float>{0.25f, 0.5f, 0.75f}));
    DestroyObjectImmediately(walker);
    walker = nullptr;
    if (ownsRegistry)
        DestroyAnimationBindingRegistry();
}

// The pass's step is the last delta of the first output's graph, even when that output has nothing to evaluate.
TEST_F(AnimatorPassInputTest, ThePassStepsByTheFirstOutputsGraph)
{
    Animator& animator = MakeWalker(false);
    PlayableGraph& first = *CreateGraph("First");
    first.lastDelta = 0.1;
    graph->lastDelta = 0.02;
    AnimationPlayableOutput* empty = CreateAnimationPlayableOutput(first, "Empty", nullptr);
    AnimationPlayableOutput* walk = Play(animator, Walk(-1.0f));
    AnimationPlayableOutput* outputs[] = {empty, walk};
    RunAnimatorPasses(outputs, 2, true, false, true);
    ASSERT_NE(animator.GetAvatarEvalInput(), nullptr);
    EXPECT_FLOAT_EQ(animator.GetAvatarEvalInput()->m_DeltaTime, 0.1f);
}

// A frame whose only output cannot be evaluated moves the walker by nothing: last frame's root motion is not applied
// again.
TEST_F(AnimatorPassInputTest, AFrameWithoutAnEvaluatedOutputHasNoRootMotion)
{
    Animator& animator = MakeWalker(true);
    auto* refusing = CreateAnimationPlayable<RefusingPlayable>(*graph);
    refusing->SetInputCount(1);
    ASSERT_TRUE(ConnectInternal(ClipNode(Walk(-1.0f), 0.0), refusing, 0, 0));
    AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
    ASSERT_TRUE(output->SetSourcePlayable(refusing));
    AnimationPlayableOutput* outputs[] = {output};
    AnimationPlayable* leaf = ResolveAnimationInput(*refusing, 0);
    ASSERT_NE(leaf, nullptr);
    for (int frame = 0; frame <= 3; ++frame)
    {
        leaf->SetTime(frame / 10.0);
        RunAnimatorPasses(outputs, 1, true, true, true);
    }
    EXPECT_NEAR(Own().GetPosition().x, 0.3f, 1e-4f);
    refusing->refuse = true;
    refusing->DeallocateBindings();
    for (int frame = 4; frame <= 6; ++frame)
    {
        leaf->SetTime(frame / 10.0);
        RunAnimatorPasses(outputs, 1, true, true, true);
    }
    EXPECT_NEAR(Own().GetPosition().x, 0.3f, 1e-4f);
    EXPECT_EQ(animator.GetRootMotionResults().deltaPosition.x, 0.0f);
}

// The final write puts the bound floats out while the GameObject is active, whether or not an output evaluated this
// frame: a value set by hand since goes back to the animated one.
TEST_F(AnimatorPassInputTest, TheBoundFloatsAreWrittenEvenWhenNoOutputEvaluated)
{
    const bool ownsRegistry = GetAnimationBindingRegistry() == nullptr;
    CreateAnimationBindingRegistry();
    Animator& animator = MakeWalker(false);
    auto* source = CreateObject<ScenePropertySource>();
    walker->AppendComponent(*source);
    AnimationClip* clip = NewClip("Level");
    clip->AddFloatCurve(Flat(0.5f), "", ScenePropertySource::GetClassTypeStatic(), "m_Level", 0);
    clip->BuildRuntimeClip();
    auto* refusing = CreateAnimationPlayable<RefusingPlayable>(*graph);
    refusing->SetInputCount(1);
    ASSERT_TRUE(ConnectInternal(ClipNode(clip, 0.0), refusing, 0, 0));
    AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
    ASSERT_TRUE(output->SetSourcePlayable(refusing));
    AnimationPlayableOutput* outputs[] = {output};
    RunAnimatorPasses(outputs, 1, true, true, true);
    EXPECT_EQ(source->m_Level, 0.5f);
    refusing->refuse = true;
    refusing->DeallocateBindings();
    source->m_Level = 0.9f;
    RunAnimatorPasses(outputs, 1, true, true, true);
    EXPECT_EQ(source->m_Level, 0.5f);
    DestroyObjectImmediately(walker);
    walker = nullptr;
    if (ownsRegistry)
        DestroyAnimationBindingRegistry();
}
}
