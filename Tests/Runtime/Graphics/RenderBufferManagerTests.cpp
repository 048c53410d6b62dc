/*
 * Checks a pool that hands out temporary render textures and GPU buffers and takes them back, and
 * a matrix stack of fixed depth. The fixture makes its own device the global one and adjusts the
 * global caps before a test, then undoes both afterwards. The pool tests request, release and
 * collect in turn, and read the pool's counters and the object registry to see what was reused,
 * kept or destroyed.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace render_buffer_manager_tests
{
class RenderBufferManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        savedMax = caps.maxRenderTextureSize;
        savedNpot = caps.npotRenderTextureSupport;
        caps.npotRenderTextureSupport = 1;
        savedUsage = caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(0, false)];
        caps.maxRenderTextureSize = 2048;
        caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(0, false)] |= 1u << kUsageRender;
    }
    void TearDown() override
    {
        // The pool is emptied while the fixture's device is still the global one; the previous
        // device is put back only after that.
        manager.Cleanup();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = savedMax;
        caps.npotRenderTextureSupport = savedNpot;
        caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(0, false)] = savedUsage;
        SetGfxDeviceInstance(previous);
    }

    RenderTexture* Get(int32_t width, int32_t height) { return manager.GetTemporarySimple(width, height, 2, 0, 1, 0, 1, 0); }

    static bool Camera1024x768(void*, RectInt& rect)
    {
        rect = RectInt{0, 0, 1024, 768};
        return true;
    }

    orvan::test::RecordingGfxDevice device;
    GfxDevice* previous = nullptr;
    RenderBufferManager manager;
    int32_t savedMax = 0;
    int32_t savedNpot = 0;
    uint32_t savedUsage = 0;
};

TEST_F(RenderBufferManagerTest, AReleasedTextureAskedForAgainIsTheSameObjectAndNewOnesAreNumbered)
{
    RenderTexture* first = Get(64, 32);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "TempBuffer 1 64x32");
    EXPECT_TRUE(first->IsCreated());
    EXPECT_EQ(first->GetHideFlags(), 0x3Du);
    // The first texture is still in use, so an equal request makes a second object, and the number
    // in its name goes up although the size is the same.
    RenderTexture* other = Get(64, 32);
    EXPECT_NE(other, first);
    EXPECT_STREQ(other->GetName(), "TempBuffer 2 64x32");
    manager.ReleaseTemporary(first);
    manager.ReleaseTemporary(other);
    EXPECT_EQ(manager.GetFreeTextureCount(), 2u);
    // The newest returned first, then the older one.
    EXPECT_EQ(Get(64, 32), other);
    EXPECT_EQ(Get(64, 32), first);
    EXPECT_EQ(manager.GetCreatedCount(), 2u);
    EXPECT_EQ(manager.GetInUseTextureCount(), 2u);
}

TEST_F(RenderBufferManagerTest, FreeTexturesSurviveFifteenIdleCollectionsAndTheSixteenthDestroysThem)
{
    RenderTexture* texture = Get(16, 16);
    const int32_t id = texture->GetInstanceID();
    manager.ReleaseTemporary(texture);
    // Age is counted in GarbageCollect calls. With a limit of 15, a texture that has been idle for
    // 15 calls is kept and the next call destroys it.
    for (int i = 0; i < 15; ++i)
        manager.GarbageCollect(15);
    EXPECT_NE(InstanceIdToObject(id), nullptr);
    manager.GarbageCollect(15);
    EXPECT_EQ(InstanceIdToObject(id), nullptr);
    EXPECT_EQ(manager.GetFreeTextureCount(), 0u);

    RenderTexture* again = Get(16, 16);
    const int32_t againID = again->GetInstanceID();
    manager.ReleaseTemporary(again);
    manager.GarbageCollect(0);
    EXPECT_EQ(InstanceIdToObject(againID), nullptr) << "age 0 collects everything free before it";
}

TEST_F(RenderBufferManagerTest, CameraRelativeSizesResolveAgainstTheCurrentCamera)
{
    EXPECT_EQ(Get(0, 512), nullptr) << "no camera";
    manager.SetCurrentCameraRectQuery(&Camera1024x768, nullptr);
    struct Case
    {
        int32_t width, height, expectedWidth, expectedHeight;
    };
    // A width of zero or below takes the size from the 1024x768 camera rectangle: 0 means the full
    // side and a negative number divides it. So -2 gives 1024 / 2 = 512 and -4 gives 768 / 4 =
    // 192. The height of 512 is ignored in the first two rows, which get the camera's 768.
    for (const Case& c : {Case{0, 512, 1024, 768}, Case{-2, 512, 512, 768}, Case{-2, -4, 512, 192}})
    {
        RenderTexture* texture = Get(c.width, c.height);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDesc().width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(texture->GetDesc().height, c.expectedHeight) << c.width << "x" << c.height;
    }
    EXPECT_EQ(manager.GetTemporarySimple(64, 32, 2, 0, 1, kTempCube, 1, 0), nullptr) << "cube sides differ";
    EXPECT_EQ(manager.GetTemporarySimple(64, 64, 2, 0, 1, 0, 0, 0), nullptr) << "no samples";
}

TEST_F(RenderBufferManagerTest, ReleasingATextureNotFromThePoolPostsOnceAndChangesNothing)
{
    RenderTexture* own = CreateObject<RenderTexture>();
    orvan::test::LogCapture log;
    manager.ReleaseTemporary(own);
    manager.ReleaseTemporary(nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.ConsoleText().find("Attempting to release a non-temporary RenderTexture as a temporary texture."), std::string::npos);
    EXPECT_EQ(manager.GetFreeTextureCount(), 0u);
    DeleteObject(own);
}

TEST_F(RenderBufferManagerTest, PooledTexturesDestroyedElsewhereAreSkippedAndReleasingTwiceIsHarmless)
{
    RenderTexture* gone = Get(8, 8);
    RenderTexture* kept = Get(8, 8);
    manager.ReleaseTemporary(kept);
    manager.ReleaseTemporary(kept);
    manager.ReleaseTemporary(gone);
    // The second release of the same texture adds no entry, otherwise the count would be 3.
    EXPECT_EQ(manager.GetFreeTextureCount(), 2u);
    // This texture was released last, so it would be the first one reused. The pool has to notice
    // that it is gone, fall back to the older one and drop the dead entry, which leaves no free
    // textures.
    DeleteObject(gone);
    EXPECT_EQ(Get(8, 8), kept);
    EXPECT_EQ(manager.GetFreeTextureCount(), 0u);
}

TEST_F(RenderBufferManagerTest, GpuBuffersArePooledBySizeTargetAndStride)
{
    GfxBuffer* buffer = manager.AcquireBuffer(256, 1, 4);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetDesc().size, 256u);
    manager.ReleaseBuffer(buffer);
    GfxBuffer* other = manager.AcquireBuffer(256, 1, 8);
    EXPECT_NE(other, buffer);
    EXPECT_EQ(manager.AcquireBuffer(256, 1, 4), buffer);
    manager.ReleaseBuffer(buffer);
    manager.ReleaseBuffer(other);
    const size_t released = device.CountOf("ReleaseGpuBuffer");
    for (int i = 0; i < 15; ++i)
        manager.GarbageCollect(15);
    EXPECT_EQ(device.CountOf("ReleaseGpuBuffer"), released);
    manager.GarbageCollect(15);
    EXPECT_EQ(device.CountOf("ReleaseGpuBuffer"), released + 2);
    EXPECT_EQ(manager.GetFreeBufferCount(), 0u);
}

TEST(MatrixStackTest, HoldsFifteenSavedMatricesAndRefusesToPopItsInitialOne)
{
    MatrixStack stack;
    EXPECT_EQ(stack.GetTop()[0], 1.0f);
    orvan::test::LogCapture log;
    stack.Pop();
    EXPECT_NE(log.ConsoleText().find("Matrix stack empty"), std::string::npos);
    Matrix4x4f m;
    m.SetIdentity();
    for (int i = 0; i < 15; ++i)
    {
        m[12] = float(i);
        stack.Push(m);
    }
    // The initial matrix counts towards the depth, so 15 pushes make 16. The refused Pop above did
    // not lower it.
    EXPECT_EQ(stack.GetDepth(), 16);
    log.Clear();
    // A push onto the full stack drops its matrix but still moves the top to a slot that was never
    // written, so element 0 reads 0 and not the 1 of an identity matrix. The Pop that pairs with
    // it returns to the last stored matrix, whose element 12 is 14.
    stack.Push(m);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.ConsoleText().find("Matrix stack full depth reached"), std::string::npos);
    EXPECT_EQ(stack.GetTop()[0], 0.0f) << "slots start zeroed";
    stack.Pop();
    EXPECT_EQ(stack.GetTop()[12], 14.0f);
}
}

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Tests/Support/AllocationCounter.h"

namespace render_buffer_manager_tests
{
TEST_F(RenderBufferManagerTest, TheSteadyStateOfOneDescriptorCreatesNoTextureAndAllocatesNothing)
{
    NullGfxDevice quiet;
    SetGfxDeviceInstance(&quiet);
    auto frame = [&] {
        RenderTexture* texture = Get(64, 64);
        ASSERT_NE(texture, nullptr);
        manager.ReleaseTemporary(texture);
        manager.GarbageCollect(15);
    };
    // The first frame creates the texture and may allocate, so it runs before the counter exists
    // and the baseline is read.
    frame();
    const uint32_t created = manager.GetCreatedCount();
    orvan::test::AllocationCounter counter;
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_EQ(manager.GetCreatedCount(), created);
    // The pooled texture was made on the local device, so it has to go before that device leaves
    // scope. The fixture's device is then put back, because TearDown runs after the local one is
    // destroyed.
    manager.Cleanup();
    SetGfxDeviceInstance(&device);
}
}
