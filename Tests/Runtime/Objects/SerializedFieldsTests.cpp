/*
 * Checks the stored form of named assets and of the tag manager, both as raw bytes and through
 * converting reads. The direct transfers write to and read from a memory stream and need data in
 * exactly the current layout. Converting reads take a StoredObject, which pairs bytes with a type
 * tree, and find fields by name, so they also cope with missing, added or older fields. The trees
 * come either from an object's own slots or are built by hand to stand for another layout. Damaged
 * input must be logged, make the read return false and leave the target's content as it was.
 */
#include "Runtime/Core/CommonStrings.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ObjectTransfers/NamedObjectTransfer.h"
#include "Runtime/Serialize/ObjectTransfers/TagManagerTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestObjectClasses.h"
#include "Tests/Support/StoredObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;
using orvan::test::AddContainerNode;
using orvan::test::AddStringNode;
using orvan::test::AddValueNode;
using orvan::test::DescribedTypeTree;
using orvan::test::FinishTree;
using orvan::test::ReadAs;
using orvan::test::RootNode;
using orvan::test::SerializedByteWriter;
using orvan::test::StoredObject;
using orvan::test::WrittenTypeTreeNode;

// Reads an object's stored data through its converting-read slot, as a serialized file does.
void ReadThroughSlot(Object& object, StoredObject& stored)
{
    // The class name passed here is the same root name that StoredFormOf gives to the tree it
    // describes.
    ReadAs(stored, [&](ConvertingReadTransfer& t) { object.TransferConvertingRead(t); }, object.GetTypeDescriptor()->className);
}

// The stored form the object's own write and type-tree slots give.
StoredObject StoredFormOf(Object& object)
{
    MemoryWriteTransfer writer;
    object.TransferWrite(writer);
    // Tree and bytes come from two separate slots, so the pair is readable only while both visit
    // the same fields in the same order.
    return StoredObject(DescribedTypeTree(object.GetTypeDescriptor()->className, [&](TypeTreeBuilderTransfer& b) { object.TransferTypeTree(b); }),
                        writer.Bytes());
}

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
    // The length 5 takes four bytes, lowest byte first, then come five characters and three zeros:
    // 4 + 5 + 3 = 12, the next multiple of four.
    EXPECT_EQ(writer.Bytes(), (std::vector<uint8_t>{5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0}));

    TestNamedAsset* copy = CreateObject<TestNamedAsset>();
    MemoryReadTransfer reader(writer.Bytes());
    EXPECT_TRUE(copy->TransferNameRead(reader));
    EXPECT_STREQ(copy->GetName(), "abcde");
    // Nothing may be left over: the read has to consume the three padding bytes too, or a field
    // after the name would start at the wrong place.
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
    // The length reads as 0x7FFFFFFF, or 2147483647, while only four bytes follow. The read has to
    // reject it before it touches the current name.
    MemoryReadTransfer reader({0xFF, 0xFF, 0xFF, 0x7F, 'x', 0, 0, 0});
    orvan::test::LogCapture log;
    EXPECT_FALSE(asset->TransferNameRead(reader));
    EXPECT_STREQ(asset->GetName(), "Kept");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{orvan::test::CorruptedFileMessage("MemoryStream")});
    DeleteObject(asset);
}

TEST_F(SerializedFieldsTest, ConvertingReadTakesTheNameWhenStored)
{
    TestNamedAsset* source = CreateObject<TestNamedAsset>();
    // The text is chosen because it is itself a common string. After the read the asset is
    // expected to point at the shared common string, which IsCommonString checks on the storage
    // address.
    source->SetName("m_Name");
    StoredObject withName = StoredFormOf(*source);
    TestNamedAsset* asset = CreateObject<TestNamedAsset>();
    asset->SetName("Before");
    ReadThroughSlot(*asset, withName);
    EXPECT_STREQ(asset->GetName(), "m_Name");
    EXPECT_TRUE(IsCommonString(asset->GetNameStorage()));

    // The tree has a root and no "m_Name" field, so the read finds nothing to convert and the
    // earlier name must survive.
    StoredObject without(RootNode("TestNamedAsset"), std::vector<uint8_t>(4, 0));
    ReadThroughSlot(*asset, without);
    EXPECT_STREQ(asset->GetName(), "m_Name");
    DeleteObject(source);
    DeleteObject(asset);
}

TEST_F(SerializedFieldsTest, ConvertingReadFindsTheNameAfterFieldsAddedBeforeIt)
{
    // A later layout with an unknown field before "m_Name", stored big-endian.
    std::vector<WrittenTypeTreeNode> nodes = RootNode("TestNamedAsset");
    // Depth 1 makes this a direct child of the root. The size of 8 tells the reader how many bytes
    // to pass over for a field it doesn't know.
    AddValueNode(nodes, 1, "UInt64", "m_Added", 8);
    AddStringNode(nodes, 1, "m_Name");
    FinishTree(nodes);
    // The byte order given here has to agree with the last argument of StoredObject below, or
    // lengths would be read with their bytes reversed.
    SerializedByteWriter data(true);
    // Fills the unknown field with eight 0xFF bytes. If they weren't skipped, the name's length
    // would be taken from them and the read would fail.
    data.WriteInt64(-1);
    data.WriteLengthString("Renamed asset");
    StoredObject stored(nodes, data.Bytes(), true);
    TestNamedAsset* asset = CreateObject<TestNamedAsset>();
    ReadThroughSlot(*asset, stored);
    EXPECT_STREQ(asset->GetName(), "Renamed asset");
    // The int32 just in front of the characters holds the identifier of the memory label the name
    // was allocated under.
    EXPECT_EQ(reinterpret_cast<const int32_t*>(asset->GetNameStorage())[-1], kMemString.identifier);
    DeleteObject(asset);
}

class TagManagerTransferTest : public SerializedFieldsTest
{
protected:
    void SetUp() override
    {
        // The base set-up starts the object system, which has to happen before the two managers
        // are created.
        SerializedFieldsTest::SetUp();
        // Tests fill tags and write it out; other receives the read, so anything found there
        // beyond its built-in content came from the stored data.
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
    // A read numbers user tags from 20000 by their position in the data. One entry was skipped on
    // writing, so Pickup goes in as 20002 and comes back as 20001.
    EXPECT_EQ(other->TagFromName("Pickup"), 20001);
    EXPECT_EQ(S(other->LayerToName(8)), "Ground");
    EXPECT_EQ(S(other->LayerToName(31)), "Last");
    // Layer 5 was not registered by this test; its built-in name is still in place after the read.
    EXPECT_EQ(S(other->LayerToName(5)), "UI");
    ASSERT_EQ(other->GetSortingLayerCount(), 1u);
    EXPECT_EQ(other->GetSortingLayer(0).uniqueID, 0u);
}

TEST_F(TagManagerTransferTest, TruncatedDataLeavesTheBuiltInContent)
{
    tags->RegisterTag(20000, "Enemy");
    MemoryWriteTransfer writer;
    TransferTagManagerWrite(*tags, writer, false);
    // Copied once so that both iterators below belong to the same vector. The size check then
    // keeps the end minus six from falling before the beginning.
    const std::vector<uint8_t> written = writer.Bytes();
    ASSERT_GT(written.size(), 6u);
    std::vector<uint8_t> bytes(written.begin(), written.end() - 6);
    MemoryReadTransfer reader(bytes);
    orvan::test::LogCapture log;
    EXPECT_FALSE(TransferTagManagerRead(*other, reader));
    // Only the last six bytes are missing, yet not even this tag is taken over: a read that fails
    // applies nothing.
    EXPECT_EQ(other->TagFromName("Enemy"), -1);
    EXPECT_EQ(other->TagFromName("Player"), 6);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{orvan::test::CorruptedFileMessage("MemoryStream")});
}

TEST_F(TagManagerTransferTest, ConvertingReadOfTheWrittenLayoutReadsBack)
{
    const core::string tagNames[] = {core::string("Enemy"), core::string("Pickup")};
    SortingLayerEntry sorting[2];
    sorting[0].name = "Default";
    sorting[0].uniqueID = 0;
    sorting[1].name = "Front";
    sorting[1].uniqueID = 9;
    // No layers are passed here, just tags and sorting layers; layer 8 is registered separately on
    // the next line.
    tags->ApplyStoredContent(tagNames, 2, nullptr, 0, sorting, 2);
    tags->RegisterLayer(8, "Ground");
    StoredObject stored = StoredFormOf(*tags);
    ReadThroughSlot(*other, stored);
    EXPECT_EQ(other->TagFromName("Enemy"), 20000);
    EXPECT_EQ(other->TagFromName("Pickup"), 20001);
    EXPECT_EQ(S(other->LayerToName(8)), "Ground");
    EXPECT_EQ(S(other->LayerToName(5)), "UI");
    ASSERT_EQ(other->GetSortingLayerCount(), 2u);
    EXPECT_EQ(other->GetSortingLayerUniqueIDFromName("Front"), 9u);
}

TEST_F(TagManagerTransferTest, ConvertingReadOfVersionOneLayers)
{
    std::vector<WrittenTypeTreeNode> nodes = RootNode("TagManager");
    AddContainerNode(nodes, 1, "vector", "tags");
    AddStringNode(nodes, 3, "data");
    // In this layout each layer is a string field of its own, and the layer number is part of the
    // field name, as in "User Layer 9" for layer 9.
    AddStringNode(nodes, 1, "Builtin Layer 2");
    AddStringNode(nodes, 1, "User Layer 9");
    AddContainerNode(nodes, 1, "vector", "m_SortingLayers");
    // The element holds a string, so its size varies and is given as -1. Its members sit one level
    // deeper, at depth 4.
    AddValueNode(nodes, 3, "SortingLayerEntry", "data", -1);
    AddStringNode(nodes, 4, "name");
    AddValueNode(nodes, 4, "unsigned int", "uniqueID", 4);
    FinishTree(nodes);
    SerializedByteWriter data;
    // The values have to follow the tree's order exactly: tag count and tag, the two layer names,
    // then the sorting layer count and a name and id for each entry.
    data.WriteInt32(1);
    data.WriteLengthString("Enemy");
    data.WriteLengthString("Not used");
    data.WriteLengthString("Water Surface");
    data.WriteInt32(3);
    const std::pair<const char*, uint32_t> entries[] = {{"Back", 5}, {"Default", 0}, {"Front", 9}};
    for (const auto& [name, id] : entries)
    {
        data.WriteLengthString(name);
        data.WriteUInt32(id);
    }
    StoredObject stored(nodes, data.Bytes());
    ReadThroughSlot(*other, stored);
    EXPECT_EQ(other->TagFromName("Enemy"), 20000);
    // The stored name of a built-in layer is read past but not applied, so "Not used" appears
    // nowhere.
    EXPECT_EQ(S(other->LayerToName(2)), "Ignore Raycast");
    EXPECT_EQ(S(other->LayerToName(9)), "Water Surface");
    // Values count from Default's position: Back is at 0, Default at 1 and Front at 2, which gives
    // -1, 0 and 1.
    EXPECT_EQ(other->GetSortingLayerValueFromUniqueID(5), -1);
    EXPECT_EQ(other->GetSortingLayerValueFromUniqueID(9), 1);
    EXPECT_EQ(other->GetSortingLayerUniqueIDFromName("Front"), 9u);
}
}
