/*
 * Builds a TypeTree from field visits. BeginField opens a node and makes it m_Current; EndField
 * adds its size to the parent and makes the parent current again, or sets -1 once the root closes.
 * Begin and end calls must nest exactly, because SetVersion, SetCurrentByteSize and EndField act
 * on whichever node is open.
 */
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

TypeTreeBuilderTransfer::TypeTreeBuilderTransfer(TypeTree& tree, uint32_t options, const void* objectStart, size_t objectSize,
                                                 const void* managedStart, size_t managedSize)
    : m_Flags(options)
    , m_Tree(tree)
    , m_ObjectStart(objectStart)
    , m_ObjectSize(objectSize)
    , m_ManagedStart(managedStart)
    , m_ManagedSize(managedSize)
{
}

void TypeTreeBuilderTransfer::BeginField(const char* name, const char* typeName, const void* address, uint32_t metaFlags)
{
    size_t index = 0;
    if (m_Current < 0)
    {
        m_Tree.m_Nodes[0].m_MetaFlag = metaFlags;
    }
    else
    {
        // A child inherits its parent's meta flags, so fields below a hidden one are hidden too.
        // The any-child-aligns bit is left out because it describes a subtree and travels upwards,
        // in EndField.
        const uint32_t parentFlags = m_Tree.m_Nodes[static_cast<size_t>(m_Current)].m_MetaFlag;
        index = m_Tree.AddChild(static_cast<size_t>(m_Current));
        m_Tree.m_Nodes[index].m_MetaFlag = (metaFlags | parentFlags) & ~static_cast<uint32_t>(kAnyChildUsesAlignBytesFlag);
    }
    // Taken after AddChild, which can move the node list. AddNodeString grows just the string
    // buffer, so the reference stays valid.
    TypeTreeNode& node = m_Tree.m_Nodes[index];
    m_Tree.AddNodeString(node.m_TypeStrOffset, typeName);
    m_Tree.AddNodeString(node.m_NameStrOffset, name);
    node.m_ByteSize = 0;
    // A skipped field does not use up an index. Its descendants inherit the flag and get -1 as
    // well.
    if ((m_Flags & kIgnoreFieldIndexFlags) != 0 && (node.m_MetaFlag & kNoFieldIndexFlag) != 0)
        node.m_Index = -1;
    else
        node.m_Index = m_Index++;

    if (address != nullptr && m_ObjectStart != nullptr)
    {
        // Bit 31 tells the two memory ranges apart: 16 bytes into the object is stored as 16, 16
        // bytes into the managed range as 0x80000010. An address outside both records no offset.
        const intptr_t inObject = static_cast<const char*>(address) - static_cast<const char*>(m_ObjectStart);
        const intptr_t inManaged = m_ManagedStart != nullptr ? static_cast<const char*>(address) - static_cast<const char*>(m_ManagedStart) : -1;
        if (inObject >= 0 && static_cast<size_t>(inObject) < m_ObjectSize)
            m_Tree.SetByteOffset(index, static_cast<int32_t>(inObject));
        else if (inManaged >= 0 && static_cast<size_t>(inManaged) < m_ManagedSize)
            m_Tree.SetByteOffset(index, static_cast<int32_t>(static_cast<uint32_t>(inManaged) | kCommonStringOffsetBit));
    }
    m_Current = static_cast<int64_t>(index);
}

void TypeTreeBuilderTransfer::EndField()
{
    const TypeTreeIterator parent = TypeTreeIterator(&m_Tree, static_cast<size_t>(m_Current)).Parent();
    if (parent.IsNull())
    {
        m_Current = -1;
        return;
    }
    const TypeTreeNode child = m_Tree.m_Nodes[static_cast<size_t>(m_Current)];
    TypeTreeNode& node = m_Tree.m_Nodes[parent.GetIndex()];
    // Size -1 means not fixed and spreads to each ancestor as it closes: children of 4 and 8 bytes
    // give 12, but one child of -1 gives -1.
    if (node.m_ByteSize == -1 || child.m_ByteSize == -1)
        node.m_ByteSize = -1;
    else
        node.m_ByteSize += child.m_ByteSize;
    if ((child.m_MetaFlag & kAnyChildUsesAlignBytesFlag) != 0)
        node.m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
    m_Current = static_cast<int64_t>(parent.GetIndex());
}

void TypeTreeBuilderTransfer::BeginArray(const char* name, const char* typeName, const void*, uint32_t metaFlags)
{
    BeginField(name, typeName, nullptr, metaFlags);
    m_Tree.m_Nodes[static_cast<size_t>(m_Current)].m_IsArray = 1;
    TransferValue("size", "int", nullptr, 4, kNoTransferFlags);
}

void TypeTreeBuilderTransfer::EndArray()
{
    // Replaces the sum of the count and one element, 4 + 1 = 5 for a string, since the real length
    // varies. It must be set before EndField passes the size on.
    m_Tree.m_Nodes[static_cast<size_t>(m_Current)].m_ByteSize = -1;
    EndField();
}

void TypeTreeBuilderTransfer::SetVersion(int version)
{
    m_Tree.m_Nodes[static_cast<size_t>(m_Current)].m_Version = static_cast<int16_t>(version);
}

void TypeTreeBuilderTransfer::Align()
{
    // Rounds the running total up to a multiple of 4: 5 becomes 8, and 8 stays 8. Node sizes do
    // not include this padding.
    m_ByteCount = (m_ByteCount + 3) & ~int64_t(3);
    if (m_Current < 0)
        return;
    TypeTreeIterator current(&m_Tree, static_cast<size_t>(m_Current));
    TypeTreeIterator last = current.LastChild();
    // LastChild answers the node itself when it has no child, so there is no field to flag.
    if (last == current)
        return;
    m_Tree.m_Nodes[last.GetIndex()].m_MetaFlag |= kAlignBytesFlag;
    m_Tree.m_Nodes[current.GetIndex()].m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeBuilderTransfer::SetCurrentByteSize(int32_t size)
{
    m_Tree.m_Nodes[static_cast<size_t>(m_Current)].m_ByteSize = size;
    if (size > 0)
        m_ByteCount += size;
}

void TypeTreeBuilderTransfer::TransferValue(const char* name, const char* typeName, const void* address, int32_t size, uint32_t metaFlags)
{
    BeginField(name, typeName, address, metaFlags);
    SetCurrentByteSize(size);
    EndField();
}

// Align runs after the array closes but while the string node is open, so "Array" gets the align
// flag and "string" the any-child flag.
void TypeTreeBuilderTransfer::TransferStringField(const char* name, const void* address, uint32_t metaFlags)
{
    BeginField(name, "string", address, metaFlags);
    BeginArray("Array", "Array", nullptr, kHiddenFieldFlag);
    TransferValue("data", "char", nullptr, 1, kNoTransferFlags);
    EndArray();
    Align();
    EndField();
}
