/*
 * Follows drawables from a layer's pool through a command buffer to the frame sink, and checks the
 * pixels, the pool count and the log on the way. The layer fixture presents to its own screen
 * number and attaches an observer that keeps just that screen's frames. Separate tests without the
 * fixture cover refused textures, misuse of committed command buffers, and finding the default
 * device through the framework's symbol. Sink and framework registration are shared by the
 * process, so whatever a test registers there it must also remove.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Host/Darwin/Frameworks.h"
#include "Host/Foundation/Log.h"
#include "Host/FrameSink/FrameSink.h"
#include "Host/FrameSink/MemoryObserver.h"
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/MetalFramework.h"
#include "Host/Metal/MetalLayer.h"
#include "Host/Metal/Texture.h"

namespace host::metal
{
namespace
{
constexpr int kScreen = 61;    // a display no other test presents to

class MetalLayerTest : public testing::Test
{
protected:
    // Bounds of 2x1 points at scale 2 give drawables of 4x2 pixels, the size the tests rely on.
    MetalLayerTest()
    {
        device = Device::Create();
        layer.SetDevice(device);
        layer.SetBounds({{0, 0}, {2, 1}});
        layer.SetContentsScale(2.0);
        layer.SetDisplayIndex(kScreen);
        framesink::HostFrameSink().AddConsumer(observer);
    }
    // The sink outlives the fixture, so an observer left registered would go on receiving frames
    // from later tests.
    ~MetalLayerTest() override { framesink::HostFrameSink().RemoveConsumer(observer.get()); }

    std::shared_ptr<Device> device;
    MetalLayer layer;
    // The filter drops frames for other screens, which lets the tests count stored frames exactly.
    // As a member initialiser this runs before the constructor body, which already hands the
    // observer to the sink.
    std::shared_ptr<framesink::MemoryObserver> observer = std::make_shared<framesink::MemoryObserver>(
        [](int screen, uint64_t) { return screen == kScreen; });
};

TEST_F(MetalLayerTest, APresentedDrawableReachesTheFrameSinkAndReturnsToThePool)
{
    auto queue = device->NewCommandQueue();
    std::shared_ptr<Drawable> drawable = layer.NextDrawable();
    ASSERT_TRUE(drawable);
    const std::shared_ptr<Texture>& texture = drawable->GetTexture();
    EXPECT_EQ(texture->Width(), 4u);
    EXPECT_EQ(texture->Height(), 2u);
    // BGRA rows, top row first: top-left blue-ish, bottom-right red.
    std::vector<uint8_t> bytes(4 * 2 * 4, 0);
    // The first pixel is blue 200, green 100, red 50, alpha 255. The sink stores RGBA, so it is
    // expected back as 50, 100, 200, 255.
    bytes[0] = 200, bytes[1] = 100, bytes[2] = 50, bytes[3] = 255;
    // Pixel (3, 1) starts at byte 28: one row of 16 bytes plus three pixels of 4.
    bytes[28] = 0, bytes[29] = 0, bytes[30] = 255, bytes[31] = 128;
    ASSERT_TRUE(texture->ReplaceRegion(0, 0, 4, 2, bytes.data(), 16));

    auto buffer = queue->NewCommandBuffer();
    std::vector<int> completions;
    // Records how many drawables are out at the moment of completion. Asking after the wait would
    // not show whether the return came before the handler.
    buffer->AddCompletedHandler([&](CommandBuffer&) { completions.push_back(layer.DrawablesInUse()); });
    buffer->PresentDrawable(drawable);
    // Drops the test's own reference. While it was held, the drawable would still count as in use
    // and the handler would record 1 instead of 0.
    drawable.reset();
    buffer->Enqueue();
    buffer->Commit();
    buffer->WaitUntilCompleted();

    EXPECT_EQ(buffer->Status(), CommandBufferStatus::Completed);
    // The shown drawable was back in the pool before the handler ran.
    EXPECT_EQ(completions, std::vector<int>{0});
    const std::vector<framesink::StoredFrame> frames = observer->Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].width, 4);
    EXPECT_EQ(frames[0].height, 2);
    EXPECT_EQ(frames[0].PixelAt(0, 0), (std::array<uint8_t, 4>{50, 100, 200, 255}));
    EXPECT_EQ(frames[0].PixelAt(3, 1), (std::array<uint8_t, 4>{255, 0, 0, 128}));
    // Ids come from one counter for all kinds of object, in order of creation: queue 1, texture 2,
    // drawable 3, command buffer 4. Creating anything earlier would shift them.
    EXPECT_EQ(device->CommandLog(),
              (std::vector<std::string>{"queue Q1", "drawable D3 T2", "buffer B4 on Q1", "present D3 on B4", "enqueue B4",
                                        "commit B4"}));
    EXPECT_TRUE(device->ValidationErrors().empty());
}

TEST_F(MetalLayerTest, ThreeDrawablesAtMostAndWithheldOnesComeBackNil)
{
    std::vector<std::shared_ptr<Drawable>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(layer.NextDrawable());
    for (const auto& drawable : held)
        ASSERT_TRUE(drawable);
    // With all three slots held the layer answers with null at once; it does not wait for one to
    // be freed.
    EXPECT_FALSE(layer.NextDrawable());
    held.pop_back();
    // A released drawable's slot is used again, with the same texture.
    std::shared_ptr<Drawable> again = layer.NextDrawable();
    ASSERT_TRUE(again);
    // One drawable, the one taken again, stays out, so two slots are free. The null that follows
    // therefore comes from withholding and not from an empty pool.
    held.clear();
    layer.WithholdDrawables(1);
    EXPECT_FALSE(layer.NextDrawable());
    // Withholding 1 uses up a single request, so the next one succeeds.
    EXPECT_TRUE(layer.NextDrawable());
    // A different size makes new textures.
    layer.SetBounds({{0, 0}, {3, 1}});
    // 3 points at scale 2 give a width of 6. The pool must not hand out a 4-pixel texture kept
    // from before the resize.
    std::shared_ptr<Drawable> wider = layer.NextDrawable();
    ASSERT_TRUE(wider);
    EXPECT_EQ(wider->GetTexture()->Width(), 6u);
}

TEST_F(MetalLayerTest, WideColourDrawablesAreConvertedFromExtendedRange)
{
    layer.SetPixelFormat(kPixelFormatBGR10_XR);
    auto queue = device->NewCommandQueue();
    std::shared_ptr<Drawable> drawable = layer.NextDrawable();
    ASSERT_TRUE(drawable);
    // 894 is 1.0 and 384 is 0.0 in the extended range; red full, green zero, blue half (639).
    const uint32_t packed = (894u << 20) | (384u << 10) | 639u;
    std::vector<uint32_t> texels(8, packed);
    ASSERT_TRUE(drawable->GetTexture()->ReplaceRegion(0, 0, 4, 2, texels.data(), 16));
    auto buffer = queue->NewCommandBuffer();
    buffer->PresentDrawable(drawable);
    buffer->Commit();
    buffer->WaitUntilCompleted();
    const auto frames = observer->Frames();
    ASSERT_EQ(frames.size(), 1u);
    // The packed format carries no alpha, so the stored frame is opaque.
    EXPECT_EQ(frames[0].PixelAt(1, 1), (std::array<uint8_t, 4>{255, 0, 128, 255}));
}

TEST(MetalDeviceTest, RefusedTexturesAndMisusedBuffersAreValidationErrors)
{
    DeviceProfile profile;
    profile.name = "Test GPU";
    // Leaves out 8, so a count that other profiles may allow is refused here.
    profile.textureSampleCounts = {1, 2, 4};
    auto device = Device::Create(profile);
    foundation::LogCaptureScope log;
    struct Case
    {
        TextureDescriptor descriptor;
        const char* error;
    };
    TextureDescriptor multisample8 = TextureDescriptor::Texture2D(kPixelFormatBGRA8Unorm, 8, 8);
    multisample8.textureType = kTextureType2DMultisample;
    multisample8.sampleCount = 8;
    // Copied after the type was set, so it is still a multisample texture. A count of 1 is in the
    // profile, and what is refused is the mismatch with the type.
    TextureDescriptor singleAsMultisample = multisample8;
    singleAsMultisample.sampleCount = 1;
    const Case cases[] = {
        {TextureDescriptor::Texture2D(kPixelFormatBGRA8Unorm, 0, 8), "texture size 0x8 is out of range"},
        {TextureDescriptor::Texture2D(kPixelFormatBGRA8Unorm, 16385, 8), "texture size 16385x8 is out of range"},
        {TextureDescriptor::Texture2D(static_cast<PixelFormat>(70), 8, 8), "pixel format 70 is not supported"},
        {multisample8, "sample count 8 is not supported"},
        {singleAsMultisample, "sample count 1 does not suit texture type 4"},
    };
    // Gathers the messages in the order the mistakes are made. The comparison near the end then
    // also proves that the valid steps in between reported nothing.
    std::vector<std::string> expected;
    for (const Case& c : cases)
    {
        EXPECT_FALSE(device->NewTexture(c.descriptor)) << c.error;
        expected.push_back(c.error);
    }
    EXPECT_FALSE(device->SupportsTextureSampleCount(8));
    EXPECT_TRUE(device->SupportsTextureSampleCount(4));

    TextureDescriptor memoryless = TextureDescriptor::Texture2D(kPixelFormatDepth32Float, 8, 8);
    memoryless.storageMode = kStorageModeMemoryless;
    auto depth = device->NewTexture(memoryless);
    ASSERT_TRUE(depth);
    // A memoryless texture is valid as an object but has no backing bytes to read or write.
    EXPECT_FALSE(depth->HasMemory());

    auto buffer = device->NewCommandQueue()->NewCommandBuffer();
    buffer->Commit();
    buffer->WaitUntilCompleted();
    // Even after the buffer has completed, a second commit or a late enqueue is reported as being
    // on a committed buffer.
    buffer->Commit();
    buffer->Enqueue();
    expected.push_back("commit on committed buffer B" + std::to_string(buffer->Id()));
    expected.push_back("enqueue on committed buffer B" + std::to_string(buffer->Id()));
    EXPECT_EQ(device->ValidationErrors(), expected);
    // Each validation error is also logged once, with the prefix checked on the next line.
    ASSERT_EQ(log.Messages().size(), expected.size());
    EXPECT_EQ(log.Messages().front(), "Metal validation: texture size 0x8 is out of range");
}

TEST(MetalFrameworkTest, TheFrameworkIsPresentOnlyWhenEnabledAndGivesTheDefaultDevice)
{
    // Depends on every earlier test in the process having disabled the framework again.
    EXPECT_FALSE(darwin::HostFrameworks().BundleAtPath(kMetalFrameworkPath));
    EnableMetal(true);
    auto bundle = darwin::HostFrameworks().BundleAtPath(kMetalFrameworkPath);
    ASSERT_TRUE(bundle);
    bundle->Load();
    void* symbol = darwin::HostFrameworks().LookupSymbol(kCreateSystemDefaultDeviceSymbol);
    ASSERT_TRUE(symbol);
    // The symbol is the address of a function taking no arguments, so it is cast and called the
    // way a program that looked it up at run time would do.
    void* device = reinterpret_cast<void* (*)()>(symbol)();
    EXPECT_EQ(device, SystemDefaultDevice().get());
    EXPECT_EQ(bundle->ClassNamed(kHeapDescriptorClassName), &SharedHeapDescriptorClass());
    EnableMetal(false);
    EXPECT_FALSE(darwin::HostFrameworks().BundleAtPath(kMetalFrameworkPath));
    // Disabling also drops the default device, so the raw pointer obtained above must not be used
    // from here on.
    EXPECT_FALSE(SystemDefaultDevice());
}
}
}
