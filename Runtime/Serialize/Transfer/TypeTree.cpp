/*
 * Keeps a class layout as a flat pre-order node list and walks it as a tree. AddChild appends
 * nodes and AddNodeString fills in their names; the iterator steps then work out parents, children
 * and siblings from the node levels, as no links are stored. An iterator holds a tree pointer and
 * an index, so it stays usable when the node list grows, but not once the tree is gone.
 */
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <cstring>

#include "Runtime/Core/CommonStrings.h"

TypeTree::TypeTree(MemLabelId label)
    : m_Nodes(label)
    , m_StringBuffer(label)
    , m_ByteOffsets(label)
{
    Reset();
}

void TypeTree::Reset()
{
    m_Nodes.clear();
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
    // TypeTreeBuilderTransfer writes its first field into node 0 instead of adding one, so the
    // root must exist before a build.
    m_Nodes.push_back(TypeTreeNode{1, 0, 0, 0, 0, -1, -1, 0});
}

void TypeTree::AddNodeString(uint32_t& offsetField, const char* text)
{
    // A common string at or past the table limit goes into the own buffer, because ResolveString
    // answers "" for such an offset. One at offset 16 is stored as 0x80000010.
    const char* common = text[0] != '\0' ? FindCommonString(text) : nullptr;
    if (common != nullptr && GetCommonStringOffset(common) < kCommonStringTableSize)
    {
        offsetField = GetCommonStringOffset(common) | kCommonStringOffsetBit;
        return;
    }
    // An equal string that starts at a string boundary of the buffer.
    const size_t length = std::strlen(text);
    const char* buffer = m_StringBuffer.data();
    for (size_t start = 0; start < m_StringBuffer.size();)
    {
        // The search moves from string to string, so a tail is not matched: in "ab\0cd\0" it tests
        // offsets 0 and 3, and "b" is not found inside "ab".
        const size_t stored = strnlen(buffer + start, m_StringBuffer.size() - start);
        if (stored == length && std::memcmp(buffer + start, text, length) == 0)
        {
            offsetField = static_cast<uint32_t>(start);
            return;
        }
        start += stored + 1;
    }
    // Taken before the resize, so it is where the new text starts. The terminator is copied too,
    // which keeps the buffer ending in zero as the quick path of ResolveString requires.
    offsetField = static_cast<uint32_t>(m_StringBuffer.size());
    if (m_StringBuffer.resize_uninitialized(m_StringBuffer.size() + length + 1))
        std::memcpy(m_StringBuffer.data() + offsetField, text, length + 1);
}

size_t TypeTree::AddChild(size_t parentIndex)
{
    const uint8_t level = static_cast<uint8_t>(m_Nodes[parentIndex].m_Level + 1);
    m_Nodes.push_back(TypeTreeNode{1, level, 0, 0, 0, -1, -1, 0});
    return m_Nodes.size() - 1;
}

void TypeTree::SetByteOffset(size_t node, int32_t offset)
{
    // The list grows just as far as the highest node given an offset; GetByteOffset answers -1 for
    // nodes beyond its end.
    if (m_ByteOffsets.size() <= node)
        m_ByteOffsets.resize(node + 1, -1);
    m_ByteOffsets[node] = offset;
}

const char* TypeTree::ResolveOwnStringChecked(uint32_t offset) const
{
    // Only strings that end inside the buffer.
    if (offset < m_StringBuffer.size() && std::memchr(m_StringBuffer.data() + offset, 0, m_StringBuffer.size() - offset) != nullptr)
        return m_StringBuffer.data() + offset;
    return "";
}

TypeTreeIterator TypeTree::Root() const
{
    return m_Nodes.empty() ? TypeTreeIterator() : TypeTreeIterator(this, 0);
}

TypeTreeIterator TypeTreeIterator::FirstChild() const
{
    const size_t next = m_Index + 1;
    if (next < m_Tree->m_Nodes.size() && m_Tree->m_Nodes[next].m_Level == GetNode().m_Level + 1)
        return TypeTreeIterator(m_Tree, next);
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::NextSibling() const
{
    // Deeper nodes are this node's own subtree and are stepped over; a shallower one ends the
    // parent's subtree. With levels 0 1 2 2 1, node 1 passes nodes 2 and 3 and gives node 4.
    const uint8_t level = GetNode().m_Level;
    for (size_t i = m_Index + 1; i < m_Tree->m_Nodes.size(); ++i)
    {
        const uint8_t other = m_Tree->m_Nodes[i].m_Level;
        if (other == level)
            return TypeTreeIterator(m_Tree, i);
        if (other < level)
            break;
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Parent() const
{
    const uint8_t level = GetNode().m_Level;
    if (level == 0)
        return TypeTreeIterator();
    // In pre-order the nearest earlier node one level up is the parent. With levels 0 1 2 1 2,
    // node 4 gives node 3, not node 1.
    for (size_t i = m_Index; i-- > 0;)
    {
        if (m_Tree->m_Nodes[i].m_Level == level - 1)
            return TypeTreeIterator(m_Tree, i);
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::LastChild() const
{
    TypeTreeIterator child = FirstChild();
    if (child.IsNull())
        return *this;
    for (TypeTreeIterator next = child.NextSibling(); !next.IsNull(); next = next.NextSibling())
        child = next;
    return child;
}

TypeTreeIterator TypeTreeIterator::FindChildByPath(const char* path) const
{
    TypeTreeIterator current = *this;
    while (!current.IsNull())
    {
        const char* dot = std::strchr(path, '.');
        // Each round matches one path segment: "m_Curve.Array" first compares 7 characters, then
        // continues with "Array" below the match.
        const size_t length = dot != nullptr ? static_cast<size_t>(dot - path) : std::strlen(path);
        TypeTreeIterator match;
        for (TypeTreeIterator child = current.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            const char* name = child.Name();
            // The terminator test rejects longer names that merely start with the segment, such as
            // "m_CurveX" for "m_Curve".
            if (std::strncmp(name, path, length) == 0 && name[length] == '\0')
            {
                match = child;
                break;
            }
        }
        // The first child with the name is the one followed. If the rest of the path is missing
        // below it, the result is null even when a later sibling of that name has it.
        if (match.IsNull() || dot == nullptr)
            return match;
        current = match;
        path = dot + 1;
    }
    return TypeTreeIterator();
}

bool TypeTreesEqual(TypeTreeIterator a, TypeTreeIterator b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull();
    const TypeTreeNode& na = a.GetNode();
    const TypeTreeNode& nb = b.GetNode();
    if (na.m_ByteSize != nb.m_ByteSize || na.m_Version != nb.m_Version)
        return false;
    // Compared as text, since the same name can have different offsets in the two trees.
    if (std::strcmp(a.Name(), b.Name()) != 0 || std::strcmp(a.Type(), b.Type()) != 0)
        return false;
    if ((na.m_MetaFlag & 0x4000) != (nb.m_MetaFlag & 0x4000))
        return false;
    TypeTreeIterator ca = a.FirstChild();
    TypeTreeIterator cb = b.FirstChild();
    for (; !ca.IsNull() && !cb.IsNull(); ca = ca.NextSibling(), cb = cb.NextSibling())
    {
        if (!TypeTreesEqual(ca, cb))
            return false;
    }
    // Both child lists must end together; a leftover child on either side makes the trees differ.
    return ca.IsNull() && cb.IsNull();
}

bool TypeTreesEqual(const TypeTree& a, const TypeTree& b)
{
    return TypeTreesEqual(a.Root(), b.Root());
}
