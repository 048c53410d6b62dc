/*
 * Checks which fields StreamingInfo transfers, how it compares, and how the converting read fills
 * it from stored data that may differ in byte order or field type. StoredInfo builds a type tree
 * and matching bytes, and ReadStoredInfo opens the field in that object and runs the converting
 * read on it. The tree and the bytes have to agree field by field, since the bytes are read by the
 * layout the tree describes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/CoreTypes/StreamingInfo.h"
#include "Tests/Support/StoredObject.h"

namespace orvan::test
{
namespace
{
// Records the fields a structure's transfer visits, in order.
struct FieldRecorder
{
    std::vector<std::string> steps;

    // The overload is picked by the field's C++ type, so the recorded text proves the type as well
    // as the name and order.
    void Transfer(const core::string&, const char* name) { steps.push_back(std::string("string ") + name); }
    void Transfer(const uint64_t&, const char* name) { steps.push_back(std::string("UInt64 ") + name); }
    void Align() { steps.push_back("align"); }
};

TEST(StreamingInfo, FieldsAreThePathAlignedThenOffsetAndSize)
{
    StreamingInfo info;
    FieldRecorder recorder;
    info.Transfer(recorder);
    EXPECT_EQ(recorder.steps, (std::vector<std::string>{"string m_Source", "align", "UInt64 m_Offset", "UInt64 m_Size"}));
    EXPECT_STREQ(StreamingInfo::GetTypeString(), "StreamingInfo");
}

TEST(StreamingInfo, EqualWhenPathOffsetAndSizeAre)
{
    StreamingInfo a;
    a.path = "archive:/CAB-1/CAB-1.resS";
    a.offset = 4096;
    a.size = 128;
    StreamingInfo b = a;
    EXPECT_TRUE(a == b);
    b.size = 129;
    EXPECT_TRUE(a != b);
    // Copying again undoes the size change, so that the path is the only difference in the next
    // comparison.
    b = a;
    b.path = "archive:/CAB-1/CAB-2.resS";
    EXPECT_FALSE(a == b);
}

// A structure field "m_StreamData" with the path, an offset of the given stored type and the size.
StoredObject StoredInfo(bool bigEndian, const std::string& offsetType = "UInt64")
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    AddValueNode(nodes, 1, "StreamingInfo", "m_StreamData", -1);
    AddStringNode(nodes, 2, "m_Source");
    // A type other than "UInt64" is declared 4 bytes wide, which has to match the 32-bit value
    // written below. Otherwise the size that follows would be read from the wrong place.
    AddValueNode(nodes, 2, offsetType, "m_Offset", offsetType == "UInt64" ? 8 : 4);
    AddValueNode(nodes, 2, "UInt64", "m_Size", 8);
    FinishTree(nodes);
    SerializedByteWriter data(bigEndian);
    data.WriteLengthString("sharedassets0.resource");
    // The 64-bit value has bits set in both halves, so losing the upper half or mixing up the byte
    // order would change it.
    if (offsetType == "UInt64")
        data.WriteInt64(0x0000000100000010ll);
    else
        data.WriteUInt32(42);
    data.WriteInt64(65536);
    return StoredObject(nodes, data.Bytes(), bigEndian);
}

// Opens the stored field and reads into info only when the result is positive. Every result but
// zero has to be matched by EndField, even when nothing was read; zero means there is no field to
// close.
void ReadStoredInfo(StoredObject& object, StreamingInfo& info)
{
    ReadAs(object, [&](ConvertingReadTransfer& t) {
        ConvertingReadTransfer::ConversionFunction conversion = nullptr;
        const int found = t.BeginField("m_StreamData", "StreamingInfo", conversion, 0);
        if (found > 0)
            TransferStreamingInfoConvertingRead(info, t);
        if (found != 0)
            t.EndField();
    });
}

TEST(StreamingInfo, ConvertingReadTakesEachStoredFieldInEitherByteOrder)
{
    for (bool bigEndian : {false, true})
    {
        StreamingInfo info;
        StoredObject object = StoredInfo(bigEndian);
        ReadStoredInfo(object, info);
        EXPECT_STREQ(info.path.c_str(), "sharedassets0.resource");
        EXPECT_EQ(info.offset, 0x0000000100000010ull) << bigEndian;
        EXPECT_EQ(info.size, 65536u) << bigEndian;
    }
}

TEST(StreamingInfo, ConvertingReadKeepsAbsentFieldsAndConvertsOtherTypes)
{
    StreamingInfo info;
    // Values other than the defaults, so that a read which reset absent fields would be noticed.
    info.path = "kept";
    info.offset = 7;
    info.size = 9;
    std::vector<WrittenTypeTreeNode> nodes = RootNode("Foo");
    // The structure node gets no children, so the field itself is found but none of the three
    // values inside it is.
    AddValueNode(nodes, 1, "StreamingInfo", "m_StreamData", -1);
    FinishTree(nodes);
    StoredObject empty(nodes, std::vector<uint8_t>(4, 0));
    ReadStoredInfo(empty, info);
    EXPECT_STREQ(info.path.c_str(), "kept");
    EXPECT_EQ(info.offset, 7u);
    EXPECT_EQ(info.size, 9u);

    // A 32-bit offset is widened by the converter; the size after it is still found.
    StoredObject converted = StoredInfo(false, "unsigned int");
    // The same info is used again and still holds 7 and 9, so 42 and 65536 can only come from this
    // read.
    ReadStoredInfo(converted, info);
    EXPECT_EQ(info.offset, 42u);
    EXPECT_EQ(info.size, 65536u);
}
}
}
