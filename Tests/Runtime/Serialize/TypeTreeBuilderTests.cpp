/*
 * Checks the type trees that the builder produces when it runs over a value instead of storing it.
 * Nodes are appended in visit order, each with a level, so a flat list of expected rows describes
 * the whole nested structure. A tree is started either by transferring a structure, which opens
 * its own root, or by calling BeginField and EndField around the fields. Type names, sizes, flags,
 * field indices and byte offsets are all compared with literal values.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Serialize/CoreTypes/GradientTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
struct IntAndString
{
    int32_t value = 0;
    core::string text;

    static const char* GetTypeString() { return "IntAndString"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(text, "text");
    }
};

// One expected row in the order type, name, level, byte size, meta flags and array flag. A size of
// -1 marks a node whose size is not fixed.
struct Node
{
    const char* type;
    const char* name;
    int level;
    int32_t size;
    uint32_t meta;
    int isArray;
};

void ExpectNodes(const TypeTree& tree, const std::vector<Node>& expected)
{
    // ASSERT leaves only this helper, not the calling test, and keeps the loop from indexing past
    // the shorter list.
    ASSERT_EQ(tree.NodeCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        TypeTreeIterator it(&tree, i);
        EXPECT_STREQ(it.Type(), expected[i].type) << i;
        EXPECT_STREQ(it.Name(), expected[i].name) << i;
        EXPECT_EQ(it.GetNode().m_Level, expected[i].level) << i;
        EXPECT_EQ(it.GetNode().m_ByteSize, expected[i].size) << i;
        EXPECT_EQ(it.GetNode().m_MetaFlag, expected[i].meta) << i;
        EXPECT_EQ(it.GetNode().m_IsArray, expected[i].isArray) << i;
    }
}
}

TEST(TypeTreeBuilder, IntAndStringStructure)
{
    TypeTree tree;
    IntAndString value;
    // The object's address and size let the builder turn field addresses into offsets: value lies
    // at 0 and text at its offsetof.
    TypeTreeBuilderTransfer builder(tree, 0, &value, sizeof(value));
    builder.Transfer(value, "Base");
    // A string has no fixed size, so -1 also appears on the structure that holds it. The 0x4000
    // bit on the Array node goes together with 0x8000 on both nodes above it.
    ExpectNodes(tree, {
        {"IntAndString", "Base", 0, -1, 0x8000, 0},
        {"int", "value", 1, 4, 0, 0},
        {"string", "text", 1, -1, 0x8000, 0},
        {"Array", "Array", 2, -1, 0x4001, 1},
        {"int", "size", 3, 4, 1, 0},
        {"char", "data", 3, 1, 1, 0},
    });
    // Names of common types cost no string storage.
    EXPECT_EQ(std::string(tree.m_StringBuffer.begin(), tree.m_StringBuffer.end()), std::string("IntAndString\0value\0text\0", 24));
    // Field offsets inside the structure; the array parts have none.
    EXPECT_EQ(tree.GetByteOffset(1), 0);
    EXPECT_EQ(tree.GetByteOffset(2), static_cast<int32_t>(offsetof(IntAndString, text)));
    EXPECT_EQ(tree.GetByteOffset(3), -1);
    // Indices run in visit order.
    EXPECT_EQ(tree.m_Nodes[0].m_Index, 0);
    EXPECT_EQ(tree.m_Nodes[5].m_Index, 5);
}

TEST(TypeTreeBuilder, ReferenceAndVectorNodes)
{
    TypeTree tree;
    TypeTreeBuilderTransfer builder(tree, 0);
    // The root is opened by hand, so fields added before EndField land at level 1.
    builder.BeginField("Base", "Holder", nullptr, 0);
    int32_t reference = 0;
    TransferPPtr(builder, reference, "m_Target", "PPtr<Transform>", kStrongPPtrFlag);
    dynamic_array<float> weights(kMemTempAlloc);
    builder.Transfer(weights, "m_Weights");
    builder.EndField();
    // The reference has a fixed size, 4 + 8 = 12, while the vector's -1 carries up to the root.
    ExpectNodes(tree, {
        {"Holder", "Base", 0, -1, 0x8000, 0},
        {"PPtr<Transform>", "m_Target", 1, 12, 0x40, 0},
        {"int", "m_FileID", 2, 4, 0x800041, 0},
        {"SInt64", "m_PathID", 2, 8, 0x800041, 0},
        {"vector", "m_Weights", 1, -1, 0x8000, 0},
        {"Array", "Array", 2, -1, 0x4000, 1},
        {"int", "size", 3, 4, 0, 0},
        {"float", "data", 3, 4, 0, 0},
    });
}

TEST(TypeTreeBuilder, FieldsWithoutIndexUnderTheOption)
{
    for (uint32_t options : {0u, static_cast<uint32_t>(kIgnoreFieldIndexFlags)})
    {
        TypeTree tree;
        TypeTreeBuilderTransfer builder(tree, options);
        builder.BeginField("Base", "Holder", nullptr, 0);
        builder.TransferValue("a", "int", nullptr, 4, kNoFieldIndexFlag);
        builder.TransferValue("b", "int", nullptr, 4, 0);
        builder.EndField();
        // With the option set, the flagged field gets -1 and uses up no number, so b moves from 2
        // to 1. Without it, the flag has no effect.
        EXPECT_EQ(tree.m_Nodes[1].m_Index, options == 0 ? 1 : -1);
        EXPECT_EQ(tree.m_Nodes[2].m_Index, options == 0 ? 2 : 1);
    }
}

TEST(TypeTreeBuilder, GradientLayout)
{
    TypeTree tree;
    Gradient gradient;
    TypeTreeBuilderTransfer builder(tree, 0);
    // BuildTypeTree adds its fields to the field that is currently open, so the root must be
    // opened first and closed afterwards.
    builder.BeginField("m_Gradient", "Gradient", &gradient, 0);
    GradientTransfer::BuildTypeTree(gradient, builder);
    builder.EndField();
    TypeTreeIterator root = tree.Root();
    EXPECT_EQ(root.GetNode().m_Version, 2);
    // 8 keys of 5 nodes, 16 times, mode and two counts.
    ASSERT_EQ(tree.NodeCount(), 1u + 40 + 16 + 3);
    // Eight keys of four 4-byte floats give 128, sixteen 2-byte times give 32, and the mode and
    // two counts add 6, for 166 in all.
    EXPECT_EQ(root.GetNode().m_ByteSize, 8 * 16 + 16 * 2 + 4 + 2);
    TypeTreeIterator key7 = root.FindChildByPath("key7");
    EXPECT_STREQ(key7.Type(), "ColorRGBA");
    EXPECT_EQ(key7.GetNode().m_MetaFlag, 0x200001u);
    // The key's flags are repeated on its component nodes, as the first one shows.
    EXPECT_EQ(key7.FirstChild().GetNode().m_MetaFlag, 0x200001u);
    EXPECT_STREQ(root.FindChildByPath("key0.a").Type(), "float");
    EXPECT_STREQ(root.FindChildByPath("atime7").Type(), "UInt16");
    TypeTreeIterator last = root.LastChild();
    EXPECT_STREQ(last.Name(), "m_NumAlphaKeys");
    // The final field alone is checked for 0x4000, the bit that the tree comparison treats as
    // alignment; m_Mode below has just 0x1.
    EXPECT_EQ(last.GetNode().m_MetaFlag, 0x4001u);
    EXPECT_EQ(root.FindChildByPath("m_Mode").GetNode().m_MetaFlag, 0x1u);
}
