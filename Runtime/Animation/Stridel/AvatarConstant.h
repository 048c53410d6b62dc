#pragma once
// The avatar blob: the avatar skeleton with its default and rest poses, an optional human description mapped onto
// it node by node, and an optional generic root-motion bone with the chain that leads to it.
#include <cstdint>

#include "Runtime/Animation/Stridel/Human.h"
#include "Runtime/Animation/Stridel/HumanPose.h"
#include "Runtime/Animation/Stridel/OffsetPtr.h"
#include "Runtime/Animation/Stridel/Skeleton.h"
#include "Runtime/Memory/RuntimeBaseAllocator.h"

namespace stridel
{
struct alignas(16) AvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_RestPose;
    uint32_t m_NodeIdCount = 0;
    OffsetPtr<uint32_t> m_NodeIdArray;
    OffsetPtr<Human> m_HumanConstant;
    uint32_t m_HumanToAvatarCount = 0;
    OffsetPtr<int32_t> m_HumanToAvatarIndex;
    uint32_t m_AvatarToHumanCount = 0;
    OffsetPtr<int32_t> m_AvatarToHumanIndex;
    int32_t m_MotionBoneIndex = -1;
    xform m_MotionBoneX;
    OffsetPtr<Skeleton> m_MotionChainSkeleton;
    OffsetPtr<SkeletonPose> m_MotionChainPose;
    uint32_t m_MotionChainIndexCount = 0;
    OffsetPtr<int32_t> m_MotionChainIndex;

    bool IsHuman() const;
    bool HasMotionBone() const { return m_MotionBoneIndex != -1; }
};

// An avatar is humanoid when it has a constant whose human description has a skeleton with nodes.
inline bool AvatarIsHuman(const AvatarConstant* constant)
{
    return constant != nullptr && constant->IsHuman();
}

// Null when an allocation failed or the skeletons are not parents-before-children (logged).
AvatarConstant* BuildAvatarConstant(const Skeleton* skeleton, const SkeletonPose* skeletonPose, const SkeletonPose* restPose,
    const Human* human, const Skeleton* motionChainSkeleton, int32_t motionBoneIndex, const xform& motionBoneX,
    RuntimeBaseAllocator& alloc);
// The constant of an Animator without avatar: no skeleton, no human, no motion bone.
AvatarConstant* BuildDefaultAvatarConstant(RuntimeBaseAllocator& alloc);
void FreeAvatarConstant(AvatarConstant* constant, RuntimeBaseAllocator& alloc);

// What evaluating a constant relies on, checked once when it is read: every skeleton parents-before-children, the
// poses as long as their skeletons, every index map as long as its skeleton and each entry -1 or a node of the
// skeleton it points into. Logs what is wrong and answers false.
bool ValidateAvatarConstant(const AvatarConstant& constant);

// The avatar records read and written as stored: the old names of the avatar skeleton and its pose.
void RegisterAvatarConstantRenamedFields();
}
