#pragma once
// A stored object for converting-read tests: a stored type tree (from a pre-order node list, or
// one built by a class's own type-tree transfer), the object's bytes in memory, and the engine's
// converting read set up over them. Tests that include this link OrvanObjects.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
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

// One stored object: its tree, its bytes, and a converting read over them. The transfer may be a
// class derived from ConvertingReadTransfer that watches the calls a body makes.
template<class TTransfer>
struct StoredObjectOf
{
    TypeTree tree;
    std::vector<uint8_t> bytes;
    MemoryCacheReader cacher;
    TTransfer transfer;

    StoredObjectOf(const std::vector<WrittenTypeTreeNode>& nodes, std::vector<uint8_t> data, bool bigEndian = false)
        : StoredObjectOf(BuildTypeTree(nodes), std::move(data), bigEndian)
    {
    }
    StoredObjectOf(TypeTree storedTree, std::vector<uint8_t> data, bool bigEndian = false)
        : tree(std::move(storedTree))
        , bytes(std::move(data))
        , cacher(bytes.data(), bytes.size())
    {
        transfer.SetupConvertingRead(tree.Root(), cacher, 0, bytes.size(), bigEndian ? 0x200u : 0u, kMemSerialization);
    }
};
using StoredObject = StoredObjectOf<ConvertingReadTransfer>;

// The tree a type-tree body describes under a root "Base" of the given class.
template<class Describe>
TypeTree DescribedTypeTree(const char* className, Describe&& describe)
{
    TypeTree tree;
    tree.Reset();
    TypeTreeBuilderTransfer builder(tree, 0);
    builder.BeginField("Base", className, nullptr, 0);
    describe(builder);
    builder.EndField();
    return tree;
}

// Opens the root as the given class, runs the body and closes the root; returns the reader's
// end position.
template<class TTransfer, class Body>
size_t ReadAs(StoredObjectOf<TTransfer>& object, Body&& body, const char* className = "Foo")
{
    TTransfer& transfer = object.transfer;
    transfer.BeginField("Base", className, true);
    body(transfer);
    transfer.EndField();
    EXPECT_TRUE(transfer.Balanced());
    return transfer.End();
}

}
