/*
 * Copies human poses, whole or in part, and keeps the bit mask that selects the parts. The mask is
 * three 32-bit words, with a hand's degrees of freedom sharing one bit while body muscles, goals
 * and translations have one each. Parts a partial mask leaves out are reset to zero or identity
 * rather than kept.
 */
#include "Runtime/Animation/Stridel/HumanPose.h"

namespace stridel
{
namespace
{
uint32_t& WordOf(HumanPoseMask& mask, int bit)
{
    return bit < 32 ? mask.word0 : bit < 64 ? mask.word1 : mask.word2;
}

void CopyPoseMuscles(HumanPose& destination, const HumanPose& source)
{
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
}

// Bit 70 is bit 6 of word2. Numbers outside the range read as false, and Set ignores them.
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
    // The last word uses its low 19 bits, so a full mask covers 64 + 19 = 83 bits.
    return word0 == 0xFFFFFFFFu && word1 == 0xFFFFFFFFu && word2 == 0x7FFFFu;
}

HumanPoseMask HumanPoseFullMask()
{
    return {0xFFFFFFFFu, 0xFFFFFFFFu, 0x7FFFFu};
}

bool HumanPoseMaskHasLeftFootGoal(const HumanPoseMask& mask)
{
    return mask.Test(HumanPoseMask::kFirstGoalBit + kLeftFootGoal);
}

bool HumanPoseMaskHasRightFootGoal(const HumanPoseMask& mask)
{
    return mask.Test(HumanPoseMask::kFirstGoalBit + kRightFootGoal);
}

void HumanPoseInit(HumanPose& pose)
{
    pose = HumanPose();
}

// With musclesOnly the destination keeps its root, look-at and goals; body muscles, fingers and
// translations are copied either way.
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool musclesOnly)
{
    if (!musclesOnly)
    {
        destination.m_RootX = source.m_RootX;
        destination.m_LookAtPosition = source.m_LookAtPosition;
        destination.m_LookAtWeight = source.m_LookAtWeight;
        for (int g = 0; g < kHumanGoalCount; ++g)
            destination.m_GoalArray[g] = source.m_GoalArray[g];
    }
    CopyPoseMuscles(destination, source);
}

void HumanPoseCopyMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    // The full mask is more than a shortcut: it also copies the look-at fields and the goals'
    // weights and hints, which the partial path below leaves as they are in the destination.
    if (mask.IsFull())
    {
        HumanPoseCopy(destination, source, false);
        return;
    }
    // An excluded muscle becomes 0, so the destination's earlier value does not survive.
    for (int i = 0; i < kHumanMuscleCount; ++i)
        destination.m_DoFArray[i] = mask.Test(HumanPoseMask::kFirstMuscleBit + i) ? source.m_DoFArray[i] : 0.0f;
    const bool left = mask.Test(HumanPoseMask::kLeftHandBit);
    const bool right = mask.Test(HumanPoseMask::kRightHandBit);
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        destination.m_LeftHandPose.m_DoFArray[i] = left ? source.m_LeftHandPose.m_DoFArray[i] : 0.0f;
        destination.m_RightHandPose.m_DoFArray[i] = right ? source.m_RightHandPose.m_DoFArray[i] : 0.0f;
    }
    // A goal's bit governs its transform m_X alone.
    for (int g = 0; g < kHumanGoalCount; ++g)
        destination.m_GoalArray[g].m_X = mask.Test(HumanPoseMask::kFirstGoalBit + g) ? source.m_GoalArray[g].m_X : XformIdentity();
    destination.m_RootX = mask.Test(HumanPoseMask::kRootBit) ? source.m_RootX : XformIdentity();
    for (int i = 0; i < kHumanTranslationDoFCount; ++i)
        destination.m_TDoFArray[i] = mask.Test(HumanPoseMask::kFirstTranslationDoFBit + i) ? source.m_TDoFArray[i] : float4{0.0f, 0.0f, 0.0f, 0.0f};
}
}
