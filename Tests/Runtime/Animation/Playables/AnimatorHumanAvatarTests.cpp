// An Animator with a human avatar in the real passes: a muscle clip drives the figure's bones through the
// retarget and the skeleton pose, and the bone transforms carry the muscle values the clip holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Animation/Stridel/AvatarRecords.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Animation/Stridel/HumanDescription.h"
#include "Runtime/Animation/Stridel/SkeletonAxes.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"
#include "Runtime/Playables/PlayableEvaluation.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Animation/Playables/AnimatorSceneFixture.h"
#include "Tests/Support/Animation/TestFigureAvatar.h"
#include "Tests/Support/Animation/TestHumanFigure.h"
#include "Tests/Support/AnimationPlayables/HighlightControllerConstant.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestComponents.h"

namespace
{
using animgraph_test::AnimatorSceneTest;
using orvan::test::TestHumanFigure;

constexpr int kSpineBone = 7;
constexpr int kLeftLowerLegBone = 3;

// The muscle of the bone's axis that the named muscle drives, read from a local rotation.
float MuscleOfRotation(const stridel::SkeletonAxes& axes, int bone, const char* muscleName, const Quaternionf& q)
{
    const stridel::float4 muscles = stridel::AxesRotationToMuscles(axes, stridel::float4{q.x, q.y, q.z, q.w});
    const int32_t* driven = stridel::HumanBoneMuscles(bone);
    for (int k = 0; k < 3; ++k)
        if (driven[k] >= 0 && std::string(stridel::HumanMuscleName(driven[k])) == muscleName)
            return k == 0 ? muscles.z : (k == 1 ? muscles.y : muscles.x);
    ADD_FAILURE() << muscleName << " does not drive bone " << bone;
    return 0.0f;
}

class AnimatorHumanAvatarTest : public AnimatorSceneTest
{
protected:
    void TearDown() override
    {
        if (root != nullptr)
            DestroyObjectImmediately(root);
        if (avatar != nullptr)
            DestroyObjectImmediately(avatar);
        AnimatorSceneTest::TearDown();
    }

    // The figure's transforms, each bone named after itself under its parent bone, with the Animator on the root
    // (playing the controller when one is given).
    Animator& MakeFigure(int32_t controller = 0)
    {
        // One avatar serves every figure of a test.
        if (avatar == nullptr)
        {
            avatar = CreateObject<Avatar>();
            const std::vector<uint8_t> data = orvan::test::TestFigureAvatarData();
            EXPECT_TRUE(avatar->SetAvatarData(data.data(), data.size()));
        }
        root = animgraph_test::MakeSceneObject("Figure", nullptr);
        bones.assign(stridel::kHumanBodyBoneCount, nullptr);
        for (int b = 0; b < stridel::kHumanBodyBoneCount; ++b)
        {
            const int parent = stridel::HumanBoneParent(b);
            Transform* above = parent < 0 ? root->GetTransformPtr<Transform>() : bones[static_cast<size_t>(parent)];
            bones[static_cast<size_t>(b)] = animgraph_test::MakeSceneObject(stridel::HumanBoneName(b), above)->GetTransformPtr<Transform>();
            const stridel::float4 t = figure.referenceElements[static_cast<size_t>(TestHumanFigure::NodeOf(b))].t;
            bones[static_cast<size_t>(b)]->SetLocalPosition(Vector3f(t.x, t.y, t.z));
        }
        Animator* animator = CreateObject<Animator>();
        animator->Reset();
        animator->SetAvatar(avatar->GetInstanceID());
        animator->SetController(controller);
        root->AppendComponent(*animator);
        root->Activate();
        return *animator;
    }

    AnimationClip* MuscleClip(const char* muscle, float value)
    {
        AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
        clips.push_back(clip);
        clip->Reset();
        clip->SetName("Bend");
        AnimationCurve curve;
        curve.AddKey(Keyframe(0.0f, value));
        curve.AddKey(Keyframe(1.0f, value));
        clip->AddFloatCurve(curve, "", Animator::GetClassTypeStatic(), muscle, 0);
        clip->GetSettings().stopTime = 1.0f;
        clip->BuildRuntimeClip();
        return clip;
    }

    // Passes over the clip played by a leaf of its own; the leaf asks for foot IK and for an IK pass as told.
    void Play(Animator& animator, AnimationClip* clip, bool footIK = false, bool playableIK = false, int passes = 1)
    {
        AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
        AnimationClipPlayable* leaf = ClipNode(clip, 0.5);
        leaf->SetFootIK(footIK);
        leaf->SetPlayableIK(playableIK);
        ASSERT_TRUE(output->SetSourcePlayable(leaf));
        AnimationPlayableOutput* outputs[] = {output};
        for (int pass = 0; pass < passes; ++pass)
            RunAnimatorPasses(outputs, 1, true, true, true);
    }
    // A component of the figure's root that hears "OnAnimatorIK" as a script would.
    TestComponent& ListenForIK()
    {
        TestComponent* receiver = CreateObject<TestComponent>();
        receiver->label = "figure";
        receiver->handledMask = 1u << kOnAnimatorIK.messageIndex;
        root->AppendComponent(*receiver);
        root->UpdateHandledMessageMask();
        return *receiver;
    }
    // What a script's IK callback does: the left foot's goal raised by the given height at full weight.
    static void RaiseLeftFootGoal(Animator& animator, float height)
    {
        stridel::HumanGoal& goal = animator.GetAvatarEvalBuffers()->m_ResultPose->m_GoalArray[stridel::kLeftFootGoal];
        goal.m_X.t.y += height;
        goal.m_WeightT = 1.0f;
        goal.m_WeightR = 1.0f;
    }

    TestHumanFigure figure;
    Avatar* avatar = nullptr;
    GameObject* root = nullptr;
    std::vector<Transform*> bones;
};

TEST_F(AnimatorHumanAvatarTest, TheAnimatorEvaluatesWithItsAvatarsHumanConstant)
{
    Animator& animator = MakeFigure();
    Play(animator, MuscleClip("Spine Front-Back", 0.5f));
    ASSERT_TRUE(animator.IsInitialized());
    EXPECT_EQ(animator.GetAvatarConstant(), AvatarGetConstant(avatar));
    EXPECT_TRUE(animator.IsHumanAvatar());
    ASSERT_NE(animator.GetAvatarEvalBuffers(), nullptr);
    EXPECT_NE(animator.GetAvatarEvalBuffers()->m_SkeletonPose, nullptr);
}

TEST_F(AnimatorHumanAvatarTest, TheBonesCarryTheClipsMuscleValues)
{
    orvan::test::LogCapture log;
    for (float value : {0.5f, -0.75f})
    {
        SCOPED_TRACE(value);
        Animator& animator = MakeFigure();
        Play(animator, MuscleClip("Spine Front-Back", value));
        const Quaternionf spine = bones[kSpineBone]->GetLocalRotation();
        EXPECT_NEAR(MuscleOfRotation(figure.AxesOfBone(kSpineBone), kSpineBone, "Spine Front-Back", spine), value, 1e-3f);
        // A muscle the clip leaves alone stays at rest.
        const Quaternionf knee = bones[kLeftLowerLegBone]->GetLocalRotation();
        EXPECT_NEAR(MuscleOfRotation(figure.AxesOfBone(kLeftLowerLegBone), kLeftLowerLegBone, "Left Lower Leg Stretch", knee), 0.0f, 1e-3f);
        DestroyObjectImmediately(root);
        root = nullptr;
    }
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_EQ(entry.message.find("not supported"), std::string::npos) << entry.message;
}

// Human figures are retargeted, solved and written in jobs, one per figure, with foot IK, IK passes and a callback
// that moves a goal: the bones come out bit for bit the same with 1 and 3 workers as without.
TEST_F(AnimatorHumanAvatarTest, BonesWrittenInJobsMatchThoseWrittenWithoutWorkers)
{
    const auto run = [&](int32_t workers) {
        if (workers > 0)
            CreateJobQueue("Job", "Worker", workers);
        std::vector<GameObject*> figures;
        std::vector<std::vector<Transform*>> figureBones;
        std::vector<AnimationPlayableOutput*> outputs;
        for (int f = 0; f < 6; ++f)
        {
            Animator& animator = MakeFigure();
            if (f % 3 == 2)
                ListenForIK().onMessage = [&animator](TestComponent&, int) { RaiseLeftFootGoal(animator, 0.05f); };
            figures.push_back(root);
            figureBones.push_back(bones);
            root = nullptr;
            AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
            AnimationClipPlayable* leaf = ClipNode(MuscleClip("Spine Front-Back", 0.25f * static_cast<float>(f % 4 + 1)), 0.5);
            leaf->SetFootIK(f % 2 == 1);
            leaf->SetPlayableIK(f % 3 == 2);
            EXPECT_TRUE(output->SetSourcePlayable(leaf));
            outputs.push_back(output);
        }
        for (int pass = 0; pass < 2; ++pass)
            RunAnimatorPasses(outputs.data(), static_cast<int32_t>(outputs.size()), true, true, true);
        std::vector<uint32_t> bits;
        for (size_t f = 0; f < figureBones.size(); ++f)
        {
            const Quaternionf spine = figureBones[f][kSpineBone]->GetLocalRotation();
            EXPECT_NEAR(MuscleOfRotation(figure.AxesOfBone(kSpineBone), kSpineBone, "Spine Front-Back", spine), 0.25f * static_cast<float>(f % 4 + 1), 1e-3f);
            for (Transform* bone : figureBones[f])
            {
                const Quaternionf q = bone->GetLocalRotation();
                const Vector3f t = bone->GetLocalPosition();
                for (float v : {q.x, q.y, q.z, q.w, t.x, t.y, t.z})
                {
                    uint32_t b;
                    std::memcpy(&b, &v, sizeof b);
                    bits.push_back(b);
                }
            }
        }
        for (GameObject* go : figures)
            DestroyObjectImmediately(go);
        if (workers > 0)
        {
            ShutdownJobQueue(JobQueue::kQuitImmediately);
            DestroyJobQueue();
        }
        return bits;
    };
    const std::vector<uint32_t> alone = run(0);
    ASSERT_EQ(alone.size(), 6u * static_cast<size_t>(stridel::kHumanBodyBoneCount) * 7u);
    for (int32_t workers : {1, 3})
    {
        SCOPED_TRACE(workers);
        EXPECT_EQ(run(workers), alone);
    }
}

// "OnAnimatorIK" comes once this frame's solved pose is on the bones, and the goal a callback sets is solved and
// on the bones when the pass ends.
TEST_F(AnimatorHumanAvatarTest, OnAnimatorIKSeesThisFramesPoseAndWhatItSetsIsSolved)
{
    constexpr int kLeftFootBone = 5;
    Animator& animator = MakeFigure();
    std::vector<float> spineSeen;
    Vector3f footSeen;
    Vector3f goal;
    bool runningSeen = false;
    ListenForIK().onMessage = [&](TestComponent&, int) {
        runningSeen = animator.IsRunningIKCallbacks();
        spineSeen.push_back(MuscleOfRotation(figure.AxesOfBone(kSpineBone), kSpineBone, "Spine Front-Back", bones[kSpineBone]->GetLocalRotation()));
        footSeen = bones[kLeftFootBone]->GetPosition();
        RaiseLeftFootGoal(animator, 0.05f);
        const stridel::float4 t = animator.GetAvatarEvalBuffers()->m_ResultPose->m_GoalArray[stridel::kLeftFootGoal].m_X.t;
        goal = Vector3f(t.x, t.y, t.z);
    };
    Play(animator, MuscleClip("Spine Front-Back", 0.5f), false, true);
    ASSERT_EQ(spineSeen.size(), 1u);
    // The Animator says its IK callbacks run while the script's does, and only then.
    EXPECT_TRUE(runningSeen);
    EXPECT_FALSE(animator.IsRunningIKCallbacks());
    EXPECT_NEAR(spineSeen[0], 0.5f, 1e-3f);
    const Vector3f foot = bones[kLeftFootBone]->GetPosition();
    // The second solve moved the foot from where the callback saw it onto the goal.
    EXPECT_GT(Magnitude(foot - footSeen), 0.01f);
    EXPECT_NEAR(foot.x, goal.x, 1e-3f);
    EXPECT_NEAR(foot.y, goal.y, 1e-3f);
    EXPECT_NEAR(foot.z, goal.z, 1e-3f);
}

// Without a controller, layer 0 gets its IK pass when a node asks for one, once per write pass.
TEST_F(AnimatorHumanAvatarTest, OnAnimatorIKComesForLayerZeroWhenANodeAsksForAnIKPass)
{
    for (bool asks : {false, true})
    {
        SCOPED_TRACE(asks);
        TestJournal().clear();
        Animator& animator = MakeFigure();
        ListenForIK();
        Play(animator, MuscleClip("Spine Front-Back", 0.5f), false, asks, 3);
        const std::vector<std::string> expected = asks ? std::vector<std::string>(3, "OnAnimatorIK figure 0") : std::vector<std::string>{};
        std::vector<std::string> heard;
        for (const std::string& entry : TestJournal())
            if (entry.rfind("OnAnimatorIK", 0) == 0)
                heard.push_back(entry);
        EXPECT_EQ(heard, expected);
        DestroyObjectImmediately(root);
        root = nullptr;
    }
}

// With a controller of two layers whose IK pass is on layer 1 only, "OnAnimatorIK" comes once a pass, with 1; when a
// node of another output also asks for an IK pass, layer 0 comes first.
TEST_F(AnimatorHumanAvatarTest, OnAnimatorIKComesForEachLayerWithItsIKPass)
{
    auto* controller = CreateObject<AnimatorController>(kMemAnimation);
    controller->SetName("TwoLayers");
    others.push_back(controller);
    orvan::test::HighlightControllerOptions options;
    options.layers = 2;
    stridel::ControllerConstant* constant = orvan::test::BuildHighlightControllerConstant(controller->GetAllocator(), options);
    constant->m_LayerArray[0]->m_IKPass = false;
    constant->m_LayerArray[1]->m_IKPass = true;
    controller->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
    controller->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    for (bool nodeAsks : {false, true})
    {
        SCOPED_TRACE(nodeAsks);
        TestJournal().clear();
        Animator& animator = MakeFigure(controller->GetInstanceID());
        ListenForIK();
        ASSERT_EQ(animator.GetBoundOutputs().size(), 1u);
        std::vector<AnimationPlayableOutput*> outputs{dynamic_cast<AnimationPlayableOutput*>(animator.GetBoundOutputs()[0])};
        if (nodeAsks)
        {
            AnimationPlayableOutput* extra = CreateAnimationPlayableOutput(*graph, "Extra", &animator);
            AnimationClipPlayable* leaf = ClipNode(MuscleClip("Spine Front-Back", 0.5f), 0.5);
            leaf->SetPlayableIK(true);
            ASSERT_TRUE(extra->SetSourcePlayable(leaf));
            outputs.push_back(extra);
        }
        for (int pass = 0; pass < 2; ++pass)
            RunAnimatorPasses(outputs.data(), static_cast<int32_t>(outputs.size()), true, true, true);
        ASSERT_TRUE(animator.IsInitialized());
        std::vector<std::string> expected;
        for (int pass = 0; pass < 2; ++pass)
        {
            if (nodeAsks)
                expected.push_back("OnAnimatorIK figure 0");
            expected.push_back("OnAnimatorIK figure 1");
        }
        std::vector<std::string> heard;
        for (const std::string& entry : TestJournal())
            if (entry.rfind("OnAnimatorIK", 0) == 0)
                heard.push_back(entry);
        EXPECT_EQ(heard, expected);
        DestroyObjectImmediately(root);
        root = nullptr;
    }
}

// Foot IK plants the feet on the result pose's foot goals.
TEST_F(AnimatorHumanAvatarTest, WithFootIKTheFeetEndOnTheirGoals)
{
    Animator& animator = MakeFigure();
    Play(animator, MuscleClip("Left Upper Leg Front-Back", 0.4f), true, false, 2);
    ASSERT_TRUE(animator.IsInitialized());
    const stridel::HumanPose& result = *animator.GetAvatarEvalBuffers()->m_ResultPose;
    const struct
    {
        int bone;
        int goal;
    } feet[] = {{5, stridel::kLeftFootGoal}, {6, stridel::kRightFootGoal}};
    for (const auto& foot : feet)
    {
        SCOPED_TRACE(foot.bone);
        const Vector3f at = bones[static_cast<size_t>(foot.bone)]->GetPosition();
        const stridel::float4 goal = result.m_GoalArray[foot.goal].m_X.t;
        EXPECT_NEAR(at.x, goal.x, 1e-3f);
        EXPECT_NEAR(at.y, goal.y, 1e-3f);
        EXPECT_NEAR(at.z, goal.z, 1e-3f);
    }
}

TEST_F(AnimatorHumanAvatarTest, ChangingTheAvatarRebindsTheAnimator)
{
    Animator& animator = MakeFigure();
    AnimationClip* clip = MuscleClip("Spine Front-Back", 0.5f);
    Play(animator, clip);
    ASSERT_TRUE(animator.IsInitialized());
    // A generic description: the Animator lets go of the old constant at once and binds the new one next pass.
    const std::vector<uint8_t> generic = PackAvatarDescription(figure.skeleton, figure.reference, nullptr);
    avatar->SetAvatarData(generic.data(), generic.size());
    EXPECT_FALSE(animator.IsInitialized());
    EXPECT_EQ(animator.GetAvatarConstant(), nullptr);
    EXPECT_FALSE(AvatarIsHuman(avatar));
}

// A script that swaps the clip under an output has the bones put back to the pose they had when bound, before the
// new clip binds: a muscle only the old clip moved does not keep its last value.
TEST_F(AnimatorHumanAvatarTest, AScriptsRebindPutsTheBonesBackToTheirBoundPose)
{
    Animator& animator = MakeFigure();
    const Quaternionf boundSpine = bones[kSpineBone]->GetLocalRotation();
    AnimationPlayableOutput* output = CreateAnimationPlayableOutput(*graph, "Out", &animator);
    AnimationMixerPlayable* mixer = Mixer(1);
    ASSERT_TRUE(output->SetSourcePlayable(mixer));
    ASSERT_TRUE(ConnectPlayables(ClipNode(MuscleClip("Spine Front-Back", 0.5f), 0.5), mixer, 0, 0));
    mixer->SetInputWeight(0, 1.0f);
    AnimationPlayableOutput* outputs[] = {output};
    RunAnimatorPasses(outputs, 1, true, true, true);
    ASSERT_TRUE(animator.IsInitialized());
    ASSERT_NEAR(MuscleOfRotation(figure.AxesOfBone(kSpineBone), kSpineBone, "Spine Front-Back", bones[kSpineBone]->GetLocalRotation()), 0.5f, 1e-3f);

    DisconnectPlayableInput(mixer, 0);
    ASSERT_TRUE(ConnectPlayables(ClipNode(MuscleClip("Left Lower Leg Stretch", 0.5f), 0.5), mixer, 0, 0));
    NotifyGraphTopologyChanges(*graph);
    EXPECT_TRUE(animator.IsInitialized());
    EXPECT_EQ(bones[kSpineBone]->GetLocalRotation(), boundSpine);
}
}
