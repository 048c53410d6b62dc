/*
 * Turns a tree in memory into the bytes a reader would meet. The blob form writes the node array
 * and string buffer nearly as they lie in memory, while the recursive form walks the tree in
 * pre-order and spells out each node's strings and fields. Both write their 32-bit words through
 * one helper, which takes the host to be little-endian and swaps only for big-endian output.
 */
#pragma once
// Type trees for tests: building nodes by hand, and their stored forms (the blob of file versions
// 10 and 12+, the recursive form of the older versions) in either byte order.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/Transfer/TypeTree.h"

namespace orvan::test
{
// Appends a child with the given names, size and meta flags; returns its index.
inline size_t AddTypeTreeNode(TypeTree& tree, size_t parent, const char* type, const char* name, int32_t size, uint32_t meta = 0)
{
    const size_t index = tree.AddChild(parent);
    tree.AddNodeString(tree.m_Nodes[index].m_TypeStrOffset, type);
    tree.AddNodeString(tree.m_Nodes[index].m_NameStrOffset, name);
    tree.m_Nodes[index].m_ByteSize = size;
    tree.m_Nodes[index].m_MetaFlag = meta;
    // The index is the node's own position in m_Nodes.
    tree.m_Nodes[index].m_Index = static_cast<int32_t>(index);
    return index;
}

inline void PutUInt32(std::vector<uint8_t>& out, uint32_t value, bool bigEndian)
{
    // For example, 1 is written as 01 00 00 00, or as 00 00 00 01 when big-endian.
    if (bigEndian)
        value = __builtin_bswap32(value);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + 4);
}

// Layout: node count, string buffer size, the raw nodes, then the strings.
inline std::vector<uint8_t> TypeTreeBlob(const TypeTree& tree, bool bigEndian)
{
    std::vector<uint8_t> out;
    PutUInt32(out, static_cast<uint32_t>(tree.m_Nodes.size()), bigEndian);
    PutUInt32(out, static_cast<uint32_t>(tree.m_StringBuffer.size()), bigEndian);
    // Iterates by value, so the swaps below change a copy and leave the tree as it was.
    for (TypeTreeNode node : tree.m_Nodes)
    {
        if (bigEndian)
        {
            node.m_Version = static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(node.m_Version)));
            node.m_TypeStrOffset = __builtin_bswap32(node.m_TypeStrOffset);
            node.m_NameStrOffset = __builtin_bswap32(node.m_NameStrOffset);
            node.m_ByteSize = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(node.m_ByteSize)));
            node.m_Index = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(node.m_Index)));
            node.m_MetaFlag = __builtin_bswap32(node.m_MetaFlag);
        }
        // Copies the struct whole, so its memory layout is the stored layout: a change to
        // TypeTreeNode changes these bytes.
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&node);
        out.insert(out.end(), bytes, bytes + sizeof(node));
    }
    out.insert(out.end(), tree.m_StringBuffer.begin(), tree.m_StringBuffer.end());
    return out;
}

// One node of the recursive form and its subtree.
inline void AppendRecursiveNode(std::vector<uint8_t>& out, TypeTreeIterator node, int version, bool bigEndian)
{
    // Both strings are stored inline and null-terminated. A childless node of type "int" named "x"
    // takes 6 bytes of text plus 4 words in version 3 (22 bytes), 7 words in version 2 (34), and 6
    // words in other versions (30).
    const std::string type = node.Type();
    const std::string name = node.Name();
    out.insert(out.end(), type.begin(), type.end());
    out.push_back(0);
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    const TypeTreeNode& n = node.GetNode();
    PutUInt32(out, static_cast<uint32_t>(n.m_ByteSize), bigEndian);
    if (version == 2)
        PutUInt32(out, 0xDEADBEEF, bigEndian);
    if (version != 3)
        PutUInt32(out, static_cast<uint32_t>(n.m_Index), bigEndian);
    PutUInt32(out, n.m_IsArray, bigEndian);
    // Going through uint16_t stops sign extension: -1 is stored as 0x0000FFFF, not 0xFFFFFFFF.
    PutUInt32(out, static_cast<uint32_t>(static_cast<uint16_t>(n.m_Version)), bigEndian);
    if (version != 3)
        PutUInt32(out, n.m_MetaFlag, bigEndian);
    // The count precedes the children, so the siblings are walked once to count and once to write.
    uint32_t children = 0;
    for (TypeTreeIterator c = node.FirstChild(); !c.IsNull(); c = c.NextSibling())
        ++children;
    PutUInt32(out, children, bigEndian);
    for (TypeTreeIterator c = node.FirstChild(); !c.IsNull(); c = c.NextSibling())
        AppendRecursiveNode(out, c, version, bigEndian);
}

inline std::vector<uint8_t> TypeTreeRecursive(const TypeTree& tree, int version, bool bigEndian)
{
    std::vector<uint8_t> out;
    AppendRecursiveNode(out, tree.Root(), version, bigEndian);
    return out;
}
}
