#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/Animation/Stridel/ClipMuscleConstantTransfer.h"

namespace
{
constexpr size_t kClipBlockSize = 4096;
}

AnimationClip::AnimationClip()
    : m_ClipAllocator(kClipBlockSize, kMemAnimation)
{
}

AnimationClip::~AnimationClip()
{
    ReleaseRuntimeClip();
}

bool AnimationClip::BuildRuntimeClip(const MuscleClipBuilder& builder)
{
    ReleaseRuntimeClip();
    m_MuscleClip = BuildMuscleClip(builder, m_ClipBindingConstant, m_ClipAllocator);
    if (m_MuscleClip == nullptr)
    {
        ReleaseRuntimeClip();
        return false;
    }
    m_MuscleClipSize = static_cast<uint32_t>(stridel::MeasureClipMuscleConstant(*m_MuscleClip));
    return true;
}

bool AnimationClip::ReadRuntimeClip(StreamReadTransfer& transfer, uint32_t muscleClipSize, int32_t instanceID)
{
    ReleaseRuntimeClip();
    m_MuscleClip = stridel::TransferClipMuscleConstantBinaryRead(transfer, muscleClipSize, m_ClipAllocator, instanceID);
    if (m_MuscleClip == nullptr)
    {
        ReleaseRuntimeClip();
        return false;
    }
    m_MuscleClipSize = muscleClipSize;
    return true;
}

void AnimationClip::ReleaseRuntimeClip()
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.Release();
}
