/*
 * Checks which route the device picks for a copy, and that the right bytes arrive. Textures of one
 * format are blitted; a whole copy into another format is drawn, through 2D views where slices or
 * levels call for them, and a region is blitted, through a view if the destination allows it.
 * Copies that cannot be done are refused with a message. Tests fill textures with known bytes,
 * register them under ids, clear the command log, copy, and then submit and wait before reading
 * texels. Buffer copies and texture updates by a plugin callback are covered at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Host/Metal/Texture.h"
#include "Runtime/GfxDevice/GfxPluginTextureUpdate.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Tests/Runtime/GfxDevice/metal/MetalDeviceFixture.h"

namespace
{
using orvan::test::HasPart;

class MetalCopyTest : public orvan::test::MetalDeviceTest
{
protected:
    void TearDown() override
    {
        // Queued copies still refer to the textures and buffers, so the work is submitted and
        // finished before anything is deleted.
        device->SubmitPendingWork();
        host->WaitUntilIdle();
        for (TextureID id : ids)
            device->GetTextures().DeleteTexture(id);
        for (GfxBuffer* buffer : buffers)
            device->ReleaseGpuBuffer(buffer);
        MetalDeviceTest::TearDown();
    }

    // Every level of every slice filled with bytes `seed` + i.
    std::shared_ptr<host::metal::Texture> Make(TextureID id, host::metal::PixelFormat format, uint32_t size, uint32_t levels,
                                               host::metal::TextureType type = host::metal::kTextureType2D, uint8_t seed = 0)
    {
        host::metal::TextureDescriptor descriptor = host::metal::TextureDescriptor::Texture2D(format, size, size);
        descriptor.mipmapLevelCount = levels;
        descriptor.textureType = type;
        // Render target usage lets a destination of another format be drawn into. The pixel format
        // view usage is left out on purpose of the region test, which needs one texture with it
        // and one without.
        descriptor.usage = host::metal::kTextureUsageShaderRead | host::metal::kTextureUsageRenderTarget;
        std::shared_ptr<host::metal::Texture> texture = host->NewTexture(descriptor);
        for (uint32_t slice = 0; slice < host::metal::SliceCount(descriptor); ++slice)
            for (uint32_t level = 0; level < levels; ++level)
            {
                // Each level halves the side but never goes below 1: a size of 16 with five levels
                // gives 16, 8, 4, 2, 1.
                const uint32_t side = std::max(size >> level, 1u);
                // Four bytes per pixel is assumed here and in Level, so these helpers fit the
                // RGBA8 and BGRA8 formats they are used with and not a compressed one.
                std::vector<uint8_t> bytes(size_t{side} * side * 4);
                // The slice and level are part of the value, so a copy from the wrong one shows
                // up. With seed 50, slice 1, level 0, byte 3 is 50 + 16 + 0 + 3 = 69; sums above
                // 255 wrap.
                for (size_t i = 0; i < bytes.size(); ++i)
                    bytes[i] = static_cast<uint8_t>(seed + slice * 16 + level + i);
                EXPECT_TRUE(texture->ReplaceRegion({0, 0, 0, side, side, 1}, level, slice, bytes.data(), 0, 0));
            }
        // The device's copy calls take ids, so the texture has to be registered before it can be
        // named in one. The id is also noted for TearDown.
        device->GetTextures().SetTextureEntryTexture(id, texture);
        ids.push_back(id);
        return texture;
    }

    // Reads one level back as tightly packed rows. After a copy, call it once the work is
    // submitted and the host is idle, or the bytes may still be the old ones.
    static std::vector<uint8_t> Level(const host::metal::Texture& texture, uint32_t level, uint32_t slice = 0)
    {
        const uint32_t side = std::max(texture.Width() >> level, 1u);
        std::vector<uint8_t> bytes(size_t{side} * side * 4);
        EXPECT_TRUE(texture.GetBytes(bytes.data(), 0, 0, {0, 0, 0, side, side, 1}, level, slice));
        return bytes;
    }

    std::vector<TextureID> ids;
    std::vector<GfxBuffer*> buffers;
};

TEST_F(MetalCopyTest, WholeCopiesBlitEveryCommonSliceAndMip)
{
    // The seeds differ between source and destination, so equal bytes afterwards can only come
    // from the copy.
    const auto five = Make(700, host::metal::kPixelFormatRGBA8Unorm, 16, 5);
    const auto three = Make(701, host::metal::kPixelFormatRGBA8Unorm, 16, 3, host::metal::kTextureType2D, 100);
    const auto cube = Make(702, host::metal::kPixelFormatRGBA8Unorm, 16, 1, host::metal::kTextureTypeCube, 50);
    const auto flat = Make(703, host::metal::kPixelFormatRGBA8Unorm, 16, 1, host::metal::kTextureType2D, 200);
    host->ClearCommandLog();
    device->CopyWholeTexture(700, 701);
    device->CopyWholeTexture(702, 703);
    device->SubmitPendingWork();
    host->WaitUntilIdle();
    // Five levels into three share three, and a cube into a flat texture shares one slice with one
    // level: 3 + 1 = 4 blits.
    EXPECT_EQ(Log("copy T").size(), 4u);
    for (uint32_t level = 0; level < 3; ++level)
        EXPECT_EQ(Level(*three, level), Level(*five, level)) << level;
    EXPECT_EQ(Level(*flat, 0), Level(*cube, 0, 0));
}

TEST_F(MetalCopyTest, ElementsAndRegionsCopyOneSliceAndMip)
{
    const auto source = Make(710, host::metal::kPixelFormatRGBA8Unorm, 8, 2, host::metal::kTextureType2DArray);
    const auto destination = Make(711, host::metal::kPixelFormatRGBA8Unorm, 8, 2, host::metal::kTextureType2D, 90);
    // Copies the whole of level 1, which is 4x4 here. Fields that are not set keep their defaults,
    // as in the region below.
    TextureSliceCopyDesc element;
    element.source = 710;
    element.sourceElement = 0;
    element.sourceMip = 1;
    element.destination = 711;
    element.destinationMip = 1;
    device->CopyTextureSlice(element);
    // Takes two pixels in one row, from (1, 0) to (4, 3), at the top level of both textures.
    TextureRectCopyDesc region;
    region.source = 710;
    region.width = 2;
    region.height = 1;
    region.sourceX = 1;
    region.destination = 711;
    region.destinationX = 4;
    region.destinationY = 3;
    device->CopyTextureRect(region);
    device->SubmitPendingWork();
    host->WaitUntilIdle();
    EXPECT_EQ(Level(*destination, 1), Level(*source, 1));
    const std::vector<uint8_t> top = Level(*source, 0);
    const std::vector<uint8_t> copied = Level(*destination, 0);
    // The target pixel is at (3 * 8 + 4) * 4 = 112 bytes, the source pixel at 1 * 4 = 4, and two
    // pixels are 8 bytes.
    EXPECT_EQ(std::memcmp(copied.data() + (3 * 8 + 4) * 4, top.data() + 4, 8), 0);
    EXPECT_TRUE(host->ValidationErrors().empty());
}

TEST_F(MetalCopyTest, ARenderableDestinationOfAnotherFormatIsDrawnInto)
{
    Make(720, host::metal::kPixelFormatRGBA8Unorm, 8, 1);
    Make(721, host::metal::kPixelFormatBGRA8Unorm, 8, 1);
    host->ClearCommandLog();
    device->CopyWholeTexture(720, 721);
    device->SubmitPendingWork();
    // The formats differ in channel order, so no blit is expected; the copy becomes one draw of
    // six indices, two triangles that cover the target. The log is all that is checked, so there
    // is no wait for the host.
    EXPECT_TRUE(Log("copy T").empty());
    EXPECT_EQ(Log("\"Final Blit\"").size(), 1u);
    EXPECT_EQ(Log("draw-indexed triangle count 6").size(), 1u);
}

TEST_F(MetalCopyTest, EverySliceAndLevelOfAnotherFormatIsDrawnIntoThroughViews)
{
    const auto source = Make(722, host::metal::kPixelFormatRGBA8Unorm, 8, 2, host::metal::kTextureType2DArray);
    const auto destination = Make(723, host::metal::kPixelFormatBGRA8Unorm, 8, 2, host::metal::kTextureTypeCube);
    host->ClearCommandLog();
    device->CopyWholeTexture(722, 723);
    device->SubmitPendingWork();
    // The array's one slice into the cube's first face, at both levels: each level of each side
    // is seen as a 2D texture of its own.
    const std::vector<std::string> into = Log("view of T" + std::to_string(destination->Id()));
    const std::vector<std::string> from = Log("view of T" + std::to_string(source->Id()));
    // One view per level on each side. The number after 2D is the view's pixel format: each
    // destination view keeps the destination's own, because the draw does the conversion.
    ASSERT_EQ(into.size(), 2u);
    EXPECT_TRUE(HasPart(into[0], " 2D 80 8x8 ")) << into[0];
    EXPECT_TRUE(HasPart(into[1], " 2D 80 4x4 ") && HasPart(into[1], "levels 1+1 slices 0+1")) << into[1];
    ASSERT_EQ(from.size(), 2u);
    EXPECT_TRUE(HasPart(from[1], "levels 1+1 slices 0+1")) << from[1];
    // One draw for each of the two levels of the single shared slice.
    EXPECT_EQ(Log("draw-indexed triangle count 6").size(), 2u);
    EXPECT_TRUE(Log("copy T").empty());
}

TEST_F(MetalCopyTest, RegionsOfAnotherFormatAreBlittedIntoAViewInTheSourcesFormat)
{
    const auto source = Make(726, host::metal::kPixelFormatRGBA8Unorm, 8, 1, host::metal::kTextureType2D, 30);
    // Made by hand because Make does not ask for the view usage, which decides the route taken
    // here. The texture still has to be registered and noted for TearDown.
    host::metal::TextureDescriptor viewable = host::metal::TextureDescriptor::Texture2D(host::metal::kPixelFormatBGRA8Unorm, 8, 8);
    viewable.usage = host::metal::kTextureUsageShaderRead | host::metal::kTextureUsagePixelFormatView;
    const auto destination = host->NewTexture(viewable);
    device->GetTextures().SetTextureEntryTexture(727, destination);
    ids.push_back(727);
    const auto plain = Make(728, host::metal::kPixelFormatBGRA8Unorm, 8, 1);
    host->ClearCommandLog();
    TextureRectCopyDesc region;
    region.source = 726;
    region.width = 8;
    region.height = 8;
    region.destination = 727;
    device->CopyTextureRect(region);
    // The same region again, with a destination that lacks the view usage.
    region.destination = 728;
    device->CopyTextureRect(region);
    device->SubmitPendingWork();
    host->WaitUntilIdle();
    const std::vector<std::string> views = Log("view of T");
    ASSERT_EQ(views.size(), 1u) << "the texture made without the view usage takes the texels as they are";
    EXPECT_TRUE(HasPart(views[0], "view of T" + std::to_string(destination->Id()) + " levels 0+1 slices 0+1")) << views[0];
    // The view has the source's format, so the blit sees the same format on both sides.
    EXPECT_TRUE(HasPart(views[0], " 2D " + std::to_string(host::metal::kPixelFormatRGBA8Unorm) + " 8x8 ")) << views[0];
    EXPECT_EQ(Log("copy T").size(), 2u);
    // Both destinations hold the source's bytes unchanged. Unlike the drawn copy, this route moves
    // raw texels and does not reorder channels.
    EXPECT_EQ(Level(*destination, 0), Level(*source, 0));
    EXPECT_EQ(Level(*plain, 0), Level(*source, 0));
}

TEST_F(MetalCopyTest, PvrtcSubRegionsAreRefused)
{
    // Created without Make, whose fill assumes four bytes per pixel.
    host::metal::TextureDescriptor descriptor = host::metal::TextureDescriptor::Texture2D(host::metal::kPixelFormatPVRTC_RGBA_4BPP, 16, 16);
    device->GetTextures().SetTextureEntryTexture(730, host->NewTexture(descriptor));
    ids.push_back(730);
    Make(731, host::metal::kPixelFormatRGBA8Unorm, 16, 1);
    host->ClearCommandLog();
    TextureRectCopyDesc region;
    region.source = 730;
    // An 8x8 piece starting at x = 8 of a 16x16 texture, so it is a true subregion. The refusal
    // has to come before any blit is recorded.
    region.sourceX = 8;
    region.width = 8;
    region.height = 8;
    region.destination = 731;
    orvan::test::LogCapture log;
    device->CopyTextureRect(region);
    EXPECT_EQ(log.ConsoleText(), "Metal: CopyTexture cannot be used with a subregion of a texture that has a PVRTC pixel format\n");
    EXPECT_TRUE(Log("copy T").empty());
}

// Runs the copy fixture on a host device that cannot create texture views, to reach the path taken
// when drawing through them is impossible.
class MetalCopyWithoutViewsTest : public MetalCopyTest
{
protected:
    std::shared_ptr<host::metal::Device> MakeHostDevice() override
    {
        host::metal::DeviceProfile profile;
        // Clears this one bit and leaves the other optional methods as the profile sets them.
        profile.optionalMethods &= ~host::metal::kMethodNewTextureView;
        return host::metal::Device::Create(profile);
    }
};

TEST_F(MetalCopyWithoutViewsTest, ASliceOtherThanTheFirstIsNotDrawnWithoutViews)
{
    Make(724, host::metal::kPixelFormatRGBA8Unorm, 8, 1, host::metal::kTextureType2DArray);
    Make(725, host::metal::kPixelFormatBGRA8Unorm, 8, 1, host::metal::kTextureTypeCube);
    host->ClearCommandLog();
    orvan::test::LogCapture log;
    // An array drawn into a cube needs a 2D view of one slice on each side. Without views the copy
    // is dropped: one message and no draw.
    device->CopyWholeTexture(724, 725);
    device->SubmitPendingWork();
    EXPECT_EQ(log.ConsoleText(), "Metal: device doesn't support creating texture view with specific slice and level, skipping blit\n");
    EXPECT_TRUE(Log("draw-indexed").empty());
}

TEST_F(MetalCopyTest, BufferCopiesMoveOneCounterWord)
{
    GfxBufferDesc desc;
    desc.size = 16;
    desc.target = 0x10;
    desc.stride = 4;
    const uint32_t from[4] = {11, 22, 33, 44};
    const uint32_t to[4] = {0, 0, 0, 0};
    desc.bufferID = 80;
    GfxBuffer* source = device->AllocateGpuBuffer(desc);
    device->FillNewGpuBuffer(source, from, 0);
    desc.bufferID = 81;
    GfxBuffer* destination = device->AllocateGpuBuffer(desc);
    device->FillNewGpuBuffer(destination, to, 0);
    // Listed so that TearDown releases them.
    buffers = {source, destination};
    device->CopyBuffer(source, destination);
    uint32_t read[4] = {};
    device->ReadComputeBuffer(81, read, sizeof(read), 0);
    // The buffers hold four words each, but only the first one moves: 11 arrives, while 22 does
    // not and the second word stays 0.
    EXPECT_EQ(read[0], 11u);
    EXPECT_EQ(read[1], 0u);
}

struct PluginCall
{
    int event;
    uint32_t width;
    uint32_t bytesPerPixel;
};
// Globals, because the plugin callbacks are passed as lambdas without captures and cannot reach
// the fixture. They have to be cleared before each use.
std::vector<PluginCall> gPluginCalls;
std::vector<uint8_t> gPluginPixels;

TEST_F(MetalCopyTest, PluginUpdatesGetBeginAndEndEventsAndUploadWhatTheySet)
{
    const auto texture = Make(740, host::metal::kPixelFormatRGBA8Unorm, 4, 1);
    gPluginPixels.assign(4 * 4 * 4, 0x5A);
    struct Case
    {
        uint8_t version;
        bool fills;
        std::vector<int> events;
    };
    // Version 0 goes with the v1 block and events 7 and 8, version 1 with the v2 block and events
    // 9 and 10. The texture id has to be set in the matching block.
    for (const Case& test : {Case{0, true, {7, 8}}, Case{1, false, {9, 10}}})
    {
        gPluginCalls.clear();
        PluginTextureUpdateParams params;
        params.version = test.version;
        if (test.version == 0)
            params.block.v1.textureID = 740;
        else
            params.block.v2.textureID = 740;
        // The data pointer is cast to both block types, but the event decides which one is read;
        // the other pointer is never followed.
        const auto fill = [](int event, void* data) {
            auto* v1 = static_cast<PluginTextureUpdateV1*>(data);
            auto* v2 = static_cast<PluginTextureUpdateV2*>(data);
            const bool first = event == kPluginTextureUpdateBeginV1 || event == kPluginTextureUpdateEndV1;
            gPluginCalls.push_back({event, first ? v1->width : v2->width, first ? v1->bytesPerPixel : v2->bytesPerPixel});
            // Pixels are handed over in the first version's begin event. The second version's run
            // sets none, so it must leave the earlier upload in place.
            if (event == kPluginTextureUpdateBeginV1)
                v1->data = gPluginPixels.data();
        };
        device->IssuePluginCustomTextureUpdate(fill, &params);
        ASSERT_EQ(gPluginCalls.size(), 2u);
        EXPECT_EQ(gPluginCalls[0].event, test.events[0]);
        EXPECT_EQ(gPluginCalls[1].event, test.events[1]);
        // The test set nothing but the texture id, so the size and bytes per pixel were filled in
        // by the device before the begin event.
        EXPECT_EQ(gPluginCalls[0].width, 4u);
        EXPECT_EQ(gPluginCalls[0].bytesPerPixel, 4u);
    }
    // Compared after both runs: the 64 bytes of 0x5A from the first must have survived the second,
    // which supplied no data.
    EXPECT_EQ(Level(*texture, 0), gPluginPixels);
    gPluginCalls.clear();
    PluginTextureUpdateParams missing;
    // No texture is registered under 741, so the callback must not be called at all, neither to
    // begin nor to end.
    missing.block.v1.textureID = 741;
    device->IssuePluginCustomTextureUpdate([](int event, void*) { gPluginCalls.push_back({event, 0, 0}); }, &missing);
    EXPECT_TRUE(gPluginCalls.empty());
}
}
