// The rotation quaternion's stored form: its type tree and its converting read in both byte orders, with
// components that older data lacks or stored under another type.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/StoredObject.h"

namespace orvan::test
{
namespace
{
class QuaternionTransferTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
};

struct TurnedRecord
{
    Quaternionf rotation{-1.0f, -1.0f, -1.0f, -1.0f};
    int32_t after = -1;
};

void ReadTurnedRecord(ConvertingReadTransfer& t, TurnedRecord& read)
{
    TransferQuaternionf(t, read.rotation, "m_Rotation");
    t.TransferValue(read.after, "after", "int");
}

TEST_F(QuaternionTransferTest, TheTypeTreeIsFourFloatsUnderAFlaggedNode)
{
    const TypeTree tree = DescribedTypeTree("Foo", [](TypeTreeBuilderTransfer& builder) {
        Quaternionf q = Quaternionf::identity();
        TransferQuaternionf(builder, q, "m_Rotation");
    });
    ASSERT_EQ(tree.NodeCount(), 6u);
    const TypeTreeNode& node = tree.m_Nodes[1];
    EXPECT_EQ(std::string(tree.GetTypeName(node)), "Quaternionf");
    EXPECT_EQ(node.m_MetaFlag, 0x200000u);
    EXPECT_EQ(node.m_ByteSize, 16);
    const char* names[] = {"x", "y", "z", "w"};
    for (size_t i = 0; i < 4; ++i)
    {
        const TypeTreeNode& child = tree.m_Nodes[2 + i];
        EXPECT_EQ(std::string(tree.GetFieldName(child)), names[i]);
        EXPECT_EQ(std::string(tree.GetTypeName(child)), "float");
        EXPECT_EQ(child.m_ByteSize, 4);
        // Unlike a colour's channels, the components carry no flag of the node's.
        EXPECT_EQ(child.m_MetaFlag, 0u);
        EXPECT_EQ(child.m_Level, 2);
    }
}

// Stored without "w" (it keeps its value), with "x" stored as a double, and with all four as floats.
TEST_F(QuaternionTransferTest, ConvertingReadsFindEachComponentByNameInBothByteOrders)
{
    struct Case
    {
        const char* name;
        bool hasW;
        bool xAsDouble;
        Quaternionf expected;
    };
    const Case cases[] = {
        {"every component", true, false, Quaternionf(0.5f, -0.5f, 0.25f, 0.75f)},
        {"without w", false, false, Quaternionf(0.5f, -0.5f, 0.25f, -1.0f)},
        {"x as a double", true, true, Quaternionf(0.5f, -0.5f, 0.25f, 0.75f)},
    };
    for (const Case& c : cases)
        for (bool bigEndian : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (bigEndian ? ", big-endian" : ", little-endian"));
            std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
            AddValueNode(nodes, 1, "Quaternionf", "m_Rotation", (c.xAsDouble ? 8 : 4) + 8 + (c.hasW ? 4 : 0), 0x200000);
            AddValueNode(nodes, 2, c.xAsDouble ? "double" : "float", "x", c.xAsDouble ? 8 : 4);
            AddValueNode(nodes, 2, "float", "y", 4);
            AddValueNode(nodes, 2, "float", "z", 4);
            if (c.hasW)
                AddValueNode(nodes, 2, "float", "w", 4);
            AddValueNode(nodes, 1, "int", "after", 4);
            FinishTree(nodes);
            SerializedByteWriter data(bigEndian);
            if (c.xAsDouble)
            {
                const double x = 0.5;
                int64_t bits;
                std::memcpy(&bits, &x, sizeof(x));
                data.WriteInt64(bits);
            }
            else
                data.WriteFloat(0.5f);
            data.WriteFloat(-0.5f);
            data.WriteFloat(0.25f);
            if (c.hasW)
                data.WriteFloat(0.75f);
            data.WriteInt32(77);
            StoredObject object(nodes, data.Bytes(), bigEndian);
            TurnedRecord read;
            const size_t end = ReadAs(object, [&](ConvertingReadTransfer& t) { ReadTurnedRecord(t, read); });
            EXPECT_EQ(read.rotation.x, c.expected.x);
            EXPECT_EQ(read.rotation.y, c.expected.y);
            EXPECT_EQ(read.rotation.z, c.expected.z);
            EXPECT_EQ(read.rotation.w, c.expected.w);
            EXPECT_EQ(read.after, 77);
            EXPECT_EQ(end, data.Size());
        }
}
}
}
