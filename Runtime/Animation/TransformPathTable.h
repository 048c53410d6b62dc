#pragma once
// Every transform below an animator's root with the CRC-32 of its "/"-joined path from the root (the root itself
// 0) and the avatar-skeleton node it stands for. Built once per bind, on the main thread.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

class Transform;
namespace stridel
{
struct AvatarConstant;
}

struct TransformPathEntry
{
    uint32_t pathHash = 0;
    Transform* transform = nullptr;
    int32_t skeletonNode = -1;
};

using TransformPathTable = dynamic_array<TransformPathEntry>;

// The running CRC state of the transform's path; the root passes 0xFFFFFFFF. Appends the transform, then its
// descendants depth first in child order. Nodes come from the avatar skeleton (useSkeleton) or from the avatar's
// node-ID array; -1 without an avatar. The walk keeps its own stack, so deep hierarchies cannot overflow the
// thread's stack.
void TransformPathTableCollect(Transform& transform, uint32_t state, TransformPathTable& table,
    const stridel::AvatarConstant* avatar, bool useSkeleton);

// The first entry with that path hash, or -1.
int32_t TransformPathTableFind(const TransformPathTable& table, uint32_t pathHash);
