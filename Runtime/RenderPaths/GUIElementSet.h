#pragma once
// The GUI layer's ordered set of element instance IDs. Its tree nodes come from the GUI pool ("MemPoolAlloc": 32-byte
// blocks in 32768-byte chunks, alignment 16); a node of the standard library's set does not fit such a block, so the
// set is a small height-balanced tree of its own whose nodes do. Main thread only.
#include <cstddef>
#include <cstdint>

class FixedBlockAllocator;

class GUIElementSet
{
public:
    struct Node
    {
        Node* left;
        Node* right;
        int32_t key;
        int32_t height;
    };
    static constexpr int kBlockSize = 32;
    static_assert(sizeof(Node) <= kBlockSize, "a set node fits one pool block");

    explicit GUIElementSet(FixedBlockAllocator& pool) : m_Pool(pool) {}
    ~GUIElementSet() { Clear(); }
    GUIElementSet(const GUIElementSet&) = delete;
    GUIElementSet& operator=(const GUIElementSet&) = delete;

    // False when the key was there already (or no block could be had).
    bool Insert(int32_t key);
    // False when the key was not there.
    bool Erase(int32_t key);
    bool Contains(int32_t key) const;
    void Clear();
    size_t Size() const { return m_Size; }
    bool Empty() const { return m_Size == 0; }
    // In ascending order.
    template<class TVisit>
    void ForEach(TVisit&& visit) const
    {
        Visit(m_Root, visit);
    }
    // The tree's height (0 empty), for its balance tests.
    int32_t Height() const;

private:
    template<class TVisit>
    static void Visit(const Node* node, TVisit& visit)
    {
        if (node == nullptr)
            return;
        Visit(node->left, visit);
        visit(node->key);
        Visit(node->right, visit);
    }
    Node* InsertInto(Node* node, int32_t key, bool& inserted);
    Node* EraseFrom(Node* node, int32_t key, bool& erased);
    void Free(Node* node);

    FixedBlockAllocator& m_Pool;
    Node* m_Root = nullptr;
    size_t m_Size = 0;
};

// The GUI pool the element set draws its nodes from; made at start-up (or on first use), gone at shutdown. Null only
// when memory runs out.
FixedBlockAllocator* GetGUIPoolAllocator();
