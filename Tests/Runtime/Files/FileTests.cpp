/*
 * Exercises File against real files in a temporary folder, reached through the recording handler
 * that the fixture mounts. Tests build their paths with PathOf or Write, so nothing carries over
 * from one to the next. Besides the bytes returned, two of them use the handler itself: one caps
 * how much a read may serve, the other counts open attempts.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Files/File.h"
#include "Tests/Runtime/Files/FilesFixture.h"
#include "Tests/Support/AllocationCounter.h"

namespace orvan::test
{
namespace
{
using FileTest = FilesFixture;

TEST_F(FileTest, ReadsWritesAndTracksThePosition)
{
    const std::string path = PathOf("data.bin");
    {
        File file;
        ASSERT_TRUE(file.Open(path.c_str(), kFileOpenWrite));
        EXPECT_TRUE(file.IsOpen());
        EXPECT_EQ(file.Write("hello ", 6), 6u);
        EXPECT_EQ(file.Write("world", 5), 5u);
        EXPECT_EQ(file.GetPosition(), 11u);
        EXPECT_TRUE(file.Close());
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.GetPosition(), 0u);
    }
    File file;
    ASSERT_TRUE(file.Open(path.c_str(), kFileOpenRead));
    EXPECT_EQ(file.GetFileLength(), 11u);
    char buffer[16] = {};
    // From byte 6 of 11 only 5 bytes remain, so asking for 16 returns 5. The returned count, not
    // the requested size, says how much of the buffer is valid.
    EXPECT_EQ(file.Read(6, buffer, 16), 5u);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(file.GetPosition(), 11u);
}

TEST_F(FileTest, ReadGathersShortReadsUpToTheEndOfTheFile)
{
    const std::string path = Write("chunks.bin", "abcdefghij");
    handler.maxReadChunk = 3;
    File file;
    ASSERT_TRUE(file.Open(path.c_str(), kFileOpenRead));
    char buffer[16] = {};
    // With at most 3 bytes served per call, these 8 bytes have to be gathered in pieces, such as 3
    // + 3 + 2.
    EXPECT_EQ(file.Read(1, buffer, 8), 8u);
    EXPECT_EQ(std::string(buffer, 8), "bcdefghi");
    // Offset 4 leaves 10 - 4 = 6 bytes, so gathering has to end at the end of the file and leave
    // the position at 10.
    EXPECT_EQ(file.Read(4, buffer, 16), 6u);
    EXPECT_EQ(file.GetPosition(), 10u);
}

TEST_F(FileTest, EntryAndAccessorLiveUnderTheResourceLabelWhileOpen)
{
    const std::string path = Write("label.bin", "x");
    AllocationCounter counter;
    {
        File file;
        ASSERT_TRUE(file.Open(path.c_str(), kFileOpenRead));
        EXPECT_EQ(counter.LiveBlocks(kMemResource), 2);
    }
    // There is no Close call here: leaving the scope alone has to release both blocks.
    EXPECT_EQ(counter.LiveBlocks(kMemResource), 0);
}

TEST_F(FileTest, OpeningAMissingFileTriesOnceOrFiveTimesWithTheRetryFlag)
{
    const std::string path = PathOf("missing.bin");
    File file;
    EXPECT_FALSE(file.Open(path.c_str(), kFileOpenRead));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(handler.Opens(path), 1);
    EXPECT_FALSE(file.Open(path.c_str(), kFileOpenRead, kFileOpenFlagRetry));
    // The handler's count adds up over the test: 1 plain attempt plus 5 with the retry flag makes
    // 6.
    EXPECT_EQ(handler.Opens(path), 6);
}

TEST_F(FileTest, ReopeningClosesThePreviousFile)
{
    const std::string a = Write("a.bin", "aaa");
    const std::string b = Write("b.bin", "bb");
    File file;
    ASSERT_TRUE(file.Open(a.c_str(), kFileOpenRead));
    ASSERT_TRUE(file.Open(b.c_str(), kFileOpenRead));
    // The two files differ in length, 3 and 2 bytes, so a length left over from the first file
    // would show.
    EXPECT_EQ(file.GetFileLength(), 2u);
    EXPECT_EQ(std::string(file.GetPath().c_str()), b);
}
}
}
