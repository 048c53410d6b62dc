#pragma once
// The serialized layout of one class: one node per visited field, in visit (pre-)order. A node's
// children follow it directly with level + 1; its subtree ends at the next node whose level is
// not greater. Nodes have the same 24-byte layout in memory and in files.
//
// Names are stored as offsets: bit 31 set refers to the common string block (offset & 0x7FFFFFFF),
// otherwise to the tree's own buffer of zero-terminated strings.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CommonStrings.h"
#include "Runtime/Core/DynamicArray.h"

struct TypeTreeNode
{
    int16_t m_Version;
    uint8_t m_Level;
    uint8_t m_IsArray;
    uint32_t m_TypeStrOffset;
    uint32_t m_NameStrOffset;
    int32_t m_ByteSize;
    int32_t m_Index;
    uint32_t m_MetaFlag;
};
static_assert(sizeof(TypeTreeNode) == 24, "the node layout is the stored layout");
static_assert(offsetof(TypeTreeNode, m_TypeStrOffset) == 4 && offsetof(TypeTreeNode, m_MetaFlag) == 20);

inline constexpr uint32_t kCommonStringOffsetBit = 0x80000000u;
// The common names stored files may refer to: 107 names in 1,152 bytes.
inline constexpr uint32_t kCommonStringTableSize = 1152;

class TypeTreeIterator;

class TypeTree
{
public:
    explicit TypeTree(MemLabelId label = kMemTypeTree);

    // Back to a single root node: version 1, level 0, not an array, names at 0, size -1, index -1.
    void Reset();

    // Stores text as a name offset: the common string when there is one, else an equal string
    // already in the buffer, else the text appended to the buffer.
    void AddNodeString(uint32_t& offsetField, const char* text);
    // Appends a node below parent (which must be the last node's ancestor-or-self so pre-order
    // holds); returns its index.
    size_t AddChild(size_t parentIndex);

    int32_t GetByteOffset(size_t node) const { return node < m_ByteOffsets.size() ? m_ByteOffsets[node] : -1; }
    void SetByteOffset(size_t node, int32_t offset);

    // Names resolved through the offsets; an offset that points nowhere valid gives "".
    const char* GetTypeName(const TypeTreeNode& node) const { return ResolveString(node.m_TypeStrOffset); }
    const char* GetFieldName(const TypeTreeNode& node) const { return ResolveString(node.m_NameStrOffset); }
    const char* ResolveString(uint32_t offset) const
    {
        if ((offset & kCommonStringOffsetBit) != 0)
        {
            const uint32_t common = offset & ~kCommonStringOffsetBit;
            return common < kCommonStringTableSize ? GetCommonStringBlockStart() + common : "";
        }
        // A buffer that ends in a terminator holds a whole string at any offset inside it.
        const size_t size = m_StringBuffer.size();
        if (offset < size && m_StringBuffer[size - 1] == 0)
            return m_StringBuffer.data() + offset;
        return ResolveOwnStringChecked(offset);
    }

    TypeTreeIterator Root() const;
    size_t NodeCount() const { return m_Nodes.size(); }

    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<int32_t> m_ByteOffsets;

private:
    const char* ResolveOwnStringChecked(uint32_t offset) const;
};

// A node of a tree; an empty iterator has no tree.
class TypeTreeIterator
{
public:
    TypeTreeIterator() = default;
    TypeTreeIterator(const TypeTree* tree, size_t index)
        : m_Tree(tree)
        , m_Index(index)
    {
    }

    bool IsNull() const { return m_Tree == nullptr; }
    explicit operator bool() const { return m_Tree != nullptr; }
    const TypeTree* GetTree() const { return m_Tree; }
    size_t GetIndex() const { return m_Index; }

    const TypeTreeNode& GetNode() const { return m_Tree->m_Nodes[m_Index]; }
    const char* Type() const { return m_Tree->GetTypeName(GetNode()); }
    const char* Name() const { return m_Tree->GetFieldName(GetNode()); }
    int32_t GetByteOffset() const { return m_Tree->GetByteOffset(m_Index); }

    TypeTreeIterator FirstChild() const;
    TypeTreeIterator NextSibling() const;
    TypeTreeIterator Parent() const;
    // The node itself when it has no child.
    TypeTreeIterator LastChild() const;
    // A dot-separated path of field names below this node, e.g. "m_Curve.Array".
    TypeTreeIterator FindChildByPath(const char* path) const;

    bool operator==(const TypeTreeIterator& other) const { return m_Tree == other.m_Tree && (m_Tree == nullptr || m_Index == other.m_Index); }

private:
    const TypeTree* m_Tree = nullptr;
    size_t m_Index = 0;
};

// Equal field or type names. Names are short: a plain loop beats a library call.
inline bool TypeTreeNamesEqual(const char* a, const char* b)
{
    while (*a == *b)
    {
        if (*a == 0)
            return true;
        ++a;
        ++b;
    }
    return false;
}

// Byte size, version, field name, type name and the align-after bit (0x4000) of every node,
// recursively, and the same number of children in the same order.
bool TypeTreesEqual(TypeTreeIterator a, TypeTreeIterator b);
bool TypeTreesEqual(const TypeTree& a, const TypeTree& b);
