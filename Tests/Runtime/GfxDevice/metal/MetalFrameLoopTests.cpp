/*
 * Drives a Metal graphics device against a host Metal implementation that keeps a command log, and
 * checks how frames are handed over, committed, throttled and completed. The fixture tests record
 * or present through the device, then compare the log, the frame clock, the free frame permits or
 * the texture bytes. Where completion is manual, a test has to complete the buffers itself,
 * because frame permits and scratch chunks only come back through completion. The last test starts
 * a whole device twice, directly and behind the threaded client, and expects equal logs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Host/Darwin/Frameworks.h"
#include "Host/Metal/Buffer.h"
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/MetalFramework.h"
#include "Host/Metal/Texture.h"
#include "Runtime/Core/BootConfig.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPlatform.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Runtime/GfxDevice/metal/MetalDeviceFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using orvan::test::gDisplay;
using orvan::test::InstallTestDisplay;
using orvan::test::TestDisplay;
using MetalFrameLoopTest = orvan::test::MetalDeviceTest;

TEST_F(MetalFrameLoopTest, APresentHandsTheFrameOverCommitsAndBeginsTheNextFrame)
{
    // Read before the present, which advances the counter: if this is 5, the counter ends at 6
    // while the last completed frame is 5.
    const int32_t frame = GetMetalFrameClock().FrameCounter();
    device->EnsureCommandBuffer();
    // An arbitrary marker: finding 7 in the display afterwards shows that the statistics reached
    // it before the next frame could reset them.
    device->GetFrameStats().drawCalls = 7;
    device->PresentBackBuffer();
    EXPECT_EQ(display.steps, (std::vector<std::string>{"initRendering", "present", "endFrameRendering", "startFrameRendering"}));
    EXPECT_EQ(display.lastDrawCalls, 7);
    EXPECT_EQ(GetMetalFrameClock().FrameCounter(), frame + 1);
    // The next frame has its command buffer open and the display's back buffer bound.
    ASSERT_TRUE(device->GetCommandState().renderCommandBuffer);
    EXPECT_EQ(device->QueryActiveColorSurface(0), &display.color);
    EXPECT_EQ(device->QueryActiveDepthSurface(), &display.depth);
    EXPECT_EQ(device->QueryActiveColorCount(), 1);
    // Completion is separate from the commit, so the completed frame and the permits are read only
    // once the host is idle.
    host->WaitUntilIdle();
    EXPECT_EQ(GetMetalFrameClock().LastCompletedFrame(), frame);
    EXPECT_EQ(device->FreeFramePermits(), 4);
    // The next frame's buffer is already open here but must not be committed yet, hence a single
    // line.
    EXPECT_EQ(Lines("commit"), (std::vector<std::string>{"commit B2"}));
}

TEST_F(MetalFrameLoopTest, AFifthFrameWaitsUntilOneOfFourInFlightCompletes)
{
    // Committed buffers now stay pending until CompleteCommandBuffers is called, which lets the
    // test hold frames in flight.
    host->SetManualCompletion(true);
    device->EnsureCommandBuffer();
    for (int i = 0; i < 4; ++i)
        device->PresentBackBuffer();
    EXPECT_EQ(device->FreeFramePermits(), 0);
    EXPECT_EQ(host->WaitingCommandBufferCount(), 4);
    std::atomic<bool> presented{false};
    // The fifth present blocks, so it needs its own thread; this one must stay free to complete
    // the buffer that releases it.
    std::thread fifth([&] {
        device->PresentBackBuffer();
        presented.store(true);
    });
    // Leaves the fifth present time to finish if nothing holds it back, so that the flag below
    // means something.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(presented.load()) << "four frames are in flight";
    // Four presents have advanced the counter by one each, so a counter of 14 gives 10 as the
    // first frame. It has to be read before the completion below lets the fifth present advance
    // the counter again.
    const int32_t firstFrame = GetMetalFrameClock().FrameCounter() - 4;
    EXPECT_EQ(host->CompleteCommandBuffers(1), 1);
    fifth.join();
    EXPECT_TRUE(presented.load());
    EXPECT_EQ(GetMetalFrameClock().LastCompletedFrame(), firstFrame);
    // Three of the first four frames plus the fifth are still waiting.
    EXPECT_EQ(host->CompleteCommandBuffers(4), 4);
    EXPECT_EQ(device->FreeFramePermits(), 4);
}

TEST_F(MetalFrameLoopTest, ComputeWorkIsCommittedAheadOfTheRenderWorkOfTheFrame)
{
    // Compute is requested first, and its encoder stays open across the render pass: E4 ends only
    // at the commit. B3 is enqueued as soon as it is created, which reserves its place in the
    // queue ahead of B2, enqueued only at its own commit.
    device->GetComputeEncoder();
    host::metal::RenderPassDescriptor pass;
    device->BeginRenderEncoder(pass);
    device->EndRenderEncoder();
    device->CommitCommandBuffer(kCommitWaitCompleted);
    // B2 renders (opened first, for the compute buffer's queue), B3 computes.
    EXPECT_EQ(host->CommandLog(), (std::vector<std::string>{"buffer B2 on Q1", "buffer B3 on Q1", "enqueue B3",
                                                            "compute encoder E4 on B3", "render encoder E5 on B2", "end E5",
                                                            "end E4", "commit B3", "enqueue B2", "commit B2"}));
    EXPECT_FALSE(device->GetCommandState().renderCommandBuffer);
    EXPECT_TRUE(host->ValidationErrors().empty());
}

TEST_F(MetalFrameLoopTest, ACommitThatWaitsReturnsWithBothBuffersCompleted)
{
    device->GetComputeEncoder();
    device->EnsureCommandBuffer();
    // Own references are needed because the commit clears the render buffer from the command
    // state.
    std::shared_ptr<host::metal::CommandBuffer> render = device->GetCommandState().renderCommandBuffer;
    std::shared_ptr<host::metal::CommandBuffer> compute = device->GetCommandState().computeCommandBuffer;
    device->CommitCommandBuffer(kCommitWaitCompleted);
    EXPECT_EQ(render->Status(), host::metal::CommandBufferStatus::Completed);
    EXPECT_EQ(compute->Status(), host::metal::CommandBufferStatus::Completed);
    // Finishing leaves a new command buffer open and commits nothing more.
    device->DrainGpuWork();
    EXPECT_TRUE(device->GetCommandState().renderCommandBuffer);
    EXPECT_FALSE(device->GetCommandState().renderEncoder);
}

TEST_F(MetalFrameLoopTest, SplittingCommitsOutsideAPassAtOnceAndInsideOneWhenItEnds)
{
    struct Case
    {
        bool splitting;
        bool insidePass;
        std::vector<std::string> commitsAfterSplit;
        // Cumulative, since the log isn't cleared between the two checks: a split outside a pass
        // shows the same single commit both times.
        std::vector<std::string> commitsAfterPass;
    };
    const Case cases[] = {
        {false, false, {}, {}},
        {false, true, {}, {}},
        {true, false, {"commit B"}, {"commit B"}},
        {true, true, {}, {"commit B"}},
    };
    // The caps are global, so the value is put back after the loop for later tests.
    const bool saved = GetGraphicsCaps().metal.splitsCommandBuffers;
    for (const Case& test : cases)
    {
        GetGraphicsCaps().metal.splitsCommandBuffers = test.splitting;
        device->EnsureCommandBuffer();
        // Drops the commits of earlier cases, so that each case counts only its own.
        host->ClearCommandLog();
        if (test.insidePass)
            device->BeginRenderEncoder(host::metal::RenderPassDescriptor());
        device->SplitCommandBuffer();
        // Keeps the number of commits but drops the buffer numbers, which differ from case to
        // case: "commit B7" becomes "commit B".
        auto commits = [&] {
            std::vector<std::string> lines;
            for (size_t i = 0; i < Lines("commit B").size(); ++i)
                lines.push_back("commit B");
            return lines;
        };
        EXPECT_EQ(commits(), test.commitsAfterSplit) << test.splitting << test.insidePass;
        // Also called in the cases that opened no pass, where it must not add a commit.
        device->EndRenderEncoder();
        EXPECT_EQ(commits(), test.commitsAfterPass) << test.splitting << test.insidePass;
    }
    GetGraphicsCaps().metal.splitsCommandBuffers = saved;
}

TEST_F(MetalFrameLoopTest, APassClearsItsAttachmentWhenTheBufferRuns)
{
    auto texture = host->NewTexture(host::metal::TextureDescriptor::Texture2D(host::metal::kPixelFormatBGRA8Unorm, 2, 2));
    ASSERT_TRUE(texture);
    host::metal::RenderPassDescriptor pass;
    pass.colorAttachments[0].texture = texture;
    // No draw is encoded, so the colour can only come from the load action.
    pass.colorAttachments[0].loadAction = host::metal::kLoadActionClear;
    pass.colorAttachments[0].clearColor = {1.0, 0.5, 0.0, 1.0};
    device->BeginRenderEncoder(pass);
    device->EndRenderEncoder();
    // The clear happens when the buffer runs, so the bytes are read only after it has completed.
    device->CommitCommandBuffer(kCommitWaitCompleted);
    uint8_t pixels[16] = {};
    // A row is 2 pixels of 4 bytes, hence a stride of 8 and 16 bytes in total. The 0.5 green
    // becomes 127.5, stored as 128.
    ASSERT_TRUE(texture->GetBytes(pixels, 8, 0, 0, 2, 2));
    // BGRA: blue 0, green 128, red 255, alpha 255.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((std::vector<uint8_t>{pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]}),
                  (std::vector<uint8_t>{0, 128, 255, 255}));
}

TEST_F(MetalFrameLoopTest, ScratchChunksComeBackOnlyAfterTheirFrameCompleted)
{
    // Counts the different buffers handed out over ten frames. The list holds shared references,
    // so a freed buffer's address can't be reused and mistaken for a chunk seen before. In the
    // lagging mode each present from frame 2 on raises the pending frames to three and the
    // completion lowers them to two, which stays below the four at which a further present would
    // block this thread.
    auto distinctBuffers = [&](bool complete) {
        std::vector<std::shared_ptr<host::metal::Buffer>> seen;
        for (int frame = 0; frame < 10; ++frame)
        {
            ScratchAllocation allocation;
            EXPECT_NE(device->GetScratchBuffer().Allocate(64, &allocation, 16), nullptr);
            if (std::find(seen.begin(), seen.end(), allocation.buffer) == seen.end())
                seen.push_back(allocation.buffer);
            device->PresentBackBuffer();
            if (complete)
                host->CompleteCommandBuffers(1);
            else if (frame >= 2)
                host->CompleteCommandBuffers(1);  // keeps three frames in flight
        }
        return seen.size();
    };
    host->SetManualCompletion(true);
    device->EnsureCommandBuffer();
    // Completing every frame, the pool settles at its target (three chunks) plus the current one.
    EXPECT_LE(distinctBuffers(true), 4u);
    // Empties the queue, so the second run starts with no frame in flight.
    host->CompleteCommandBuffers(8);
    // With three frames in flight a chunk waits three frames longer before it comes back.
    EXPECT_LE(distinctBuffers(false), 7u);
    EXPECT_GE(device->GetScratchBuffer().PoolSize(), 3u);
}

// The same frames through the device directly and behind the threaded client give one log.
std::vector<std::string> RunFramesInMode(const char* bootConfig, std::string& console)
{
    host::metal::EnableMetal(true);
    host::darwin::HostFrameworks().BundleAtPath(host::metal::kMetalFrameworkPath)->Load();
    TestDisplay display;
    InstallTestDisplay(display);
    SetBatchMode(true);
    BootConfigInitFromText(nullptr, 0, bootConfig);
    GfxDeviceCreationHooks& hooks = GetGfxDeviceCreationHooks();
    // Starts from default hooks, so that nothing set earlier influences which device is created.
    hooks = GfxDeviceCreationHooks();
    hooks.selectedRenderingAPI = [] { return 4; };
    InstallGfxDeviceMetalFactory();
    InstallGfxDeviceClientFactory();
    std::vector<std::string> log;
    {
        orvan::test::LogCapture capture;
        GfxDevice* device = StartGraphicsDevice();
        if (device != nullptr)
        {
            for (int frame = 0; frame < 3; ++frame)
            {
                device->StartFrame();
                device->SetViewportRect({0, 0, 4, 4});
                device->FinishFrame();
                device->PresentBackBuffer();
            }
            device->DrainGpuWork();
            DestroyGfxDeviceInstance();
        }
        // Has to be read while the capture is still in scope, after the device has been destroyed.
        console = capture.ConsoleText();
    }
    // The log is copied once all work is done, and before Metal is disabled below.
    host::metal::SystemDefaultDevice()->WaitUntilIdle();
    log = host::metal::SystemDefaultDevice()->CommandLog();
    // From here on process-wide state is put back, so that the second run and other tests don't
    // inherit this one's mode, hooks or boot configuration.
    SetBackendDevice(nullptr);
    SetBackendDeviceOwnerThread(GetCurrentThreadID());
    GetGfxDeviceCreationHooks() = GfxDeviceCreationHooks();
    SetGfxThreadingMode(ThreadingDirect);
    BootConfigInitFromText(nullptr, 0, "");
    SetBatchMode(false);
    GetMetalPlatformHooks() = MetalPlatformHooks();
    host::metal::EnableMetal(false);
    // The display is a local of this function, so the global must not point to it after the
    // return.
    gDisplay = nullptr;
    return log;
}

TEST(MetalThreadingTest, DirectAndThreadedFramesGiveTheSameCommandLog)
{
    std::string directConsole, threadedConsole;
    const std::vector<std::string> direct = RunFramesInMode("force-gfx-direct=1", directConsole);
    const std::vector<std::string> threaded = RunFramesInMode("force-gfx-mt=1", threadedConsole);
    // Proves that the two runs took different paths; two direct runs would also give equal logs.
    EXPECT_EQ(directConsole.find("creating device client"), std::string::npos);
    EXPECT_NE(threadedConsole.find("GfxDevice: creating device client; threaded=1\n"), std::string::npos);
    EXPECT_EQ(direct, threaded);
    // Three presents, each committing one render buffer, then the finish's commit.
    EXPECT_EQ(std::count_if(direct.begin(), direct.end(), [](const std::string& line) { return line.rfind("commit", 0) == 0; }), 4);
}
}
