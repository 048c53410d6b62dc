#pragma once
// The storage primitives that work on Transform objects as well as on blocks: relinking nodes
// after copies, growth, building a block for a whole tree and detaching it again.
#include <cstdint>

struct TransformHierarchy;
class Transform;

// Points every transform of the subtree at its slot and rewrites parentIndices from m_Father.
void RelinkSubtreeNodes(TransformHierarchy& hierarchy, int32_t startIndex);
// For clones: sources[i] is the original of the clone in slot i; sourceToCloneSlot maps an
// original's slot to its clone's slot. Rebuilds each clone's node, father and children, walking
// from startIndex until the chain ends: run it before the copied chain is linked into the order.
// The clones must not have been woken yet (no block of their own), or their own blocks are lost.
void RebuildClonedLinks(TransformHierarchy& hierarchy, Transform* const* sources, const int32_t* sourceToCloneSlot, int32_t startIndex);

// Replaces the block of t's hierarchy by one of the given capacity (renumbered depth first).
void SetHierarchyCapacity(Transform& transform, uint32_t capacity);
// Grows the parent's block to twice what is needed when incomingCount transforms do not fit.
// Growth replaces the block and renumbers every transform in it: read nodes again afterwards.
void EnsureHierarchyCapacity(Transform& parentTransform, uint32_t incomingCount);

// Builds one block, of exactly the tree's size, for the whole tree of t's root.
void BuildHierarchyForRoot(Transform& transform);
// Copies every slot's local values back into its transform and frees the block.
void DetachHierarchy(Transform& transform);

// The slot of the last transform of t's subtree in depth-first order.
int32_t GetLastDescendantIndex(const Transform& transform);
