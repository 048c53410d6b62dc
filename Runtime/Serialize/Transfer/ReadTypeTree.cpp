/*
 * Rebuilds a type tree from file metadata in one of two stored forms and accepts it only after the
 * same structural checks. ReadTypeTree picks the form by file version: ReadBlob copies the node
 * array and strings in one go, while RecursiveReader parses node by node in depth-first order.
 * Both move the caller's cursor forward through small readers that test the remaining bytes first.
 * ValidateTree runs last, when the integers are in native byte order and the tree is complete.
 */
#include "Runtime/Serialize/Transfer/ReadTypeTree.h"

#include <cstring>

#include "Runtime/Core/CommonStrings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

namespace
{
const char kInvalidHeader[] = "Fatal error while reading file. Header is invalid!";

uint32_t Swap32(uint32_t v) { return __builtin_bswap32(v); }
// The shifts are done in int and the cast drops the excess: 0x1234 gives 0x123412, cut to 0x3412.
uint16_t Swap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

// The cursor moves only when all four bytes are there. memcpy is used because the integers follow
// strings of any length and may be unaligned.
bool ReadUInt32(const uint8_t*& cursor, const uint8_t* end, bool swap, uint32_t& value)
{
    if (end - cursor < 4)
        return false;
    std::memcpy(&value, cursor, 4);
    cursor += 4;
    if (swap)
        value = Swap32(value);
    return true;
}

bool ReadInt32(const uint8_t*& cursor, const uint8_t* end, bool swap, int32_t& value)
{
    uint32_t bits = 0;
    if (!ReadUInt32(cursor, end, swap, bits))
        return false;
    value = static_cast<int32_t>(bits);
    return true;
}

// A zero-terminated string that ends before end.
const char* ReadCString(const uint8_t*& cursor, const uint8_t* end)
{
    if (cursor >= end)
        return nullptr;
    // The search stops at end, so an unterminated string is refused instead of being read past the
    // buffer.
    const void* zero = std::memchr(cursor, 0, static_cast<size_t>(end - cursor));
    if (zero == nullptr)
        return nullptr;
    // The text is not copied: it points into the input and is valid as long as that buffer is.
    const char* text = reinterpret_cast<const char*>(cursor);
    cursor = static_cast<const uint8_t*>(zero) + 1;
    return text;
}

// An offset is accepted at the table's start or right after a terminator, so it cannot name the
// tail of another string. In a table starting "ab\0cd\0", offsets 0 and 3 pass while 1 and 2 fail.
// The range test must come first, as it guards the indexing.
bool IsCommonNameStart(uint32_t offset)
{
    return offset < kCommonStringTableSize && (offset == 0 || GetCommonStringBlockStart()[offset - 1] == '\0');
}

bool IsValidNameOffset(const TypeTree& tree, uint32_t offset)
{
    // The flag bit tells which buffer the rest of the offset refers to: the shared common strings
    // or the tree's own.
    if ((offset & kCommonStringOffsetBit) != 0)
        return IsCommonNameStart(offset & ~kCommonStringOffsetBit);
    const size_t size = tree.m_StringBuffer.size();
    // A terminator is required between the offset and the buffer's end, so the name can be used as
    // a C string. Unlike a common name, it may begin in the middle of a stored string.
    return offset < size && std::memchr(tree.m_StringBuffer.data() + offset, 0, size - offset) != nullptr;
}

// Levels, names and array shapes of a tree read as a blob.
bool ValidateTree(const TypeTree& tree)
{
    const size_t count = tree.m_Nodes.size();
    if (count == 0 || tree.m_Nodes[0].m_Level != 0)
        return false;
    for (size_t i = 0; i < count; ++i)
    {
        const TypeTreeNode& node = tree.m_Nodes[i];
        // Nodes are stored parent first, and the level alone gives the structure. Levels 0 1 2 1
        // pass; 0 2 skips a parent and 0 1 0 has a second root, so both fail.
        if (i > 0 && (node.m_Level == 0 || node.m_Level > tree.m_Nodes[i - 1].m_Level + 1))
            return false;
        if (!IsValidNameOffset(tree, node.m_TypeStrOffset) || !IsValidNameOffset(tree, node.m_NameStrOffset))
            return false;
    }
    // A separate pass, because the iterators walk by level and Name() follows the offsets, both of
    // which the first loop has to have checked for the whole tree.
    for (size_t i = 0; i < count; ++i)
    {
        if (tree.m_Nodes[i].m_IsArray == 0)
            continue;
        TypeTreeIterator size = TypeTreeIterator(&tree, i).FirstChild();
        // An array node without children gives a null iterator, which must not be asked for its
        // sibling or name.
        TypeTreeIterator data = size.IsNull() ? TypeTreeIterator() : size.NextSibling();
        if (data.IsNull() || std::strcmp(size.Name(), "size") != 0 || std::strcmp(data.Name(), "data") != 0)
            return false;
    }
    return true;
}

bool ReadBlob(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, bool swap)
{
    int32_t nodeCount = 0;
    int32_t stringSize = 0;
    if (!ReadInt32(cursor, end, swap, nodeCount) || !ReadInt32(cursor, end, swap, stringSize))
        return false;
    // 64-bit arithmetic on checked signs: a negative or huge count cannot pass.
    if (nodeCount < 1 || stringSize < 0)
        return false;
    // Compared with the bytes left before anything is resized, so a bad count cannot cause an
    // allocation larger than the remaining input.
    const uint64_t needed = uint64_t(nodeCount) * sizeof(TypeTreeNode) + uint64_t(stringSize);
    if (needed > static_cast<uint64_t>(end - cursor))
        return false;

    if (!tree.m_Nodes.resize_uninitialized(static_cast<size_t>(nodeCount), true) ||
        !tree.m_StringBuffer.resize_uninitialized(static_cast<size_t>(stringSize), true))
        return false;
    tree.m_ByteOffsets.clear();
    // The nodes are copied byte for byte, so the memory layout of TypeTreeNode is also the file
    // layout; changing its members or padding would break reading.
    std::memcpy(tree.m_Nodes.data(), cursor, static_cast<size_t>(nodeCount) * sizeof(TypeTreeNode));
    cursor += static_cast<size_t>(nodeCount) * sizeof(TypeTreeNode);
    if (stringSize != 0)
        std::memcpy(tree.m_StringBuffer.data(), cursor, static_cast<size_t>(stringSize));
    cursor += stringSize;

    // m_Level and m_IsArray are left as they are, and the strings need no swap. A new multi-byte
    // node field would need its own line here. This has to happen before ValidateTree, which uses
    // the name offsets.
    if (swap)
    {
        for (TypeTreeNode& node : tree.m_Nodes)
        {
            node.m_Version = static_cast<int16_t>(Swap16(static_cast<uint16_t>(node.m_Version)));
            node.m_TypeStrOffset = Swap32(node.m_TypeStrOffset);
            node.m_NameStrOffset = Swap32(node.m_NameStrOffset);
            node.m_ByteSize = static_cast<int32_t>(Swap32(static_cast<uint32_t>(node.m_ByteSize)));
            node.m_Index = static_cast<int32_t>(Swap32(static_cast<uint32_t>(node.m_Index)));
            node.m_MetaFlag = Swap32(node.m_MetaFlag);
        }
    }
    return ValidateTree(tree);
}

// Holds what stays the same through the recursion. The cursor is a reference to the caller's, so
// each nested call continues where the last one stopped.
struct RecursiveReader
{
    TypeTree& tree;
    const uint8_t*& cursor;
    const uint8_t* end;
    int version;
    bool swap;

    // Reads the node at index, then its children. The depth is this call's own.
    bool ReadNode(size_t index, int depth)
    {
        // The root has depth 0, so depths 0 to 49 are read and 50 is refused. This bounds the call
        // stack whatever the input says.
        if (depth >= kTypeTreeMaxDepth)
        {
            ErrorString(kInvalidHeader);
            return false;
        }
        const char* typeName = ReadCString(cursor, end);
        const char* fieldName = typeName != nullptr ? ReadCString(cursor, end) : nullptr;
        if (fieldName == nullptr)
            return false;
        // This pointer is good until the first AddChild below, so all fields of the node are
        // filled in before the child loop.
        TypeTreeNode* node = &tree.m_Nodes[index];
        // The older stored names of the 32-bit integers.
        if (std::strcmp(typeName, "SInt32") == 0)
            typeName = "int";
        else if (std::strcmp(typeName, "UInt32") == 0)
            typeName = "unsigned int";
        tree.AddNodeString(node->m_TypeStrOffset, typeName);
        tree.AddNodeString(node->m_NameStrOffset, fieldName);

        // Fields that a version does not store keep these defaults: version 3 leaves the index at
        // -1 and the flags at 0.
        int32_t byteSize = 0, skipped = 0, fieldIndex = -1, isArray = 0, nodeVersion = 0;
        uint32_t metaFlags = 0;
        if (!ReadInt32(cursor, end, swap, byteSize))
            return false;
        // Version 2 stores one more integer, which is read to keep the cursor in step and then
        // dropped. Before the child count, version 2 thus has six integers (24 bytes), version 3
        // has three (12 bytes) and the others five (20 bytes).
        if (version == 2 && !ReadInt32(cursor, end, swap, skipped))
            return false;
        if (version != 3 && !ReadInt32(cursor, end, swap, fieldIndex))
            return false;
        if (!ReadInt32(cursor, end, swap, isArray) || !ReadInt32(cursor, end, swap, nodeVersion))
            return false;
        if (version != 3 && !ReadUInt32(cursor, end, swap, metaFlags))
            return false;
        node->m_ByteSize = byteSize;
        node->m_Index = fieldIndex;
        node->m_IsArray = static_cast<uint8_t>(isArray);
        node->m_Version = static_cast<int16_t>(nodeVersion);
        node->m_MetaFlag = metaFlags;

        uint32_t childCount = 0;
        if (!ReadUInt32(cursor, end, swap, childCount))
            return false;
        // The limit is per node. The total is bounded by the input, since each node uses up bytes
        // and a read that runs out ends the recursion.
        if (childCount > kTypeTreeMaxChildren)
        {
            ErrorString(kInvalidHeader);
            return false;
        }
        for (uint32_t i = 0; i < childCount; ++i)
        {
            // AddChild may move the nodes; only indices are kept.
            const size_t child = tree.AddChild(index);
            if (!ReadNode(child, depth + 1))
                return false;
        }
        return true;
    }
};
}

bool ReadTypeTree(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int fileVersion, bool swap)
{
    // Version 11 falls between the two blob ranges and takes the recursive path.
    if (fileVersion == 10 || fileVersion >= 12)
        return ReadBlob(tree, cursor, end, swap);
    // The root is filled in at index 0 without an AddChild, so Reset has to leave that node in
    // place.
    tree.Reset();
    RecursiveReader reader{tree, cursor, end, fileVersion, swap};
    if (!reader.ReadNode(0, 0))
        return false;
    // AddChild builds the structure here, but the array flags and child names still come from the
    // file, so the "size" and "data" check is needed for this form too.
    return ValidateTree(tree);
}
