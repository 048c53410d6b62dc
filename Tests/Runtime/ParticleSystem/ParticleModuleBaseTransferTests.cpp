// The transfers every particle module shares: the "enabled" byte, the clamped fields, the stored
// 32-bit mask.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Runtime/Serialize/BitField.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/SerializedFileWriter.h"
#include "Tests/Support/StoredObject.h"

namespace module_base_tests
{
using orvan::test::AddValueNode;
using orvan::test::FinishTree;
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;
using orvan::test::ReadAs;
using orvan::test::RootNode;
using orvan::test::SerializedByteWriter;
using orvan::test::StoredObject;
using orvan::test::WrittenTypeTreeNode;

// A stored object of one value field under the root.
StoredObject StoredOneField(const char* type, const char* name, int32_t size, const std::vector<uint8_t>& bytes, int16_t rootVersion = 1)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Holder");
    // The version sits on the root node, so it is the layout of the holder and not that of the
    // single field.
    nodes[0].version = rootVersion;
    // The size must equal the number of bytes passed in, as they are the only data of the object.
    AddValueNode(nodes, 1, type, name, size);
    FinishTree(nodes);
    return StoredObject(nodes, bytes);
}

TEST(ParticleModuleEnabled, TypeTreeNodeIsOneAlignedBoolByte)
{
    bool enabled = true;
    const TypeTree tree = orvan::test::DescribedTypeTree("Module", [&](TypeTreeBuilderTransfer& t) {
        TransferEnabled(enabled, t);
        // A second field after the flag shows that the align mark stays on the flag's own node and
        // does not spread.
        float after = 0.0f;
        t.Transfer(after, "after");
    });
    // Root, flag and the float after it make three nodes; node 0 is the root, so the flag is node
    // 1.
    ASSERT_GE(tree.m_Nodes.size(), 3u);
    const TypeTreeNode& node = tree.m_Nodes[1];
    EXPECT_STREQ(tree.GetFieldName(node), "enabled");
    EXPECT_STREQ(tree.GetTypeName(node), "bool");
    // The node counts the flag alone. The three padding bytes appear only in the stream, through
    // the align mark.
    EXPECT_EQ(node.m_ByteSize, 1);
    // The align marks the flag itself; nothing else is set on it.
    EXPECT_EQ(node.m_MetaFlag & ~0x4000u, 0u);
    EXPECT_NE(node.m_MetaFlag & 0x4000u, 0u);
}

TEST(ParticleModuleEnabled, BinaryFormIsOneBytePaddedToFour)
{
    bool enabled = true;
    float after = 2.0f;
    MemoryWriteTransfer writer;
    TransferEnabled(enabled, static_cast<StreamWriteTransfer&>(writer));
    writer.Transfer(after, "after");
    const std::vector<uint8_t> bytes = writer.Bytes();
    // One flag byte, three bytes of padding and the 4-byte float make 8.
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(bytes[0], 1u);
    float stored = 0.0f;
    // The float starts at 4 and not at 1, because the padding comes before it.
    std::memcpy(&stored, bytes.data() + 4, 4);
    EXPECT_EQ(stored, 2.0f);

    // Starts as the opposite of the stored value, so a read that does nothing fails the test.
    bool read = false;
    float readAfter = 0.0f;
    MemoryReadTransfer reader(bytes);
    TransferEnabled(read, static_cast<StreamReadTransfer&>(reader));
    reader.Transfer(readAfter, "after");
    EXPECT_TRUE(read);
    EXPECT_EQ(readAfter, 2.0f);
    // Reaching 8 shows the read skipped the padding; without that the float would have been taken
    // from offset 1.
    EXPECT_EQ(reader.Position(), 8u);
}

TEST(ParticleModuleEnabled, ConvertingReadKeepsAbsentAndConvertsOtherTypes)
{
    struct Case
    {
        const char* label;
        const char* type;
        const char* name;
        std::vector<uint8_t> bytes;
        // The value held before the read. It differs from the expected one in the cases that
        // convert, and equals it where the field is absent.
        bool before;
        bool expected;
    };
    const Case cases[] = {
        {"absent keeps the reset value", "bool", "other", {1}, true, true},
        {"absent keeps false", "bool", "other", {1}, false, false},
        {"stored bool", "bool", "enabled", {1}, false, true},
        // 256: its first byte is 0, so only the converter, not a byte read, makes it true.
        {"stored int through the converter", "int", "enabled", {0, 1, 0, 0}, false, true},
        {"stored int 0 through the converter", "int", "enabled", {0, 0, 0, 0}, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The node size is taken from the byte list, which makes it 1 for the bool cases and 4 for
        // the int cases.
        StoredObject object = StoredOneField(c.type, c.name, static_cast<int32_t>(c.bytes.size()), c.bytes);
        bool enabled = c.before;
        ReadAs(object, [&](ConvertingReadTransfer& t) { TransferEnabled(enabled, t); }, "Holder");
        EXPECT_EQ(enabled, c.expected);
    }
}

TEST(ParticleModuleClampedFields, ReadsClampAndWritesKeepTheHeldValue)
{
    struct Case
    {
        const char* label;
        float stored;
        float expected;
        // A plain function pointer lets one table drive three different helpers. The lambdas below
        // convert to it only as long as they capture nothing.
        void (*read)(float&, MemoryReadTransfer&);
    };
    // The unit helper keeps values within 0 to 1, the interval helper at 0.0001 or more, and the
    // last one at 0 or more. In the cases below a NaN ends at the lower bound.
    const auto unit = [](float& v, MemoryReadTransfer& t) { TransferUnitFloat(v, "v", t); };
    const auto interval = [](float& v, MemoryReadTransfer& t) { WriteMinIntervalFloat(v, "v", t); };
    const auto nonNegative = [](float& v, MemoryReadTransfer& t) { WriteNonNegativeFloat(v, "v", t); };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"unit 1.5", 1.5f, 1.0f, unit},
        {"unit -0.2", -0.2f, 0.0f, unit},
        {"unit NaN", nan, 0.0f, unit},
        {"interval 0", 0.0f, 0.0001f, interval},
        {"interval 0.001 kept", 0.001f, 0.001f, interval},
        {"non-negative -1", -1.0f, 0.0f, nonNegative},
        {"non-negative NaN", nan, 0.0f, nonNegative},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        MemoryWriteTransfer writer;
        float value = c.stored;
        // The plain transfer writes the raw value without a clamp, so any change seen later was
        // made by the read helper.
        writer.Transfer(value, "v");
        MemoryReadTransfer reader(writer.Bytes());
        // 123 is no case's expected result, so a read that leaves the variable alone is caught.
        float read = 123.0f;
        c.read(read, reader);
        EXPECT_EQ(read, c.expected);
    }

    // A write stores the value held before the clamp, and clamps in memory after it.
    int32_t cycles = -4;
    float interval2 = 0.0f;
    MemoryWriteTransfer writer;
    // The order of these two writes fixes the offsets used below: the count at 0 and the interval
    // at 4.
    WriteNonNegativeInt(cycles, "cycleCount", static_cast<StreamWriteTransfer&>(writer));
    WriteMinIntervalFloat(interval2, "repeatInterval", static_cast<StreamWriteTransfer&>(writer));
    const std::vector<uint8_t> bytes = writer.Bytes();
    int32_t storedCycles = 0;
    float storedInterval = 1.0f;
    std::memcpy(&storedCycles, bytes.data(), 4);
    std::memcpy(&storedInterval, bytes.data() + 4, 4);
    // The bytes keep -4 and 0, while the variables now hold 0 and 0.0001. A caller that goes on
    // using a value after writing it sees the clamped one.
    EXPECT_EQ(storedCycles, -4);
    EXPECT_EQ(storedInterval, 0.0f);
    EXPECT_EQ(cycles, 0);
    EXPECT_EQ(interval2, 0.0001f);
}

TEST(ParticleModuleClampedFields, NonNegativeCurveClampsBothScalarsAndRebuildsTheForm)
{
    MinMaxCurve source(kMemParticles);
    // The scalar scales the curve, so -3 would make the evaluated values negative unless the clamp
    // reaches the form used for evaluation.
    MinMaxCurveReset(source, kMinMaxStateCurve, -3.0f);
    source.minScalar = -1.0f;
    MemoryWriteTransfer writer;
    TransferNonNegativeCurve(source, "c", static_cast<StreamWriteTransfer&>(writer));
    // The write stored -3 and -1; the held curve is clamped after it.
    EXPECT_EQ(source.scalar, 0.0f);
    EXPECT_EQ(source.minScalar, 0.0f);

    MinMaxCurve read(kMemParticles);
    // These bytes were taken before the clamp and still hold -3 and -1, so this read has to clamp
    // by itself.
    MemoryReadTransfer reader(writer.Bytes());
    TransferNonNegativeCurve(read, "c", static_cast<StreamReadTransfer&>(reader));
    EXPECT_FALSE(reader.HadError());
    EXPECT_EQ(read.scalar, 0.0f);
    EXPECT_EQ(read.minScalar, 0.0f);
    // The polynomial form was rebuilt for the clamped scalar: the curve now evaluates to 0.
    EXPECT_EQ(MinMaxCurveEvaluate(read, 0.5f, 0.0f), 0.0f);
}

TEST(ParticleModuleClampedFields, BurstTimeMinusOneIsWrittenAndHeldAtZero)
{
    // Both fields start outside their range, the time below 0 and the probability above 1.
    ParticleSystemEmissionBurst burst(kMemParticles);
    burst.time = -1.0f;
    burst.probability = 1.5f;
    MemoryWriteTransfer writer;
    burst.Transfer(static_cast<StreamWriteTransfer&>(writer));
    const std::vector<uint8_t> bytes = writer.Bytes();
    float storedTime = 0.0f, storedProbability = 0.0f;
    std::memcpy(&storedTime, bytes.data(), 4);
    // Time is the first field and probability the last, so both can be found without knowing the
    // size of the fields between them.
    std::memcpy(&storedProbability, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(storedTime, -1.0f);
    EXPECT_EQ(storedProbability, 1.5f);
    // As with the single fields, the stream has the raw -1 and 1.5, and the burst itself is
    // clamped only after the write.
    EXPECT_EQ(burst.time, 0.0f);
    EXPECT_EQ(burst.probability, 1.0f);
}

TEST(BitFieldTransfer, OldSixthLayerWidensOnlyInLayoutOne)
{
    struct Case
    {
        int16_t version;
        uint32_t stored;
        uint32_t expected;
    };
    // In layout 1 a set bit 5 also turns on the upper sixteen bits, so 0x20 is read as 0xFFFF0020.
    // Bit 4 alone, 0x10, stays as it is. Layouts 2 and 3 both keep 0x20, which ties the rule to
    // layout 1.
    const Case cases[] = {
        {1, 1u << 5, (1u << 5) | 0xFFFF0000u},
        {1, 1u << 4, 1u << 4},
        {2, 1u << 5, 1u << 5},
        {3, 1u << 5, 1u << 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        std::vector<WrittenTypeTreeNode> nodes = RootNode("Holder");
        AddValueNode(nodes, 1, "BitField", "mask", 4);
        // The version belongs to the mask node, not to the root, so it must be set while that node
        // is still the last one, before m_Bits is added.
        nodes.back().version = c.version;
        // Level 2 makes m_Bits a child of the mask; the mask has no bytes besides these four.
        AddValueNode(nodes, 2, "unsigned int", "m_Bits", 4);
        FinishTree(nodes);
        SerializedByteWriter out(false);
        out.WriteUInt32(c.stored);
        StoredObject object(nodes, out.Bytes());
        BitField field;
        ReadAs(object, [&](ConvertingReadTransfer& t) { t.Transfer(field, "mask"); }, "Holder");
        EXPECT_EQ(field.m_Bits, c.expected);
    }

    // Layout 2, one "m_Bits" of type "unsigned int"; the binary form is the four bytes.
    BitField field;
    // Bits 31, 5 and 0. With bit 5 set, a widening applied by mistake to the current layout would
    // give 0xFFFF0021, and bit 31 shows that the top of the unsigned range survives.
    field.m_Bits = 0x80000021u;
    const TypeTree tree = orvan::test::DescribedTypeTree("Holder", [&](TypeTreeBuilderTransfer& t) { t.Transfer(field, "mask"); });
    ASSERT_EQ(tree.m_Nodes.size(), 3u);
    EXPECT_STREQ(tree.GetTypeName(tree.m_Nodes[1]), "BitField");
    // A mask is described as layout 2, so newly stored data is not widened when it is read again.
    EXPECT_EQ(tree.m_Nodes[1].m_Version, 2);
    EXPECT_STREQ(tree.GetFieldName(tree.m_Nodes[2]), "m_Bits");
    EXPECT_STREQ(tree.GetTypeName(tree.m_Nodes[2]), "unsigned int");
    MemoryWriteTransfer writer;
    writer.Transfer(field, "mask");
    MemoryReadTransfer reader(writer.Bytes());
    BitField read;
    reader.Transfer(read, "mask");
    // The binary form has no version and no padding, only the bits themselves.
    EXPECT_EQ(writer.Bytes().size(), 4u);
    EXPECT_EQ(read.m_Bits, 0x80000021u);
}
}
