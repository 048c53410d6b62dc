/*
 * These tests drive the in-memory files at three levels: the stores that hold the bytes, a
 * MemoryFile on top of a store, and a FileAccessor that reaches a file through a FileSystemEntry.
 * Stores are reference counted, so a test and a file can share one, and the store goes with the
 * last release. Store reads and writes return a byte count, while file calls return success and
 * report the count through an optional pointer. One store splits its bytes into blocks allocated
 * on demand; the other keeps them in a single piece that may be the caller's own memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/IFileAdapter.h"
#include "Runtime/VirtualFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileData.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
namespace
{
// Holds one reference to a store for the length of a test.
template<typename Store>
struct StoreRef
{
    // The label appears twice because the first goes to the allocation macro and the second is the
    // store's own first constructor argument. A new store starts with a count of one, which this
    // object owns.
    template<typename... Args>
    explicit StoreRef(Args&&... args) : store(ORVAN_NEW(Store, kMemFile, kMemFile, std::forward<Args>(args)...)) {}
    // Releases instead of deleting, because a MemoryFile may hold a reference too. Files declared
    // after the StoreRef are destroyed before it, so this is normally the last release.
    ~StoreRef() { store->Release(); }
    Store* operator->() const { return store; }
    Store* store;
};

std::string ReadAll(MemoryFileData& store)
{
    std::string bytes(store.Size(), '\0');
    EXPECT_EQ(store.Read(0, bytes.size(), bytes.data()), bytes.size());
    return bytes;
}

TEST(MemoryFileTest, ReadAtTheEndSucceedsWithNothingAndPastItFails)
{
    StoreRef<MultiBlocksMemoryFileData> store(8192);
    store->Write(0, 10, "0123456789");
    MemoryFile file(kMemFile, store.store, kFileOpenRead);
    char buffer[16];
    // Starts at a value no read here can give, so the zero below proves that the call wrote it.
    uint64_t got = 99;
    EXPECT_TRUE(file.ReadAt(10, 4, buffer, &got));
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(file.ReadAt(11, 4, buffer, &got));
    EXPECT_EQ(got, 0u);
    // Only 2 of the 4 bytes exist from offset 8. A short read still succeeds, and the count
    // pointer may be null.
    EXPECT_TRUE(file.ReadAt(8, 4, buffer, nullptr));
    // The position is 8 plus the 2 bytes read, so the plain Read below starts exactly at the end
    // and succeeds with nothing.
    EXPECT_EQ(file.Position(), 10u);
    EXPECT_TRUE(file.Read(4, buffer, &got));
    EXPECT_EQ(got, 0u);
}

TEST(MemoryFileTest, SeekReachesTheEndButNotPastIt)
{
    StoreRef<SingleBlockMemoryFileData> store(nullptr, 0, false);
    MemoryFile file(kMemFile, store.store, kFileOpenReadWrite);
    ASSERT_TRUE(file.Write(10, "0123456789", nullptr));
    struct SeekCase { int64_t offset; FileOrigin origin; bool ok; uint64_t position; };
    // The rows share one file, so each starts from the position the row before left, and their
    // order matters. Offsets from the end count backwards: 3 gives 10 - 3 = 7. From there the
    // current-position rows go 7 + 2 = 9, refuse 9 + 2 = 11, and go 9 - 9 = 0. A refused seek
    // leaves the position alone, as does an origin of 0.
    const SeekCase cases[] = {
        {10, kFileOriginBegin, true, 10}, {11, kFileOriginBegin, false, 10}, {-1, kFileOriginBegin, false, 10},
        {0, kFileOriginEnd, true, 10}, {3, kFileOriginEnd, true, 7}, {11, kFileOriginEnd, false, 7},
        {-1, kFileOriginEnd, false, 7}, {2, kFileOriginCurrent, true, 9}, {2, kFileOriginCurrent, false, 9},
        {-9, kFileOriginCurrent, true, 0}, {-1, kFileOriginCurrent, false, 0}, {0, static_cast<FileOrigin>(0), false, 0}};
    for (const SeekCase& c : cases)
    {
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.ok) << c.offset << " " << c.origin;
        EXPECT_EQ(file.Position(), c.position) << c.offset << " " << c.origin;
    }
}

TEST(MemoryFileTest, ModesDecideWhatReadsAndWrites)
{
    struct ModeCase { FileOpenMode mode; bool reads; bool writes; };
    const ModeCase cases[] = {
        {kFileOpenRead, true, false}, {kFileOpenWrite, false, true}, {kFileOpenReadWrite, true, true}, {kFileOpenAppend, false, true}};
    for (const ModeCase& c : cases)
    {
        // Each mode gets a fresh store, since the write and the new length would otherwise carry
        // over into the next case.
        StoreRef<MultiBlocksMemoryFileData> store(8192);
        store->Write(0, 4, "data");
        MemoryFile file(kMemFile, store.store, c.mode);
        char buffer[4];
        EXPECT_EQ(file.ReadAt(0, 4, buffer, nullptr), c.reads) << c.mode;
        EXPECT_EQ(file.WriteAt(0, 4, "DATA", nullptr), c.writes) << c.mode;
        // Changing the length needs the same permission as writing.
        EXPECT_EQ(file.SetLength(2), c.writes) << c.mode;
    }
}

TEST(MemoryFileTest, FileHoldsOneReferenceUntilClose)
{
    // Created without StoreRef so that the test can follow the count by hand. It must release its
    // own reference at the end.
    MultiBlocksMemoryFileData* store = ORVAN_NEW(MultiBlocksMemoryFileData, kMemFile, kMemFile, 8192);
    {
        MemoryFile file(kMemFile, store, kFileOpenRead);
        // One reference from creation and one taken by the file.
        EXPECT_EQ(store->GetRefCount(), 2);
        EXPECT_TRUE(file.IsValid());
        EXPECT_TRUE(file.Close());
        EXPECT_FALSE(file.IsValid());
        // Close gives the reference back at once, without waiting for the destructor. From here
        // the file has no store, so its size is 0 and reads and writes fail, although the store
        // itself still exists.
        EXPECT_EQ(store->GetRefCount(), 1);
        EXPECT_EQ(file.Size(), 0u);
        char buffer[1];
        EXPECT_FALSE(file.ReadAt(0, 1, buffer, nullptr));
        EXPECT_FALSE(file.WriteAt(0, 1, "x", nullptr));
    }
    // Still one: the destructor of a file that was already closed must not release a second time,
    // or the Release below would act on a store that is gone.
    EXPECT_EQ(store->GetRefCount(), 1);
    store->Release();
}

TEST(MemoryFileTest, FileWithoutAStoreMakesItsOwnBlocks)
{
    MemoryFile file(kMemFile, nullptr, kFileOpenReadWrite);
    ASSERT_TRUE(file.IsValid());
    uint64_t written = 0;
    ASSERT_TRUE(file.Write(5, "hello", &written));
    EXPECT_EQ(written, 5u);
    EXPECT_EQ(file.Size(), 5u);
    // The cast relies on the default store being the multi-block kind, here with blocks of 8192
    // bytes.
    EXPECT_EQ(static_cast<MultiBlocksMemoryFileData*>(file.GetStore())->GetBlockSize(), 8192u);
}

TEST(MultiBlocksMemoryFileDataTest, WriteAllocatesOnlyTheBlocksItReaches)
{
    StoreRef<MultiBlocksMemoryFileData> store(8192);
    std::vector<char> second(8192, 'b');
    // The range 8192 to 16384 covers block 1 exactly. The size becomes the end of the write, and
    // block 0 stays a hole without memory. Asking about block 2, beyond the last one, simply gives
    // false.
    EXPECT_EQ(store->Write(8192, second.size(), second.data()), 8192u);
    EXPECT_EQ(store->Size(), 16384u);
    EXPECT_FALSE(store->IsBlockAllocated(0));
    EXPECT_TRUE(store->IsBlockAllocated(1));
    EXPECT_FALSE(store->IsBlockAllocated(2));

    // Filled with 'x' so that the zeros expected for the hole can only come from Read.
    std::vector<char> out(16384, 'x');
    EXPECT_EQ(store->Read(0, out.size(), out.data()), 16384u);
    EXPECT_EQ(std::string(out.data(), 8192), std::string(8192, '\0'));
    EXPECT_EQ(std::string(out.data() + 8192, 8192), std::string(8192, 'b'));
    // A read is cut at the size, 16384 - 16380 = 4, and one that starts at or past the end returns
    // 0.
    EXPECT_EQ(store->Read(16380, 100, out.data()), 4u);
    EXPECT_EQ(store->Read(16384, 1, out.data()), 0u);
    EXPECT_EQ(store->Read(20000, 1, out.data()), 0u);
}

TEST(MultiBlocksMemoryFileDataTest, WriteAcrossBlockBoundariesReadsBackWhole)
{
    StoreRef<MultiBlocksMemoryFileData> store(16);
    std::string text = "a text that spans several small blocks";
    // The 38 characters take 6 bytes in block 0 (10 to 16), then fill blocks 1 and 2, ending
    // exactly at 48.
    EXPECT_EQ(store->Write(10, text.size(), text.data()), text.size());
    std::string out(text.size(), '\0');
    EXPECT_EQ(store->Read(10, out.size(), out.data()), text.size());
    EXPECT_EQ(out, text);
    // The ten bytes before the text lie in an allocated block but were never written, and must
    // read as zeros.
    EXPECT_EQ(ReadAll(*store.store).substr(0, 10), std::string(10, '\0'));
}

TEST(MultiBlocksMemoryFileDataTest, SetSizeKeepsTheBlocksInsideTheNewSizeWithTheirBytes)
{
    StoreRef<MultiBlocksMemoryFileData> store(8192);
    std::vector<char> bytes(3 * 8192, 'z');
    std::memcpy(bytes.data(), "first", 5);
    store->Write(0, bytes.size(), bytes.data());
    // Shrinking to nothing still keeps block 0 and does not clear it, which is why growing back to
    // 5 brings "first" into view again. The later blocks are dropped.
    ASSERT_TRUE(store->SetSize(0));
    EXPECT_EQ(store->Size(), 0u);
    EXPECT_EQ(store->GetBlockCount(), 1u);
    EXPECT_TRUE(store->IsBlockAllocated(0));
    ASSERT_TRUE(store->SetSize(5));
    EXPECT_EQ(ReadAll(*store.store), "first");
    // 16385 bytes need a third block for the last byte. Growing only extends the count: block 1,
    // dropped by the shrink, is not allocated again until something writes to it.
    ASSERT_TRUE(store->SetSize(8192 * 2 + 1));
    EXPECT_EQ(store->GetBlockCount(), 3u);
    EXPECT_FALSE(store->IsBlockAllocated(1));
}

TEST(MultiBlocksMemoryFileDataTest, WriteAtAnAbsurdPositionIsRefused)
{
    StoreRef<MultiBlocksMemoryFileData> store(8192);
    LogCapture log;
    // The end of this write wraps around: UINT64_MAX - 2 + 4 gives 1. A limit check on the plain
    // sum would let it through.
    EXPECT_EQ(store->Write(UINT64_MAX - 2, 4, "abcd"), 0u);
    // One byte starting at the limit would end one past it.
    EXPECT_EQ(store->Write(kMaxMemoryFileDataSize, 1, "a"), 0u);
    EXPECT_FALSE(store->SetSize(kMaxMemoryFileDataSize + 1));
    // One error per refusal. The unchanged count and size below show that a request is refused
    // before anything is allocated.
    EXPECT_EQ(log.CountOfType(LogType_Error), 3u);
    EXPECT_EQ(store->GetBlockCount(), 0u);
    EXPECT_EQ(store->Size(), 0u);

    MemoryFile file(kMemFile, store.store, kFileOpenReadWrite);
    uint64_t written = 9;
    // At file level the store's refusal becomes a failed call with a count of 0, which replaces
    // the 9.
    EXPECT_FALSE(file.WriteAt(1ull << 40, 4, "abcd", &written));
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(file.SetLength(1ull << 40));
}

TEST(MultiBlocksMemoryFileDataTest, ContiguousViewIsTheFirstBlockOrACopy)
{
    StoreRef<MultiBlocksMemoryFileData> store(8);
    // A non-null start value shows that a failed acquire resets the pointer. Releasing that null
    // pointer must be harmless.
    void* pointer = reinterpret_cast<void*>(1);
    EXPECT_FALSE(store->AcquireContiguous(pointer));
    EXPECT_EQ(pointer, nullptr);
    store->ReleaseContiguous(pointer);

    store->Write(0, 6, "abcdef");
    ASSERT_TRUE(store->AcquireContiguous(pointer));
    EXPECT_EQ(std::string(static_cast<char*>(pointer), 6), "abcdef");
    void* first = pointer;
    store->ReleaseContiguous(pointer);

    store->Write(6, 6, "ghijkl");
    // 12 bytes need two blocks of 8, so no single block holds them all and the view has to be a
    // separate copy. While the 6 bytes fitted into block 0, the view needed only that block.
    ASSERT_TRUE(store->AcquireContiguous(pointer));
    EXPECT_NE(pointer, first);
    EXPECT_EQ(std::string(static_cast<char*>(pointer), 12), "abcdefghijkl");
    store->ReleaseContiguous(pointer);
}

TEST(MultiBlocksMemoryFileDataTest, CloneCopiesBytesAndLeavesUnwrittenBlocksEmpty)
{
    StoreRef<MultiBlocksMemoryFileData> store(8192);
    // Only block 2 gets memory; blocks 0 and 1 are holes that the clone must keep as holes instead
    // of filling them with zeros.
    store->Write(8192 * 2, 3, "end");
    MemoryFileData* clone = store->Clone();
    // The clone has its own count of one, which the caller must release.
    EXPECT_EQ(clone->GetRefCount(), 1);
    EXPECT_EQ(clone->GetMemoryLabel(), kMemFile);
    EXPECT_EQ(ReadAll(*clone), ReadAll(*store.store));
    auto* blocks = static_cast<MultiBlocksMemoryFileData*>(clone);
    EXPECT_FALSE(blocks->IsBlockAllocated(0));
    EXPECT_TRUE(blocks->IsBlockAllocated(2));
    // Changing the source after cloning shows that the clone has its own bytes and does not share
    // blocks.
    store->Write(8192 * 2, 3, "END");
    EXPECT_EQ(ReadAll(*clone).substr(8192 * 2), "end");
    clone->Release();
}

TEST(SingleBlockMemoryFileDataTest, WriteOverOutsideMemoryStopsAtItsEnd)
{
    char outside[100];
    std::memset(outside, '.', sizeof(outside));
    // The last argument says that the store does not own the array, which must therefore outlive
    // it.
    StoreRef<SingleBlockMemoryFileData> store(outside, sizeof(outside), false);
    // 95 + 10 passes the end at 100, so 5 bytes are written. A write over outside memory is cut
    // short and does not grow the store; only SetSize does that.
    EXPECT_EQ(store->Write(95, 10, "0123456789"), 5u);
    EXPECT_EQ(std::string(outside + 95, 5), "01234");
    EXPECT_EQ(store->Write(100, 1, "x"), 0u);
    EXPECT_EQ(store->Write(10, 0, "x"), 0u);
    EXPECT_EQ(store->Size(), 100u);

    MemoryFile file(kMemFile, store.store, kFileOpenReadWrite);
    uint64_t written = 9;
    // Nothing of the request fits: the write fails instead of reporting success.
    EXPECT_FALSE(file.WriteAt(100, 1, "x", &written));
    EXPECT_EQ(written, 0u);
    // One byte of two fits. A partial write counts as success, so callers must look at the count.
    EXPECT_TRUE(file.WriteAt(99, 2, "yz", &written));
    EXPECT_EQ(written, 1u);
}

TEST(SingleBlockMemoryFileDataTest, OwnedStorageGrowsAndReadsAreBoundedBySize)
{
    // With no memory given, the 4 does not count as content: the size is still 0.
    StoreRef<SingleBlockMemoryFileData> store(nullptr, 4, false);
    EXPECT_EQ(store->Size(), 0u);
    // Starting at 3 leaves a gap of three bytes, which must read as zeros, and the size becomes 3
    // + 5 = 8.
    EXPECT_EQ(store->Write(3, 5, "hello"), 5u);
    EXPECT_EQ(store->Size(), 8u);
    EXPECT_EQ(ReadAll(*store.store), std::string("\0\0\0hello", 8));
    char buffer[8];
    EXPECT_EQ(store->Read(6, 8, buffer), 2u);
    EXPECT_EQ(store->Read(8, 1, buffer), 0u);
    EXPECT_EQ(store->Read(9, 1, buffer), 0u);
}

TEST(SingleBlockMemoryFileDataTest, GrowingOutsideMemoryTakesAPrivateCopy)
{
    char outside[4] = {'a', 'b', 'c', 'd'};
    StoreRef<SingleBlockMemoryFileData> store(outside, sizeof(outside), false);
    // The store cannot extend the caller's array, so this call moves the bytes to storage of its
    // own. Later writes go there, and the array keeps "abcd".
    ASSERT_TRUE(store->SetSize(6));
    ASSERT_EQ(store->Write(4, 2, "ef"), 2u);
    store->Write(0, 1, "A");
    EXPECT_EQ(ReadAll(*store.store), "Abcdef");
    EXPECT_EQ(std::string(outside, 4), "abcd");
    ASSERT_TRUE(store->SetSize(2));
    EXPECT_EQ(ReadAll(*store.store), "Ab");
}

TEST(SingleBlockMemoryFileDataTest, OwnedMemoryIsFreedWithTheStoreAndClonesAreIndependent)
{
    char* owned = static_cast<char*>(ORVAN_MALLOC(kMemFile, 3));
    std::memcpy(owned, "own", 3);
    // Passing true hands the allocation to the store, so the test must not free it.
    StoreRef<SingleBlockMemoryFileData> store(owned, 3, true);
    void* pointer = nullptr;
    ASSERT_TRUE(store->AcquireContiguous(pointer));
    // A single block is already contiguous, so the view is the memory itself and not a copy.
    EXPECT_EQ(pointer, owned);
    store->ReleaseContiguous(pointer);

    MemoryFileData* clone = store->Clone();
    store->Write(0, 3, "OWN");
    EXPECT_EQ(ReadAll(*clone), "own");
    clone->Release();
}

TEST(SingleBlockMemoryFileDataTest, AbsurdSizesAreRefused)
{
    StoreRef<SingleBlockMemoryFileData> store(nullptr, 0, false);
    LogCapture log;
    // Position plus length wraps to 1 here, so the limit has to be checked without trusting the
    // sum.
    EXPECT_EQ(store->Write(UINT64_MAX, 2, "ab"), 0u);
    EXPECT_FALSE(store->SetSize(UINT64_MAX));
    EXPECT_EQ(store->Size(), 0u);
    EXPECT_EQ(log.CountOfType(LogType_Error), 2u);
}

TEST(MemoryFileEntryTest, FileAccessorReadsTheBytesOfAMemoryEntry)
{
    const char text[] = "bytes in memory";
    // The size leaves out the terminator, and false keeps the store from freeing a literal. The
    // cast only fits the parameter type; opening for reading keeps writes away from the literal.
    FileSystemEntry entry = CreateMemoryFileEntry(kMemFile, kFileOpenRead, const_cast<char*>(text), sizeof(text) - 1, false);
    EXPECT_EQ(entry.handler, nullptr);
    EXPECT_STREQ(entry.Path(), "");
    FileAccessor file;
    ASSERT_TRUE(file.Open(entry, kFileOpenRead));
    EXPECT_EQ(file.Size(), sizeof(text) - 1);
    char buffer[32] = {};
    uint64_t got = 0;
    EXPECT_TRUE(file.ReadAt(9, 6, buffer, &got));
    EXPECT_EQ(std::string(buffer, got), "memory");
    EXPECT_TRUE(file.Seek(0, kFileOriginBegin));
    EXPECT_TRUE(file.Read(5, buffer, &got));
    EXPECT_EQ(std::string(buffer, got), "bytes");
    EXPECT_EQ(file.Position(), 5u);
    EXPECT_FALSE(file.Write(1, "x", &got));
    EXPECT_TRUE(file.Close());
    // The adapter is gone with the file: nothing is left to forward to.
    EXPECT_EQ(file.GetEntry().accessor, nullptr);
    EXPECT_EQ(file.Size(), 0u);
}

// Counts closes and destruction so the test can see who ends the file.
class TrackedFile : public MemoryFile
{
public:
    // The counters belong to the test and must outlive the file, because the destructor still
    // writes to one. The null store makes the file create its own blocks.
    TrackedFile(int& closes, int& destroyed) : MemoryFile(kMemFile, nullptr, kFileOpenReadWrite), m_Closes(closes), m_Destroyed(destroyed) {}
    ~TrackedFile() override { ++m_Destroyed; }
    bool Close() override
    {
        ++m_Closes;
        return MemoryFile::Close();
    }

private:
    int& m_Closes;
    int& m_Destroyed;
};

TEST(IFileAdapterTest, AnOwningAdapterDestroysTheFileOnCloseAndABorrowingOneLeavesIt)
{
    for (bool owns : {true, false})
    {
        int closes = 0, destroyed = 0;
        TrackedFile* file = ORVAN_NEW(TrackedFile, kMemFile, closes, destroyed);
        {
            // The accessor ends before the counts are checked, so a second close or deletion from
            // its destructor would show up.
            FileAccessor accessor;
            ASSERT_TRUE(accessor.Open(CreateFileSystemEntryForFile(kMemFile, file, owns), kFileOpenReadWrite));
            uint64_t written = 0;
            EXPECT_TRUE(accessor.Write(3, "abc", &written));
            EXPECT_EQ(accessor.Size(), 3u);
            EXPECT_TRUE(accessor.Close());
        }
        EXPECT_EQ(closes, owns ? 1 : 0) << owns;
        EXPECT_EQ(destroyed, owns ? 1 : 0) << owns;
        // A borrowed file is not even closed by the accessor, so it is still valid and the test
        // has to delete it.
        if (!owns)
        {
            EXPECT_TRUE(file->IsValid());
            ORVAN_DELETE(file, kMemFile);
        }
    }
}

TEST(IFileAdapterTest, AnInvalidFileDoesNotOpen)
{
    MemoryFile* file = ORVAN_NEW(MemoryFile, kMemFile, kMemFile, nullptr, kFileOpenRead);
    // The file is made invalid before it is wrapped. The adapter then owns it, so the test does
    // not delete it.
    file->Close();
    FileAccessor accessor;
    EXPECT_FALSE(accessor.Open(CreateFileSystemEntryForFile(kMemFile, file, true), kFileOpenRead));
    char buffer[1];
    EXPECT_FALSE(accessor.Read(1, buffer, nullptr));
    // Closing the accessor's entry ends the adapter and the file it owns.
    EXPECT_TRUE(accessor.Close());
}
}
}
