/*
 * Exercises texture pixels held in memory, from allocation and reference counting through views of
 * single mips to extraction into a caller's image, and then the pixel format records. MipStore
 * gives each mip of each image its own byte value, so a test can tell from the output which level
 * was read. Extraction starts either from a store or from an UploadImageSet pointing at plain,
 * block compressed or crunched bytes. Destinations are views over vectors owned by the test, which
 * must outlive the call. Where a failing extraction gets a prefilled destination, its bytes must
 * stay as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Crunch/CrunchContainer.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/Graphics/PixelFormatLayout.h"
#include "Runtime/Graphics/TextureImageExtraction.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// An RGBA32 image of `size` pixels square per image with every mip; each byte of mip m of image i
// is 16 i + m + 1.
using StorePtr = std::unique_ptr<TexturePixelStore, void (*)(TexturePixelStore*)>;

StorePtr MipStore(int32_t size, int32_t mips, int32_t images)
{
    const uint64_t imageSize = ComputeMipChainSize(size, size, kTexFormatRGBA32, mips);
    // The store is reference counted, so the smart pointer's deleter is Release, which gives up
    // the one reference that Create returns. Flag 0x100 allocates the pixels; without it GetImage
    // below would have nothing to view and would fail.
    StorePtr owned(TexturePixelStore::Create(kMemTexture, size, size, kTexFormatRGBA32, imageSize, images, mips, 0x100),
                   &TexturePixelStore::Release);
    TexturePixelStore& store = *owned;
    for (int32_t i = 0; i < images; ++i)
        for (int32_t m = 0; m < mips; ++m)
        {
            ImageReference image;
            EXPECT_TRUE(store.GetImage(i, m, image));
            // Rows are reached through rowBytes and only width * 4 bytes of each are written, so
            // the fill does not depend on rows being tightly packed.
            for (int32_t y = 0; y < image.height; ++y)
                std::fill_n(image.data + y * image.rowBytes, image.width * 4, uint8_t(16 * i + m + 1));
        }
    return owned;
}

TEST(TexturePixelStore, ConstructionAllocatesImagesAndOneTexelAndFillsOnRequest)
{
    // Flag 0x0001 asks for the fill but not for the allocation, which 0x0100 controls, so on its
    // own it leaves the pixels empty.
    TexturePixelStore none(kMemTexture, 4, 4, kTexFormatRGBA32, 64, 2, 1, 0x0001);
    EXPECT_TRUE(none.pixels.empty());
    EXPECT_EQ(none.GetReferenceCount(), 1);

    TexturePixelStore filled(kMemTexture, 4, 4, kTexFormatRGBA32, 64, 2, 1, 0x0101);
    // Two images of 64 bytes and one extra RGBA32 texel of 4 bytes make 132. The fill covers the
    // extra texel too, hence the same 132 in the count below.
    ASSERT_EQ(filled.pixels.size(), 2u * 64u + 4u);
    EXPECT_EQ(std::count(filled.pixels.begin(), filled.pixels.end(), 0xCD), 132);

    // Block formats add no texel.
    TexturePixelStore blocks(kMemTexture, 4, 4, kTexFormatDXT1, 8, 1, 1, 0x0100);
    EXPECT_EQ(blocks.pixels.size(), 8u);

    TexturePixelStore empty(kMemTexture);
    EXPECT_TRUE(empty.pixels.empty());
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.imageCount, 0);
}

TEST(TexturePixelStore, ReferencesAndLayoutComparison)
{
    TexturePixelStore* store = TexturePixelStore::Create(kMemTexture, 8, 8, kTexFormatRGBA32, 256, 1, 1, 0x100);
    store->AddReference();
    EXPECT_EQ(store->GetReferenceCount(), 2);
    TexturePixelStore::Release(store);
    EXPECT_EQ(store->GetReferenceCount(), 1);

    // Both stores are created with flags 0 and hold no pixels, yet one still matches: the
    // comparison looks at the layout and not at the contents. The other differs in its mip count
    // alone, 2 against 1.
    TexturePixelStore same(kMemTexture, 8, 8, kTexFormatRGBA32, 256, 1, 1, 0);
    TexturePixelStore other(kMemTexture, 8, 8, kTexFormatRGBA32, 256, 1, 2, 0);
    EXPECT_TRUE(store->HasSameLayout(same));
    EXPECT_FALSE(store->HasSameLayout(other));
    TexturePixelStore::Release(store);
}

TEST(TexturePixelStore, ImageViewsFollowTheMipChainAndRefuseCompressedFormats)
{
    StorePtr owned = MipStore(256, 9, 2);
    TexturePixelStore& store = *owned;
    ImageReference image;
    ASSERT_TRUE(store.GetImage(1, 8, image));
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.rowBytes, 4);
    // The view starts after all of image 0 and then after the first eight mips of image 1. Those
    // run from 256 x 256 down to 2 x 2, 87380 texels or 349520 bytes, and mip 8 is the single
    // texel that follows.
    EXPECT_EQ(image.data, store.pixels.data() + store.imageSize + ComputeMipChainSize(256, 256, kTexFormatRGBA32, 8));
    EXPECT_EQ(image.data[0], 16 + 8 + 1);
    // Mip 2 halves 256 twice, giving 64 texels and 64 * 4 = 256 bytes per row.
    ASSERT_TRUE(store.GetImage(0, 2, image));
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.rowBytes, 256);

    for (int32_t format : {10, 12, 24, 28, 34, 41, 59, 64, 65})
    {
        TexturePixelStore compressed(kMemTexture, 8, 8, format, 64, 1, 1, 0x100);
        EXPECT_FALSE(compressed.GetImage(0, 0, image)) << format;
    }
    TexturePixelStore empty(kMemTexture, 8, 8, kTexFormatRGBA32, 256, 1, 1, 0);
    EXPECT_FALSE(empty.GetImage(0, 0, image));
    // An image beyond the pixels has no view.
    EXPECT_FALSE(store.GetImage(2, 0, image));
}

TEST(TextureImageExtraction, MatchingMipsPickTheLevelNearestTheDestination)
{
    struct Case
    {
        int32_t mips;
        bool matchMip;
        uint8_t expected;
    };
    // The destination is 64 x 64. With nine mips, level 2 of the 256 chain has exactly that size
    // and holds the byte 3. With a single mip, or with matching turned off, level 0 is scaled down
    // instead and holds the byte 1.
    for (const Case& c : {Case{9, true, 3}, Case{1, true, 1}, Case{9, false, 1}})
    {
        StorePtr store = MipStore(256, c.mips, 1);
        Bytes pixels(64 * 64 * 4, 0);
        ImageReference destination;
        InitImageReference(destination, 64, 64, 256, kTexFormatRGBA32, pixels.data());
        ASSERT_TRUE(ExtractTexturePixelStoreImage(*store, destination, 0, c.matchMip, 0));
        // Each level is one uniform value, so scaling cannot change it, and counting all 16384
        // bytes also proves that the whole destination was written.
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), c.expected), 64 * 64 * 4) << c.mips << " " << c.matchMip;
    }
}

TEST(TextureImageExtraction, SmallerImagesAreExtendedByTheirLastRowAndColumnInNearestMode)
{
    TexturePixelStore store(kMemTexture, 2, 2, kTexFormatR8, 4, 1, 1, 0x100);
    const uint8_t texels[] = {1, 2, 3, 4};
    std::copy(std::begin(texels), std::end(texels), store.pixels.begin());
    // The set borrows the store's pixels, so the store has to stay alive until the extraction is
    // done.
    UploadImageSet set{store.pixels.data(), 4, 2, 2, 1, kTexFormatR8, 1};
    Bytes pixels(16, 0);
    ImageReference destination;
    InitImageReference(destination, 4, 4, 4, kTexFormatR8, pixels.data());
    ASSERT_TRUE(ExtractMainImage(set, destination, 0, false, 0));
    // The blit fills the view, then the columns and rows past 2 x 2 repeat the last real ones.
    EXPECT_EQ(pixels[0], 1);
    // Texel (1, 1) is the last real one: index 5 must equal index 7 at the end of its row and
    // index 13 two rows further down.
    EXPECT_EQ(pixels[1 * 4 + 1], pixels[1 * 4 + 3]);
    EXPECT_EQ(pixels[1 * 4 + 1], pixels[3 * 4 + 1]);
}

TEST(TextureImageExtraction, BlockCompressedImagesAreDecodedOnTheCpu)
{
    // One ETC1 block: the decoder's own output is the reference.
    const Bytes block = {0x12, 0x34, 0x56, 0x02, 0xF0, 0x0F, 0xA5, 0x5A};
    Bytes reference(4 * 4 * 4, 0);
    // Decoding the block directly first means the test compares two routes to the same decoder and
    // needs no hand-written texel values.
    ASSERT_TRUE(DecompressTextureInSoftware(kTexFormatETC_RGB4, kTexFormatRGBA32, 4, 4, block.data(), block.size(), 4, 4, reference.data()));

    Bytes data = block;
    UploadImageSet set{data.data(), 8, 4, 4, 1, kTexFormatETC_RGB4, 1};
    Bytes pixels(4 * 4 * 4, 0);
    ImageReference destination;
    InitImageReference(destination, 4, 4, 16, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(ExtractMainImage(set, destination, 0, false, 0));
    EXPECT_EQ(pixels, reference);

    // Crunch data holding the same block decodes to the same texels.
    crunch::TextureInfo info;
    info.width = info.height = 4;
    info.levels = info.faces = 1;
    info.format = crunch::kFormatETC1;
    info.userData[0] = 1;
    Bytes crunched = crunch::WriteContainer(info, {{block}});
    ASSERT_FALSE(crunched.empty());
    UploadImageSet crunchSet{crunched.data(), crunched.size(), 4, 4, 1, kTexFormatETC_RGB4Crunched, 1};
    // Clearing the pixels keeps the result of the previous extraction from satisfying the
    // comparison below.
    std::fill(pixels.begin(), pixels.end(), 0);
    // The capture has to exist before the call it observes. A successful decode must log nothing,
    // which the count of 0 checks.
    orvan::test::LogCapture log;
    ASSERT_TRUE(ExtractMainImage(crunchSet, destination, 0, false, 0));
    EXPECT_EQ(pixels, reference);
    EXPECT_EQ(log.Count(), 0u);
}

TEST(TextureImageExtraction, FailedCrunchDecodingReportsAndLeavesTheDestination)
{
    Bytes garbage(64, 0x5A);
    UploadImageSet set{garbage.data(), garbage.size(), 4, 4, 1, kTexFormatDXT1Crunched, 1};
    // The 64 destination bytes are preset to 7, so a partial write by the failed decode would
    // lower the count taken afterwards.
    Bytes pixels(64, 7);
    ImageReference destination;
    InitImageReference(destination, 4, 4, 16, kTexFormatRGBA32, pixels.data());
    orvan::test::LogCapture log;
    EXPECT_FALSE(ExtractMainImage(set, destination, 0, false, 0));
    EXPECT_TRUE(log.HasMessage("Decrunching failed."));
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 7), 64);

    TexturePixelStore target(kMemTempAlloc);
    orvan::test::LogCapture again;
    EXPECT_FALSE(DecrunchUploadImageSet(target, set));
    EXPECT_TRUE(again.HasMessage("Decrunching failed."));
    // After the failure the target carries the crunched format of its source, so a caller has to
    // go by the return value and not by the format alone.
    EXPECT_EQ(target.format, kTexFormatDXT1Crunched);
}

TEST(TextureImageExtraction, ImagesOutsideTheSourceDataAreRefused)
{
    StorePtr owned = MipStore(8, 1, 1);
    TexturePixelStore& store = *owned;
    Bytes pixels(8 * 8 * 4, 0);
    ImageReference destination;
    InitImageReference(destination, 8, 8, 32, kTexFormatRGBA32, pixels.data());
    // The last argument is the image index. This store holds one image, so index 1 already lies
    // past the data.
    EXPECT_FALSE(ExtractTexturePixelStoreImage(store, destination, 0, false, 1));
    // A stored mip count larger than the data holds, and image sizes that overflow the offsets.
    store.mipCount = 30;
    // A 1 x 1 destination steers mip matching to level 3 of the 8 x 8 image. That level would
    // start at byte 256 + 64 + 16 = 336, while the store holds only 256 bytes and one extra texel.
    Bytes small(4, 9);
    InitImageReference(destination, 1, 1, 4, kTexFormatRGBA32, small.data());
    EXPECT_FALSE(ExtractTexturePixelStoreImage(store, destination, 0, true, 0));
    // Image 4 would start at 4 * 2^62 = 2^64, which wraps to 0 in 64 bits and would pass for the
    // start of image 0. The range check must therefore catch the overflow before using the
    // product.
    store.imageSize = 1ull << 62;
    EXPECT_FALSE(ExtractTexturePixelStoreImage(store, destination, 0, false, 4));
    EXPECT_EQ(small, Bytes(4, 9));
}

TEST(PixelFormatLayout, RecordsGiveBytesPerPixelAndChannelMasks)
{
    const PixelFormatLayout& rgb565 = GetPixelFormatLayout(kTexFormatRGB565);
    EXPECT_EQ(rgb565.BytesPerPixel(), 2u);
    EXPECT_EQ(rgb565.redMask, 0xF800u);
    EXPECT_EQ(rgb565.greenMask, 0x7E0u);
    EXPECT_EQ(rgb565.blueMask, 0x1Fu);
    EXPECT_EQ(rgb565.alphaMask, 0u);

    const PixelFormatLayout& rgba = GetPixelFormatLayout(kTexFormatRGBA32);
    EXPECT_EQ(rgba.BytesPerPixel(), 4u);
    // The masks apply to the texel read as a 32-bit number, with red in the lowest eight bits and
    // alpha in the highest.
    EXPECT_EQ(rgba.redMask, 0xFFu);
    EXPECT_EQ(rgba.greenMask, 0xFF00u);
    EXPECT_EQ(rgba.blueMask, 0xFF0000u);
    EXPECT_EQ(rgba.alphaMask, 0xFF000000u);

    // Formats without a record share the first, one alpha byte.
    for (int32_t format : {1, 10, 24, 61, 64, 999, 1001})
    {
        // Addresses are compared, so the fallback must be the very same record and not an equal
        // copy. A caller always gets a usable reference, even for a number such as 1001 that lies
        // between two formats with records.
        EXPECT_EQ(&GetPixelFormatLayout(format), &GetPixelFormatLayout(1)) << format;
        EXPECT_EQ(GetPixelFormatLayout(format).BytesPerPixel(), 1u);
        EXPECT_EQ(GetPixelFormatLayout(format).alphaMask, 0xFFu);
    }
    // Every record's size agrees with the format tables.
    for (int32_t format : {2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 62, 63, 1000, 1002})
    {
        EXPECT_NE(&GetPixelFormatLayout(format), &GetPixelFormatLayout(1)) << format;
        EXPECT_EQ(GetPixelFormatLayout(format).BytesPerPixel(), GetTextureFormatBytesPerPixel(format)) << format;
    }
}
}
