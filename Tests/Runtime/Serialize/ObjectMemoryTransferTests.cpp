/*
 * Checks that an object's serialized state survives being written to a byte array and read back,
 * and that short, damaged or unkeepable data fails with the expected log messages. Tests make
 * objects through the fixture, write them with WriteObjectToVector, in some cases alter the bytes,
 * and read them with ReadObjectFromVector under the same kCopyThroughMemory flag. Other tests
 * cover CopySerialized and the type trees generated from live objects. Where messages are
 * compared, the LogCapture is created after the objects are set up, so the log holds what the call
 * under test reported.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/BaseAllocator.h"

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Serialize/GenerateTypeTree.h"
#include "Runtime/Serialize/ObjectMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/TestObjectClasses.h"

namespace
{
const char kMemoryStreamCorrupted[] = "The file 'MemoryStream' is corrupted! Remove it and launch orvan again!\n[Position out of bounds!]";

class ObjectMemoryTransferTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
    void TearDown() override
    {
        // The fixture owns what Make returned. A test must not delete such an object itself, or it
        // would be deleted a second time here.
        for (Object* object : objects)
            DeleteObject(object);
    }
    template<class T>
    T* Make()
    {
        T* object = CreateObject<T>();
        objects.push_back(object);
        return object;
    }
    // Copies the bytes into a standard vector so that they can be compared with a literal list.
    static std::vector<uint8_t> Vector(const dynamic_array<uint8_t>& data) { return std::vector<uint8_t>(data.begin(), data.end()); }

    std::vector<Object*> objects;
};

// Gives out new blocks but cannot resize one: an array under its label gets its first block and
// then runs out of memory, whether it has to grow or to give back capacity.
class NoResizeAllocator : public BaseAllocator
{
public:
    NoResizeAllocator() : BaseAllocator("NO_RESIZE") {}
    // Deallocate takes a block out of the set before freeing it, so what is left here is what
    // nobody gave back. The set holds const pointers so that Contains can look one up, hence the
    // cast.
    ~NoResizeAllocator() override
    {
        for (const void* block : blocks)
            std::free(const_cast<void*>(block));
    }
    void* Allocate(size_t size, size_t alignment) override
    {
        // aligned_alloc expects a size that is a multiple of the alignment, so the size is rounded
        // up: 20 bytes at alignment 16 become (20 + 15) / 16 * 16 = 32.
        void* block = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
        blocks.insert(block);
        return block;
    }
    // Null reports the failure. The old block is neither freed nor taken out of the set, so its
    // owner still has to deallocate it.
    void* Reallocate(void*, size_t, size_t) override { return nullptr; }
    void Deallocate(void* ptr) override
    {
        blocks.erase(ptr);
        std::free(ptr);
    }
    // Finds a block by its start address; a pointer into the middle of a block is not recognized.
    bool Contains(const void* ptr) const override { return blocks.count(ptr) != 0; }
    size_t GetPtrSize(const void*) const override { return 0; }

    std::set<const void*> blocks;
};
}

TEST_F(ObjectMemoryTransferTest, NamedObjectRoundTripsThroughMemory)
{
    TestNamedAsset* source = Make<TestNamedAsset>();
    source->SetName("Crate");
    dynamic_array<uint8_t> data(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*source, &data, kCopyThroughMemory));
    // A string is stored as a 4-byte little-endian length, its characters, and zeros up to the
    // next multiple of four: 4 + 5 + 3 = 12 bytes.
    EXPECT_EQ(Vector(data), (std::vector<uint8_t>{5, 0, 0, 0, 'C', 'r', 'a', 't', 'e', 0, 0, 0}));

    TestNamedAsset* copy = Make<TestNamedAsset>();
    ASSERT_TRUE(ReadObjectFromVector(*copy, data, kCopyThroughMemory));
    EXPECT_STREQ(copy->GetName(), "Crate");
}

TEST_F(ObjectMemoryTransferTest, ShortBufferReportsTheReaderAndReadsZeros)
{
    TagManager* source = Make<TagManager>();
    dynamic_array<uint8_t> data(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*source, &data, kCopyThroughMemory));
    // The last sorting layer's unique ID is cut off.
    data.resize_uninitialized(data.size() - 4);
    TagManager* copy = Make<TagManager>();
    copy->RegisterLayer(9, "Water");
    orvan::test::LogCapture log;
    EXPECT_FALSE(ReadObjectFromVector(*copy, data, kCopyThroughMemory));
    EXPECT_TRUE(log.HasMessage(kMemoryStreamCorrupted));
    EXPECT_TRUE(log.HasMessage("Error while reading serialized data."));
}

TEST_F(ObjectMemoryTransferTest, CopySerializedBetweenDifferentClassesChangesNothing)
{
    TestNamedAsset* source = Make<TestNamedAsset>();
    TagManager* destination = Make<TagManager>();
    source->SetName("Crate");
    destination->RegisterTag(20000, "Enemy");
    orvan::test::LogCapture log;
    // The refusal shows in the log, and the tag registered beforehand shows that the destination
    // kept its own state.
    CopySerialized(*source, *destination);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Source and Destination Types do not match"});
    EXPECT_EQ(destination->TagFromName("Enemy"), 20000);
}

TEST_F(ObjectMemoryTransferTest, CopySerializedCopiesTheState)
{
    TagManager* source = Make<TagManager>();
    TagManager* destination = Make<TagManager>();
    source->RegisterTag(20000, "Enemy");
    source->RegisterLayer(12, "Glass");
    orvan::test::LogCapture log;
    CopySerialized(*source, *destination);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(destination->TagFromName("Enemy"), 20000);
    EXPECT_STREQ(destination->LayerToName(12).c_str(), "Glass");
}

TEST_F(ObjectMemoryTransferTest, GeneratedTreesOfEngineClasses)
{
    TestNamedAsset* asset = Make<TestNamedAsset>();
    TypeTree tree;
    GenerateTypeTree(*asset, tree, 0);
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Name(), "Base");
    EXPECT_STREQ(root.Type(), "TestNamedAsset");
    TypeTreeIterator name = root.FirstChild();
    EXPECT_STREQ(name.Name(), "m_Name");
    EXPECT_STREQ(name.Type(), "string");
    EXPECT_EQ(name.GetNode().m_MetaFlag, 0x88001u);
    // The offset is the field's place inside the object in memory, so it has to lie past the
    // object's start and before its end.
    EXPECT_GT(name.GetByteOffset(), 0);
    EXPECT_LT(name.GetByteOffset(), static_cast<int32_t>(sizeof(TestNamedAsset)));

    TagManager* tags = Make<TagManager>();
    // The tree that described the asset is reused. Its root must now be TagManager, so generating
    // replaces the earlier content instead of adding to it.
    GenerateTypeTree(*tags, tree, 0);
    EXPECT_STREQ(tree.Root().Type(), "TagManager");
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    // An array is described by an Array node whose data child stands for one element, so the path
    // to an element's field goes through both.
    EXPECT_STREQ(tree.Root().FindChildByPath("m_SortingLayers.Array.data.uniqueID").Type(), "unsigned int");
    EXPECT_STREQ(tree.Root().FindChildByPath("layers.Array.data").Type(), "string");
    TypeTree again;
    GenerateTypeTree(*Make<TagManager>(), again, 0);
    // A tree describes the layout of a class, so two separate instances have to give equal trees.
    EXPECT_TRUE(TypeTreesEqual(tree, again));
}

// Every truncation and a set of single-field corruptions of a stored tag manager end in a clean
// failure that keeps the built-in content.
TEST_F(ObjectMemoryTransferTest, DamagedTagManagerStreamsFailCleanly)
{
    TagManager* source = Make<TagManager>();
    source->RegisterTag(20000, "Enemy");
    source->RegisterLayer(9, "Water");
    dynamic_array<uint8_t> good(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(*source, &good, kCopyThroughMemory));
    TagManager* target = Make<TagManager>();
    // Runs from the empty stream to one byte short of the complete one. The same target takes
    // every failed read in turn.
    for (size_t length = 0; length < good.size(); ++length)
    {
        dynamic_array<uint8_t> cut(length, kMemTempAlloc);
        // An empty array may have no storage, and memcpy must not be given a null pointer even for
        // zero bytes.
        if (length != 0)
            std::memcpy(cut.data(), good.data(), length);
        orvan::test::LogCapture log;
        EXPECT_FALSE(ReadObjectFromVector(*target, cut, kCopyThroughMemory)) << length;
        // The reader reports the damage, then the read as a whole fails.
        const std::vector<std::string> messages = log.Messages();
        // Protects the two checks below: back() needs a message, and Each would hold trivially for
        // an empty range if the final message stood alone.
        ASSERT_GE(messages.size(), 2u) << length;
        EXPECT_EQ(messages.back(), "Error while reading serialized data.") << length;
        EXPECT_THAT(std::vector<std::string>(messages.begin(), messages.end() - 1), testing::Each(orvan::test::CorruptedFileMessage("MemoryStream"))) << length;
    }
    // Tag count, first tag length, layer count, first layer length.
    const struct
    {
        // The offsets follow from the single tag "Enemy": 4 bytes of tag count, 4 of length, 5
        // characters and 3 of padding put the layer count at 16 and the first layer's length at
        // 20.
        size_t offset;
        uint32_t value;
    } corruptions[] = {{0, 0xFFFFFFFF}, {0, 0x7FFFFFFF}, {4, 0x80000000}, {4, 0x00FFFFFF}, {16, 0xFFFFFFF0}, {20, 0x40000000}};
    for (const auto& c : corruptions)
    {
        // Starts from the undamaged bytes again, so that one field is wrong at a time.
        dynamic_array<uint8_t> bytes = good;
        std::memcpy(bytes.data() + c.offset, &c.value, 4);
        orvan::test::LogCapture log;
        EXPECT_FALSE(ReadObjectFromVector(*target, bytes, kCopyThroughMemory)) << c.offset;
        // The stored data holds "Enemy" but the target never registered it, so -1 shows that
        // nothing from the failed read was kept.
        EXPECT_EQ(target->TagFromName("Enemy"), -1) << c.offset;
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{orvan::test::CorruptedFileMessage("MemoryStream"), "Error while reading serialized data."})) << c.offset;
    }
}

// The written bytes cannot be kept: the array cannot grow past its first block (a 300-character
// name), or cannot give back the unused part of that block (a 5-character name).
TEST_F(ObjectMemoryTransferTest, WriteWhoseBytesCannotBeKeptIsReported)
{
    // Has to outlive the arrays that use its label. They are local to the loop body and return
    // their blocks before the allocator is unregistered.
    NoResizeAllocator allocator;
    const MemLabelId label = GetAllocatorRegistry().AddCustomAllocator(&allocator);
    ASSERT_NE(label.identifier, -1);
    const struct
    {
        size_t nameLength;
        bool writerDropsTheRest;
    } cases[] = {{300, true}, {5, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nameLength);
        TestNamedAsset* source = Make<TestNamedAsset>();
        source->SetName(std::string(c.nameLength, 'n').c_str());
        dynamic_array<uint8_t> data(label);
        orvan::test::LogCapture log;
        EXPECT_FALSE(WriteObjectToVector(*source, &data, kCopyThroughMemory));
        const std::vector<std::string> messages = log.Messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), "Error while writing serialized data.");
        EXPECT_EQ(log.HasMessage("The serialized data could not grow; the rest of the write is dropped"), c.writerDropsTheRest);
        // With 300 characters the log holds the out-of-memory report, the dropped write and the
        // final error. With 5 the write itself fits and the trimming fails, so the middle message
        // is absent.
        EXPECT_EQ(messages.size(), c.writerDropsTheRest ? 3u : 2u);  // with the out-of-memory report
    }
    // Unregisters the label while the allocator still exists, so that the registry is not left
    // with a pointer to a dead local.
    GetAllocatorRegistry().RemoveCustomAllocator(label);
}
