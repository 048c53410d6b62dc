// The GLES device on real Mesa behind the device client with a worker thread: what the worker
// draws reads back and presents exactly as the same calls made directly, also when the calls were
// recorded into a display list. A process of its own: it makes a Mesa context.
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"

namespace
{
// Red everywhere, a green rectangle under a scissor, read back whole, then presented.
std::vector<uint32_t> ClearAndReadBack(GfxDevice& device)
{
    device.StartFrame();
    device.SetViewportRect(RectInt{0, 0, 16, 8});
    device.ClearTargets(kGfxClearAll, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    device.EnableScissorRect(RectInt{4, 2, 8, 4});
    device.ClearTargets(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    device.DisableScissorTest();
    std::vector<uint32_t> pixels(16 * 8, 0);
    EXPECT_TRUE(device.CaptureRectToRGBA(0, 0, 16, 8, pixels.data()));
    device.FinishFrame();
    device.PresentBackBuffer();
    return pixels;
}

std::vector<std::array<uint8_t, 4>> FramePixels(const host::framesink::StoredFrame& frame)
{
    std::vector<std::array<uint8_t, 4>> pixels;
    for (int32_t y = 0; y < frame.height; ++y)
        for (int32_t x = 0; x < frame.width; ++x)
            pixels.push_back(frame.PixelAt(x, y));
    return pixels;
}
}

TEST_F(GlesDeviceOnMesa, WorkerDrawsReadBackAndPresentAsDirectCalls)
{
    SetBackendDeviceOwnerThread(GetCurrentThreadID());
    const std::vector<uint32_t> direct = ClearAndReadBack(*m_Device);
    ASSERT_NE(direct[0], direct[4 * 16 + 8]) << "the scissored clear shows";
    ASSERT_FALSE(m_Observer->Frames().empty());
    const auto directFrame = FramePixels(m_Observer->Frames().back());

    std::vector<uint32_t> threaded;
    {
        GfxDeviceClient client(kMemGfxDevice, true, false, 4096);
        client.AdoptRealDevice(m_Device);
        client.GetWorker()->LaunchWorkerThread();
        threaded = ClearAndReadBack(client);
        client.DrainGpuWork();
        EXPECT_TRUE(pthread_equal(GetBackendDeviceOwnerThread(), client.GetWorker()->GetThread()->GetThreadID()));
    }
    // The context is back on this thread once the worker has stopped.
    EXPECT_TRUE(pthread_equal(GetBackendDeviceOwnerThread(), pthread_self()));
    EXPECT_EQ(threaded, direct);
    ASSERT_GE(m_Observer->Frames().size(), 2u);
    EXPECT_EQ(FramePixels(m_Observer->Frames().back()), directFrame);
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
}

namespace
{
// The same clears recorded into a display list; the list is played again over a blue clear.
std::vector<uint32_t> PlayRecordedClears(GfxDeviceClient& client)
{
    client.StartFrame();
    EXPECT_TRUE(client.StartDisplayListRecording());
    client.SetViewportRect(RectInt{0, 0, 16, 8});
    client.ClearTargets(kGfxClearAll, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    client.EnableScissorRect(RectInt{4, 2, 8, 4});
    client.ClearTargets(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    client.DisableScissorTest();
    GfxDisplayList* list = nullptr;
    EXPECT_TRUE(client.FinishDisplayListRecording(list, nullptr));
    client.ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    static_cast<ThreadedDisplayList*>(list)->Play(client, nullptr);
    std::vector<uint32_t> pixels(16 * 8, 0);
    EXPECT_TRUE(client.CaptureRectToRGBA(0, 0, 16, 8, pixels.data()));
    client.FinishFrame();
    client.PresentBackBuffer();
    list->Release();
    return pixels;
}
}

TEST_F(GlesDeviceOnMesa, RecordedListPlaysOnTheDeviceAsTheCallsMadeDirectly)
{
    SetBackendDeviceOwnerThread(GetCurrentThreadID());
    const std::vector<uint32_t> direct = ClearAndReadBack(*m_Device);
    for (const bool threaded : {false, true})
    {
        std::vector<uint32_t> played;
        {
            GfxDeviceClient client(kMemGfxDevice, threaded, false, 4096);
            client.AdoptRealDevice(m_Device);
            if (threaded)
                client.GetWorker()->LaunchWorkerThread();
            played = PlayRecordedClears(client);
            client.DrainGpuWork();
        }
        SetBackendDeviceOwnerThread(GetCurrentThreadID());
        EXPECT_EQ(played, direct) << (threaded ? "worker" : "inline");
    }
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
}
