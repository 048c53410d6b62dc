#pragma once
// Which scene transform carries each avatar-skeleton node (full hierarchy), or which transforms the optimised
// hierarchy exposes, plus the avatar's default local pose read from the scene. The record forgets a transform
// whose object is destroyed.
#include <cstdint>

#include "Runtime/Animation/Stridel/Skeleton.h"
#include "Runtime/Memory/RuntimeBaseAllocator.h"

class Transform;
namespace stridel
{
struct AvatarConstant;
}

struct ExposedTransform
{
    Transform* transform = nullptr;
    int32_t skeletonNode = -1;
    int32_t skinRootNode = -1;
};

struct AvatarTransformBinding
{
    uint64_t avatarNodeCount = 0;
    Transform** avatarNodeTransforms = nullptr;
    int32_t rootGameObjectID = 0;
    uint64_t exposedCount = 0;
    ExposedTransform* exposed = nullptr;
    stridel::SkeletonPose* defaultPose = nullptr;
};

AvatarTransformBinding* AvatarTransformBindingCreate(Transform& root, const stridel::AvatarConstant& avatar, RuntimeBaseAllocator& alloc);
AvatarTransformBinding* AvatarTransformBindingCreateExposed(Transform& root, const stridel::AvatarConstant& avatar, RuntimeBaseAllocator& alloc);
// Null is ignored.
void AvatarTransformBindingDestroy(AvatarTransformBinding* binding, RuntimeBaseAllocator& alloc);
