#pragma once
// A humanoid pose in normalised muscle space (root, look-at, four goals, 55 muscles, two hands, 21 translation
// degrees of freedom) and the 83-bit body mask that selects its parts.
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
HumanPoseMask HumanPoseFullMask();

// Every part of the pose at rest: root and goals identity, weights, hints, muscles and translations 0.
void HumanPoseInit(HumanPose& pose);
// Whole (look-at, goals with their weights and hints), or only the muscles, both hands' muscles and translations.
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool musclesOnly);
// The full mask copies whole; otherwise unselected muscles and translations become 0, unselected goal transforms
// and root identity; look-at, goal weights and hints stay as they are.
void HumanPoseCopyMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
HumanPoseMask HumanPoseFullMask();
bool HumanPoseMaskHasLeftFootGoal(const HumanPoseMask& mask);
bool HumanPoseMaskHasRightFootGoal(const HumanPoseMask& mask);
}
