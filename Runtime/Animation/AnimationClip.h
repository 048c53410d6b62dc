#pragma once
// The run-time side of an animation clip: its constant (curves in their three sampling forms, root-motion and
// start/stop data) in the clip's own chained allocator, the generic binding of each curve and the objects its
// object-reference curves step through. Built from curves by the muscle clip builder or read from the stored
// "m_MuscleClip" with its "m_MuscleClipSize"; released all at once.
#include <cstdint>

#include "Runtime/Animation/MuscleClipBuilder.h"
#include "Runtime/Animation/Stridel/Clip.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"

class StreamReadTransfer;

class AnimationClip
{
public:
    AnimationClip();
    ~AnimationClip();
    AnimationClip(const AnimationClip&) = delete;
    AnimationClip& operator=(const AnimationClip&) = delete;

    // Replaces the run-time clip with one built from the builder's curves (after CountMuscleClipCurves); false
    // when nothing was built. m_MuscleClipSize becomes the built constant's measured size.
    bool BuildRuntimeClip(const MuscleClipBuilder& builder);
    // Replaces the run-time clip with the stored one; false (and no clip) when it was damaged.
    bool ReadRuntimeClip(StreamReadTransfer& transfer, uint32_t muscleClipSize, int32_t instanceID = 0);
    void ReleaseRuntimeClip();

    const stridel::ClipMuscleConstant* GetRuntimeClip() const { return m_MuscleClip; }
    stridel::ClipMuscleConstant* GetRuntimeClip() { return m_MuscleClip; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    const AnimationClipBindingConstant& GetBindingConstant() const { return m_ClipBindingConstant; }
    AnimationClipBindingConstant& GetBindingConstant() { return m_ClipBindingConstant; }

private:
    stridel::memory::ChainedAllocator m_ClipAllocator;
    stridel::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;
};
