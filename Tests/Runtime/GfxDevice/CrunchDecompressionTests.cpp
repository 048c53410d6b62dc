#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "Kits/Crunch/CrunchContainer.h"
#include "Runtime/GfxDevice/CrunchDecompression.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace crunch_decompression_tests
{
using Bytes = std::vector<uint8_t>;

const std::string kInfoFailed = "Failed getting crunch texture info.";
const std::string kLevelFailed = "Failed unpacking crunch mip level.";
const std::string kOlder =
    "The texture could not be loaded because it has been encoded with an older version of Crunch. This can happen when loading AssetBundles "
    "containing Crunch-compressed textures built with Orvan version prior to 2017.3";

Bytes Filled(size_t size, uint8_t value) { return Bytes(size, value); }

// A DXT1 texture of width x height with `levels` levels and `faces` faces; every byte of level l
// of face f is 16 f + l + 1.
Bytes MakeContainer(uint32_t width, uint32_t height, uint32_t levels, uint32_t faces, uint32_t format = crunch::kFormatDXT1, uint32_t user = 1)
{
    crunch::TextureInfo info;
    info.width = width;
    info.height = height;
    info.levels = levels;
    info.faces = faces;
    info.format = format;
    info.userData[0] = user;
    std::vector<std::vector<Bytes>> data(levels);
    for (uint32_t level = 0; level < levels; ++level)
        for (uint32_t face = 0; face < faces; ++face)
            data[level].push_back(Filled(crunch::GetLevelByteSize(info, level), uint8_t(16 * face + level + 1)));
    return crunch::WriteContainer(info, data);
}

struct Result
{
    uint8_t* buffer = nullptr;
    size_t size = 0;
    TextureFormat format = kTexFormatNone;

    Bytes Range(size_t offset, size_t count) const { return Bytes(buffer + offset, buffer + offset + count); }
    ~Result()
    {
        if (buffer != nullptr)
            ORVAN_FREE(kMemTempAlloc, buffer);
    }
};

void Decompress(Result& result, const Bytes& file, TextureFormat format, int mips, int width, int height, int faces, int firstMip)
{
    result.size = file.size();
    result.format = format;
    result.buffer = DecompressCrunch(file.data(), result.size, result.format, mips, width, height, faces, kMemTempAlloc, firstMip);
}

TEST(CrunchDecompression, FacesHoldWholeChainsOfBlocks)
{
    // 8x8 DXT1, four levels (8, 4, 2, 1: 32 + 8 + 8 + 8 bytes), two faces.
    const Bytes file = MakeContainer(8, 8, 4, 2);
    Result result;
    orvan::test::AllocationCounter counter;
    Decompress(result, file, kTexFormatDXT1Crunched, 4, 8, 8, 2, 0);
    ASSERT_NE(result.buffer, nullptr);
    EXPECT_EQ(counter.Allocations(kMemTempAlloc), 1);
    EXPECT_EQ(result.format, kTexFormatDXT1);
    EXPECT_EQ(result.size, 2u * 56u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(result.buffer) % 16, 0u);
    EXPECT_EQ(result.Range(0, 32), Filled(32, 1));
    EXPECT_EQ(result.Range(32, 8), Filled(8, 2));
    EXPECT_EQ(result.Range(48, 8), Filled(8, 4));
    EXPECT_EQ(result.Range(56, 32), Filled(32, 17));
    EXPECT_EQ(result.Range(56 + 48, 8), Filled(8, 20));
}

TEST(CrunchDecompression, StartsAtTheFirstMipAndMapsTheFormat)
{
    struct Case
    {
        uint32_t crunchFormat;
        TextureFormat caller;
        TextureFormat expected;
    };
    for (const Case& c : {Case{crunch::kFormatDXT1, kTexFormatDXT1Crunched, kTexFormatDXT1}, Case{crunch::kFormatDXT5, kTexFormatDXT5Crunched, kTexFormatDXT5},
                          Case{crunch::kFormatETC1, kTexFormatETC_RGB4Crunched, kTexFormatETC_RGB4},
                          Case{crunch::kFormatETC2A, kTexFormatETC2_RGBA8Crunched, kTexFormatETC2_RGBA8},
                          Case{crunch::kFormatDXT3, kTexFormatDXT5Crunched, kTexFormatDXT3}})
    {
        const Bytes file = MakeContainer(16, 8, 5, 1, c.crunchFormat);
        const size_t blockBytes = crunch::GetBytesPerBlock(c.crunchFormat);
        // Drop two levels: the chain is 4x2, 2x1, 1x1, one block each.
        Result result;
        result.size = file.size();
        result.format = c.caller;
        result.buffer = DecrunchTexture(file.data(), result.size, result.format, 5, 16, 8, 1, kMemTempAlloc, 2);
        ASSERT_NE(result.buffer, nullptr) << c.crunchFormat;
        EXPECT_EQ(result.format, c.expected);
        EXPECT_EQ(result.size, 3 * blockBytes);
        EXPECT_EQ(result.Range(0, blockBytes), Filled(blockBytes, 3));
        EXPECT_EQ(result.Range(2 * blockBytes, blockBytes), Filled(blockBytes, 5));
    }
}

TEST(CrunchDecompression, StoredMipCountIsLimitedToTheChain)
{
    // A 4x4 texture has three levels; a mip count of 9 must not write past them.
    const Bytes file = MakeContainer(4, 4, 3, 1);
    Result result;
    Decompress(result, file, kTexFormatDXT1Crunched, 9, 4, 4, 1, 0);
    ASSERT_NE(result.buffer, nullptr);
    EXPECT_EQ(result.size, 24u);
    EXPECT_EQ(result.Range(16, 8), Filled(8, 3));
}

TEST(CrunchDecompression, FailuresLogAndReturnNothing)
{
    struct Case
    {
        const char* name;
        Bytes file;
        int mips, width, height, faces;
        std::string message;
    };
    Bytes truncated = MakeContainer(8, 8, 4, 1);
    truncated.pop_back();
    const Case cases[] = {
        {"garbage", Bytes(40, 7), 1, 8, 8, 1, kInfoFailed},
        {"truncated", truncated, 4, 8, 8, 1, kInfoFailed},
        {"older encoder", MakeContainer(8, 8, 4, 1, crunch::kFormatDXT1, 0), 4, 8, 8, 1, kOlder},
        {"other size", MakeContainer(8, 8, 4, 1), 4, 16, 8, 1, "Crunch texture data does not match the texture it belongs to."},
        {"other face count", MakeContainer(8, 8, 4, 1), 4, 8, 8, 6, "Crunch texture data does not match the texture it belongs to."},
        {"missing levels", MakeContainer(8, 8, 2, 1), 4, 8, 8, 1, kLevelFailed},
    };
    for (const Case& c : cases)
    {
        orvan::test::LogCapture log;
        orvan::test::AllocationCounter counter;
        Result result;
        Decompress(result, c.file, kTexFormatDXT1Crunched, c.mips, c.width, c.height, c.faces, 0);
        EXPECT_EQ(result.buffer, nullptr) << c.name;
        EXPECT_EQ(result.size, c.file.size()) << c.name;
        EXPECT_EQ(result.format, kTexFormatDXT1Crunched) << c.name;
        EXPECT_EQ(counter.LiveBlocks(kMemTempAlloc), 0) << c.name;
        ASSERT_EQ(log.Messages(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(log.Entries()[0].type, LogType_Error);
        EXPECT_EQ(log.Entries()[0].file, "");
    }
}
}
