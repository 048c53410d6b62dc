#pragma once
// A stored object for converting-read tests: a type tree from a pre-order node list, the object's
// bytes in memory, and a converting read set up over them.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Tests/Support/SerializedFileWriter.h"

namespace orvan::test
{
// A type tree from a pre-order node list.
inline TypeTree BuildTypeTree(const std::vector<WrittenTypeTreeNode>& nodes)
{
    TypeTree tree;
    std::vector<size_t> lastAtLevel;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const WrittenTypeTreeNode& written = nodes[i];
        size_t index = 0;
        if (i != 0)
            index = tree.AddChild(lastAtLevel.at(written.level - 1u));
        lastAtLevel.resize(written.level + 1u);
        lastAtLevel[written.level] = index;
        TypeTreeNode& node = tree.m_Nodes[index];
        tree.AddNodeString(node.m_TypeStrOffset, written.typeName.c_str());
        tree.AddNodeString(tree.m_Nodes[index].m_NameStrOffset, written.fieldName.c_str());
        TypeTreeNode& stored = tree.m_Nodes[index];
        stored.m_ByteSize = written.byteSize;
        stored.m_IsArray = written.isArray ? 1 : 0;
        stored.m_Version = written.version;
        stored.m_MetaFlag = written.metaFlags;
        stored.m_Index = static_cast<int32_t>(i);
    }
    return tree;
}

// One stored object: its tree, its bytes, and a converting read over them.
struct StoredObject
{
    TypeTree tree;
    std::vector<uint8_t> bytes;
    MemoryCacheReader cacher;
    ConvertingReadTransfer transfer;

    StoredObject(const std::vector<WrittenTypeTreeNode>& nodes, std::vector<uint8_t> data, bool bigEndian = false)
        : tree(BuildTypeTree(nodes))
        , bytes(std::move(data))
        , cacher(bytes.data(), bytes.size())
    {
        transfer.SetupConvertingRead(tree.Root(), cacher, 0, bytes.size(), bigEndian ? 0x200u : 0u, kMemSerialization);
    }
};

// Opens the root as class "Foo", runs the body and closes the root.
template<class Body>
size_t ReadAs(StoredObject& object, Body&& body)
{
    ConvertingReadTransfer& transfer = object.transfer;
    transfer.BeginField("Base", "Foo", true);
    body(transfer);
    transfer.EndField();
    EXPECT_TRUE(transfer.Balanced());
    return transfer.End();
}

}
