/*
 * Checks how a type tree stores names, how iterators move through it and which differences make
 * two trees unequal. Nodes lie in one flat depth-first array whose levels give the nesting, and
 * names are offsets either into the tree's own string buffer or, with the top bit set, into the
 * shared table of common strings. CurveTree supplies the sample for the navigation and equality
 * tests, which refer to its nodes by position.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/CommonStrings.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Support/TypeTreeBytes.h"

using orvan::test::AddTypeTreeNode;

namespace
{
// Builds the nodes in this order: 0 Base, 1 m_Curve, 2 Array, 3 size, 4 data, 5 m_PreInfinity.
// Tests below use these indices, so a node added in the middle would change what they edit.
TypeTree CurveTree()
{
    TypeTree tree;
    tree.AddNodeString(tree.m_Nodes[0].m_TypeStrOffset, "AnimationCurve");
    tree.AddNodeString(tree.m_Nodes[0].m_NameStrOffset, "Base");
    // The returned index serves as the parent for the next level. Children are added before the
    // next sibling to keep the array depth-first.
    const size_t curve = AddTypeTreeNode(tree, 0, "vector", "m_Curve", -1);
    const size_t array = AddTypeTreeNode(tree, curve, "Array", "Array", -1, 0x4000);
    tree.m_Nodes[array].m_IsArray = 1;
    AddTypeTreeNode(tree, array, "int", "size", 4);
    AddTypeTreeNode(tree, array, "Keyframe", "data", 28);
    AddTypeTreeNode(tree, 0, "int", "m_PreInfinity", 4);
    return tree;
}
}

TEST(TypeTree, CommonStringTableHasTheStoredOffsets)
{
    EXPECT_STREQ(GetCommonStringBlockStart() + 222, "int");
    EXPECT_STREQ(GetCommonStringBlockStart() + 1138, "m_PrefabAsset");
    // The name at 1138 is the last in the table: 13 characters and a terminator end exactly at
    // 1152, the offset that the resolving test expects to fail.
    EXPECT_EQ(std::strlen(GetCommonStringBlockStart() + 1138) + 1138 + 1, kCommonStringTableSize);
}

TEST(TypeTree, NewTreeHasOneRootNode)
{
    TypeTree tree;
    ASSERT_EQ(tree.NodeCount(), 1u);
    const TypeTreeNode& root = tree.m_Nodes[0];
    EXPECT_EQ(root.m_Version, 1);
    EXPECT_EQ(root.m_Level, 0);
    EXPECT_EQ(root.m_ByteSize, -1);
    EXPECT_EQ(root.m_Index, -1);
    EXPECT_EQ(root.m_MetaFlag, 0u);
    // A new root has no name stored, and it still resolves to an empty string, not null.
    EXPECT_STREQ(tree.Root().Name(), "");
}

// Offsets come from files: only whole strings inside the buffer or the common table resolve.
TEST(TypeTree, StringOffsetsResolveOnlyToWholeStrings)
{
    struct Case
    {
        const char* buffer;
        size_t size;
        uint32_t offset;
        const char* expected;
    };
    // The top bit selects the common table and the remaining bits are the offset in it. In the
    // 7-byte buffer, offset 6 is the last terminator and 7 is one past the end; both give an empty
    // string.
    const Case cases[] = {
        {"abc\0de\0", 7, 0, "abc"},
        {"abc\0de\0", 7, 4, "de"},
        {"abc\0de\0", 7, 6, ""},
        {"abc\0de\0", 7, 7, ""},
        {"abc\0de", 6, 0, "abc"},
        {"abc\0de", 6, 4, ""},  // no terminator before the buffer ends
        {"abc\0de", 6, 100, ""},
        {"abc\0de", 6, 0x80000000u | 222u, "int"},
        {"abc\0de", 6, 0x80000000u | 1152u, ""},
        {"abc\0de", 6, 0xFFFFFFFFu, ""},
    };
    for (const Case& c : cases)
    {
        TypeTree tree;
        // Copies exactly size bytes, so the 6-byte cases leave out the terminator that the literal
        // itself has.
        tree.m_StringBuffer.assign(c.buffer, c.buffer + c.size);
        EXPECT_STREQ(tree.ResolveString(c.offset), c.expected) << "offset " << c.offset << " in a buffer of " << c.size;
    }
}

TEST(TypeTree, NamesAreCommonOffsetsOrStoredOnce)
{
    TypeTree tree;
    const size_t a = AddTypeTreeNode(tree, 0, "int", "m_Speed", 4);
    const size_t b = AddTypeTreeNode(tree, 0, "MyType", "m_Speed", 4);
    // A common name is stored as its table offset plus the top bit and takes no room in the
    // buffer.
    EXPECT_EQ(tree.m_Nodes[a].m_TypeStrOffset, 0x80000000u | 222u);
    EXPECT_EQ(tree.m_Nodes[a].m_NameStrOffset, tree.m_Nodes[b].m_NameStrOffset);
    // The buffer holds 8 + 7 = 15 bytes. The length is given because the literal contains zeros,
    // and m_Speed appears once although two nodes use it.
    EXPECT_EQ(std::string(tree.m_StringBuffer.begin(), tree.m_StringBuffer.end()), std::string("m_Speed\0MyType\0", 15));
    EXPECT_STREQ(TypeTreeIterator(&tree, b).Type(), "MyType");
}

TEST(TypeTree, NavigationFollowsLevels)
{
    TypeTree tree = CurveTree();
    TypeTreeIterator root = tree.Root();
    TypeTreeIterator curve = root.FirstChild();
    EXPECT_STREQ(curve.Name(), "m_Curve");
    EXPECT_STREQ(curve.NextSibling().Name(), "m_PreInfinity");
    // Moving past the last sibling gives a null iterator instead of climbing to another level.
    EXPECT_TRUE(curve.NextSibling().NextSibling().IsNull());
    TypeTreeIterator array = root.FindChildByPath("m_Curve.Array");
    ASSERT_FALSE(array.IsNull());
    EXPECT_EQ(array.GetIndex(), 2u);
    EXPECT_STREQ(array.LastChild().Name(), "data");
    EXPECT_EQ(array.LastChild().Parent(), array);
    EXPECT_EQ(array.Parent().Parent(), root);
    EXPECT_TRUE(root.Parent().IsNull());
    EXPECT_TRUE(root.FindChildByPath("m_Curve.Missing").IsNull());
    // Path parts must match whole names, so a prefix of m_Curve finds nothing.
    EXPECT_TRUE(root.FindChildByPath("m_Cur").IsNull());
    // On a node without children, LastChild returns the node itself, unlike the null results
    // above.
    EXPECT_EQ(array.LastChild().LastChild(), array.LastChild());
}

TEST(TypeTree, EqualityIgnoresIndexArrayFlagAndOtherMetaBitsButNotAlignment)
{
    const TypeTree base = CurveTree();
    struct Case
    {
        const char* what;
        // Edits a copy of the base tree in one respect. The lambdas capture nothing, which lets
        // them convert to this plain function pointer.
        void (*change)(TypeTree&);
        bool equal;
    } cases[] = {
        {"index", [](TypeTree& t) { t.m_Nodes[1].m_Index = 7; }, true},
        {"array flag", [](TypeTree& t) { t.m_Nodes[2].m_IsArray = 0; }, true},
        {"other meta bit", [](TypeTree& t) { t.m_Nodes[3].m_MetaFlag |= 0x40; }, true},
        {"align bit", [](TypeTree& t) { t.m_Nodes[2].m_MetaFlag &= ~0x4000u; }, false},
        {"byte size", [](TypeTree& t) { t.m_Nodes[4].m_ByteSize = 32; }, false},
        {"version", [](TypeTree& t) { t.m_Nodes[1].m_Version = 2; }, false},
        {"field name", [](TypeTree& t) { t.AddNodeString(t.m_Nodes[5].m_NameStrOffset, "m_PostInfinity"); }, false},
        {"type name", [](TypeTree& t) { t.AddNodeString(t.m_Nodes[5].m_TypeStrOffset, "float"); }, false},
        {"extra child", [](TypeTree& t) { AddTypeTreeNode(t, 0, "int", "m_RotationOrder", 4); }, false},
    };
    EXPECT_TRUE(TypeTreesEqual(base, base));
    for (const Case& c : cases)
    {
        // Each case starts from a new copy, so changes do not add up.
        TypeTree changed = base;
        c.change(changed);
        EXPECT_EQ(TypeTreesEqual(base, changed), c.equal) << c.what;
        // Compared in both directions because the extra-child case gives trees of different
        // lengths, and a check that walked just the first tree could miss the added node.
        EXPECT_EQ(TypeTreesEqual(changed, base), c.equal) << c.what;
    }
}
