/*
 * Checks reads of a file through a block cache, with and without a running asynchronous read
 * manager, and the loading of whole files as resource images. The fixture starts a file system and
 * writes a 20000-byte patterned file for the tests to open. A reader is attached to a cacher with
 * Init, moved with SetPosition and finished with End, while the cacher's slots and read count show
 * how each block arrived. Failures come from shrinking the file once the cacher has its length,
 * from asking past the end, or from paths that cannot be read whole, and are checked through
 * captured log messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Serialize/Transfer/CachedStreamReader.h"
#include "Runtime/Serialize/Transfer/FileCacherRead.h"
#include "Runtime/Serialize/Transfer/ResourceImage.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Tests/Support/FakePlatformFileServices.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace
{
class FileCacherReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileSystem(&platform);
        // Neighbouring bytes differ by 13 (5, 18, 31, 44, ...), so a read that starts a few bytes
        // off does not match.
        for (int i = 0; i < 20000; ++i)
            contents.push_back(static_cast<char>(i * 13 + 5));
        path = temp.WriteFile("data.bin", contents).string();
    }
    void TearDown() override
    {
        // Also runs after tests that never created a read manager. The manager goes before the
        // file system, the reverse of the order in which they were created.
        DestroyAsyncReadManager();
        DestroyFileSystem();
    }

    // CreateFileSystem is given this member's address, so the file system must be destroyed in
    // TearDown, before the fixture's members are.
    orvan::test::FakePlatformFileServices platform;
    orvan::test::TempFolder temp;
    std::string contents;
    std::string path;
};

// Files under "short:/" claim 8 bytes and give only their first 3.
class ShortReadHandler : public FileSystemHandler
{
public:
    const char* GetName() const override { return "ShortRead"; }
    bool IsPathHandled(const char* path) override { return std::strncmp(path, "short:/", 7) == 0; }
    uint64_t Size(FileSystemEntry&) override { return 8; }
    bool Open(FileSystemEntry&, FileOpenMode, uint32_t) override { return true; }
    bool Close(FileSystemEntry&) override { return true; }
    bool ReadAt(FileSystemEntry&, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        const char kStored[] = {'a', 'b', 'c'};
        // The position is compared first because the subtraction is unsigned and would wrap past
        // the end. A read of 8 bytes at 0 gives min(8, 3) = 3, and one at 3 gives 0.
        const uint64_t count = position >= sizeof(kStored) ? 0 : std::min<uint64_t>(size, sizeof(kStored) - position);
        std::memcpy(buffer, kStored + position, count);
        *bytesRead = count;
        // A short read still returns true, so the shortfall shows only in bytesRead.
        return true;
    }
};
}

TEST_F(FileCacherReadTest, ReadsAcrossBlocksWithReadAhead)
{
    CreateAsyncReadManager();
    FileCacherRead cacher(kMemTempAlloc, path.c_str(), FileCacherRead::kSerializedFileCacheSize, true);
    ASSERT_EQ(cacher.GetFileLength(), contents.size());
    CachedStreamReader reader;
    reader.Init(cacher, 0, cacher.GetFileLength());
    // Block 1 was read ahead when block 0 was locked.
    EXPECT_EQ(cacher.GetSlotBlock(0), 1);
    EXPECT_EQ(cacher.GetSlotBlock(1), 0);
    // The four bytes at 7166 to 7169 lie on both sides of offset 7168 (7 * 1024), two on each, so
    // the value has to be put together from two pieces.
    reader.SetPosition(7166);
    uint32_t value = 0;
    reader.Read(value);
    uint32_t expected;
    std::memcpy(&expected, contents.data() + 7166, 4);
    EXPECT_EQ(value, expected);
    std::vector<char> rest(contents.size() - 7170);
    reader.ReadBlock(rest.data(), rest.size());
    EXPECT_EQ(std::string(rest.begin(), rest.end()), contents.substr(7170));
    EXPECT_EQ(reader.End(), contents.size());
    EXPECT_FALSE(reader.HadError());
}

TEST_F(FileCacherReadTest, EveryBlockAfterTheFirstComesFromTheReadAhead)
{
    CreateAsyncReadManager();
    FileCacherRead cacher(kMemTempAlloc, path.c_str(), 1024, true);
    CachedStreamReader reader;
    reader.Init(cacher, 0, cacher.GetFileLength());
    std::string read(contents.size(), '\0');
    // 500 does not divide the block size of 1024, so some reads cross a block edge: the third
    // covers 1000 to 1499 and crosses 1024.
    for (size_t position = 0; position < contents.size(); position += 500)
    {
        const size_t size = std::min<size_t>(500, contents.size() - position);
        reader.ReadSlow(read.data() + position, size);
    }
    EXPECT_EQ(read, contents);
    // The count covers blocks read on demand, not those read ahead. The file spans 20 blocks, the
    // last holding 544 bytes, and only block 0 had to be read on demand.
    EXPECT_EQ(cacher.GetBlockReadCount(), 1);
    EXPECT_EQ(reader.End(), contents.size());
    EXPECT_FALSE(reader.HadError());
}

TEST_F(FileCacherReadTest, WithoutARunningReadManagerNothingIsReadAhead)
{
    FileCacherRead cacher(kMemTempAlloc, path.c_str(), 1024, true);
    CachedStreamReader reader;
    reader.Init(cacher, 0, cacher.GetFileLength());
    // -1 marks a slot that holds no block. Block 0 goes to slot 1 as it does with read-ahead, and
    // slot 0 stays empty.
    EXPECT_EQ(cacher.GetSlotBlock(0), -1);
    EXPECT_EQ(cacher.GetSlotBlock(1), 0);
    reader.SetPosition(3000);
    uint32_t value = 0;
    reader.Read(value);
    uint32_t expected;
    std::memcpy(&expected, contents.data() + 3000, 4);
    EXPECT_EQ(value, expected);
    // Block 0 was read by Init and block 2, which covers 2048 to 3071, by the read at 3000. Block
    // 1 was skipped and never read.
    EXPECT_EQ(cacher.GetBlockReadCount(), 2);
    reader.End();
}

TEST_F(FileCacherReadTest, FailedReadAheadIsReadAgainAndReported)
{
    CreateAsyncReadManager();
    FileCacherRead cacher(kMemTempAlloc, path.c_str(), 1024, true);
    // The file shrinks after its length was taken: block 0 is whole, block 1 is cut short, so its
    // read-ahead fails, and so does the read made when the block is needed.
    std::filesystem::resize_file(path, 1500);
    // Init has to follow the shrinking, since locking block 0 starts the read-ahead of block 1. Of
    // that block's bytes, 1024 to 2047, only those up to 1499 are left.
    CachedStreamReader reader;
    reader.Init(cacher, 0, cacher.GetFileLength());
    uint32_t value = 0;
    reader.Read(value);
    EXPECT_FALSE(reader.HadError());
    orvan::test::LogCapture log;
    reader.SetPosition(1024 + 8);
    reader.Read(value);
    // The value held the first four bytes of block 0, which are not zero, so 0 shows that a failed
    // read clears its target.
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(reader.HadError());
    EXPECT_TRUE(log.HasMessage("The file '" + path + "' could not be read at block 1"));
    // Block 0 and the second try at block 1: a read on demand is counted even when it fails.
    EXPECT_EQ(cacher.GetBlockReadCount(), 2);
    reader.End();
}

TEST_F(FileCacherReadTest, FailedBlockReadIsAnErrorNotStaleData)
{
    FileCacherRead cacher(kMemTempAlloc, path.c_str(), 1024, false);
    CachedStreamReader reader;
    reader.Init(cacher, 0, cacher.GetFileLength());
    uint32_t value = 0;
    reader.Read(value);
    // The file shrinks after its length was taken: block 5 can no longer be read in full.
    std::filesystem::resize_file(path, 5000);
    orvan::test::LogCapture log;
    // Position 5128 lies in block 5, which begins at 5120, beyond the new end at 5000.
    reader.SetPosition(5 * 1024 + 8);
    reader.Read(value);
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(reader.HadError());
    EXPECT_TRUE(log.HasMessage("The file '" + path + "' could not be read at block 5"));
    reader.End();
}

TEST_F(FileCacherReadTest, AddressOfMemoryIsNotSupported)
{
    FileCacherRead cacher(kMemTempAlloc, path.c_str(), 1024, false);
    orvan::test::LogCapture log;
    EXPECT_EQ(cacher.GetAddressOfMemory(), nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"GetAddressOfMemory called on CacheReaderBase which does not support it"});
}

TEST_F(FileCacherReadTest, DirectReadPastTheEndReportsAndFails)
{
    FileCacherRead cacher(kMemTempAlloc, path.c_str(), 1024, false);
    orvan::test::LogCapture log;
    std::vector<char> out(200);
    // The read starts at 19900, where 100 bytes are left, and asks for 200. It is refused as a
    // whole, and the logged text is the condition that was met.
    EXPECT_FALSE(cacher.DirectRead(out.data(), contents.size() - 100, out.size()));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"m_FileSize - position < size"});
}

TEST_F(FileCacherReadTest, ResourceImageHoldsTheWholeFile)
{
    ResourceImage image(path.c_str());
    ASSERT_EQ(image.GetSize(), contents.size());
    EXPECT_EQ(std::memcmp(image.GetData(), contents.data(), contents.size()), 0);
}

// A file that cannot be read whole is reported; the image keeps its claimed size with the
// unread part zeroed.
TEST_F(FileCacherReadTest, ResourceImageThatCannotBeReadWholeIsReported)
{
    ShortReadHandler shortReads;
    ASSERT_TRUE(GetFileSystem()->Mount(&shortReads));
    // A missing file gives an image of size 0. The short one gives its 3 stored bytes and 5 zeros;
    // the explicit length 8 is needed because a string built from the literal alone would end at
    // the first zero byte.
    const struct
    {
        std::string path;
        std::string data;
    } cases[] = {
        {(temp.Path() / "missing.resS").string(), ""},
        {"short:/level0.resS", std::string("abc\0\0\0\0\0", 8)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        orvan::test::LogCapture log;
        ResourceImage image(c.path.c_str());
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Resource image couldn't be loaded completely"});
        ASSERT_EQ(image.GetSize(), c.data.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.GetData()), image.GetSize()), c.data);
    }
    // The handler is a local of this test while the file system lives on until TearDown, so it
    // must be unmounted before it goes out of scope.
    GetFileSystem()->Unmount(&shortReads);
}
