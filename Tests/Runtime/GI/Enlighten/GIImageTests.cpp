/*
 * Checks the readers for GI images and probe positions against streams whose stored sizes do and
 * do not fit the data that follows. Both formats start with their counts, so the readers must
 * compare them with the bytes present before they trust them. A failed image read keeps the old
 * image, while a failed positions read leaves the array empty.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Kits/GIKit/GeoStream.h"
#include "Kits/GIKit/KitBlockWriter.h"
#include "Runtime/GI/Enlighten/GIImage.h"

namespace
{
using Enlighten::AppendU32;
using Enlighten::ByteBuffer;

// Writes width, height and then as many texels as asked for, without regard to width x height, so
// a test can make the two disagree. Texel i holds 0x100 + i, which shows both order and position.
ByteBuffer ImageBytes(int32_t width, int32_t height, size_t texels)
{
    ByteBuffer bytes;
    AppendU32(bytes, uint32_t(width));
    AppendU32(bytes, uint32_t(height));
    for (size_t i = 0; i < texels; ++i)
        AppendU32(bytes, 0x100u + uint32_t(i));
    return bytes;
}

TEST(GIImageRead, StoredSizesAgainstTheTexelsPresent)
{
    struct Case
    {
        int32_t width;
        int32_t height;
        size_t texels;
        bool ok;
        int32_t resultWidth;   // what the image holds afterwards (a failed read keeps the old 1 x 1)
        int32_t resultHeight;
    };
    // In the last case the product taken in 32 bits would be 1, which the four texels present
    // would satisfy; only a wider count shows that the data is too short.
    const Case cases[] = {
        {3, 2, 6, true, 3, 2},
        {3, 2, 5, false, 1, 1},
        {0, 5, 0, true, 0, 0},
        {4, -3, 0, true, 0, 0},          // an empty image is stored as 0 x 0
        {65536, 65536, 4, false, 1, 1},  // the texel count does not wrap to 0
        {0x7FFFFFFF, 0x7FFFFFFF, 4, false, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " with " << c.texels);
        GIImage* image = CreateGIImage(1, 1);
        ASSERT_NE(image, nullptr);
        // A mark unlike any texel in the stream: it must survive a failed read and be replaced by
        // 0x100 in a good one.
        image->pixels[0] = 7;
        const ByteBuffer bytes = ImageBytes(c.width, c.height, c.texels);
        Geo::MemoryInputStream stream(bytes.data(), bytes.size());
        EXPECT_EQ(ReadGIImage(*image, stream), c.ok);
        EXPECT_EQ(image->width, c.resultWidth);
        EXPECT_EQ(image->height, c.resultHeight);
        if (c.resultWidth == 0)
        {
            EXPECT_EQ(image->pixels, nullptr);
        }
        else
        {
            ASSERT_NE(image->pixels, nullptr);
            EXPECT_EQ(image->pixels[0], c.ok ? 0x100u : 7u);
        }
        if (c.ok && c.texels != 0)
        {
            EXPECT_EQ(image->pixels[c.texels - 1], 0x100u + uint32_t(c.texels - 1));
        }
        DestroyGIImage(image);
    }

    GIImage image;
    // The width is whole but the height stops after two of its four bytes.
    const uint8_t cut[6] = {1, 0, 0, 0, 1, 0};
    Geo::MemoryInputStream stream(cut, sizeof(cut));
    EXPECT_FALSE(ReadGIImage(image, stream));
    // A negative side gives an image object without pixels, not a failure, and it still has to be
    // destroyed.
    GIImage* empty = CreateGIImage(-1, 4);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->pixels, nullptr);
    EXPECT_EQ(empty->width, 0);
    DestroyGIImage(empty);
}

TEST(ProbeSetPositionsRead, CountMustMatchTheEntriesPresent)
{
    struct Case
    {
        uint32_t count;
        size_t entries;
        bool ok;
    };
    // The last count times 16 bytes does not fit in 32 bits, so the size check must not be done in
    // that width.
    const Case cases[] = {{2, 2, true}, {0, 0, true}, {10, 9, false}, {0xFFFFFFFFu, 1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        ByteBuffer bytes;
        AppendU32(bytes, c.count);
        // Each entry is four floats numbered through the stream, so the last float of entry 1 is
        // number 1 x 4 + 3 = 7.
        for (size_t i = 0; i < c.entries * 4; ++i)
        {
            const float value = float(i);
            Enlighten::AppendBytes(bytes, &value, sizeof(value));
        }
        ProbeSetPositionArray positions(kMemGI);
        Geo::MemoryInputStream stream(bytes.data(), bytes.size());
        EXPECT_EQ(ReadProbeSetPositions(positions, stream), c.ok);
        if (c.ok)
        {
            ASSERT_EQ(positions.size(), c.count);
            if (c.count != 0)
            {
                EXPECT_EQ(positions[1].v[3], 7.0f);
            }
        }
        else
        {
            EXPECT_TRUE(positions.empty());
        }
    }
}
}
