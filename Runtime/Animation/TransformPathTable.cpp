/*
 * Flattens a transform hierarchy into a table of path hashes, carrying a running CRC down from
 * parent to child so no path string is ever built. As each entry is appended, its finished hash is
 * matched to an avatar node; later lookups scan the table in order.
 */
#include "Runtime/Animation/TransformPathTable.h"

#include <cstring>

#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Transform/Transform.h"

namespace
{
int32_t PathTableNodeOf(const stridel::AvatarConstant* avatar, uint32_t pathHash, bool useSkeleton)
{
    if (avatar == nullptr)
        return -1;
    if (useSkeleton)
        return avatar->m_AvatarSkeleton.IsNull() ? -1 : stridel::SkeletonFindNode(avatar->m_AvatarSkeleton.Get(), pathHash);
    for (uint32_t i = 0; i < avatar->m_NodeIdCount; ++i)
        if (avatar->m_NodeIdArray[i] == pathHash)
            return static_cast<int32_t>(i);
    return -1;
}

struct PathTableFrame
{
    Transform* transform;
    uint32_t state;
};
}

void TransformPathTableCollect(Transform& transform, uint32_t state, TransformPathTable& table,
    const stridel::AvatarConstant* avatar, bool useSkeleton)
{
    dynamic_array<PathTableFrame> stack(kMemTempAlloc);
    stack.push_back({&transform, state});
    while (!stack.empty())
    {
        const PathTableFrame frame = stack.back();
        stack.pop_back();
        // The finished hash goes into the entry, while frame.state stays unfinished so the
        // children can continue from it.
        const uint32_t hash = CRC32End(frame.state);
        table.push_back({hash, frame.transform, PathTableNodeOf(avatar, hash, useSkeleton)});
        // Children pushed last to first, so the first child is visited next (pre-order, child order).
        const dynamic_array<Transform*>& children = frame.transform->GetChildren();
        for (size_t i = children.size(); i-- > 0;)
        {
            Transform* child = children[i];
            if (child == nullptr)
                continue;
            uint32_t s = frame.state;
            // A child of the root gets no separator: "Hips" is hashed as "Hips", and its child as
            // "Hips/Spine".
            if (s != CRC32Begin())
                s = CRC32Feed(s, "/", 1);
            const char* name = child->GetName();
            s = CRC32Feed(s, name, std::strlen(name));
            stack.push_back({child, s});
        }
    }
}

// Siblings with the same name share a hash; the one collected first, in child order, is found.
int32_t TransformPathTableFind(const TransformPathTable& table, uint32_t pathHash)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].pathHash == pathHash)
            return static_cast<int32_t>(i);
    return -1;
}
