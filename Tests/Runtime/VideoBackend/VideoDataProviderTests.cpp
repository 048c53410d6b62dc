/*
 * These tests pin down how a data provider presents part of a file as a stream of its own. Each
 * one writes a file of known digits, opens a range of it with Init, and checks the sizes, bytes
 * and positions that come back. Offsets and positions count from the start of the range, so the
 * digit pattern shows which file byte a read reached.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/VideoBackend/VideoDataProvider.h"
#include "Tests/Runtime/VideoBackend/VideoBackendFixture.h"

namespace orvan::test
{
namespace
{
class VideoDataFileProviderTest : public VideoFileFixture
{
protected:
    // "0123456789" repeated: byte i of the file is '0' + i % 10.
    std::string WriteDigits(size_t length)
    {
        std::string contents;
        for (size_t i = 0; i < length; ++i)
            contents += static_cast<char>('0' + i % 10);
        return temp.WriteFile("digits.bin", contents).string();
    }
};
}

TEST_F(VideoDataFileProviderTest, InitClampsTheRangeToTheFile)
{
    const std::string path = WriteDigits(100);
    struct Case
    {
        uint64_t offset, size, expectedSize;
        char firstByte;
    };
    const Case cases[] = {
        {0, 0, 100, '0'},    // size 0: the whole rest
        {30, 0, 70, '0'},
        {30, 20, 20, '0'},
        {95, 20, 5, '5'},    // past the end: what is left
        {250, 10, 0, 0},     // offset past the end: an empty range at the end
    };
    for (const Case& c : cases)
    {
        VideoDataFileProvider provider;
        // Init succeeds even for offset 250 of a 100-byte file; only the size tells that nothing
        // can be read.
        ASSERT_TRUE(provider.Init(path.c_str(), c.offset, c.size)) << c.offset;
        EXPECT_EQ(provider.GetSize(), c.expectedSize) << c.offset << "+" << c.size;
        EXPECT_EQ(provider.GetPosition(), 0u);
        char first = 0;
        // A read from an empty range returns 0 and leaves the byte as it was, so the last case
        // expects the initial 0.
        EXPECT_EQ(provider.ReadAt(0, 1, &first), c.expectedSize > 0 ? 1u : 0u);
        EXPECT_EQ(first, c.firstByte);
    }
}

TEST_F(VideoDataFileProviderTest, ReadsSeeksAndPositionsStayInsideTheRange)
{
    const std::string path = WriteDigits(100);
    VideoDataFileProvider provider;
    // The range covers file bytes 10 to 29. Its offset is a multiple of ten, so byte i of the
    // range is also '0' + i % 10.
    ASSERT_TRUE(provider.Init(path.c_str(), 10, 20));
    char buffer[64] = {};

    EXPECT_EQ(provider.Read(5, buffer), 5u);
    EXPECT_EQ(std::string(buffer, 5), "01234");
    EXPECT_EQ(provider.GetPosition(), 5u);
    EXPECT_EQ(provider.Read(64, buffer), 15u);    // the rest of the range only
    EXPECT_EQ(provider.GetPosition(), 20u);
    EXPECT_EQ(provider.Read(4, buffer), 0u);

    EXPECT_EQ(provider.ReadAt(18, 10, buffer), 2u);    // crossing the end
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(provider.ReadAt(20, 1, buffer), 0u);     // at the size
    EXPECT_EQ(provider.ReadAt(3, 2, buffer), 2u);
    // ReadAt moves the position too: reading 2 bytes at 3 leaves it at 5, not at the 20 where the
    // sequential reads ended.
    EXPECT_EQ(provider.GetPosition(), 5u);

    EXPECT_TRUE(provider.Seek(7));
    EXPECT_EQ(provider.GetPosition(), 7u);
    EXPECT_EQ(provider.Read(1, buffer), 1u);
    EXPECT_EQ(buffer[0], '7');
    EXPECT_TRUE(provider.Seek(1000));    // past the size: stops at the size
    EXPECT_EQ(provider.GetPosition(), 20u);
}

TEST_F(VideoDataFileProviderTest, WithoutAFileEverythingIsEmpty)
{
    VideoDataFileProvider provider;
    char buffer[4];
    // Without a file even a seek to the start fails, whereas with one a seek past the end
    // succeeds.
    EXPECT_FALSE(provider.Seek(0));
    EXPECT_EQ(provider.Read(4, buffer), 0u);
    EXPECT_EQ(provider.ReadAt(0, 4, buffer), 0u);
    EXPECT_EQ(provider.GetPosition(), 0u);
    EXPECT_FALSE(provider.Init((temp.Path() / "missing.bin").string().c_str(), 0, 0));
    EXPECT_EQ(provider.GetSize(), 0u);

    // A second Init replaces the first range.
    const std::string path = WriteDigits(50);
    ASSERT_TRUE(provider.Init(path.c_str(), 0, 10));
    ASSERT_TRUE(provider.Init(path.c_str(), 40, 0));
    EXPECT_EQ(provider.GetSize(), 10u);
}
}
