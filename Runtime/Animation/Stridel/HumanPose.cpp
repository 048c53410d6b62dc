#include "Runtime/Animation/Stridel/HumanPose.h"

#include <atomic>

#include "Runtime/Logging/LogAssert.h"

namespace stridel
{
namespace
{
std::atomic<const HumanPoseKernels*> s_HumanPoseKernels{nullptr};
std::atomic<bool> s_ReportedMissingHumanKernels{false};

uint32_t& WordOf(HumanPoseMask& mask, int bit)
{
    return bit < 32 ? mask.word0 : bit < 64 ? mask.word1 : mask.word2;
}

void ClearGoalWeights(HumanGoal& goal)
{
    goal = HumanGoal();
}
}

bool HumanPoseMask::Test(int bit) const
{
    if (bit < 0 || bit >= kBitCount)
        return false;
    const uint32_t word = bit < 32 ? word0 : bit < 64 ? word1 : word2;
    return (word >> (bit & 31)) & 1u;
}

void HumanPoseMask::Set(int bit, bool value)
{
    if (bit < 0 || bit >= kBitCount)
        return;
    uint32_t& word = WordOf(*this, bit);
    const uint32_t flag = 1u << (bit & 31);
    word = value ? (word | flag) : (word & ~flag);
}

bool HumanPoseMask::IsFull() const
{
    return word0 == 0xFFFFFFFFu && word1 == 0xFFFFFFFFu && word2 == 0x7FFFFu;
}

HumanPoseMask FullBodyMask()
{
    return {0xFFFFFFFFu, 0xFFFFFFFFu, 0x7FFFFu};
}

void InitHumanPose(HumanPose& pose)
{
    pose = HumanPose();
}

void CopyHumanPose(HumanPose& destination, const HumanPose& source, bool musclesOnly)
{
    if (!musclesOnly)
    {
        destination = source;
        return;
    }
    for (int i = 0; i < kHumanMuscleCount; ++i)
        destination.m_DoFArray[i] = source.m_DoFArray[i];
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        destination.m_LeftHandPose.m_DoFArray[i] = source.m_LeftHandPose.m_DoFArray[i];
        destination.m_RightHandPose.m_DoFArray[i] = source.m_RightHandPose.m_DoFArray[i];
    }
    for (int i = 0; i < kHumanTranslationDoFCount; ++i)
        destination.m_TDoFArray[i] = source.m_TDoFArray[i];
}

void CopyHumanPoseMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    if (mask.IsFull())
    {
        destination = source;
        return;
    }
    destination.m_RootX = mask.Test(HumanPoseMask::kRootBit) ? source.m_RootX : XformIdentity();
    for (int i = 0; i < kHumanMuscleCount; ++i)
        destination.m_DoFArray[i] = mask.Test(HumanPoseMask::kFirstMuscleBit + i) ? source.m_DoFArray[i] : 0.0f;
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        if (mask.Test(HumanPoseMask::kFirstGoalBit + g))
            destination.m_GoalArray[g] = source.m_GoalArray[g];
        else
            ClearGoalWeights(destination.m_GoalArray[g]);
    }
    if (mask.Test(HumanPoseMask::kLeftHandBit))
        destination.m_LeftHandPose = source.m_LeftHandPose;
    if (mask.Test(HumanPoseMask::kRightHandBit))
        destination.m_RightHandPose = source.m_RightHandPose;
    for (int i = 0; i < kHumanTranslationDoFCount; ++i)
        destination.m_TDoFArray[i] = mask.Test(HumanPoseMask::kFirstTranslationDoFBit + i) ? source.m_TDoFArray[i] : float4{0.0f, 0.0f, 0.0f, 0.0f};
}

void SetHumanPoseKernels(const HumanPoseKernels* kernels)
{
    s_HumanPoseKernels.store(kernels, std::memory_order_release);
    // Each time the kernels go away, the next human avatar says again why it is not evaluated.
    if (kernels == nullptr)
        s_ReportedMissingHumanKernels.store(false);
}

const HumanPoseKernels* GetHumanPoseKernelsOrReport()
{
    const HumanPoseKernels* kernels = s_HumanPoseKernels.load(std::memory_order_acquire);
    if (kernels == nullptr && !s_ReportedMissingHumanKernels.exchange(true))
        WarningString("Humanoid avatars are not supported yet: their poses are not evaluated.");
    return kernels;
}
}
