#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "Kits/Crunch/CrunchContainer.h"

namespace
{
using Bytes = std::vector<uint8_t>;
using Levels = std::vector<std::vector<Bytes>>;

Bytes Counting(size_t size, uint8_t first)
{
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// An 8x4 ETC1 texture (2 x 1 blocks) with its 4x2 and 2x1 levels, one face.
crunch::TextureInfo EtcInfo()
{
    crunch::TextureInfo info;
    info.width = 8;
    info.height = 4;
    info.levels = 3;
    info.faces = 1;
    info.format = crunch::kFormatETC1;
    info.userData[0] = 1;
    return info;
}

Levels EtcLevels() { return {{Counting(16, 1)}, {Counting(8, 100)}, {Counting(8, 200)}}; }

TEST(CrunchContainer, BlockSizesFollowTheFormat)
{
    struct Case
    {
        uint32_t format;
        uint32_t bits;
    };
    for (const Case& c : {Case{0, 4}, Case{1, 8}, Case{2, 8}, Case{8, 8}, Case{9, 4}, Case{10, 4}, Case{11, 4}, Case{12, 8}, Case{13, 0}})
    {
        EXPECT_EQ(crunch::GetBitsPerTexel(c.format), c.bits) << c.format;
        EXPECT_EQ(crunch::GetBytesPerBlock(c.format), c.bits * 2) << c.format;
    }
}

TEST(CrunchContainer, WrittenTexturesReadBackLevelByLevel)
{
    const Bytes file = crunch::WriteContainer(EtcInfo(), EtcLevels());
    ASSERT_FALSE(file.empty());
    crunch::TextureInfo info;
    ASSERT_TRUE(crunch::GetTextureInfo(file.data(), file.size(), info));
    EXPECT_EQ(info.width, 8u);
    EXPECT_EQ(info.levels, 3u);
    EXPECT_EQ(info.format, uint32_t(crunch::kFormatETC1));
    EXPECT_EQ(info.userData[0], 1u);

    crunch::UnpackContext* context = crunch::UnpackContext::Begin(file.data(), file.size());
    ASSERT_NE(context, nullptr);
    // Level 0 into rows 24 bytes apart: two 8-byte blocks, then 8 bytes left alone.
    Bytes level0(24, 0xEE);
    void* faces[] = {level0.data()};
    ASSERT_TRUE(context->UnpackLevel(faces, level0.size(), 24, 0));
    Bytes expected = Counting(16, 1);
    expected.resize(24, 0xEE);
    EXPECT_EQ(level0, expected);

    Bytes level2(8);
    faces[0] = level2.data();
    ASSERT_TRUE(context->UnpackLevel(faces, level2.size(), 8, 2));
    EXPECT_EQ(level2, Counting(8, 200));

    // Rows narrower than a block row, a face too small and a level beyond the chain are refused.
    faces[0] = level0.data();
    EXPECT_FALSE(context->UnpackLevel(faces, level0.size(), 8, 0));
    EXPECT_FALSE(context->UnpackLevel(faces, 8, 16, 0));
    EXPECT_FALSE(context->UnpackLevel(faces, level0.size(), 16, 3));
    EXPECT_TRUE(crunch::UnpackEnd(context));
    EXPECT_FALSE(crunch::UnpackEnd(nullptr));
}

TEST(CrunchContainer, DamagedDataIsRefused)
{
    const Bytes file = crunch::WriteContainer(EtcInfo(), EtcLevels());
    crunch::TextureInfo info;
    // Every truncation, and one byte too many.
    for (size_t size = 0; size < file.size(); ++size)
        EXPECT_FALSE(crunch::GetTextureInfo(file.data(), size, info)) << size;
    Bytes longer = file;
    longer.push_back(0);
    EXPECT_FALSE(crunch::GetTextureInfo(longer.data(), longer.size(), info));

    Bytes badMagic = file;
    badMagic[0] = 'X';
    EXPECT_FALSE(crunch::GetTextureInfo(badMagic.data(), badMagic.size(), info));
    // A face size word that disagrees with the level's size.
    Bytes badSize = file;
    badSize[crunch::kHeaderBytes] = 15;
    EXPECT_FALSE(crunch::GetTextureInfo(badSize.data(), badSize.size(), info));
    EXPECT_EQ(crunch::UnpackContext::Begin(badSize.data(), badSize.size()), nullptr);

    // The writer refuses blocks that do not fit the description.
    Levels wrong = EtcLevels();
    wrong[1][0].pop_back();
    EXPECT_TRUE(crunch::WriteContainer(EtcInfo(), wrong).empty());
    crunch::TextureInfo unknown = EtcInfo();
    unknown.format = 13;
    EXPECT_TRUE(crunch::WriteContainer(unknown, EtcLevels()).empty());
}
}
