/*
 * Checks reading fields by name from a stored object whose fields differ from those the reader
 * asks for. StoredFields builds a type tree and the bytes it describes, ReadAll requests four
 * fields in one pass, and the tests compare the value, the stored flag and the result of each.
 * Nodes and bytes must be written in the same order, because the tree is what locates a field in
 * the data.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredObject.h"

using orvan::test::AddValueNode;
using orvan::test::FinishTree;
using orvan::test::ReadAs;
using orvan::test::RootNode;
using orvan::test::SerializedByteWriter;
using orvan::test::StoredObject;
using orvan::test::WrittenTypeTreeNode;

namespace
{
// "m_First" (int), "m_Narrow" (UInt16), "m_Last" (int): no "m_Missing" among them.
StoredObject StoredFields(bool bigEndian, size_t keptBytes = SIZE_MAX)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddValueNode(nodes, 1, "int", "m_First", 4);
    AddValueNode(nodes, 1, "UInt16", "m_Narrow", 2, 0x4000);
    AddValueNode(nodes, 1, "int", "m_Last", 4);
    FinishTree(nodes);
    SerializedByteWriter data(bigEndian);
    // The layout is -7 in bytes 0 to 3, the UInt16 in 4 and 5, padding up to 8, and the last int
    // in 8 to 11.
    data.WriteInt32(-7);
    data.WriteUInt16(0xfffe);
    data.Align();
    data.WriteInt32(0x01020304);
    std::vector<uint8_t> bytes = data.Bytes();
    // Can only shorten the data; the tree still describes all three fields.
    if (keptBytes < bytes.size())
        bytes.resize(keptBytes);
    return StoredObject(nodes, bytes, bigEndian);
}

struct ReadFields
{
    // Each value starts out different, so a field that was left alone can be told from one that
    // was read.
    int32_t first = 11, missing = 22, narrow = 33, last = 44;
    bool firstStored = false, missingStored = true, narrowStored = false, lastStored = false;
    bool ok[4] = {};
};

ReadFields ReadAll(StoredObject& object)
{
    ReadFields r;
    ReadAs(object, [&](ConvertingReadTransfer& t) {
        using transfer_detail::ReadStoredValue;
        r.ok[0] = ReadStoredValue(t, "m_First", "int", r.first, &r.firstStored);
        // The absent field is requested between present ones, to show that it does not disturb the
        // reads that follow.
        r.ok[1] = ReadStoredValue(t, "m_Missing", "int", r.missing, &r.missingStored);
        // Asks for an int where two bytes are stored, which forces a conversion.
        r.ok[2] = ReadStoredValue(t, "m_Narrow", "int", r.narrow, &r.narrowStored);
        r.ok[3] = ReadStoredValue(t, "m_Last", "int", r.last, &r.lastStored);
    });
    return r;
}
}

TEST(ConvertingFieldRead, ReadsConvertsAndSkipsAbsentFieldsInEitherByteOrder)
{
    for (bool bigEndian : {false, true})
    {
        StoredObject object = StoredFields(bigEndian);
        const ReadFields r = ReadAll(object);
        // The absent field succeeds too: a false result means a failed read, and absence shows
        // only in the stored flag.
        for (bool ok : r.ok)
            EXPECT_TRUE(ok) << bigEndian;
        EXPECT_EQ(r.first, -7) << bigEndian;
        EXPECT_TRUE(r.firstStored) << bigEndian;
        // An absent field keeps its value, and the fields after it are still found in the object.
        EXPECT_EQ(r.missing, 22) << bigEndian;
        EXPECT_FALSE(r.missingStored) << bigEndian;
        // The UInt16 widens without a sign, to 65534; a signed reading would give -2.
        EXPECT_EQ(r.narrow, 0xfffe) << bigEndian;
        EXPECT_TRUE(r.narrowStored) << bigEndian;
        EXPECT_EQ(r.last, 0x01020304) << bigEndian;
        EXPECT_TRUE(r.lastStored) << bigEndian;
    }
}

TEST(ConvertingFieldRead, FieldCutOffByTheDataEndFailsAndKeepsTheValue)
{
    // The last field's bytes are missing: its read fails and leaves the value as it was.
    StoredObject object = StoredFields(false, 8);
    orvan::test::LogCapture log;
    const ReadFields r = ReadAll(object);
    // Without this check the loop below would pass on an empty log.
    ASSERT_GE(log.Count(), 1u);
    for (const std::string& message : log.Messages())
        EXPECT_NE(message.find("[Position out of bounds!]"), std::string::npos) << message;
    EXPECT_TRUE(r.ok[0]);
    EXPECT_EQ(r.first, -7);
    // Eight bytes are kept, so the last field would start exactly at the end of the data.
    EXPECT_FALSE(r.ok[3]);
    EXPECT_FALSE(r.lastStored);
    EXPECT_EQ(r.last, 44);
}
