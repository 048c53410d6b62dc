#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Files/StreamingInfo.h"
#include "Tests/Support/StoredTreeReadTransfer.h"

namespace orvan::test
{
namespace
{
// Records the fields a structure's transfer visits, in order.
struct FieldRecorder
{
    std::vector<std::string> steps;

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
    b = a;
    b.path = "archive:/CAB-1/CAB-2.resS";
    EXPECT_FALSE(a == b);
}

StoredNode StoredInfo(bool swap, const std::string& offsetType = "UInt64")
{
    return StoredNode::Composite("m_StreamData", "StreamingInfo",
        {StoredNode::String("m_Source", "sharedassets0.resource"), StoredNode::Value<uint64_t>("m_Offset", offsetType, 0x0000000100000010ull, swap),
            StoredNode::Value<uint64_t>("m_Size", "UInt64", 65536, swap)});
}

TEST(StreamingInfo, ConvertingReadTakesEachStoredFieldInEitherByteOrder)
{
    for (bool swap : {false, true})
    {
        StreamingInfo info;
        StoredTreeReadTransfer transfer(StoredInfo(swap), swap);
        TransferStreamingInfoConvertingRead(info, transfer);
        EXPECT_STREQ(info.path.c_str(), "sharedassets0.resource");
        EXPECT_EQ(info.offset, 0x0000000100000010ull) << swap;
        EXPECT_EQ(info.size, 65536u) << swap;
        EXPECT_TRUE(transfer.Balanced());
    }
}

TEST(StreamingInfo, ConvertingReadKeepsAbsentFieldsAndConvertsOtherTypes)
{
    StreamingInfo info;
    info.path = "kept";
    info.offset = 7;
    info.size = 9;
    StoredTreeReadTransfer empty(StoredNode::Composite("m_StreamData", "StreamingInfo", {}));
    TransferStreamingInfoConvertingRead(info, empty);
    EXPECT_STREQ(info.path.c_str(), "kept");
    EXPECT_EQ(info.offset, 7u);
    EXPECT_EQ(info.size, 9u);

    StoredTreeReadTransfer converted(StoredInfo(false, "SInt64"));
    converted.RegisterConversion("SInt64", "UInt64", [](void* data, StoredTreeReadTransfer&) {
        *static_cast<uint64_t*>(data) = 42;
        return true;
    });
    TransferStreamingInfoConvertingRead(info, converted);
    EXPECT_EQ(info.offset, 42u);
    EXPECT_EQ(info.size, 65536u);
}
}
}
