#pragma once
// A humanoid pose in normalised muscle space (root, look-at, four goals, 55 muscles, two hands, 21 translation
// degrees of freedom), the 83-bit body mask that selects its parts, and the human description an avatar carries.
#include <cstdint>

#include "Runtime/Animation/Stridel/OffsetPtr.h"
#include "Runtime/Animation/Stridel/Skeleton.h"
#include "Runtime/Animation/Stridel/Xform.h"

namespace stridel
{
inline constexpr int kHumanMuscleCount = 55;
inline constexpr int kHumanTranslationDoFCount = 21;
inline constexpr int kHandDoFCount = 20;
inline constexpr int kHumanGoalCount = 4;
enum HumanGoalIndex
{
    kLeftFootGoal = 0,
    kRightFootGoal = 1,
    kLeftHandGoal = 2,
    kRightHandGoal = 3,
};

struct alignas(16) HumanGoal
{
    xform m_X;
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;
    float4 m_HintT{0.0f, 0.0f, 0.0f, 0.0f};
    float m_HintWeightT = 0.0f;
};

struct alignas(16) HandPose
{
    xform m_GrabX;
    float m_DoFArray[kHandDoFCount] = {};
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;
};

struct alignas(16) HumanPose
{
    xform m_RootX;
    float4 m_LookAtPosition{0.0f, 0.0f, 0.0f, 0.0f};
    float4 m_LookAtWeight{0.0f, 0.0f, 0.0f, 0.0f};
    HumanGoal m_GoalArray[kHumanGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kHumanMuscleCount] = {};
    float4 m_TDoFArray[kHumanTranslationDoFCount] = {};
};

// Bit 0 root; 1-55 muscles; 56-59 goals; 60, 61 the hands' fingers; 62-82 translation degrees of freedom.
struct HumanPoseMask
{
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;

    static constexpr int kBitCount = 83;
    static constexpr int kRootBit = 0;
    static constexpr int kFirstMuscleBit = 1;
    static constexpr int kFirstGoalBit = 56;
    static constexpr int kLeftHandBit = 60;
    static constexpr int kRightHandBit = 61;
    static constexpr int kFirstTranslationDoFBit = 62;

    bool Test(int bit) const;
    void Set(int bit, bool value);
    bool IsFull() const;
};
HumanPoseMask FullBodyMask();

// The human description of an avatar, as far as the avatar steps read it.
struct HumanConstant
{
    OffsetPtr<Skeleton> m_Skeleton;
    // Normalised human units to avatar units.
    float m_Scale = 1.0f;
    float m_FeetSpacing = 0.0f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;
};

void InitHumanPose(HumanPose& pose);
// Whole, or only the muscles, both hands' degrees of freedom and the translation degrees of freedom.
void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool musclesOnly);
// A full mask copies whole; otherwise unselected muscles and translations become 0, unselected goals and root identity.
void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);

// The human-space mathematics the avatar steps hand their records to. They are installed by the code that
// implements them; until then a human avatar is not evaluated.
struct HumanPoseKernels
{
    void (*retargetHumanPose)(const HumanConstant& human, const HumanPose& base, const HumanPose* second, const xform& avatarX,
        HumanPose& result, SkeletonPose& humanLocal, SkeletonPose& humanGlobal) = nullptr;
    void (*solveHumanIK)(const HumanConstant& human, HumanPose& pose, SkeletonPose& humanLocal, SkeletonPose& humanGlobal,
        SkeletonPose& scratch) = nullptr;
    float4 (*computeGoalHint)(const HumanConstant& human, const SkeletonPose& humanGlobal, int goal) = nullptr;
    void (*distributeHumanTwist)(const HumanConstant& human, SkeletonPose& humanLocal, SkeletonPose& scratch) = nullptr;
    void (*setBoneRotationFromMuscles)(const Skeleton& skeleton, SkeletonPose& pose, const float4& muscles, int32_t node) = nullptr;
};
// Null uninstalls (and lets the next human avatar report again). The kernels must stay alive while installed.
void SetHumanPoseKernels(const HumanPoseKernels* kernels);
// The installed kernels, or null after logging once that human avatars are not supported yet.
const HumanPoseKernels* GetHumanPoseKernelsOrReport();
}
