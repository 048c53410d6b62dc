#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Serialize/Transfer/ReadTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Support/TypeTreeBytes.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::AddTypeTreeNode;
using orvan::test::PutUInt32;
using orvan::test::TypeTreeBlob;
using orvan::test::TypeTreeRecursive;

namespace
{
const char kInvalidHeader[] = "Fatal error while reading file. Header is invalid!";

// A small class: an int, a string (with its array) and a field of a type that is not common.
TypeTree SampleTree()
{
    TypeTree tree;
    tree.AddNodeString(tree.m_Nodes[0].m_TypeStrOffset, "Sample");
    tree.AddNodeString(tree.m_Nodes[0].m_NameStrOffset, "Base");
    tree.m_Nodes[0].m_Version = 3;
    AddTypeTreeNode(tree, 0, "int", "m_Count", 4);
    const size_t text = AddTypeTreeNode(tree, 0, "string", "m_Name", -1, 0x8000);
    const size_t array = AddTypeTreeNode(tree, text, "Array", "Array", -1, 0x4001);
    tree.m_Nodes[array].m_IsArray = 1;
    AddTypeTreeNode(tree, array, "int", "size", 4, 1);
    AddTypeTreeNode(tree, array, "char", "data", 1, 1);
    AddTypeTreeNode(tree, 0, "Speedometer", "m_Gauge", 8, 0x40);
    return tree;
}

bool Read(TypeTree& tree, const std::vector<uint8_t>& bytes, int version, bool swap, size_t* consumed = nullptr)
{
    const uint8_t* cursor = bytes.data();
    const bool ok = ReadTypeTree(tree, cursor, bytes.data() + bytes.size(), version, swap);
    if (consumed != nullptr)
        *consumed = static_cast<size_t>(cursor - bytes.data());
    return ok;
}

void ExpectSameTree(const TypeTree& read, const TypeTree& expected, bool compareIndexAndMeta)
{
    ASSERT_EQ(read.NodeCount(), expected.NodeCount());
    // Without stored meta flags the align bits are gone, so only the full form compares equal.
    if (compareIndexAndMeta)
    {
        EXPECT_TRUE(TypeTreesEqual(read, expected));
    }
    for (size_t i = 0; i < read.NodeCount(); ++i)
    {
        const TypeTreeNode& a = read.m_Nodes[i];
        const TypeTreeNode& b = expected.m_Nodes[i];
        EXPECT_EQ(a.m_Level, b.m_Level) << i;
        EXPECT_EQ(a.m_IsArray, b.m_IsArray) << i;
        if (compareIndexAndMeta)
        {
            EXPECT_EQ(a.m_Index, b.m_Index) << i;
            EXPECT_EQ(a.m_MetaFlag, b.m_MetaFlag) << i;
        }
    }
}
}

TEST(ReadTypeTree, BlobRoundTripsInBothByteOrders)
{
    const TypeTree sample = SampleTree();
    for (bool bigEndian : {false, true})
    {
        for (int version : {10, 12, 17})
        {
            const std::vector<uint8_t> bytes = TypeTreeBlob(sample, bigEndian);
            TypeTree read;
            size_t consumed = 0;
            ASSERT_TRUE(Read(read, bytes, version, bigEndian, &consumed)) << version;
            EXPECT_EQ(consumed, bytes.size());
            ExpectSameTree(read, sample, true);
            EXPECT_STREQ(read.Root().FindChildByPath("m_Gauge").Type(), "Speedometer");
        }
    }
}

TEST(ReadTypeTree, BigEndianBlobSwapsTheVersionAndLeavesTheLevelByte)
{
    TypeTree one;
    one.m_Nodes[0].m_Version = 2;
    one.AddNodeString(one.m_Nodes[0].m_TypeStrOffset, "int");
    one.AddNodeString(one.m_Nodes[0].m_NameStrOffset, "Base");
    std::vector<uint8_t> bytes = TypeTreeBlob(one, true);
    EXPECT_EQ(bytes[8], 0x00);
    EXPECT_EQ(bytes[9], 0x02);
    TypeTree read;
    ASSERT_TRUE(Read(read, bytes, 17, true));
    EXPECT_EQ(read.m_Nodes[0].m_Version, 2);
    EXPECT_EQ(read.m_Nodes[0].m_Level, 0);
    EXPECT_STREQ(read.Root().Type(), "int");
}

TEST(ReadTypeTree, RecursiveFormOfEveryOlderVersion)
{
    const TypeTree sample = SampleTree();
    for (bool bigEndian : {false, true})
    {
        for (int version : {2, 3, 4, 9, 11})
        {
            const std::vector<uint8_t> bytes = TypeTreeRecursive(sample, version, bigEndian);
            TypeTree read;
            size_t consumed = 0;
            ASSERT_TRUE(Read(read, bytes, version, bigEndian, &consumed)) << version;
            EXPECT_EQ(consumed, bytes.size());
            ExpectSameTree(read, sample, version != 3);
            if (version == 3)
            {
                EXPECT_EQ(read.m_Nodes[1].m_Index, -1);
                EXPECT_EQ(read.m_Nodes[1].m_MetaFlag, 0u);
            }
        }
    }
}

TEST(ReadTypeTree, RecursiveFormReadsOlderIntegerNamesAsTheCurrentOnes)
{
    TypeTree tree;
    tree.AddNodeString(tree.m_Nodes[0].m_TypeStrOffset, "Old");
    AddTypeTreeNode(tree, 0, "SInt32", "a", 4);
    AddTypeTreeNode(tree, 0, "UInt32", "b", 4);
    TypeTree read;
    ASSERT_TRUE(Read(read, TypeTreeRecursive(tree, 9, false), 9, false));
    EXPECT_STREQ(read.Root().FirstChild().Type(), "int");
    EXPECT_STREQ(read.Root().FirstChild().NextSibling().Type(), "unsigned int");
}

TEST(ReadTypeTree, RecursiveFormLimitsChildrenAndDepth)
{
    struct Case
    {
        int children;
        int depth;
        bool ok;
    } cases[] = {{5000, 1, true}, {5001, 1, false}, {1, 49, true}, {1, 50, false}};
    for (const Case& c : cases)
    {
        TypeTree tree;
        tree.AddNodeString(tree.m_Nodes[0].m_TypeStrOffset, "Deep");
        size_t parent = 0;
        for (int level = 1; level < c.depth; ++level)
            parent = AddTypeTreeNode(tree, parent, "Deep", "child", -1);
        for (int i = 0; i < c.children; ++i)
            AddTypeTreeNode(tree, parent, "int", "x", 4);
        orvan::test::LogCapture log;
        TypeTree read;
        EXPECT_EQ(Read(read, TypeTreeRecursive(tree, 9, false), 9, false), c.ok) << c.children << " " << c.depth;
        EXPECT_EQ(log.HasMessage(kInvalidHeader), !c.ok);
    }
}

// Every truncation and a set of single-field corruptions of a small stored tree end in a clean
// failure: no read outside the bytes, no huge allocation.
TEST(ReadTypeTree, TruncatedBlobsAndRecursiveTreesFail)
{
    const TypeTree sample = SampleTree();
    for (bool bigEndian : {false, true})
    {
        const std::vector<uint8_t> blob = TypeTreeBlob(sample, bigEndian);
        const std::vector<uint8_t> recursive = TypeTreeRecursive(sample, 9, bigEndian);
        for (size_t length = 0; length < blob.size(); ++length)
        {
            // An exact-size copy, so ASan sees any read past it.
            std::vector<uint8_t> cut(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(length));
            TypeTree read;
            EXPECT_FALSE(Read(read, cut, 17, bigEndian)) << length;
        }
        for (size_t length = 0; length < recursive.size(); ++length)
        {
            std::vector<uint8_t> cut(recursive.begin(), recursive.begin() + static_cast<std::ptrdiff_t>(length));
            orvan::test::LogCapture log;
            TypeTree read;
            EXPECT_FALSE(Read(read, cut, 9, bigEndian)) << length;
        }
    }
}

TEST(ReadTypeTree, CorruptedBlobFieldsFail)
{
    const TypeTree sample = SampleTree();
    const std::vector<uint8_t> good = TypeTreeBlob(sample, false);
    const size_t node = 8;   // first node
    const size_t strings = 8 + 24 * sample.NodeCount();
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
        int width;
    } cases[] = {
        {"negative node count", 0, 0xFFFFFFFF, 4},
        {"zero node count", 0, 0, 4},
        {"node count whose size wraps 32 bits", 0, 0x0AAAAAAB, 4},
        {"huge node count", 0, 0x7FFFFFFF, 4},
        {"negative string size", 4, 0x80000000, 4},
        {"string size past the end", 4, 0x7FFFFFF0, 4},
        {"root level not 0", node + 2, 1, 1},
        {"level jump of two", node + 24 * 2 + 2, 3, 1},
        {"second root", node + 24 * 1 + 2, 0, 1},
        {"local name past the buffer", node + 24 * 1 + 8, 0x1000, 4},
        {"common name past the table", node + 24 * 1 + 4, 0x80000000u | 1152, 4},
        {"common name inside a name", node + 24 * 1 + 4, 0x80000000u | 223, 4},
        {"array without size and data", node + 24 * 1 + 3, 1, 1},
        {"array child renamed", node + 24 * 4 + 8, 0x80000000u | 222, 4},
        {"unterminated last string", strings + sample.m_StringBuffer.size() - 1, 'x', 1},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + c.offset, &c.value, static_cast<size_t>(c.width));
        TypeTree read;
        EXPECT_FALSE(Read(read, bytes, 17, false)) << c.what;
    }
}

TEST(ReadTypeTree, CorruptedRecursiveFieldsFail)
{
    TypeTree tree;
    tree.AddNodeString(tree.m_Nodes[0].m_TypeStrOffset, "T");
    tree.AddNodeString(tree.m_Nodes[0].m_NameStrOffset, "Base");
    AddTypeTreeNode(tree, 0, "int", "a", 4);
    std::vector<uint8_t> good = TypeTreeRecursive(tree, 9, false);
    // Root: "T\0" "Base\0" then size, index, array flag, version, meta, child count at 7 + 20.
    const size_t childCount = 7 + 20;
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
    } cases[] = {
        {"negative child count", childCount, 0xFFFFFFFF},
        {"child count past the data", childCount, 2},
        {"child count just over the limit", childCount, 5001},
        {"array flag without size and data", 7 + 8, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + c.offset, &c.value, 4);
        orvan::test::LogCapture log;
        TypeTree read;
        EXPECT_FALSE(Read(read, bytes, 9, false)) << c.what;
        EXPECT_THAT(log.Messages(), testing::Each(std::string("Fatal error while reading file. Header is invalid!"))) << c.what;
    }
}
