#pragma once
// Finding the transform an avatar's skeleton hangs from: every transform from the start down is scored by how
// many transforms below it match skeleton nodes (by path hashes along the skeleton's tree, or by the names of
// its direct children), and the best one, met first on ties, is the root.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

class Transform;
namespace stridel
{
struct Skeleton;
}

// nodeIds holds nodeIdCount entries, one per skeleton node for the name match; a shorter array scores 0.
// Null when no candidate scores above 0.
Transform* FindAvatarRoot(const stridel::Skeleton& skeleton, const uint32_t* nodeIds, uint32_t nodeIdCount, Transform& start,
    bool matchByPaths);

// The transform, then each child's own pre-order list in child order.
void CollectTransformsPreOrder(Transform& transform, dynamic_array<Transform*>& out);
int32_t CountMatchingHierarchy(Transform& candidate, const stridel::Skeleton& skeleton, int32_t nodeIndex, uint32_t runningState);
// Children tried from 'first' on, wrapping round; the found child's running state goes to childState.
Transform* FindChildByPathHash(Transform& parent, uint32_t parentState, uint32_t expected, uint32_t& childState, int32_t first);
int32_t CountMatchingChildNames(Transform& candidate, const stridel::Skeleton& skeleton, const uint32_t* nodeIds, uint32_t nodeIdCount);
