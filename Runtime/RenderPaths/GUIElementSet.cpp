/*
 * Keeps integer keys in a height-balanced binary tree whose nodes come from one process-wide block
 * pool. Insert and erase recurse down to the key and rebalance each node on the way back up, so a
 * helper that may change a subtree returns its new root, and the caller must store that result.
 * The pool is made by the start-up hook or by the first request, whichever comes first, and the
 * clean-up hook destroys it. A set must have given its nodes back by then.
 */
#include "Runtime/RenderPaths/GUIElementSet.h"

#include <algorithm>
#include <new>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Memory/FixedBlockAllocator.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
using Node = GUIElementSet::Node;

constexpr int kGUIPoolChunkSize = 32768;
constexpr int kGUIPoolAlignment = 16;
FixedBlockAllocator* s_GUIPool = nullptr;

int32_t HeightOf(const Node* node) { return node != nullptr ? node->height : 0; }

// Reads the stored heights of the two children only, so both must be right before this runs.
void Refresh(Node* node) { node->height = 1 + std::max(HeightOf(node->left), HeightOf(node->right)); }

// Needs a left child. The old top is refreshed before the pivot, because it is now the pivot's
// child and the pivot's height is computed from it.
Node* RotateRight(Node* node)
{
    Node* pivot = node->left;
    node->left = pivot->right;
    pivot->right = node;
    Refresh(node);
    Refresh(pivot);
    return pivot;
}

Node* RotateLeft(Node* node)
{
    Node* pivot = node->right;
    node->right = pivot->left;
    pivot->left = node;
    Refresh(node);
    Refresh(pivot);
    return pivot;
}

// Heights of the two sides differ by at most one again.
Node* Balance(Node* node)
{
    Refresh(node);
    const int32_t lean = HeightOf(node->left) - HeightOf(node->right);
    if (lean > 1)
    {
        // A left child that leans right needs a rotation of its own first, or the single rotation
        // would only move the excess to the other side. Inserting 3, 1, 2 gives lean 2 at node 3;
        // node 1 turns left, then node 3 turns right, and 2 ends on top.
        if (HeightOf(node->left->left) < HeightOf(node->left->right))
            node->left = RotateLeft(node->left);
        return RotateRight(node);
    }
    if (lean < -1)
    {
        if (HeightOf(node->right->right) < HeightOf(node->right->left))
            node->right = RotateRight(node->right);
        return RotateLeft(node);
    }
    return node;
}

// Unlinks the leftmost node and hands it out through min; its right child takes its place. The
// path above is rebalanced as the recursion returns. The node must not be null.
Node* DetachMin(Node* node, Node*& min)
{
    if (node->left == nullptr)
    {
        min = node;
        return node->right;
    }
    node->left = DetachMin(node->left, min);
    return Balance(node);
}

void InitializeGUIPool(void*)
{
    if (s_GUIPool != nullptr)
        return;
    // When the allocation fails the pointer stays null, so a later request tries again.
    void* memory = ORVAN_MALLOC(kMemPoolAlloc, sizeof(FixedBlockAllocator));
    s_GUIPool = memory != nullptr
        ? new (memory) FixedBlockAllocator(kMemPoolAlloc, "MemPoolAlloc", GUIElementSet::kBlockSize, kGUIPoolChunkSize, kGUIPoolAlignment)
        : nullptr;
}

void CleanupGUIPool(void*)
{
    if (s_GUIPool == nullptr)
        return;
    s_GUIPool->~FixedBlockAllocator();
    ORVAN_FREE(kMemPoolAlloc, s_GUIPool);
    s_GUIPool = nullptr;
}

RuntimeInitRegistration s_GUIPoolRegistration(&InitializeGUIPool, &CleanupGUIPool, kRuntimeInitOrderAfterDefault);
}

FixedBlockAllocator* GetGUIPoolAllocator()
{
    // Tests and tools that do not run the start-up still get one.
    InitializeGUIPool(nullptr);
    return s_GUIPool;
}

bool GUIElementSet::Insert(int32_t key)
{
    bool inserted = false;
    m_Root = InsertInto(m_Root, key, inserted);
    if (inserted)
        ++m_Size;
    return inserted;
}

bool GUIElementSet::Erase(int32_t key)
{
    bool erased = false;
    m_Root = EraseFrom(m_Root, key, erased);
    if (erased)
        --m_Size;
    return erased;
}

bool GUIElementSet::Contains(int32_t key) const
{
    for (const Node* node = m_Root; node != nullptr; node = key < node->key ? node->left : node->right)
        if (node->key == key)
            return true;
    return false;
}

void GUIElementSet::Clear()
{
    Free(m_Root);
    m_Root = nullptr;
    m_Size = 0;
}

int32_t GUIElementSet::Height() const
{
    return HeightOf(m_Root);
}

Node* GUIElementSet::InsertInto(Node* node, int32_t key, bool& inserted)
{
    if (node == nullptr)
    {
        Node* fresh = static_cast<Node*>(m_Pool.Allocate(sizeof(Node)));
        // The caller stores this null in a link that was null already, so a failed allocation
        // leaves the tree as it was, with inserted still false.
        if (fresh == nullptr)
            return nullptr;
        *fresh = Node{nullptr, nullptr, key, 1};
        inserted = true;
        return fresh;
    }
    if (key == node->key)
        return node;
    if (key < node->key)
        node->left = InsertInto(node->left, key, inserted);
    else
        node->right = InsertInto(node->right, key, inserted);
    return Balance(node);
}

Node* GUIElementSet::EraseFrom(Node* node, int32_t key, bool& erased)
{
    if (node == nullptr)
        return nullptr;
    if (key < node->key)
        node->left = EraseFrom(node->left, key, erased);
    else if (key > node->key)
        node->right = EraseFrom(node->right, key, erased);
    else
    {
        erased = true;
        // Both links are read before the block goes back to the pool, since the node must not be
        // touched after that.
        Node* left = node->left;
        Node* right = node->right;
        m_Pool.Deallocate(node);
        if (right == nullptr)
            return left;
        Node* min = nullptr;
        // With two children, the next larger key takes the erased node's place. The right side may
        // come back empty, and the new top is rebalanced because that side may have lost height.
        right = DetachMin(right, min);
        min->left = left;
        min->right = right;
        return Balance(min);
    }
    return Balance(node);
}

void GUIElementSet::Free(Node* node)
{
    if (node == nullptr)
        return;
    // Children go first, because their links live in the block that is given back last.
    Free(node->left);
    Free(node->right);
    m_Pool.Deallocate(node);
}
