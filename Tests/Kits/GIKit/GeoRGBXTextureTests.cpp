/*
 * Checks the byte layout of a written texel image and that a texture takes in a well-formed one
 * but refuses damaged ones. One texture is used throughout, so each refusal must also clear what
 * an earlier read left behind.
 */
#include <gtest/gtest.h>

#include "Kits/GIKit/GeoMemory.h"
#include "Kits/GIKit/GeoRGBXTexture.h"
#include "Kits/GIKit/GeoStream.h"
#include "Kits/GIKit/KitBlockWriter.h"

namespace
{
using namespace Enlighten;

TEST(GeoRGBXTextureRead, SizesAreCheckedAndAFailedReadLeavesItEmpty)
{
    const int64_t live = Geo::GetLiveBlockCount();
    EXPECT_EQ(WriteTexelImage(1, 1, {0x01020304}), (ByteBuffer{1, 0, 0, 0, 1, 0, 0, 0, 4, 3, 2, 1}));

    Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
    ASSERT_NE(texture, nullptr);
    const ByteBuffer good = WriteTexelImage(2, 1, {5, 6});
    Geo::MemoryInputStream stream(good.data(), good.size());
    ASSERT_TRUE(texture->Read(stream, -1));
    EXPECT_EQ(texture->GetWidth(), 2);
    EXPECT_EQ(texture->GetTexels()[1], 6u);

    // Three texels for a 2 x 2 size, a negative width, and 65536 x 65536, whose product 2^32 would
    // wrap to 0 in 32 bits.
    const ByteBuffer damaged[] = {WriteTexelImage(2, 2, {1, 2, 3}), WriteTexelImage(-1, 2, {}), WriteTexelImage(65536, 65536, {1})};
    for (const ByteBuffer& bytes : damaged)
    {
        Geo::MemoryInputStream bad(bytes.data(), bytes.size());
        EXPECT_FALSE(texture->Read(bad, -1));
        EXPECT_EQ(texture->GetTexels(), nullptr);
        EXPECT_EQ(texture->GetWidth(), 0);
    }
    texture->Release();
    EXPECT_EQ(Geo::GetLiveBlockCount(), live);
}
}
