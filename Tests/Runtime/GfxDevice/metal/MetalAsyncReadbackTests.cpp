/*
 * Reads textures and buffers back through the Metal device and checks the bytes, then checks frame
 * timings. The fixture holds one readback record: StartReadback puts a request on it,
 * PollReadbackRecord moves its status on, and the test compares the destination memory with a
 * known byte pattern. Manual completion on the host holds command buffers back, so the state
 * between commit and delivery can be observed. The timing tests feed made-up ticks to a
 * FrameTimingManagerMetal of their own, and the last test rebuilds the device to see the platform
 * switch take effect.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Host/Metal/Texture.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/ReadbackDesc.h"
#include "Runtime/GfxDevice/metal/FrameTimingManagerMetal.h"
#include "Tests/Runtime/GfxDevice/metal/MetalDeviceFixture.h"

namespace
{
namespace mtl = host::metal;
using orvan::test::HasPart;
constexpr int32_t kFailed = GfxAsyncReadbackData::kStatusFailed;

// The record is reused by successive requests in a test. Sources go into textures and buffers so
// that TearDown can release them even when an assertion ends the test early.
class MetalAsyncReadbackTest : public orvan::test::MetalDeviceTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the record is made by the device.
        MetalDeviceTest::SetUp();
        record = device->MakeReadbackRecord();
    }
    void TearDown() override
    {
        // A test that stopped early may have left manual completion on, and the waiting poll below
        // would then wait for a command buffer nobody completes.
        host->SetManualCompletion(false);
        // A request still in flight is settled before its record is disposed of and its source
        // deleted.
        device->PollReadbackRecord(record, true);
        device->DisposeReadbackRecord(record);
        for (TextureID id : textures)
            device->GetTextures().DeleteTexture(id);
        for (GfxBuffer* buffer : buffers)
            device->ReleaseGpuBuffer(buffer);
        MetalDeviceTest::TearDown();
    }

    // Slice s of the texture holds bytes s * 64 + i.
    std::shared_ptr<mtl::Texture> Texture(TextureID id, mtl::TextureDescriptor descriptor)
    {
        std::shared_ptr<mtl::Texture> texture = host->NewTexture(descriptor);
        // The array length counts only for array textures; others get one slice.
        const uint32_t slices = descriptor.textureType == mtl::kTextureType2DArray ? descriptor.arrayLength : 1;
        for (uint32_t slice = 0; slice < slices; ++slice)
        {
            std::vector<uint8_t> bytes(size_t{descriptor.width} * descriptor.height * 4);
            // The cast wraps at 256, so longer slices repeat the pattern. Slice 2, byte 5 holds 2
            // * 64 + 5 = 133.
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<uint8_t>(slice * 64 + i);
            EXPECT_TRUE(texture->ReplaceRegion({0, 0, 0, descriptor.width, descriptor.height, 1}, 0, slice, bytes.data(), 0, 0));
        }
        // Readback requests name their source by id, so the texture must be registered before
        // StartReadback.
        device->GetTextures().SetTextureEntryTexture(id, texture);
        textures.push_back(id);
        return texture;
    }

    // The requested format is RGBA8 whatever the texture's own format is. Origin and mip level
    // keep their defaults, and callers change them, or the kind, afterwards.
    static ReadbackDesc TextureRequest(TextureID id, void* destination, int32_t width, int32_t height, int32_t depth = 1)
    {
        ReadbackDesc desc;
        desc.sourceId = id;
        desc.destination = destination;
        desc.graphicsFormat = kFormatRGBA8_UNorm;
        desc.kind = 1;
        desc.width = width;
        desc.height = height;
        desc.depth = depth;
        return desc;
    }

    GfxAsyncReadbackData* record = nullptr;
    std::vector<TextureID> textures;
    std::vector<GfxBuffer*> buffers;
};

// The copy is committed at once and delivered when its command buffer completes, converted to the
// requested format (the texture is BGRA, the request RGBA).
TEST_F(MetalAsyncReadbackTest, ATextureRegionIsCopiedAtOnceAndDeliveredConvertedOnCompletion)
{
    mtl::TextureDescriptor descriptor = mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatBGRA8Unorm, 16, 8);
    Texture(500, descriptor);
    // 16 * 8 pixels of 4 bytes make 512. The 0xEE fill shows whether anything was delivered too
    // early, since the first delivered byte will be 2.
    std::vector<uint8_t> destination(512, 0xEE);
    host->SetManualCompletion(true);
    device->StartReadback(record, TextureRequest(500, destination.data(), 16, 8));
    EXPECT_EQ(record->status, GfxAsyncReadbackData::kStatusInFlight);
    // No frame was presented, so the waiting command buffer was committed by StartReadback itself.
    EXPECT_EQ(host->WaitingCommandBufferCount(), 1);
    std::vector<std::string> copies;
    for (const std::string& line : host->CommandLog())
        if (HasPart(line, "copy T"))
            copies.push_back(line);
    ASSERT_EQ(copies.size(), 1u);
    // One 16 x 8 RGBA8 region: a 512-byte staging buffer, rows 64 bytes apart.
    EXPECT_TRUE(HasPart(copies[0], "slice 0 level 0 at 0,0,0 16x8x1 to B")) << copies[0];
    EXPECT_TRUE(HasPart(copies[0], "+0 row 64 image 512")) << copies[0];
    // The command buffer is still held back, so a poll that does not wait must change neither
    // status nor destination.
    device->PollReadbackRecord(record, false);
    EXPECT_EQ(record->status, GfxAsyncReadbackData::kStatusInFlight);
    EXPECT_EQ(destination[0], 0xEE);

    host->CompleteCommandBuffers(1);
    device->PollReadbackRecord(record, false);
    EXPECT_EQ(record->status, 0);
    for (size_t pixel = 0; pixel < 128; ++pixel)
    {
        // Source pixel 1 holds 4, 5, 6, 7 in BGRA order and must arrive as 6, 5, 4, 7. From pixel
        // 64 on the value wraps, as it did when the texture was filled.
        const auto b = static_cast<uint8_t>(pixel * 4);
        ASSERT_EQ(destination[pixel * 4 + 0], static_cast<uint8_t>(b + 2)) << pixel;
        ASSERT_EQ(destination[pixel * 4 + 1], static_cast<uint8_t>(b + 1)) << pixel;
        ASSERT_EQ(destination[pixel * 4 + 2], b) << pixel;
        ASSERT_EQ(destination[pixel * 4 + 3], static_cast<uint8_t>(b + 3)) << pixel;
    }
}

TEST_F(MetalAsyncReadbackTest, ArraySlicesLandOneLayerApart)
{
    mtl::TextureDescriptor descriptor = mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatRGBA8Unorm, 4, 2);
    descriptor.textureType = mtl::kTextureType2DArray;
    descriptor.arrayLength = 3;
    Texture(501, descriptor);
    // One layer is 4 * 2 * 4 = 32 bytes, and the three layers are expected without gaps.
    std::vector<uint8_t> destination(3 * 32, 0);
    // For an array the depth of the request counts slices.
    ReadbackDesc desc = TextureRequest(501, destination.data(), 4, 2, 3);
    desc.kind = 4;
    device->StartReadback(record, desc);
    device->PollReadbackRecord(record, true);
    ASSERT_EQ(record->status, 0);
    // Byte 40 is byte 8 of slice 1, so it must be 64 + 8 = 72.
    for (size_t i = 0; i < destination.size(); ++i)
        ASSERT_EQ(destination[i], static_cast<uint8_t>((i / 32) * 64 + i % 32)) << i;
}

TEST_F(MetalAsyncReadbackTest, BufferRangesInsideTheBufferAreReadAndTheRestIsRefused)
{
    GfxBufferDesc bufferDesc;
    bufferDesc.size = 160;
    bufferDesc.target = 0x10;
    bufferDesc.stride = 16;
    bufferDesc.bufferID = 60;
    std::vector<uint8_t> contents(160);
    for (size_t i = 0; i < contents.size(); ++i)
        contents[i] = static_cast<uint8_t>(i);
    GfxBuffer* buffer = device->AllocateGpuBuffer(bufferDesc);
    device->FillNewGpuBuffer(buffer, contents.data(), 0);
    buffers.push_back(buffer);
    mtl::TextureDescriptor mipped = mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatRGBA8Unorm, 256, 256);
    // The levels are 256, 128 and 64 wide. Only level 0 is filled, so the mip requests below check
    // status and not contents.
    mipped.mipmapLevelCount = 3;
    Texture(502, mipped);

    std::vector<uint8_t> destination(256, 0xEE);
    ReadbackDesc desc;
    desc.sourceId = 60;
    desc.destination = destination.data();
    // For a buffer x and width are bytes: 32 + 128 = 160 ends exactly at the end of the buffer,
    // the largest range that fits from there.
    desc.x = 32;
    desc.width = 128;
    desc.height = desc.depth = 1;
    device->StartReadback(record, desc);
    device->PollReadbackRecord(record, true);
    ASSERT_EQ(record->status, 0);
    EXPECT_EQ(std::memcmp(destination.data(), contents.data() + 32, 128), 0);

    struct Case
    {
        const char* name;
        void (*change)(ReadbackDesc&);
    };
    // Each change starts from the request that just succeeded. At x 48 the range ends at 176, past
    // 160; ids 61 and 503 were never registered; on mip 2 a start of 1 plus 64 pixels ends at 65,
    // past the width of 64.
    const Case refused[] = {
        {"range past the end", [](ReadbackDesc& d) { d.x = 48; }},
        {"unknown buffer", [](ReadbackDesc& d) { d.sourceId = 61; }},
        {"unknown kind", [](ReadbackDesc& d) { d.kind = 9; }},
        {"unknown texture", [](ReadbackDesc& d) { d = TextureRequest(503, d.destination, 4, 4); }},
        {"mip 2 of 256 is 64 wide", [](ReadbackDesc& d) {
             d = TextureRequest(502, d.destination, 64, 1);
             d.mipLevel = 2;
             d.x = 1;
         }},
    };
    for (const Case& test : refused)
    {
        std::fill(destination.begin(), destination.end(), 0xEE);
        ReadbackDesc changed = desc;
        test.change(changed);
        // The status is reset so that a failure left by the case before cannot pass for this one.
        record->status = 0;
        device->StartReadback(record, changed);
        device->PollReadbackRecord(record, true);
        EXPECT_EQ(record->status, kFailed) << test.name;
        EXPECT_EQ(destination[0], 0xEE) << test.name;
    }
    // At x 0 the same mip-2 row fits.
    ReadbackDesc fits = TextureRequest(502, destination.data(), 64, 1);
    fits.mipLevel = 2;
    // The record has just failed in the last refused case and must still take a new request.
    device->StartReadback(record, fits);
    device->PollReadbackRecord(record, true);
    EXPECT_EQ(record->status, 0);
}

TEST(MetalFrameTimingTest, CapturesTheFramesBeforeTheCurrentOneThatHavePresentRecords)
{
    const uint32_t presentRecord[3] = {11, 22, 33};
    // An inactive manager accepts the same calls and captures nothing. Its null refresh rate
    // callback is never asked for here.
    FrameTimingManagerMetal inactive(false, nullptr);
    inactive.BeginFrame(100);
    inactive.SetPresentRecord(presentRecord);
    inactive.PresentFrame(200);
    inactive.EndFrame(300);
    inactive.CollectFrameTimings();
    EXPECT_EQ(inactive.CapturedCount(), 0);

    struct Case
    {
        int frames;
        int captured;
    };
    // The count stops at two: five frames still give two captures. A fresh manager per case starts
    // with an empty ring.
    for (const Case test : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{5, 2}})
    {
        FrameTimingManagerMetal timing(true, [] { return 60.0f; });
        // A frame: start, the platform's record, end, present (the ring moves on at the present).
        for (int frame = 0; frame < test.frames; ++frame)
        {
            const uint64_t base = uint64_t(frame) * 1000000;
            timing.BeginFrame(base);
            timing.SetPresentRecord(presentRecord);
            // GPU times of one frame add up: 0.002 s and 0.001 s are reported as 3.0 ms.
            timing.AddGpuTime(0.002);
            timing.AddGpuTime(0.001);
            timing.EndFrame(base + 160000);
            timing.PresentFrame(base + 200000);
        }
        timing.CollectFrameTimings();
        ASSERT_EQ(timing.CapturedCount(), test.captured) << test.frames;
        EXPECT_EQ(timing.QueryDisplayTimingValue(), 60.0f);
        for (int i = 0; i < test.captured; ++i)
        {
            const FrameTimingRecord& captured = timing.Captured(i);
            // Index 0 is the newest frame. After five frames it is frame 4 with base 4000000, and
            // index 1 is frame 3.
            const uint64_t base = uint64_t(test.frames - 1 - i) * 1000000;
            // The start is the present tick of the frame before, 3200000 for frame 4, and 0 for
            // the very first frame, which has none before it.
            EXPECT_EQ(captured.frameStartTicks, i + 1 < test.frames ? base - 1000000 + 200000 : 0u) << test.frames << " " << i;
            EXPECT_EQ(captured.frameEndTicks, base + 160000);
            // CPU time runs from the BeginFrame tick, not from frameStartTicks: 160000 ticks are
            // 16 ms, at 10000 ticks per ms.
            EXPECT_DOUBLE_EQ(captured.cpuFrameTimeMs, 16.0);
            EXPECT_DOUBLE_EQ(captured.gpuFrameTimeMs, 3.0);
            // The first two values of the present record come back swapped.
            EXPECT_EQ(captured.backendValues[0], 22u);
            EXPECT_EQ(captured.backendValues[1], 11u);
            EXPECT_EQ(captured.backendValues[2], 33u);
        }
    }
}
}

namespace
{
using MetalFrameTimingSwitchTest = orvan::test::MetalDeviceTest;

// The device keeps frame timings only when the platform's switch (the player settings' in the player)
// says so; without a switch it keeps none.
TEST_F(MetalFrameTimingSwitchTest, FrameTimingIsOnOnlyWhenThePlatformSwitchSaysSo)
{
    EXPECT_FALSE(device->GetFrameTiming().IsActive());
    // The destructor and the freeing of the memory are separate steps here, and the pointer is
    // cleared so that nothing later sees the dead device.
    device->~GfxDeviceMetal();
    ORVAN_FREE(kMemGfxDevice, device);
    device = nullptr;

    // Off comes second, so a setting carried over from the first device would show.
    for (const bool on : {true, false})
    {
        // The hook is set before the device is created. The unary plus turns each lambda into a
        // plain function pointer, which gives both branches one type.
        GetMetalPlatformHooks().frameTimingStatsEnabled = on ? +[] { return true; } : +[] { return false; };
        orvan::test::LogCapture log;
        device = static_cast<GfxDeviceMetal*>(CreateMetalDevice());
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetFrameTiming().IsActive(), on);
        device->~GfxDeviceMetal();
        ORVAN_FREE(kMemGfxDevice, device);
        device = nullptr;
    }
}
}
