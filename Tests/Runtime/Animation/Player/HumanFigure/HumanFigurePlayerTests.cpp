// The level stage run by the real player loop with the Animators' evaluation installed as the player installs it.
// The stick figure's Animator evaluates with its human avatar: its controller's muscle clip reaches the bones
// through the retarget and the skeleton pose, so the spine and the left arm carry the clip's muscle values frame
// by frame and the bones the clip leaves alone hold their zero-muscle rotations; the clip's root motion walks the
// figure right at the clip's speed, on past each loop point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Runtime/Animation/Stridel/HumanDescription.h"
#include "Runtime/Animation/Stridel/SkeletonAxes.h"
#include "Runtime/Mono/Bindings/AnimationModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Playables/PlayableGraph.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/PlayerStart/LevelBoardCells.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/LevelHumanFigure.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace
{
constexpr int kSpineBone = 7;
constexpr int kLeftFootBone = 5;
constexpr int kRightFootBone = 6;
constexpr int kLeftUpperArmBone = 14;

// The bone's transform below the figure's root, found by its bone path.
Transform* BoneTransform(Transform& root, int bone)
{
    const int parent = stridel::HumanBoneParent(bone);
    Transform* above = parent < 0 ? &root : BoneTransform(root, parent);
    return above != nullptr ? level_board_cells::ChildNamed(*above, stridel::HumanBoneName(bone)) : nullptr;
}

// The named muscle of the bone, read back from the bone's local rotation through the avatar's axes.
float MuscleOf(const stridel::AvatarConstant& avatar, int bone, const char* muscleName, Transform& transform)
{
    const stridel::Human& human = *avatar.m_HumanConstant;
    const int32_t node = human.boneIndex[bone];
    const stridel::SkeletonAxes* axes = stridel::SkeletonAxesOf(avatar.m_AvatarSkeleton.Get(), node);
    if (axes == nullptr)
        return NAN;
    const Quaternionf q = transform.GetLocalRotation();
    const stridel::float4 muscles = stridel::AxesRotationToMuscles(*axes, stridel::float4{q.x, q.y, q.z, q.w});
    const int32_t* driven = stridel::HumanBoneMuscles(bone);
    for (int k = 0; k < 3; ++k)
        if (driven[k] >= 0 && std::string(stridel::HumanMuscleName(driven[k])) == muscleName)
            return k == 0 ? muscles.z : (k == 1 ? muscles.y : muscles.x);
    return NAN;
}

TEST(HumanFigurePlayer, TheStickFiguresBonesCarryItsMuscleClipThroughTheHumanAvatar)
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

    Avatar* avatar = level_board_cells::LiveObjectNamed<Avatar>("StickFigureAvatar");
    GameObject* figure = level_board_cells::LiveObjectNamed<GameObject>("StickFigure");
    ASSERT_NE(avatar, nullptr);
    ASSERT_NE(figure, nullptr);
    ASSERT_TRUE(AvatarIsHuman(avatar));
    Animator* animator = figure->QueryComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    level_board_cells::Frame();
    ASSERT_TRUE(animator->IsInitialized());
    EXPECT_EQ(animator->GetAvatarConstant(), AvatarGetConstant(avatar));
    EXPECT_TRUE(animator->IsHumanAvatar());
    ASSERT_NE(animator->GetOwnGraph(), nullptr);
    EXPECT_EQ(animator->GetOwnGraph()->name, "StickFigure.Animator");

    Transform& root = *figure->GetTransformPtr<Transform>();
    Transform* spine = BoneTransform(root, kSpineBone);
    Transform* arm = BoneTransform(root, kLeftUpperArmBone);
    ASSERT_NE(spine, nullptr);
    ASSERT_NE(arm, nullptr);
    const stridel::AvatarConstant& constant = *AvatarGetConstant(avatar);

    // Over two periods of the clip the spine bends to its peak and back; the arm lifts in step, by its own peak.
    const float ratio = orvan::sample::kStickFigureArmLift / orvan::sample::kStickFigureSpineBend;
    float smallest = 1.0f, largest = -1.0f;
    float lastX = root.GetPosition().x;
    const int frames = static_cast<int>(2.0f * orvan::sample::kStickFigureBendPeriod / level_board_cells::kFrameTime);
    for (int frame = 0; frame < frames; ++frame)
    {
        level_board_cells::Frame();
        const float bend = MuscleOf(constant, kSpineBone, "Spine Front-Back", *spine);
        const float lift = MuscleOf(constant, kLeftUpperArmBone, "Left Arm Down-Up", *arm);
        smallest = std::min(smallest, bend);
        // The root motion walks the figure right at the clip's speed, on past the loop point without a jump.
        const float x = root.GetPosition().x;
        const float step = orvan::sample::kStickFigureWalkPerPeriod / orvan::sample::kStickFigureBendPeriod * GetTimeManager().GetDeltaTime();
        EXPECT_NEAR(x - lastX, step, 1e-4f) << frame;
        EXPECT_GT(x - lastX, 0.0f) << frame;
        lastX = x;
        largest = std::max(largest, bend);
        EXPECT_NEAR(lift, bend * ratio, 0.02f) << frame;
        // Foot IK bends the legs, which the clip leaves alone, so that the feet stand on the clip's goals, in the
        // body's space, which goes with the root.
        for (const auto& [bone, goal] : {std::pair{kLeftFootBone, orvan::sample::kStickFigureLeftFootGoal},
                 std::pair{kRightFootBone, orvan::sample::kStickFigureRightFootGoal}})
        {
            const Vector3f foot = BoneTransform(root, bone)->GetPosition() - root.GetPosition();
            EXPECT_NEAR(foot.x, goal[0], 1e-3f) << frame << " " << stridel::HumanBoneName(bone);
            EXPECT_NEAR(foot.y, goal[1], 1e-3f) << frame << " " << stridel::HumanBoneName(bone);
            EXPECT_NEAR(foot.z, goal[2], 1e-3f) << frame << " " << stridel::HumanBoneName(bone);
        }
    }
    // Every other bone but the legs' holds its zero-muscle rotation.
    for (int bone = 1; bone < stridel::kHumanBodyBoneCount; ++bone)
    {
        if (bone == kSpineBone || bone == kLeftUpperArmBone || bone <= kRightFootBone)
            continue;
        Transform* transform = BoneTransform(root, bone);
        ASSERT_NE(transform, nullptr) << bone;
        const stridel::SkeletonAxes* axes = stridel::SkeletonAxesOf(constant.m_AvatarSkeleton.Get(), constant.m_HumanConstant->boneIndex[bone]);
        ASSERT_NE(axes, nullptr) << bone;
        const Quaternionf q = transform->GetLocalRotation();
        const stridel::float4 muscles = stridel::AxesRotationToMuscles(*axes, stridel::float4{q.x, q.y, q.z, q.w});
        EXPECT_NEAR(muscles.x, 0.0f, 1e-3f) << stridel::HumanBoneName(bone);
        EXPECT_NEAR(muscles.y, 0.0f, 1e-3f) << stridel::HumanBoneName(bone);
        EXPECT_NEAR(muscles.z, 0.0f, 1e-3f) << stridel::HumanBoneName(bone);
    }
    EXPECT_NEAR(largest, orvan::sample::kStickFigureSpineBend, 0.02f);
    EXPECT_LT(smallest, 0.05f);

    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    UnregisterAnimatorEvaluation();
    SetTimeManagerRawClock(nullptr);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
    {
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
        EXPECT_EQ(entry.message.find("Human clip poses"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("Avatar"), std::string::npos) << entry.message;
    }
}
}  // namespace

