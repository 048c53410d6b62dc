/*
 * Checks how instance IDs are tied to objects stored in serialized files, in both directions.
 * Globally an object is named by a path-table index and a local ID; a reference stored in a file
 * uses that file's own numbering, where 0 is the file itself and n its n-th external reference.
 * Some tests drive the ID mapping directly, others send references through reads and writes that
 * translate between the two numberings. The literal IDs expected here depend on the order in which
 * each test first asks for them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Runtime/Serialize/PersistentManagerFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"

namespace orvan::test
{
namespace
{
class PersistentManagerMappingTest : public PersistentManagerFixture
{
};

TEST_F(PersistentManagerMappingTest, IdentifiersGetEvenIDsFromTwoAndKeepThem)
{
    // Both identifiers have local ID 5 and differ in the file index alone, so the index must be
    // part of the key. New IDs advance by two: 2, then 4.
    const int32_t a = manager->SerializedObjectIdentifierToInstanceID({0, 5});
    const int32_t b = manager->SerializedObjectIdentifierToInstanceID({1, 5});
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(manager->SerializedObjectIdentifierToInstanceID({0, 5}), 2);
    // A negative file index names no file. It yields the null ID 0 and uses up nothing, so the
    // highest ID stays 4.
    EXPECT_EQ(manager->SerializedObjectIdentifierToInstanceID({-1, 5}), 0);
    EXPECT_EQ(manager->GetRemapper().GetHighestInstanceID(), 4);

    SerializedObjectIdentifier back;
    ASSERT_TRUE(manager->InstanceIDToSerializedObjectIdentifier(4, back));
    EXPECT_EQ(back, (SerializedObjectIdentifier{1, 5}));
    // `back` still holds {1, 5} from the lookup before, so the next check shows that a failed
    // lookup resets its output instead of leaving the old value there.
    EXPECT_FALSE(manager->InstanceIDToSerializedObjectIdentifier(6, back));
    EXPECT_EQ(back, (SerializedObjectIdentifier{-1, 0}));

    // A removed ID is forgotten both ways; the identifier then gets a new ID.
    manager->RemoveInstanceID(2);
    EXPECT_FALSE(manager->InstanceIDToSerializedObjectIdentifier(2, back));
    // The freed ID 2 is not handed out again. The next ID follows the highest one, 4 + 2 = 6, so a
    // leftover 2 does not come to mean this new mapping.
    EXPECT_EQ(manager->SerializedObjectIdentifierToInstanceID({0, 5}), 6);
}

TEST_F(PersistentManagerMappingTest, PathsNameFilesForStartUpLookups)
{
    // This test writes no such file: entering the path in the table is enough to obtain IDs for
    // its objects.
    const int32_t manager1 = manager->GetInstanceIDFromPathAndFileID("globalgamemanagers", 1);
    const int32_t manager2 = manager->GetInstanceIDFromPathAndFileID("globalgamemanagers", 2);
    EXPECT_EQ(manager1, 2);
    EXPECT_EQ(manager2, 4);
    EXPECT_EQ(manager->GetInstanceIDFromPathAndFileID("globalgamemanagers", 1), 2);
    SerializedObjectIdentifier back;
    ASSERT_TRUE(manager->InstanceIDToSerializedObjectIdentifier(manager2, back));
    // Inserting a path that is already in the table returns its existing index, which is what
    // makes this comparison valid.
    EXPECT_EQ(back, (SerializedObjectIdentifier{manager->InsertPathName("globalgamemanagers", 0), 2}));
}

TEST_F(PersistentManagerMappingTest, PreallocatedRangeMapsWithoutMapEntries)
{
    Remapper remapper(kMemSerialization);
    EXPECT_EQ(remapper.GetOrCreateInstanceID({3, 1}), 2);
    // Inside the range an ID is first + 2 x local ID. With 2 already taken the range starts at 4,
    // and the highest local ID, 10, ends it at 4 + 20 = 24.
    ASSERT_TRUE(remapper.PreallocateRange(7, 10));
    const int32_t first = remapper.GetPreallocatedFirst();
    EXPECT_EQ(first, 4);
    EXPECT_EQ(remapper.GetPreallocatedLast(), 24);
    EXPECT_EQ(remapper.GetHighestInstanceID(), 24);

    EXPECT_EQ(remapper.GetOrCreateInstanceID({7, 7}), first + 14);
    EXPECT_EQ(remapper.GetMappedCount(), 1u);
    SerializedObjectIdentifier back;
    // The way back is arithmetic as well: ID 18 gives (18 - 4) / 2 = 7.
    ASSERT_TRUE(remapper.InstanceIDToIdentifier(first + 14, back));
    EXPECT_EQ(back, (SerializedObjectIdentifier{7, 7}));
    // Other files keep stepping past the range.
    EXPECT_EQ(remapper.GetOrCreateInstanceID({3, 2}), 26);
    // A reference into the range file beyond its objects is mapped, never placed on another ID.
    const int32_t outside = remapper.GetOrCreateInstanceID({7, 11});
    // The range formula would give 4 + 22 = 26 for local ID 11, which {3, 2} now holds, and 4 - 2
    // = 2 for local ID -1, which {3, 1} holds. Both get fresh IDs from the top instead.
    EXPECT_EQ(outside, 28);
    EXPECT_EQ(remapper.GetOrCreateInstanceID({7, -1}), 30);

    remapper.ClearPreallocatedRange();
    // Range IDs have no map entry to fall back on, so they stop resolving once the range is
    // cleared.
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(first + 14, back));
    EXPECT_EQ(remapper.GetPreallocatedFileIndex(), -1);
}

TEST_F(PersistentManagerMappingTest, RunningOutOfInstanceIDsIsRefusedAndLogged)
{
    Remapper remapper(kMemSerialization);
    // The 64-bit type keeps the sums below from overflowing. kMax / 2 + 1 is 1073741824, and 2 + 2
    // x 1073741824 = 2147483650 lies three above the maximum.
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // Local IDs whose IDs would pass the largest instance ID reserve nothing.
    EXPECT_FALSE(remapper.PreallocateRange(0, kMax / 2 + 1));
    EXPECT_FALSE(remapper.PreallocateRange(0, -1));
    EXPECT_EQ(remapper.GetHighestInstanceID(), 0);
    // Fill the range up to the last even ID below the maximum: 2 + 2 x n = kMax - 1.
    ASSERT_TRUE(remapper.PreallocateRange(0, (kMax - 3) / 2));
    EXPECT_EQ(remapper.GetHighestInstanceID(), kMax - 1);
    remapper.ClearPreallocatedRange();
    // Clearing the range does not lower the highest ID. Even a range for local ID 0 alone would
    // have to start at 2147483648, so it is refused.
    EXPECT_FALSE(remapper.PreallocateRange(1, 0));

    LogCapture log;
    // When the IDs are used up the caller gets the null ID, and the identifier is not entered in
    // the map.
    EXPECT_EQ(remapper.GetOrCreateInstanceID({2, 1}), 0);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{
                                  "The highest instance ID in the Remapper has overflown. No further stored objects can be given instance IDs."});
    EXPECT_EQ(remapper.GetMappedCount(), 0u);
}

TEST_F(PersistentManagerMappingTest, ReadReferencesAreTranslatedThroughTheLoadingFilesReferences)
{
    const std::string other = WriteFile("other.assets", StoredObjectFile({{1, 10}}));
    // Each entry holds a local ID, a value, and the file ID and local ID of its reference. The
    // second list gives the external references, so file ID 1 means other.assets here.
    const std::string main = WriteFile("main.assets", StoredObjectFile({{1, 20, 1, 1}, {2, 21, 0, 1}, {3, 22, 5, 1}, {4, 23, 1, 0}}, {other}));
    std::vector<StoredTestObject*> loaded;
    for (int64_t localID : {1, 2, 3, 4})
    {
        loaded.push_back(static_cast<StoredTestObject*>(manager->LoadObject(InstanceIDOf(main, localID))));
        ASSERT_NE(loaded.back(), nullptr) << localID;
    }
    // The referenced file was entered in the path table when the referring file opened; it is
    // not opened until one of its objects is needed.
    const int32_t otherIndex = manager->InsertPathName(other.c_str(), 0);
    ASSERT_NE(otherIndex, -1);
    EXPECT_FALSE(manager->IsOpen(otherIndex));
    EXPECT_EQ(loaded[0]->reference, InstanceIDOf(other, 1));
    EXPECT_EQ(loaded[1]->reference, InstanceIDOf(main, 1));
    EXPECT_EQ(loaded[2]->reference, 0);   // no external reference 5
    EXPECT_EQ(loaded[3]->reference, 0);   // local ID 0 is null
    EXPECT_EQ(manager->GetLoadingFileIndex(), -1);

    // Outside a read there is no file whose numbering a stored reference could use.
    SerializedByteWriter bytes;
    bytes.WriteInt32(0);
    bytes.WriteInt64(1);
    MemoryReadTransfer reader(bytes.Bytes(), kReadWriteFromSerializedFile);
    // Starting from 99 shows that the transfer stores a null, rather than leaving the variable
    // untouched.
    int32_t read = 99;
    TransferPPtr(reader, read, "reference", "PPtr<Object>");
    EXPECT_EQ(read, 0);
}

TEST_F(PersistentManagerMappingTest, WrittenReferencesUseTheActiveFilesNumbering)
{
    const std::string other = WriteFile("other.assets", StoredObjectFile({{1, 10}}));
    const std::string third = WriteFile("third.assets", StoredObjectFile({{9, 30}}));
    const std::string main = WriteFile("main.assets", StoredObjectFile({{1, 20}}, {other}));
    const int32_t own = InstanceIDOf(main, 1);
    const int32_t inOther = InstanceIDOf(other, 1);
    const int32_t inThird = InstanceIDOf(third, 9);
    ASSERT_NE(manager->GetStreamIfObjectExists(FileIndex(main), 1, kLockFlagNone), nullptr);

    // No file is being written: every reference is written as null.
    LocalSerializedObjectIdentifier written;
    manager->InstanceIDToLocalFileID(inOther, written);
    EXPECT_EQ(written.localSerializedFileIndex, 0);
    EXPECT_EQ(written.localIdentifierInFile, 0);

    // From here on file IDs are counted in the numbering of main.assets. The setting must still be
    // in force for the transfer at the end of the test.
    manager->SetActiveNameSpace(FileIndex(main));
    struct Case
    {
        int32_t instanceID;
        int32_t fileID;
        int64_t localID;
    };
    // The third file is listed twice on purpose: the first write adds it as reference 2, and the
    // second must find that entry instead of adding another. 12345 was never handed out, so it is
    // written as null.
    const Case cases[] = {{own, 0, 1}, {inOther, 1, 1}, {inThird, 2, 9}, {inThird, 2, 9}, {0, 0, 0}, {12345, 0, 0}};
    for (const Case& c : cases)
    {
        manager->InstanceIDToLocalFileID(c.instanceID, written);
        EXPECT_EQ(written.localSerializedFileIndex, c.fileID) << c.instanceID;
        EXPECT_EQ(written.localIdentifierInFile, c.localID) << c.instanceID;
    }
    // The third file became the written file's second external reference, both ways.
    SerializedFile* stream = manager->GetStreamIfObjectExists(FileIndex(main), 1, kLockFlagNone);
    ASSERT_EQ(stream->GetExternals().size(), 2u);
    // The list counts from 0 while external file IDs count from 1, so file ID 2 is entry 1.
    EXPECT_STREQ(stream->GetExternals()[1].pathName.c_str(), third.c_str());
    EXPECT_EQ(manager->LocalToGlobal(FileIndex(main), 2), FileIndex(third));

    // A reference written by a transfer over a serialized file goes the same way.
    MemoryWriteTransfer writer(kReadWriteFromSerializedFile);
    int32_t reference = inThird;
    TransferPPtr(writer, reference, "reference", "PPtr<Object>");
    const std::vector<uint8_t> out = writer.Bytes();
    int32_t fileID = 0;
    int64_t localID = 0;
    // The file ID takes four bytes and the local ID follows at offset 4 without padding, hence two
    // copies instead of one struct.
    std::memcpy(&fileID, out.data(), 4);
    std::memcpy(&localID, out.data() + 4, 8);
    EXPECT_EQ(fileID, 2);
    EXPECT_EQ(localID, 9);
}

TEST_F(PersistentManagerMappingTest, StoredObjectQueries)
{
    // 1: a class with code; 2: a class the build lacks; 3: an abstract class; 4: the test class again.
    const std::string path = WriteFile("mixed.assets", StoredObjectFile({{1, 1}, {2, 2, 0, 0, 999999}, {3, 3, 0, 0, 18}, {4, 4}}));
    const int32_t index = FileIndex(path);
    struct Case
    {
        int64_t localID;
        bool loadable;
        const TypeDescriptor* storedType;
    };
    // A null stored type means that the type is not checked for that entry.
    const Case cases[] = {{1, true, StoredTestObject::GetClassTypeStatic()}, {2, false, nullptr}, {3, false, EditorExtension::GetClassTypeStatic()},
        {4, true, StoredTestObject::GetClassTypeStatic()}};
    for (const Case& c : cases)
    {
        const int32_t id = InstanceIDOf(path, c.localID);
        EXPECT_EQ(manager->IsInstanceIDLoadable(id), c.loadable) << c.localID;
        if (c.storedType != nullptr)
        {
            EXPECT_EQ(manager->GetStoredTypeOfInstanceID(id), c.storedType) << c.localID;
        }
        // Existing and being loadable are separate questions: objects 2 and 3 are found in the
        // file although neither can be produced.
        EXPECT_NE(manager->GetStreamIfObjectExists(index, c.localID, kLockFlagNone), nullptr);
    }
    EXPECT_EQ(manager->GetStreamIfObjectExists(index, 5, kLockFlagNone), nullptr);
    EXPECT_EQ(manager->GetStreamIfObjectExists(index + 10, 1, kLockFlagNone), nullptr);
    // InstanceIDOf gives an ID to a local ID the file does not contain, and to a file that is
    // missing, so having an ID proves nothing about the object.
    EXPECT_FALSE(manager->IsInstanceIDLoadable(InstanceIDOf(path, 5)));
    EXPECT_FALSE(manager->IsInstanceIDLoadable(InstanceIDOf("missing.assets", 1)));
    EXPECT_FALSE(manager->IsInstanceIDLoadable(777777));

    dynamic_array<int64_t> localIDs(kMemTempAlloc);
    dynamic_array<const TypeDescriptor*> types(kMemTempAlloc);
    manager->CollectLoadableLocalIDsAndTypes(path.c_str(), localIDs, types);
    ASSERT_EQ(localIDs.size(), 2u);
    // The two arrays run in parallel: types[i] belongs to localIDs[i], and the unloadable objects
    // 2 and 3 leave no gaps.
    EXPECT_EQ(localIDs[0], 1);
    EXPECT_EQ(localIDs[1], 4);
    EXPECT_EQ(types[1], StoredTestObject::GetClassTypeStatic());

    // A destroyed object no longer exists for the manager while its file stays open.
    Object* first = manager->LoadObject(InstanceIDOf(path, 1));
    ASSERT_NE(first, nullptr);
    DeleteObject(first);
    EXPECT_EQ(manager->GetStreamIfObjectExists(index, 1, kLockFlagNone), nullptr);
    dynamic_array<int64_t> after(kMemTempAlloc);
    manager->CollectLoadableLocalIDs(path.c_str(), after);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0], 4);
}
}
}
