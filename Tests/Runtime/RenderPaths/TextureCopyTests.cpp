// Texel copies between textures: the argument checks and their texts, the CPU pixels kept in
// step with the device copy, the refusals of mismatched readable data, and conversion's refusals.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/TextureCopies.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace orvan::test
{
// Being inline, the namespace leaves its names visible as members of orvan::test but gives them
// their own linkage names, so a class of the same name elsewhere in orvan::test is a different
// type.
inline namespace texture_copy_tests
{
// Records the three copy slots, which the shared recording device leaves to the null device.
class CopyRecordingDevice final : public RecordingGfxDevice
{
public:
    void CopyWholeTexture(TextureID source, TextureID destination) override
    {
        copies.push_back("whole " + std::to_string(source) + "->" + std::to_string(destination));
    }
    void CopyTextureSlice(const TextureSliceCopyDesc& d) override
    {
        copies.push_back("slice e" + std::to_string(d.sourceElement) + " m" + std::to_string(d.sourceMip) + " -> e" + std::to_string(d.destinationElement) +
                         " m" + std::to_string(d.destinationMip));
    }
    // Logs the rectangle and its target corner only; element and mip are left out of the text.
    void CopyTextureRect(const TextureRectCopyDesc& d) override
    {
        copies.push_back("rect " + std::to_string(d.sourceX) + "," + std::to_string(d.sourceY) + " " + std::to_string(d.width) + "x" +
                         std::to_string(d.height) + " -> " + std::to_string(d.destinationX) + "," + std::to_string(d.destinationY));
    }
    // One list for the three kinds of copy, so a test sees their order relative to each other and
    // which kind was chosen.
    std::vector<std::string> copies;
};

class TextureCopies : public testing::Test
{
protected:
    // The object system has to run before CreateObject, and the device has to be in place before a
    // texture is initialised.
    TextureCopies()
    {
        EnsureObjectSystemStarted();
        SetGfxDeviceInstance(&m_Device);
    }
    // The textures go while the recording device is still installed. The global pointer is cleared
    // afterwards, before m_Device itself is destroyed as a member, so it does not outlive its
    // target.
    ~TextureCopies() override
    {
        for (Texture* texture : m_Textures)
            DeleteObject(texture);
        SetGfxDeviceInstance(nullptr);
    }

    // The texture belongs to the fixture, which deletes it; tests that create a RenderTexture
    // themselves add it to m_Textures for the same reason.
    Texture2D* Make2D(int32_t size, int32_t format, bool mips = false)
    {
        Texture2D* texture = CreateObject<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(size, size, format, mips ? Texture2D::kMipChain : 0));
        m_Textures.push_back(texture);
        return texture;
    }
    Cubemap* MakeCube(int32_t size)
    {
        Cubemap* cube = CreateObject<Cubemap>();
        // A cubemap is a texture of six images with the cube dimension; those images are the
        // elements that the copy functions index from 0 to 5.
        EXPECT_TRUE(cube->InitTexture(size, size, kTexFormatRGBA32, 0, 6, -1, 0, kTexDimCUBE));
        m_Textures.push_back(cube);
        return cube;
    }
    // Fills every byte of every image with `value + image`.
    static void Fill(Texture2D& texture, uint8_t value)
    {
        TexturePixelStore* store = texture.GetTexData();
        // Images lie one after another, imageSize bytes apart. Starting from 10, face 0 is filled
        // with 10 and face 5 with 15, which lets a test tell from one byte where a face came from.
        for (int32_t image = 0; image < store->imageCount; ++image)
            std::memset(store->pixels.data() + size_t(image) * store->imageSize, value + image, size_t(store->imageSize));
    }
    // Points at the first image; a later one starts at its index times imageSize. The pointer goes
    // straight into the store, so writes change the texture's own pixels.
    static uint8_t* Bytes(Texture2D& texture) { return texture.GetTexData()->pixels.data(); }

    CopyRecordingDevice m_Device;
    std::vector<Texture*> m_Textures;
};

// The name only labels a failing row, while the message has to match the posted text exactly.
struct RefusedCopy
{
    const char* name;
    std::string message;
};

TEST_F(TextureCopies, EveryRefusalPostsItsTextAndCopiesNothing)
{
    // The other textures differ from this one in a single respect each: size, mip chain or type. A
    // row that pairs them therefore fails on that one check.
    Texture2D* a = Make2D(8, kTexFormatRGBA32);
    Texture2D* b = Make2D(8, kTexFormatRGBA32);
    Texture2D* small = Make2D(4, kTexFormatRGBA32);
    Texture2D* mipped = Make2D(8, kTexFormatRGBA32, true);
    Cubemap* cube = MakeCube(8);
    struct Case
    {
        RefusedCopy expected;
        // A plain function pointer, which a lambda converts to only when it captures nothing. That
        // is why the five textures are passed as arguments to each row.
        bool (*run)(Texture*, Texture*, Texture*, Texture*, Texture*);
    };
    // The numbers sit just past the limits. An 8 x 8 chain has 4 mips, and a cubemap's last
    // element is 5, so 6 is refused. In the source, 6 + 3 = 9 exceeds 8; in the 4 x 4 destination
    // x just fits with 2 + 2 = 4, and y fails with 3 + 2 = 5.
    const Case cases[] = {
        {{"null source", "Graphics.CopyTexture called with null source texture"}, [](Texture*, Texture* b, Texture*, Texture*, Texture*) { return CopyTexture(nullptr, b); }},
        {{"null destination", "Graphics.CopyTexture called with null destination texture"},
            [](Texture* a, Texture*, Texture*, Texture*, Texture*) { return CopyTexture(a, 0, 0, nullptr, 0, 0); }},
        {{"types", "Graphics.CopyTexture called with mismatching texture types (src=2 dst=4)"},
            [](Texture* a, Texture*, Texture*, Texture*, Texture* cube) { return CopyTexture(a, cube); }},
        {{"sizes", "Graphics.CopyTexture called with mismatching texture sizes (src 8x8x1 dst 4x4x1)"},
            [](Texture* a, Texture*, Texture* small, Texture*, Texture*) { return CopyTexture(a, small); }},
        {{"mip counts", "Graphics.CopyTexture called with mismatching mip counts (src 1 dst 4)"},
            [](Texture* a, Texture*, Texture*, Texture* mipped, Texture*) { return CopyTexture(a, mipped); }},
        {{"itself", "Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture."},
            [](Texture* a, Texture*, Texture*, Texture*, Texture*) { return CopyTexture(a, a); }},
        {{"source mip", "Graphics.CopyTexture called with invalid source mip level (got 1, have 1 mips)"},
            [](Texture* a, Texture* b, Texture*, Texture*, Texture*) { return CopyTexture(a, 0, 1, b, 0, 0); }},
        {{"destination mip", "Graphics.CopyTexture called with invalid destination mip level (got -1, have 4 mips)"},
            [](Texture* a, Texture*, Texture*, Texture* mipped, Texture*) { return CopyTexture(a, 0, 0, mipped, 0, -1); }},
        {{"source element", "Graphics.CopyTexture called with invalid source element index (got 6, have 6 elements/layers)"},
            [](Texture*, Texture* b, Texture*, Texture*, Texture* cube) { return CopyTexture(cube, 6, 0, b, 0, 0); }},
        {{"same element", "Graphics.CopyTexture called with identical source and destination element (srcElement 2, srcMip 0, dstElement 2, dstMip 0)."},
            [](Texture*, Texture*, Texture*, Texture*, Texture* cube) { return CopyTexture(cube, 2, 0, cube, 2, 0); }},
        {{"mip sizes", "Graphics.CopyTexture called with mismatching sizes (src 8x8 dst 4x4)"},
            [](Texture* a, Texture*, Texture* small, Texture*, Texture*) { return CopyTexture(a, 0, 0, small, 0, 0); }},
        {{"negative region", "Graphics.CopyTexture called with negative region coordinate or size (srcX 0, srcY 0, srcWidth -1, srcHeight 2, dstX 0, dstY 0)"},
            [](Texture* a, Texture* b, Texture*, Texture*, Texture*) { return CopyTexture(a, 0, 0, 0, 0, -1, 2, b, 0, 0, 0, 0); }},
        {{"region past source", "Graphics.CopyTexture called with region not fitting in source element (srcX 6, srcY 0, srcWidth 3, srcHeight 1, srcMip 0)"},
            [](Texture* a, Texture* b, Texture*, Texture*, Texture*) { return CopyTexture(a, 0, 0, 6, 0, 3, 1, b, 0, 0, 0, 0); }},
        // A sum would wrap to a negative number and pass.
        {{"region wrapping", "Graphics.CopyTexture called with region not fitting in source element (srcX 1, srcY 0, srcWidth 2147483647, srcHeight 1, srcMip 0)"},
            [](Texture* a, Texture* b, Texture*, Texture*, Texture*) { return CopyTexture(a, 0, 0, 1, 0, INT_MAX, 1, b, 0, 0, 0, 0); }},
        {{"region past destination", "Graphics.CopyTexture called with region not fitting in destination element (dstX 2, dstY 3, srcWidth 2, srcHeight 2, dstMip 0)"},
            [](Texture* a, Texture*, Texture* small, Texture*, Texture*) { return CopyTexture(a, 0, 0, 0, 0, 2, 2, small, 0, 0, 2, 3); }},
    };
    for (const Case& c : cases)
    {
        // A new capture for each row, so comparing the whole list proves that the call posted one
        // message and no second one from a later check.
        LogCapture log;
        // The device is shared by all rows, so its list is emptied before each.
        m_Device.copies.clear();
        EXPECT_FALSE(c.run(a, b, small, mipped, cube)) << c.expected.name;
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.expected.message}) << c.expected.name;
        EXPECT_TRUE(m_Device.copies.empty()) << c.expected.name;
    }
}

TEST_F(TextureCopies, CopiesKeepReadablePixelsInStepWithTheDevice)
{
    // Same format: bytes; another plain format: converted; faces: all six of a cubemap.
    Texture2D* src = Make2D(4, kTexFormatRGBA32);
    Texture2D* same = Make2D(4, kTexFormatRGBA32);
    Texture2D* rgb = Make2D(4, kTexFormatRGB24);
    for (int i = 0; i < 16; ++i)
    {
        uint8_t* pixel = Bytes(*src) + i * 4;
        // The channels use ranges that do not overlap, 0 to 15, 100 to 115 and 200 to 215, so
        // swapped channels or shifted pixels show up in the comparison.
        pixel[0] = uint8_t(i), pixel[1] = uint8_t(100 + i), pixel[2] = uint8_t(200 + i), pixel[3] = 255;
    }
    LogCapture log;
    ASSERT_TRUE(CopyTexture(src, 0, 0, same, 0, 0));
    // 4 x 4 pixels of 4 bytes make 64 bytes.
    EXPECT_EQ(std::memcmp(Bytes(*src), Bytes(*same), 64), 0);
    ASSERT_TRUE(CopyTexture(src, 0, 0, rgb, 0, 0));
    // The destination has 3 bytes per pixel, so the offsets differ from the source's: pixel 5
    // moves from byte 20 to byte 15, and its alpha is dropped.
    for (int i = 0; i < 16; ++i)
    {
        const uint8_t* pixel = Bytes(*rgb) + i * 3;
        EXPECT_EQ(pixel[0], uint8_t(i));
        EXPECT_EQ(pixel[1], uint8_t(100 + i));
        EXPECT_EQ(pixel[2], uint8_t(200 + i));
    }

    Cubemap* from = MakeCube(4);
    Cubemap* to = MakeCube(4);
    Fill(*from, 10);
    // Gives the destination faces 0 to 5, values that none of the source faces with 10 to 15
    // contains, so a face that was not copied is noticed.
    Fill(*to, 0);
    // The overload without elements makes a single whole-texture call on the device, while on the
    // CPU side all six images have to be copied.
    ASSERT_TRUE(CopyTexture(from, to));
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(Bytes(*to)[size_t(face) * to->GetTexData()->imageSize], uint8_t(10 + face)) << face;
    // Different faces of one texture may be copied.
    ASSERT_TRUE(CopyTexture(to, 1, 0, to, 4, 0));
    // Face 1 holds 11 since the copy before, and face 4 held 14, so 11 here shows that the pixels
    // moved within the one texture.
    EXPECT_EQ(Bytes(*to)[4 * to->GetTexData()->imageSize], uint8_t(11));
    // The conversion to RGB24 appears as an ordinary slice copy; the device gets the same kind of
    // call whether the CPU pixels were converted or copied as bytes.
    EXPECT_EQ(m_Device.copies, (std::vector<std::string>{"slice e0 m0 -> e0 m0", "slice e0 m0 -> e0 m0",
                                   "whole " + std::to_string(from->GetTextureID()) + "->" + std::to_string(to->GetTextureID()), "slice e1 m0 -> e4 m0"}));
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(TextureCopies, ARegionTouchesOnlyItsRectangle)
{
    // One byte per pixel, so a byte's index is y * 4 + x and the expected contents can be written
    // out as four rows of four.
    Texture2D* src = Make2D(4, kTexFormatAlpha8);
    Texture2D* dst = Make2D(4, kTexFormatAlpha8);
    // Values start at 1, which keeps 0 free to mean an untouched destination pixel.
    for (int i = 0; i < 16; ++i)
        Bytes(*src)[i] = uint8_t(i + 1);
    Fill(*dst, 0);
    LogCapture log;
    ASSERT_TRUE(CopyTexture(src, 0, 0, 1, 1, 2, 2, dst, 0, 0, 0, 2));
    // The source rectangle covers x 1 to 2 and y 1 to 2, that is bytes 5, 6, 9 and 10 with the
    // values 6, 7, 10 and 11. Moved to x 0, y 2 they land in bytes 8, 9, 12 and 13.
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 0, 6, 7, 0, 0, 10, 11, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(Bytes(*dst), Bytes(*dst) + 16), expected);
    // An empty region passes the checks and still goes to the device.
    ASSERT_TRUE(CopyTexture(src, 0, 0, 4, 4, 0, 0, dst, 0, 0, 4, 4));
    // The corner (4, 4) is just outside the 4 x 4 texture, but with a size of 0 the region ends at
    // 4 and still fits.
    EXPECT_EQ(m_Device.copies, (std::vector<std::string>{"rect 1,1 2x2 -> 0,2", "rect 4,4 0x0 -> 4,4"}));
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(TextureCopies, CompressedAgainstPlainPixelsWarnsAndOnlyTheRegionStillCopies)
{
    Texture2D* compressed = Make2D(8, kTexFormatDXT1);
    Texture2D* plain = Make2D(8, kTexFormatRGBA32);
    Fill(*plain, 7);
    {
        LogCapture log;
        // Copying a whole element fails when the readable pixels cannot be brought along: a
        // warning, a false result and no device copy.
        EXPECT_FALSE(CopyTexture(compressed, 0, 0, plain, 0, 0));
        EXPECT_TRUE(log.HasMessage("Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (source texture format 10)"));
        EXPECT_EQ(log.CountOfType(LogType_Warning), 1u);
        EXPECT_TRUE(m_Device.copies.empty());
    }
    {
        LogCapture log;
        // With an explicit region the same mismatch only warns. The device copy goes ahead and the
        // call succeeds, but the destination's CPU pixels are not updated. Offset and size are
        // multiples of 4, the block size of DXT1.
        EXPECT_TRUE(CopyTexture(plain, 0, 0, 0, 0, 4, 4, compressed, 0, 0, 4, 4));
        EXPECT_TRUE(log.HasMessage("Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (destination texture format 10)"));
        EXPECT_EQ(m_Device.copies, std::vector<std::string>{"rect 0,0 4x4 -> 4,4"});
    }
}

TEST_F(TextureCopies, ConversionRefusesWhatItCannotDrawBeforeTouchingTheDevice)
{
    // The caps are global, so the old value is put back at the end. The checks in between are
    // EXPECTs, which do not leave the test early and skip that.
    GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t saved = caps.copyTextureSupport;
    Texture2D* src = Make2D(4, kTexFormatRGBA32);
    RenderTexture* target = CreateObject<RenderTexture>();
    m_Textures.push_back(target);
    {
        // The destination is already a RenderTexture, which is refused as well, yet the message is
        // about the device: support is checked before the destination.
        caps.copyTextureSupport = 0;
        LogCapture log;
        EXPECT_FALSE(ConvertTexture(src, 0, target, 0));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Graphics.ConvertTexture is not supported on the target device."});
    }
    {
        caps.copyTextureSupport = 0x1F;
        LogCapture log;
        EXPECT_FALSE(ConvertTexture(src, 0, target, 0));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Graphics.ConvertTexture called with a RenderTexture destination.  Please use Graphics.Blit instead."});
    }
    {
        // The compressed format has no render texture format to draw into, so it is refused with
        // its number, 10, in the text.
        Texture2D* compressed = Make2D(4, kTexFormatDXT1);
        LogCapture log;
        EXPECT_FALSE(ConvertTexture(src, 0, compressed, 0));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unsupported destination format in Graphics.ConvertTexture (10). This is likely because the device "
                                                           "does not support this format as a rendertarget format."});
    }
    caps.copyTextureSupport = saved;
    // The list has been growing since the fixture was built, so being empty covers all three
    // refusals at once.
    EXPECT_TRUE(m_Device.copies.empty());
}

TEST(TextureConversionFormats, SixteenFormatsConvertThroughTheirRenderTextureFormat)
{
    // Pairs of a texture format and the render texture format it is drawn through. Several may
    // share one: 3, 4 and 5 all map to 0.
    const int32_t table[][2] = {{2, 5}, {3, 0}, {4, 0}, {5, 0}, {6, 2}, {7, 4}, {9, 28}, {13, 5}, {15, 15}, {16, 13}, {17, 2}, {18, 14}, {19, 12},
        {20, 11}, {62, 25}, {63, 16}};
    int32_t convertible = 0;
    // Zero is a valid result, so only negative values count as not convertible. The sweep also
    // includes -1 and numbers beyond the table; a total of 16 together with the 16 distinct rows
    // below shows that no other format in this range converts.
    for (int32_t format = -1; format < 80; ++format)
        convertible += GetConversionRenderTextureFormat(format) >= 0 ? 1 : 0;
    EXPECT_EQ(convertible, 16);
    for (const auto& entry : table)
        EXPECT_EQ(GetConversionRenderTextureFormat(entry[0]), entry[1]) << entry[0];
}

TEST_F(TextureCopies, FormatsAndElementDataOfEachKind)
{
    Texture2D* texture = Make2D(4, kTexFormatRGB24);
    Cubemap* cube = MakeCube(4);
    // Added to m_Textures by hand, as it does not come from one of the fixture's helpers.
    RenderTexture* target = CreateObject<RenderTexture>();
    m_Textures.push_back(target);
    EXPECT_EQ(GetAnyTextureFormat(nullptr), -1);
    EXPECT_EQ(GetAnyTextureFormat(texture), kTexFormatRGB24);
    // A render texture reports -1 just as null does, so this value does not tell the two apart.
    EXPECT_EQ(GetAnyTextureFormat(target), -1);
    EXPECT_EQ(GetTextureElementCount(*cube), 6);
    const TextureElementData face = GetTextureElementData(cube, 3);
    // The data points into the cubemap's own store at the start of face 3; it is not a copy, so it
    // is tied to the lifetime of those pixels.
    EXPECT_EQ(face.data, Bytes(*cube) + 3 * cube->GetTexData()->imageSize);
    EXPECT_EQ(face.format, kTexFormatRGBA32);
    EXPECT_EQ(GetTextureElementData(target, 0).format, -1);
}
}
}
