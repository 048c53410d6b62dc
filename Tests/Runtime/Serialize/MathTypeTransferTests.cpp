/*
 * Checks how vectors, colours, gradients and matrices pass through their transfer functions, where
 * one function serves writing, reading, describing the layout and converting reads. Values are
 * written to memory and read back, and the bytes between are checked for size and order. A type
 * tree builder run through the same functions shows the node names, types, sizes, versions and
 * flags they declare. The gradient is also read by a converting read, which matches stored fields
 * against such a tree, once with the field present and once without it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"

using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;

TEST(MathTypeTransfers, BasicTypesRoundTripInFieldOrder)
{
    Vector2f vector(1.5f, -2.0f);
    ColorRGBAf color(0.25f, 0.5f, 0.75f, 1.0f);
    ColorRGBA32 packed(1, 2, 3, 4);
    Gradient gradient;
    gradient.SetMode(Gradient::kModeFixed);
    MemoryWriteTransfer writer;
    TransferVector2f(writer, vector, "m_Offset");
    TransferColorRGBA(writer, color, "m_Color");
    TransferColorRGBA32(writer, packed, "m_Packed");
    TransferGradient(writer, gradient, "m_Gradient");
    const std::vector<uint8_t> bytes = writer.Bytes();
    // The vector takes 2 floats, the colour 4, the packed colour one 4-byte word and the gradient
    // 168 bytes, with no padding between them.
    ASSERT_EQ(bytes.size(), 8u + 16 + 4 + 168);
    // Covers the first 24 bytes, vector then colour: index 1 is the vector's y, and index 4 is the
    // colour's third channel, b, after two vector floats and r and g.
    float first[6];
    std::memcpy(first, bytes.data(), sizeof(first));
    EXPECT_EQ(first[1], -2.0f);
    EXPECT_EQ(first[4], 0.75f);
    // The packed colour follows at byte 24 as r, g, b, a.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 24, bytes.begin() + 28), (std::vector<uint8_t>{1, 2, 3, 4}));

    // The targets start with values other than those written, so a transfer that leaves its target
    // alone does not pass.
    Vector2f vectorRead(0, 0);
    ColorRGBAf colorRead;
    ColorRGBA32 packedRead(0u);
    Gradient gradientRead;
    MemoryReadTransfer reader(bytes);
    TransferVector2f(reader, vectorRead, "m_Offset");
    TransferColorRGBA(reader, colorRead, "m_Color");
    TransferColorRGBA32(reader, packedRead, "m_Packed");
    TransferGradient(reader, gradientRead, "m_Gradient");
    EXPECT_FALSE(reader.HadError());
    EXPECT_EQ(vectorRead.y, -2.0f);
    EXPECT_EQ(colorRead.b, 0.75f);
    EXPECT_EQ(packedRead, packed);
    EXPECT_TRUE(gradientRead == gradient);
    EXPECT_EQ(gradientRead.GetMode(), Gradient::kModeFixed);
}

TEST(MathTypeTransfers, ColourNodesCarryTheirMetaFlags)
{
    TypeTree tree;
    TypeTreeBuilderTransfer builder(tree, 0);
    // The fields need an open parent node. It becomes the tree's root and is closed before the
    // tree is examined.
    builder.BeginField("Base", "Holder", nullptr, 0);
    ColorRGBAf color;
    ColorRGBA32 packed(0u);
    Vector2f vector(0, 0);
    TransferColorRGBA(builder, color, "m_Color");
    TransferColorRGBA32(builder, packed, "m_Packed");
    TransferVector2f(builder, vector, "m_Offset");
    builder.EndField();
    TypeTreeIterator root = tree.Root();
    EXPECT_EQ(root.FindChildByPath("m_Color").GetNode().m_MetaFlag, 0x200000u);
    EXPECT_EQ(root.FindChildByPath("m_Color").GetNode().m_ByteSize, 16);
    // Each channel carries a flag of its own: the colour's value with the lowest bit set as well.
    EXPECT_EQ(root.FindChildByPath("m_Color.g").GetNode().m_MetaFlag, 0x200001u);
    EXPECT_EQ(root.FindChildByPath("m_Packed").GetNode().m_Version, 2);
    EXPECT_STREQ(root.FindChildByPath("m_Packed.rgba").Type(), "unsigned int");
    EXPECT_STREQ(root.FindChildByPath("m_Offset").Type(), "Vector2f");
    // The root's size is the sum of its three fields, 28 bytes.
    EXPECT_EQ(root.GetNode().m_ByteSize, 16 + 4 + 8);
}

TEST(MathTypeTransfers, MatrixElementsAreNamedByRowThenColumnInMemoryOrder)
{
    TypeTree tree;
    TypeTreeBuilderTransfer builder(tree, 0);
    builder.BeginField("Base", "Holder", nullptr, 0);
    Matrix4x4f matrix;
    TransferMatrix4x4f(builder, matrix, "m_Matrix");
    builder.EndField();
    TypeTreeIterator node = tree.Root().FindChildByPath("m_Matrix");
    EXPECT_STREQ(node.Type(), "Matrix4x4f");
    EXPECT_EQ(node.GetNode().m_ByteSize, 64);
    std::vector<std::string> names;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        EXPECT_STREQ(child.Type(), "float");
        names.push_back(child.Name());
    }
    // The row changes fastest, so an element's place is column * 4 + row: e21 is at 1 * 4 + 2 = 6.
    EXPECT_EQ(names, (std::vector<std::string>{"e00", "e10", "e20", "e30", "e01", "e11", "e21", "e31", "e02", "e12", "e22", "e32", "e03",
                         "e13", "e23", "e33"}));

    // The binary form is the sixteen floats in memory order: the translation is the fourth column.
    Matrix4x4f written;
    // Each element holds its own index, so any two that were swapped would show.
    for (int i = 0; i < 16; ++i)
        written[i] = static_cast<float>(i);
    MemoryWriteTransfer writer;
    TransferMatrix4x4f(writer, written, "m_Matrix");
    const std::vector<uint8_t> bytes = writer.Bytes();
    ASSERT_EQ(bytes.size(), 64u);
    float e03 = 0;
    // Row 0 of column 3 is element 3 * 4 + 0 = 12, at byte 48.
    std::memcpy(&e03, bytes.data() + 4 * 12, 4);
    EXPECT_EQ(e03, written.Get(0, 3));
    Matrix4x4f read;
    MemoryReadTransfer reader(bytes);
    TransferMatrix4x4f(reader, read, "m_Matrix");
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(read[i], written[i]) << i;
}

namespace
{
// An object holding "m_Gradient" then "m_After" (an int): the body of all three kinds.
template<class TTransfer>
void TransferGradientHolder(TTransfer& transfer, Gradient& gradient, int32_t& after)
{
    // Writing, describing and reading share this order. The int comes last so that its value shows
    // whether the gradient before it took up exactly its own bytes.
    TransferGradient(transfer, gradient, "m_Gradient");
    transfer.Transfer(after, "m_After");
}
}

TEST(MathTypeTransfers, ConvertingReadOfAGradientFieldAndTheFieldAfterIt)
{
    Gradient gradient;
    const GradientColorKey colors[] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    gradient.SetColorKeys(colors, 2);
    gradient.SetMode(Gradient::kModeFixed);
    // Four different bytes, so a read that is shifted or in the wrong byte order gives another
    // number.
    int32_t after = 0x01020304;
    MemoryWriteTransfer writer;
    TransferGradientHolder(writer, gradient, after);
    // Built by the same function that wrote the bytes, so the described layout matches them field
    // by field. Only the layout is taken from this pass; the values come from the writer.
    TypeTree tree = orvan::test::DescribedTypeTree("Holder", [&](TypeTreeBuilderTransfer& b) { TransferGradientHolder(b, gradient, after); });
    orvan::test::StoredObject stored(std::move(tree), writer.Bytes());

    Gradient read;
    int32_t afterRead = 0;
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { TransferGradientHolder(t, read, afterRead); }, "Holder");
    EXPECT_TRUE(read == gradient);
    EXPECT_EQ(afterRead, after);

    // A holder stored without the gradient keeps the gradient as it was.
    std::vector<orvan::test::WrittenTypeTreeNode> nodes = orvan::test::RootNode("Holder");
    // The only field in this layout is the int, stored as the bytes 7, 0, 0, 0, which is 7 in
    // little-endian order.
    orvan::test::AddValueNode(nodes, 1, "int", "m_After", 4);
    orvan::test::FinishTree(nodes);
    orvan::test::StoredObject withoutGradient(nodes, std::vector<uint8_t>{7, 0, 0, 0});
    // Reads into the objects already filled above: the gradient must still equal the first one,
    // while the int changes from 0x01020304 to 7, which proves that this read took place.
    orvan::test::ReadAs(withoutGradient, [&](ConvertingReadTransfer& t) { TransferGradientHolder(t, read, afterRead); }, "Holder");
    EXPECT_TRUE(read == gradient);
    EXPECT_EQ(afterRead, 7);
}
