// Converting reads of the shared basic types (Vector2f, ColorRGBA, ColorRGBA32) through the
// engine's converting read, in both byte orders.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/StoredObject.h"

namespace orvan::test
{
namespace
{
class MathTypeConvertingReadTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
};

struct BasicTypes
{
    Vector2f offset{-1.0f, -1.0f};
    ColorRGBAf color{-1.0f, -1.0f, -1.0f, -1.0f};
    ColorRGBA32 packed{0xA0B0C0D0u};
    Vector2f gone{9.0f, 8.0f};
    int32_t after = -1;
};

// The class's fields in the current layout, then one that only newer data has ("m_Gone"), then
// a plain value that shows the fields after them are still found.
void ReadBasicTypes(ConvertingReadTransfer& t, BasicTypes& read)
{
    TransferVector2f(t, read.offset, "m_Offset");
    TransferColorRGBA(t, read.color, "m_Color");
    TransferColorRGBA32(t, read.packed, "m_Packed");
    TransferVector2f(t, read.gone, "m_Gone");
    t.TransferValue(read.after, "after", "int");
}

TEST_F(MathTypeConvertingReadTest, CurrentLayoutReadsInBothByteOrders)
{
    const TypeTree layout = DescribedTypeTree("Foo", [](TypeTreeBuilderTransfer& builder) {
        BasicTypes fields;
        TransferVector2f(builder, fields.offset, "m_Offset");
        TransferColorRGBA(builder, fields.color, "m_Color");
        TransferColorRGBA32(builder, fields.packed, "m_Packed");
        builder.TransferValue("after", "int", &fields.after, 4, 0);
    });
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedByteWriter data(bigEndian);
        data.WriteFloat(1.5f);
        data.WriteFloat(-2.0f);
        for (float channel : {0.25f, 0.5f, 0.75f, 1.0f})
            data.WriteFloat(channel);
        // The colour's bytes r, g, b, a in the same order in either byte order.
        const uint8_t rgba[] = {10, 20, 30, 40};
        data.WriteBytes(rgba, sizeof(rgba));
        data.WriteInt32(77);
        StoredObject object(layout, data.Bytes(), bigEndian);
        BasicTypes read;
        const size_t end = ReadAs(object, [&](ConvertingReadTransfer& t) { ReadBasicTypes(t, read); });
        EXPECT_EQ(read.offset.x, 1.5f);
        EXPECT_EQ(read.offset.y, -2.0f);
        EXPECT_EQ(read.color, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
        EXPECT_EQ(read.packed, ColorRGBA32(10, 20, 30, 40));
        EXPECT_EQ(read.gone.x, 9.0f);
        EXPECT_EQ(read.gone.y, 8.0f);
        EXPECT_EQ(read.after, 77);
        EXPECT_EQ(end, data.Size());
    }
}

TEST_F(MathTypeConvertingReadTest, AbsentFieldsKeepTheirValues)
{
    // An older layout: the vector without "x", the colour without "a", the packed colour's node
    // without its "rgba" word.
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddValueNode(nodes, 1, "Vector2f", "m_Offset", 4);
    AddValueNode(nodes, 2, "float", "y", 4);
    AddValueNode(nodes, 1, "ColorRGBA", "m_Color", 12, 0x200000);
    for (const char* channel : {"r", "g", "b"})
        AddValueNode(nodes, 2, "float", channel, 4, 0x200001);
    AddValueNode(nodes, 1, "ColorRGBA", "m_Packed", 0);
    nodes.back().version = 2;
    AddValueNode(nodes, 1, "int", "after", 4);
    FinishTree(nodes);
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedByteWriter data(bigEndian);
        for (float value : {-2.0f, 0.25f, 0.5f, 0.75f})
            data.WriteFloat(value);
        data.WriteInt32(77);
        StoredObject object(nodes, data.Bytes(), bigEndian);
        BasicTypes read;
        ReadAs(object, [&](ConvertingReadTransfer& t) { ReadBasicTypes(t, read); });
        EXPECT_EQ(read.offset.x, -1.0f);
        EXPECT_EQ(read.offset.y, -2.0f);
        EXPECT_EQ(read.color, ColorRGBAf(0.25f, 0.5f, 0.75f, -1.0f));
        // An absent "rgba" keeps the packed word as it was in either byte order.
        EXPECT_EQ(read.packed.rgba, 0xA0B0C0D0u);
        EXPECT_EQ(read.gone.x, 9.0f);
        EXPECT_EQ(read.after, 77);
    }
}

TEST_F(MathTypeConvertingReadTest, RetypedFieldsAreConverted)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddValueNode(nodes, 1, "Vector2f", "m_Offset", 12);
    AddValueNode(nodes, 2, "int", "x", 4);
    AddValueNode(nodes, 2, "double", "y", 8);
    AddValueNode(nodes, 1, "ColorRGBA", "m_Color", 16, 0x200000);
    AddValueNode(nodes, 2, "double", "r", 8, 0x200001);
    AddValueNode(nodes, 2, "float", "g", 4, 0x200001);
    AddValueNode(nodes, 2, "string", "b", 4, 0x200001);   // no converter: kept
    AddValueNode(nodes, 1, "ColorRGBA", "m_Packed", 4);
    nodes.back().version = 2;
    AddValueNode(nodes, 2, "int", "rgba", 4);
    AddValueNode(nodes, 1, "int", "after", 4);
    FinishTree(nodes);
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedByteWriter data(bigEndian);
        data.WriteInt32(3);
        double y = -0.5;
        int64_t yBits;
        std::memcpy(&yBits, &y, sizeof(y));
        data.WriteInt64(yBits);
        double r = 0.125;
        int64_t rBits;
        std::memcpy(&rBits, &r, sizeof(r));
        data.WriteInt64(rBits);
        data.WriteFloat(0.5f);
        data.WriteInt32(0);
        // A word stored as "int" keeps the colour's byte order as well.
        const uint8_t rgba[] = {10, 20, 30, 40};
        data.WriteBytes(rgba, sizeof(rgba));
        data.WriteInt32(77);
        StoredObject object(nodes, data.Bytes(), bigEndian);
        BasicTypes read;
        const size_t end = ReadAs(object, [&](ConvertingReadTransfer& t) { ReadBasicTypes(t, read); });
        EXPECT_EQ(read.offset.x, 3.0f);
        EXPECT_EQ(read.offset.y, -0.5f);
        EXPECT_EQ(read.color, ColorRGBAf(0.125f, 0.5f, -1.0f, -1.0f));
        EXPECT_EQ(read.packed, ColorRGBA32(10, 20, 30, 40));
        EXPECT_EQ(read.after, 77);
        EXPECT_EQ(end, data.Size());
    }
}
}
}
