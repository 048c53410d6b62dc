#include "Runtime/Core/CommonStrings.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManagerTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestObjectClasses.h"
#include "Tests/Support/StoredTreeReadTransfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;
using orvan::test::StoredNode;
using orvan::test::StoredTreeReadTransfer;

class SerializedFieldsTest : public testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
};

TEST_F(SerializedFieldsTest, NameIsLengthCharactersAndPadding)
{
    TestNamedAsset* asset = CreateObject<TestNamedAsset>();
    asset->SetName("abcde");
    MemoryWriteTransfer writer;
    asset->TransferNameWrite(writer);
    EXPECT_EQ(writer.Bytes(), (std::vector<uint8_t>{5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0}));

    TestNamedAsset* copy = CreateObject<TestNamedAsset>();
    MemoryReadTransfer reader(writer.Bytes());
    EXPECT_TRUE(copy->TransferNameRead(reader));
    EXPECT_STREQ(copy->GetName(), "abcde");
    EXPECT_EQ(reader.BytesLeft(), 0u);
    // Read names are kept under the String label.
    EXPECT_EQ(reinterpret_cast<const int32_t*>(copy->GetNameStorage())[-1], kMemString.identifier);
    DeleteObject(asset);
    DeleteObject(copy);
}

TEST_F(SerializedFieldsTest, DamagedNameLengthLeavesTheName)
{
    TestNamedAsset* asset = CreateObject<TestNamedAsset>();
    asset->SetName("Kept");
    MemoryReadTransfer reader({0xFF, 0xFF, 0xFF, 0x7F, 'x', 0, 0, 0});
    orvan::test::LogCapture log;
    EXPECT_FALSE(asset->TransferNameRead(reader));
    EXPECT_STREQ(asset->GetName(), "Kept");
    DeleteObject(asset);
}

TEST_F(SerializedFieldsTest, ConvertingReadTakesTheNameWhenStored)
{
    TestNamedAsset* asset = CreateObject<TestNamedAsset>();
    asset->SetName("Before");
    StoredTreeReadTransfer withName(StoredNode::Composite("Base", "TestNamedAsset", {StoredNode::String("m_Name", "m_Name")}));
    asset->TransferNameConvertingRead(withName);
    EXPECT_STREQ(asset->GetName(), "m_Name");
    EXPECT_TRUE(IsCommonString(asset->GetNameStorage()));
    EXPECT_TRUE(withName.Balanced());

    StoredTreeReadTransfer without(StoredNode::Composite("Base", "TestNamedAsset", {}));
    asset->TransferNameConvertingRead(without);
    EXPECT_STREQ(asset->GetName(), "m_Name");
    EXPECT_TRUE(without.Balanced());
    DeleteObject(asset);
}

class TagManagerTransferTest : public SerializedFieldsTest
{
protected:
    void SetUp() override
    {
        SerializedFieldsTest::SetUp();
        tags = CreateObject<TagManager>();
        other = CreateObject<TagManager>();
    }
    void TearDown() override
    {
        DeleteObject(tags);
        DeleteObject(other);
    }
    static std::string S(const core::string& s) { return s.c_str(); }

    TagManager* tags = nullptr;
    TagManager* other = nullptr;
};

TEST_F(TagManagerTransferTest, WrittenContentReadsBack)
{
    tags->RegisterTag(20000, "Enemy");
    tags->RegisterTag(20001, "");
    tags->RegisterTag(20002, "Pickup");
    tags->RegisterLayer(8, "Ground");
    tags->RegisterLayer(31, "Last");

    MemoryWriteTransfer all, skipping;
    TransferTagManagerWrite(*tags, all, false);
    TransferTagManagerWrite(*tags, skipping, true);
    EXPECT_EQ(skipping.Bytes().size() + 4, all.Bytes().size()); // one empty name (length only) fewer

    MemoryReadTransfer reader(skipping.Bytes());
    ASSERT_TRUE(TransferTagManagerRead(*other, reader));
    EXPECT_EQ(reader.BytesLeft(), 0u);
    EXPECT_EQ(other->TagFromName("Enemy"), 20000);
    EXPECT_EQ(other->TagFromName("Pickup"), 20001);
    EXPECT_EQ(S(other->LayerToName(8)), "Ground");
    EXPECT_EQ(S(other->LayerToName(31)), "Last");
    EXPECT_EQ(S(other->LayerToName(5)), "UI");
    ASSERT_EQ(other->GetSortingLayerCount(), 1u);
    EXPECT_EQ(other->GetSortingLayer(0).uniqueID, 0u);
}

TEST_F(TagManagerTransferTest, TruncatedDataLeavesTheBuiltInContent)
{
    tags->RegisterTag(20000, "Enemy");
    MemoryWriteTransfer writer;
    TransferTagManagerWrite(*tags, writer, false);
    const std::vector<uint8_t> written = writer.Bytes();
    ASSERT_GT(written.size(), 6u);
    std::vector<uint8_t> bytes(written.begin(), written.end() - 6);
    MemoryReadTransfer reader(bytes);
    orvan::test::LogCapture log;
    EXPECT_FALSE(TransferTagManagerRead(*other, reader));
    EXPECT_EQ(other->TagFromName("Enemy"), -1);
    EXPECT_EQ(other->TagFromName("Player"), 6);
}

StoredNode SortingEntry(const std::string& name, uint32_t id)
{
    return StoredNode::Composite("data", "SortingLayerEntry",
        {StoredNode::String("name", name), StoredNode::Value("uniqueID", "unsigned int", id)});
}

TEST_F(TagManagerTransferTest, ConvertingReadOfVersionOneLayers)
{
    std::vector<StoredNode> fields = {StoredNode::Composite("tags", "vector",
        {StoredNode::Array({StoredNode::String("data", "Enemy")})})};
    fields.push_back(StoredNode::String("Builtin Layer 2", "Not used"));
    fields.push_back(StoredNode::String("User Layer 9", "Water Surface"));
    fields.push_back(StoredNode::Composite("m_SortingLayers", "vector",
        {StoredNode::Array({SortingEntry("Back", 5), SortingEntry("Default", 0), SortingEntry("Front", 9)})}));
    StoredTreeReadTransfer transfer(StoredNode::Composite("Base", "TagManager", fields));
    TransferTagManagerConvertingRead(*other, transfer);
    EXPECT_TRUE(transfer.Balanced());
    EXPECT_EQ(other->TagFromName("Enemy"), 20000);
    EXPECT_EQ(S(other->LayerToName(2)), "Ignore Raycast");
    EXPECT_EQ(S(other->LayerToName(9)), "Water Surface");
    EXPECT_EQ(other->GetSortingLayerValueFromUniqueID(5), -1);
    EXPECT_EQ(other->GetSortingLayerValueFromUniqueID(9), 1);
    EXPECT_EQ(other->GetSortingLayerUniqueIDFromName("Front"), 9u);
}
}
