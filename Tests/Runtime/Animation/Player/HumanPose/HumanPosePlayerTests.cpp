// Figures the test makes as GameObjects on stage level, run by the real player loop with the Animators'
// evaluation installed as the player installs it. Each is the humanoid test figure with an Animator, its human
// avatar and a one-state controller of its own:
// - a state without motion leaves the figure in the rest pose: every bone at its zero-muscle rotation, the hips
//   where the body frame of that pose puts them;
// - a state playing a muscle clip with foot goals moves the bones with the clip, and with the state's foot IK on
//   the feet end on the result pose's foot goals, which they miss with it off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Animation/Stridel/AvatarRecords.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Animation/Stridel/HumanDescription.h"
#include "Runtime/Animation/Stridel/HumanRetarget.h"
#include "Runtime/Animation/Stridel/SkeletonAxes.h"
#include "Runtime/Mono/Bindings/AnimationModule.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Support/Animation/RichControllerConstant.h"
#include "Tests/Support/Animation/TestFigureAvatar.h"
#include "Tests/Support/Animation/TestHumanFigure.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/PlayerStart/LevelBoardCells.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace
{
using orvan::test::TestHumanFigure;

constexpr int kPoseSpineBone = 7;
constexpr int kPoseLeftUpperLegBone = 1;
constexpr int kPoseLeftUpperArmBone = 14;
constexpr float kPoseClipPeriod = 1.0f;
constexpr float kPoseSpinePeak = 0.5f;
constexpr float kPoseArmPeak = -0.4f;

// The feet of the figure and the goals they are planted on.
const struct
{
    int bone;
    int goal;
    const char* curve;
    float x;
} kPoseFeet[] = {{5, stridel::kLeftFootGoal, "LeftFootT", -0.12f}, {6, stridel::kRightFootGoal, "RightFootT", 0.12f}};

uint32_t PoseNameID(const char* name)
{
    return orvan::test::TestFigurePathHash(name);
}

GameObject* PoseSceneObject(const char* name, Transform* parent)
{
    GameObject* go = CreateObject<GameObject>();
    go->Reset();
    go->SetName(name);
    Transform* transform = CreateObject<Transform>();
    transform->Reset();
    go->InsertTransformFirst(*transform);
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    transform->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (parent != nullptr)
        transform->SetParent(parent, false);
    return go;
}

// One whole-body layer over one looping state, which plays clip 0 through a one-node tree, or nothing.
stridel::ControllerConstant* BuildPoseOneStateConstant(RuntimeBaseAllocator& alloc, bool withClip, bool ikOnFeet)
{
    using orvan::test::AllocateControllerRecords;
    auto* root = stridel::NewStridelRecord<stridel::ControllerConstant>(alloc);
    AllocateControllerRecords(root->m_LayerArray, 1, alloc);
    AllocateControllerRecords(root->m_StateMachineArray, 1, alloc);
    stridel::LayerConstant& layer = *root->m_LayerArray[0];
    layer.m_Binding = PoseNameID("Base Layer");
    layer.m_DefaultWeight = 1.0f;
    layer.m_BodyMask = stridel::HumanPoseFullMask();
    stridel::StateMachineConstant& machine = *root->m_StateMachineArray[0];
    machine.m_SynchronizedLayerCount = 1;
    AllocateControllerRecords(machine.m_StateConstantArray, 1, alloc);
    stridel::StateConstant& state = *machine.m_StateConstantArray[0];
    state.m_NameID = PoseNameID("Pose");
    state.m_PathID = state.m_FullPathID = PoseNameID("Base Layer.Pose");
    state.m_Loop = true;
    state.m_IKOnFeet = ikOnFeet;
    if (withClip)
    {
        auto* index = static_cast<int32_t*>(alloc.Allocate(sizeof(int32_t), 4));
        *index = 0;
        state.m_BlendTreeConstantIndexArray.Set(index);
        state.m_BlendTreeConstantIndexCount = 1;
        AllocateControllerRecords(state.m_BlendTreeConstantArray, 1, alloc);
        stridel::BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[0];
        AllocateControllerRecords(tree.m_NodeCount, tree.m_NodeArray, 1, alloc);
        tree.m_NodeArray[0]->m_ClipID = 0;
        tree.m_NodeArray[0]->m_Duration = kPoseClipPeriod;
    }
    root->m_Values.Set(stridel::NewStridelRecord<stridel::ValueArrayConstant>(alloc));
    root->m_DefaultValues.Set(stridel::NewStridelRecord<stridel::ValueArray>(alloc));
    return root;
}

AnimationCurve PoseKeys(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    for (const auto& key : keys)
        curve.AddKey(Keyframe(key.first, key.second));
    return curve;
}

// The spine bends to its peak and back each period, the left arm with it, the left leg stays forward; the body
// root stands at the hips' height and the feet's goals sit below it.
AnimationClip* MakePoseClip()
{
    AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
    clip->Reset();
    clip->SetName("PoseBend");
    const TypeDescriptor* animatorType = Animator::GetClassTypeStatic();
    const auto bend = [](float peak) { return PoseKeys({{0.0f, 0.0f}, {0.5f * kPoseClipPeriod, peak}, {kPoseClipPeriod, 0.0f}}); };
    const auto hold = [](float value) { return PoseKeys({{0.0f, value}, {kPoseClipPeriod, value}}); };
    clip->AddFloatCurve(bend(kPoseSpinePeak), "", animatorType, "Spine Front-Back", 0);
    clip->AddFloatCurve(bend(kPoseArmPeak), "", animatorType, "Left Arm Down-Up", 0);
    clip->AddFloatCurve(hold(0.3f), "", animatorType, "Left Upper Leg Front-Back", 0);
    clip->AddFloatCurve(hold(0.9f), "", animatorType, "RootT.y", 0);
    for (const auto& foot : kPoseFeet)
    {
        clip->AddFloatCurve(hold(foot.x), "", animatorType, (std::string(foot.curve) + ".x").c_str(), 0);
        clip->AddFloatCurve(hold(-0.7f), "", animatorType, (std::string(foot.curve) + ".y").c_str(), 0);
        clip->AddFloatCurve(hold(0.05f), "", animatorType, (std::string(foot.curve) + ".z").c_str(), 0);
    }
    clip->GetSettings().loopTime = true;
    clip->GetSettings().stopTime = kPoseClipPeriod;
    clip->BuildRuntimeClip();
    return clip;
}

AnimatorController* MakePoseController(const char* name, AnimationClip* clip, bool ikOnFeet)
{
    auto* controller = CreateObject<AnimatorController>(kMemAnimation);
    controller->SetName(name);
    stridel::ControllerConstant* constant = BuildPoseOneStateConstant(controller->GetAllocator(), clip != nullptr, ikOnFeet);
    controller->SetControllerConstant(constant, static_cast<uint32_t>(stridel::MeasureControllerConstant(*constant)));
    dynamic_array<int32_t> clips(kMemTempAlloc);
    if (clip != nullptr)
        clips.push_back(clip->GetInstanceID());
    controller->SetAnimationClipIDs(clips);
    for (const char* text : {"Base Layer", "Pose", "Base Layer.Pose"})
        controller->SetStringForID(PoseNameID(text), text);
    controller->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return controller;
}

// The test figure as transforms named after its bones, each bone turned off its rest rotation so that only a
// write pass brings it back, with an active Animator on the root.
struct PoseFigure
{
    GameObject* root = nullptr;
    Animator* animator = nullptr;
    std::vector<Transform*> bones;

    PoseFigure(const char* name, const TestHumanFigure& figure, Avatar& avatar, AnimatorController& controller, float standX)
    {
        root = PoseSceneObject(name, nullptr);
        root->GetTransformPtr<Transform>()->SetLocalPosition(Vector3f(standX, 0.0f, 0.0f));
        bones.assign(stridel::kHumanBodyBoneCount, nullptr);
        for (int b = 0; b < stridel::kHumanBodyBoneCount; ++b)
        {
            const int parent = stridel::HumanBoneParent(b);
            Transform* above = parent < 0 ? root->GetTransformPtr<Transform>() : bones[static_cast<size_t>(parent)];
            Transform* bone = PoseSceneObject(stridel::HumanBoneName(b), above)->GetTransformPtr<Transform>();
            const stridel::float4 t = figure.referenceElements[static_cast<size_t>(TestHumanFigure::NodeOf(b))].t;
            bone->SetLocalPosition(Vector3f(t.x, t.y, t.z));
            bone->SetLocalRotation(Quaternionf(0.0f, 0.3894183f, 0.0f, 0.9210610f));
            bones[static_cast<size_t>(b)] = bone;
        }
        animator = CreateObject<Animator>();
        animator->Reset();
        animator->SetAvatar(avatar.GetInstanceID());
        animator->SetController(controller.GetInstanceID());
        root->AppendComponent(*animator);
        root->Activate();
    }
    Transform& Bone(int bone) const { return *bones[static_cast<size_t>(bone)]; }
};

stridel::float4 PoseMusclesOf(const TestHumanFigure& figure, int bone, Transform& transform)
{
    const Quaternionf q = transform.GetLocalRotation();
    return stridel::AxesRotationToMuscles(figure.axes[static_cast<size_t>(bone)], stridel::float4{q.x, q.y, q.z, q.w});
}

// The named muscle of the bone, read back from its local rotation.
float PoseMuscleOf(const TestHumanFigure& figure, int bone, const char* muscleName, Transform& transform)
{
    const stridel::float4 muscles = PoseMusclesOf(figure, bone, transform);
    const int32_t* driven = stridel::HumanBoneMuscles(bone);
    for (int k = 0; k < 3; ++k)
        if (driven[k] >= 0 && std::string(stridel::HumanMuscleName(driven[k])) == muscleName)
            return k == 0 ? muscles.z : (k == 1 ? muscles.y : muscles.x);
    ADD_FAILURE() << muscleName << " does not drive bone " << bone;
    return NAN;
}

float PoseDistance(const Vector3f& a, const stridel::float4& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST(HumanPosePlayer, TestMadeFiguresRestWithoutMotionAndPlantTheirFeetWithFootIK)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "level");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    SetTimeManagerRawClock(&level_board_cells::Clock);
    RegisterPhysics2DModule();
    RegisterAnimationModule();
    RegisterAnimatorEvaluation();
    PlayerInitializeRuntime();
    orvan::sample::RegisterBuildImages();
    orvan::test::OfferCameraCallsAndScreen();
    RegisterSpriteRendererBindings();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    orvan::test::PutAwayLevelFlow();
    if (GameObject* sequence = level_board_cells::LiveObjectNamed<GameObject>("Sequence"))
        sequence->SetActive(false);
    level_board_cells::Frame();

    // What the stage says while it starts is not the figures' business.
    const size_t startUpLines = log.Entries().size();
    const TestHumanFigure figure;
    Avatar* avatar = CreateObject<Avatar>();
    const std::vector<uint8_t> data = orvan::test::TestFigureAvatarData();
    ASSERT_TRUE(avatar->SetAvatarData(data.data(), data.size()));
    AnimationClip* clip = MakePoseClip();
    ASSERT_TRUE(clip->IsHumanMotion());
    AnimatorController* still = MakePoseController("PoseStill", nullptr, false);
    AnimatorController* planted = MakePoseController("PosePlanted", clip, true);
    AnimatorController* loose = MakePoseController("PoseLoose", clip, false);
    // Off the camera's view, apart from one another.
    PoseFigure rest("RestFigure", figure, *avatar, *still, -60.0f);
    PoseFigure withIK("PlantedFigure", figure, *avatar, *planted, -64.0f);
    PoseFigure withoutIK("LooseFigure", figure, *avatar, *loose, -68.0f);
    level_board_cells::Frame();
    for (const PoseFigure* made : {&rest, &withIK, &withoutIK})
    {
        ASSERT_TRUE(made->animator->IsInitialized()) << made->root->GetName();
        EXPECT_EQ(made->animator->GetAvatarConstant(), AvatarGetConstant(avatar));
        EXPECT_TRUE(made->animator->IsHumanAvatar());
    }

    // Where the body frame of the rest pose puts the hips, below the figure's root.
    orvan::test::TestPoseBuffer local(TestHumanFigure::kNodeCount), global(TestHumanFigure::kNodeCount);
    stridel::HumanPose restPose, working;
    stridel::HumanPoseInit(restPose);
    stridel::HumanRetargetToSkeleton(figure.human, restPose, nullptr, stridel::XformIdentity(), working, local.pose, global.pose);
    const stridel::xform hipsAtRest = local[static_cast<size_t>(TestHumanFigure::NodeOf(0))];
    const stridel::float4 hipsReference = figure.referenceElements[static_cast<size_t>(TestHumanFigure::NodeOf(0))].t;
    ASSERT_GT(PoseDistance(Vector3f(hipsReference.x, hipsReference.y, hipsReference.z), hipsAtRest.t), 0.01f);

    float smallest = 1.0f, largest = -1.0f;
    const int frames = static_cast<int>(2.0f * kPoseClipPeriod / level_board_cells::kFrameTime);
    for (int frame = 0; frame < frames; ++frame)
    {
        level_board_cells::Frame();
        SCOPED_TRACE(frame);
        // The still figure rests: every bone below the hips at its zero-muscle rotation, the hips placed by the body
        // frame.
        for (int bone = 1; bone < stridel::kHumanBodyBoneCount; ++bone)
        {
            const stridel::float4 muscles = PoseMusclesOf(figure, bone, rest.Bone(bone));
            EXPECT_NEAR(muscles.x, 0.0f, 1e-3f) << stridel::HumanBoneName(bone);
            EXPECT_NEAR(muscles.y, 0.0f, 1e-3f) << stridel::HumanBoneName(bone);
            EXPECT_NEAR(muscles.z, 0.0f, 1e-3f) << stridel::HumanBoneName(bone);
        }
        const Vector3f hips = rest.Bone(0).GetLocalPosition();
        EXPECT_LT(PoseDistance(hips, hipsAtRest.t), 1e-4f);
        const Quaternionf hipsQ = rest.Bone(0).GetLocalRotation();
        EXPECT_NEAR(std::fabs(hipsQ.x * hipsAtRest.q.x + hipsQ.y * hipsAtRest.q.y + hipsQ.z * hipsAtRest.q.z + hipsQ.w * hipsAtRest.q.w), 1.0f, 1e-5f);
        EXPECT_EQ(rest.root->GetTransformPtr<Transform>()->GetPosition(), Vector3f(-60.0f, 0.0f, 0.0f));

        // Both clip figures bend with the clip, the arm in step with the spine; only the one with foot IK has its
        // feet on the goals.
        for (const PoseFigure* moving : {&withIK, &withoutIK})
        {
            const float bend = PoseMuscleOf(figure, kPoseSpineBone, "Spine Front-Back", moving->Bone(kPoseSpineBone));
            const float lift = PoseMuscleOf(figure, kPoseLeftUpperArmBone, "Left Arm Down-Up", moving->Bone(kPoseLeftUpperArmBone));
            EXPECT_NEAR(lift, bend * kPoseArmPeak / kPoseSpinePeak, 0.02f) << moving->root->GetName();
            smallest = std::min(smallest, bend);
            largest = std::max(largest, bend);
            const stridel::HumanPose& result = *moving->animator->GetAvatarEvalBuffers()->m_ResultPose;
            for (const auto& foot : kPoseFeet)
            {
                const float off = PoseDistance(moving->Bone(foot.bone).GetPosition(), result.m_GoalArray[foot.goal].m_X.t);
                if (moving == &withIK)
                    EXPECT_LT(off, 1e-3f) << foot.curve;
                else
                    EXPECT_GT(off, 0.02f) << foot.curve;
            }
        }
        EXPECT_NEAR(PoseMuscleOf(figure, kPoseLeftUpperLegBone, "Left Upper Leg Front-Back", withoutIK.Bone(kPoseLeftUpperLegBone)), 0.3f, 1e-3f);
    }
    EXPECT_NEAR(largest, kPoseSpinePeak, 0.02f);
    EXPECT_LT(smallest, 0.05f);

    for (const PoseFigure* made : {&rest, &withIK, &withoutIK})
        DestroyObjectImmediately(made->root);
    for (Object* asset : std::initializer_list<Object*>{still, planted, loose, clip, avatar})
        DestroyObjectImmediately(asset);
    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    UnregisterAnimatorEvaluation();
    SetTimeManagerRawClock(nullptr);
    const std::vector<orvan::test::CapturedLogEntry> lines = log.Entries();
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const orvan::test::CapturedLogEntry& entry = lines[i];
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
        if (i < startUpLines)
            continue;
        EXPECT_EQ(entry.message.find("supported"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("not applied"), std::string::npos) << entry.message;
    }
}
}  // namespace
