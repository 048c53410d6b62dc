// The worker thread and the places where client and worker meet: presents, fences, ownership,
// synchronous commands, program requests, unknown ids, and the client's own mirrors.
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/TimeUtility.h"
#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/SharedGeometryRecords.h"
#include "Runtime/GfxDevice/Threaded/ClientRenderSurface.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Runtime/GfxDevice/Threaded/ThreadedDeviceFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using GfxDeviceWorkerTest = ThreadedDeviceFixture;
using GfxDeviceClientTest = ThreadedDeviceFixture;

// The name, priority, temp block size and affinity come from the Thread object and can be read
// right after Make. The system-level name and the device owner are set by the running thread, so
// those checks come after a command has gone through.
TEST_F(GfxDeviceWorkerTest, ThreadIsNamedAndRunsAtTheHighestPriorityWithItsOwnTempBlock)
{
    Make(DeviceRoute::ClientWorker);
    Thread* thread = client->GetWorker()->GetThread();
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(std::string(thread->GetName().c_str()), "OrvanGfxDeviceWorker");
    EXPECT_EQ(thread->GetPriority(), 5);
    EXPECT_EQ(thread->GetTempBlockSize(), 0x40000u);
    EXPECT_EQ(thread->GetAffinityMask(), -1);
    // The worker owns the device from its first command on.
    client->ClearTargets(1, ColorRGBAf(0, 0, 0, 1), 1, 0);
    // Without this wait the worker might not yet have named itself or taken the device, and the
    // checks below would race with its start.
    Finish();
    char osName[32] = {};
    pthread_getname_np(thread->GetThreadID(), osName, sizeof(osName));
    // Linux limits a thread name to 16 bytes including the terminator, so the 20 characters of
    // "OrvanGfxDeviceWorker" are cut to the first 15.
    EXPECT_STREQ(osName, "OrvanGfxDeviceW");
    EXPECT_TRUE(pthread_equal(GetBackendDeviceOwnerThread(), thread->GetThreadID()));
    EXPECT_EQ(real->OffOwnerThreadCalls(), 0);
}

// The worker here has no stream and no thread of its own; ProcessStream runs on the test thread,
// so the log and the recorded calls can be checked as soon as it returns.
TEST_F(GfxDeviceWorkerTest, UnknownIdIsReportedOnceAndTheNextWordIsTheNextCommand)
{
    Make(DeviceRoute::Direct);
    GfxDeviceWorker worker(nullptr);
    worker.SetRealDevice(real.get());
    ThreadedStreamBuffer stream(kMemGfxThread);
    gfxstream::WriteId(stream, kGfxCmd_DisableScissorTest);
    gfxstream::WriteId(stream, 10050);
    gfxstream::WriteId(stream, kGfxCmd_ForgetCachedState);
    // A null nested stream is stepped over with no call and no message. Its pointer must still be
    // consumed, or the worker would take the pointer's bytes for the next command id.
    gfxstream::WriteId(stream, kGfxCmd_NestedStream);
    gfxstream::WritePointer(stream, nullptr);
    // This id ends ProcessStream. The DisableScissorTest written after it stays unread, which is
    // why the expected calls hold that name once although the stream holds it twice.
    gfxstream::WriteId(stream, kGfxCmd_EndOfNestedStream);
    gfxstream::WriteId(stream, kGfxCmd_DisableScissorTest);
    gfxstream::Publish(stream);

    orvan::test::LogCapture log;
    worker.ProcessStream(stream);
    // The message pairs the unknown id with the command that ran before it, here the first
    // DisableScissorTest.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Gfx command not handled: 10050 (Last command: 10031)"});
    EXPECT_EQ(real->Calls(), (std::vector<std::string>{"DisableScissorTest()", "ForgetCachedState()"}));
    EXPECT_EQ(worker.GetLastCommandId(), uint32_t(kGfxCmd_EndOfNestedStream));
}

// The probe is a plain function pointer carried in the stream and has no room for a context
// argument, so the stream it looks at and the positions it collects are globals.
ThreadedStreamBuffer* g_ProbedStream = nullptr;
std::vector<uint32_t> g_ProbedPositions;
void ProbeReadPosition(GfxDevice*, int) { g_ProbedPositions.push_back(g_ProbedStream->GetPublishedReadPosition()); }

// Writing and processing happen one after the other on this thread, so the published position
// moves at the worker's own pace and the probed values are exact.
TEST_F(GfxDeviceWorkerTest, ReadPositionIsPublishedAfterEvery64Commands)
{
    Make(DeviceRoute::Direct);
    // The ring has to hold all 130 commands at once, because nothing reads it until the writing is
    // done; a full ring would leave this thread waiting for itself.
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 1 << 16, kMemGfxThread);
    g_ProbedStream = &stream;
    g_ProbedPositions.clear();
    // Commands 64 and 65, then 128 and 129, probe what the worker has handed back so far.
    std::vector<uint32_t> after;
    for (int command = 1; command <= 130; ++command)
    {
        const bool probe = command == 64 || command == 65 || command == 128 || command == 129;
        if (probe)
        {
            gfxstream::WriteId(stream, kGfxCmd_InvokeWithDevice);
            gfxstream::WritePointer(stream, reinterpret_cast<const void*>(&ProbeReadPosition));
        }
        else if (command == 130)
        {
            // A threaded stream has no natural end, so the last command is the quit that makes
            // ProcessStream return.
            gfxstream::WriteId(stream, kGfxCmd_Quit);
        }
        else
        {
            gfxstream::WriteId(stream, kGfxCmd_DisableScissorTest);
        }
        // Entry n - 1 is the write offset behind command n, so after[63] is the end of command 64
        // and after[127] the end of command 128.
        after.push_back(static_cast<uint32_t>(stream.GetWriteOffset()));
    }
    gfxstream::Publish(stream);
    GfxDeviceWorker worker(&stream);
    worker.SetRealDevice(real.get());
    worker.ProcessStream(stream);
    // Publishing follows the command that completes a group of 64. Command 64 therefore still sees
    // 0, commands 65 and 128 see the end of command 64, and command 129 sees the end of command
    // 128.
    EXPECT_EQ(g_ProbedPositions, (std::vector<uint32_t>{0, after[63], after[63], after[127]}));
    // The stream is a local, so the global must not keep pointing at it after the test.
    g_ProbedStream = nullptr;
}

struct WorkerTestSharedArg : GfxDeviceAsyncCommandArg
{
    using GfxDeviceAsyncCommandArg::GfxDeviceAsyncCommandArg;
    int runs = 0;
};
std::vector<GfxDevice*> g_AsyncDevicesSeen;
// Runs once for each scratch record. The cast holds because the one test that uses this function
// passes a WorkerTestSharedArg as its user data. It notes the device found in the record during
// the call, since the worker clears that field afterwards.
void CountAsyncArgs(GfxDeviceAsyncCommandArgScratch* scratch, GfxDeviceAsyncCommandArg* shared)
{
    g_AsyncDevicesSeen.push_back(scratch->device);
    static_cast<WorkerTestSharedArg*>(shared)->runs += 1;
}

// The block is laid out by hand as the worker reads it: the count at byte 0, the function at 8,
// the shared record at 16. The scratch record pointers follow the block in the stream, one for
// each counted command.
TEST_F(GfxDeviceWorkerTest, GraphicsJobBlockRunsItsCommandsAndDropsTheirRecords)
{
    Make(DeviceRoute::Direct);
    GfxDeviceWorker worker(nullptr);
    worker.SetRealDevice(real.get());
    GfxDeviceAsyncCommandArgScratch* args[2] = {ORVAN_NEW(GfxDeviceAsyncCommandArgScratch, kMemGfxDevice, kMemGfxDevice),
        ORVAN_NEW(GfxDeviceAsyncCommandArgScratch, kMemGfxDevice, kMemGfxDevice)};
    auto* shared = ORVAN_NEW(WorkerTestSharedArg, kMemGfxDevice, kMemGfxDevice);
    // The test keeps a second reference to the first record and to the shared one; the block drops one of each.
    args[0]->refCount.store(2);
    shared->refCount.store(2);
    g_AsyncDevicesSeen.clear();
    alignas(8) uint8_t block[4192] = {};
    const int32_t count = 2;
    GfxAsyncCommandFunc function = &CountAsyncArgs;
    GfxDeviceAsyncCommandArg* userData = shared;
    // The fields are copied in as bytes, which keeps the byte array free of aliasing trouble; the
    // offsets must match what the worker reads.
    std::memcpy(block, &count, sizeof(count));
    std::memcpy(block + 8, &function, sizeof(function));
    std::memcpy(block + 16, &userData, sizeof(userData));
    block[4184] = 1;
    ThreadedStreamBuffer stream(kMemGfxThread);
    gfxstream::WriteId(stream, kGfxCmd_ExecuteAsyncCommands);
    // The block goes in with the same 8-byte alignment as the local array. The worker then reads
    // as many pointers as the count says, so two must follow, or it would take a pointer for an id
    // or an id for a pointer.
    gfxstream::WriteBlock(stream, block, sizeof(block), 8);
    for (GfxDeviceAsyncCommandArgScratch* arg : args)
        gfxstream::WritePointer(stream, arg);
    gfxstream::WriteId(stream, kGfxCmd_DisableScissorTest);
    gfxstream::WriteId(stream, kGfxCmd_Quit);
    gfxstream::Publish(stream);

    orvan::test::LogCapture log;
    worker.ProcessStream(stream);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(shared->runs, 2);
    EXPECT_EQ(g_AsyncDevicesSeen, (std::vector<GfxDevice*>{real.get(), real.get()}));
    // No command in the stream asks for sRGB output, so that call comes from running the block.
    // DisableScissorTest at the end shows that the worker found the next id right behind the two
    // pointers.
    EXPECT_EQ(real->Calls(), (std::vector<std::string>{"EnableSRGBOutput(true)", "RunAsyncCommands(2)", "DisableScissorTest()"}));
    EXPECT_EQ(args[0]->refCount.load(), 1);
    // The record outlives the block through the test's reference, so the worker takes its device
    // pointer out again.
    EXPECT_EQ(args[0]->device, nullptr);
    // The shared record loses one reference for the whole block and not one per command: two runs,
    // yet the count goes from 2 to 1.
    EXPECT_EQ(shared->refCount.load(), 1);
    // These drop the test's own references, taking both counts from 1 to 0. The second record is
    // not touched here, as the test kept no extra reference to it.
    DropAndFreeRecord(args[0]);
    // The explicit template argument makes the call work on the base record type; deduction would
    // pick WorkerTestSharedArg.
    DropAndFreeRecord<GfxDeviceAsyncCommandArg>(shared);
}

// Zero is the value for "no fence", so the counter steps over it: 0xFFFFFFFF plus one wraps to 0
// and becomes 1.
TEST_F(GfxDeviceWorkerTest, CpuFencesSkipZeroAcrossTheWrap)
{
    EXPECT_EQ(NextCpuFence(0), 1u);
    EXPECT_EQ(NextCpuFence(0xFFFFFFFFu), 1u);
    // The fence comes first and the reached value second. In 32-bit arithmetic 1 lies three steps
    // after 0xFFFFFFFE, so the fence counts as reached although its number is larger; with the
    // arguments swapped it does not.
    EXPECT_TRUE(IsCpuFenceReachedBy(0xFFFFFFFEu, 1));
    EXPECT_FALSE(IsCpuFenceReachedBy(1, 0xFFFFFFFEu));
    EXPECT_TRUE(IsCpuFenceReachedBy(5, 5));

    Make(DeviceRoute::ClientWorker);
    const uint32_t first = client->PlaceCpuFence();
    const uint32_t second = client->PlaceCpuFence();
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    // Fences pass in the order they were placed, so waiting for the second one covers the first as
    // well.
    client->WaitForCpuFence(second);
    EXPECT_TRUE(client->HasCpuFencePassed(first));
    EXPECT_TRUE(client->HasCpuFencePassed(second));

    orvan::test::LogCapture log;
    // Fence 3 has not been placed. The wait has to log and return, because no command in the queue
    // would ever complete it.
    client->WaitForCpuFence(second + 1);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"CPU fence is invalid or very old!"});
}

// Inline mode still has a worker object but no thread behind it. Placing a fence gives 0, and an
// arbitrary number such as 12345 counts as passed, so callers need no special case for this mode.
TEST_F(GfxDeviceWorkerTest, InlineModeHasNoFencesAndNeverWaits)
{
    Make(DeviceRoute::ClientInline);
    EXPECT_EQ(client->PlaceCpuFence(), 0u);
    EXPECT_TRUE(client->HasCpuFencePassed(12345));
    client->WaitForCpuFence(12345);
    EXPECT_EQ(client->GetWorker()->GetThread(), nullptr);
}

// The device's present-wait setting picks the wait point: the next StartFrame (0) or the next
// FinishFrame (1); either way the next frame cannot end before the previous present.
TEST_F(GfxDeviceWorkerTest, NextFrameWaitsForThePreviousPresentAndNotBefore)
{
    Make(DeviceRoute::ClientWorker);
    // Keeps the worker inside the present until ReleasePresents. Another thread has to let it go,
    // because this one is about to block on that same present.
    real->HoldPresents();
    client->StartFrame();
    client->FinishFrame();
    client->PresentBackBuffer();
    // The present returned while the worker is still inside it.
    std::atomic<bool> released{false};
    std::thread releaser([&] {
        while (real->EnteredPresents() == 0)
            std::this_thread::yield();
        Thread::Sleep(0.05);
        // The flag is set before the present is let go. In the other order the client could wake
        // and check the flag while it was still false.
        released = true;
        real->ReleasePresents();
    });
    client->StartFrame();
    client->FinishFrame();
    EXPECT_TRUE(released.load());
    releaser.join();
    EXPECT_FALSE(client->IsPresentPending());
}

// All three presents reach the device and are counted, but the first two come before a single
// wait. A second signal from them would be left over and let a later wait through before its own
// present was done.
TEST_F(GfxDeviceWorkerTest, TwoPresentsWithoutAFrameSignalOnceForTheOneWait)
{
    Make(DeviceRoute::ClientWorker);
    client->PresentBackBuffer();
    client->PresentBackBufferWithId(8);
    client->StartFrame();
    client->PresentBackBuffer();
    client->StartFrame();
    Finish();
    EXPECT_EQ(real->CountOf("PresentBackBuffer"), 2u);
    EXPECT_EQ(real->CountOf("PresentBackBufferWithId"), 1u);
    EXPECT_EQ(client->GetWorker()->GetPresentedFrames(), 3u);
    EXPECT_EQ(client->GetPresentCount(), 3);
}

TEST_F(GfxDeviceWorkerTest, NestedOwnershipHandsTheDeviceOverOnceEachWay)
{
    Make(DeviceRoute::ClientWorker);
    // Lets the worker take the device for the first time before the counters are read, so that
    // take is not counted as part of the hand-over.
    Finish();
    const ThreadID worker = client->GetWorker()->GetThread()->GetThreadID();
    const int takesBefore = real->TakeCount();
    const int handBacksBefore = real->HandBackCount();
    client->TakeDeviceOwnership();
    client->TakeDeviceOwnership();
    EXPECT_TRUE(pthread_equal(GetBackendDeviceOwnerThread(), pthread_self()));
    EXPECT_FALSE(client->IsSerializing());
    client->ClearTargets(1, ColorRGBAf(1, 1, 1, 1), 1, 0);
    // The inner hand-back just undoes the inner take. The device stays with this thread and calls
    // still go straight to it until the outer hand-back.
    client->HandBackDeviceOwnership();
    EXPECT_FALSE(client->IsSerializing());
    client->HandBackDeviceOwnership();
    EXPECT_TRUE(client->IsSerializing());
    // Checked without a Finish: the outer hand-back returns after the worker has taken the device
    // again.
    EXPECT_TRUE(pthread_equal(GetBackendDeviceOwnerThread(), worker));
    // One hand-over to this thread (the worker releases, this thread takes) and one back.
    EXPECT_EQ(real->HandBackCount() - handBacksBefore, 2);
    EXPECT_EQ(real->TakeCount() - takesBefore, 2);
    client->ClearTargets(2, ColorRGBAf(1, 1, 1, 1), 1, 0);
    Finish();
    EXPECT_EQ(real->CountOf("ClearTargets"), 2u);
    EXPECT_EQ(real->OffOwnerThreadCalls(), 0);
}

// While this thread holds the device, serialised operations go straight to it, but the ones
// routed whenever a worker exists still travel through the queue.
TEST_F(GfxDeviceWorkerTest, WorkerRoutedCommandsStillQueueWhileTheDeviceIsLent)
{
    Make(DeviceRoute::ClientWorker);
    Finish();
    client->TakeDeviceOwnership();
    const uint64_t publishes = client->GetPublishCount();
    client->ClearTargets(1, ColorRGBAf(0, 0, 0, 1), 1, 0);
    // The publish count is unchanged and the clear is already recorded without any wait, so it was
    // a direct call and not a queued one.
    EXPECT_EQ(client->GetPublishCount(), publishes);
    EXPECT_EQ(real->CountOf("ClearTargets"), 1u);
    static const uint8_t pixels[16] = {};
    TextureUploadDesc desc;
    desc.data = pixels;
    desc.dataSize = sizeof(pixels);
    desc.width = desc.height = 2;
    client->LoadTexture2D(9, desc);
    EXPECT_GT(client->GetPublishCount(), publishes);
    client->HandBackDeviceOwnership();
    // The upload runs on the worker, so its count is read after the device has gone back and the
    // queue has been emptied.
    Finish();
    EXPECT_EQ(real->CountOf("LoadTexture2D"), 1u);
}

TEST_F(GfxDeviceWorkerTest, AProgramBuiltOnTheClientThreadIsMadeAfterEverythingWrittenBeforeIt)
{
    Make(DeviceRoute::ClientWorker);
    Finish();
    // More commands than the worker runs between its checks for requests from other threads.
    for (int i = 0; i < 5 * GfxDeviceWorker::kPublishInterval; ++i)
        client->SetFlipProjectionY(i % 2 == 0);
    dynamic_array<uint8_t> source(kMemTempAlloc);
    GpuProgram* program = client->BuildGpuProgram(9, source, nullptr);
    ASSERT_NE(program, nullptr);
    // No Finish is needed: BuildGpuProgram returns once the program exists, and the commands
    // written earlier must have run by then.
    const std::vector<std::string> calls = real->Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "BuildGpuProgram(9,0)");
    // The flip starts as false and the loop begins with true, so each call changes the value and
    // is written. Repeated values would be dropped on the client and make this count too small.
    EXPECT_EQ(real->CountOf("SetFlipProjectionY"), static_cast<size_t>(5 * GfxDeviceWorker::kPublishInterval));
    client->DisposeGpuProgram(program);
    Finish();
}

TEST_F(GfxDeviceWorkerTest, ProgramRequestsFromAnotherThreadAreAnsweredInOrder)
{
    Make(DeviceRoute::ClientWorker);
    Finish();
    std::vector<GpuProgram*> made(3, nullptr);
    // The vector already has its three slots, so the loader writes into them without moving the
    // storage. Each build waits for its answer before the next request, and the join makes the
    // results visible to this thread.
    std::thread loader([&] {
        dynamic_array<uint8_t> source(kMemTempAlloc);
        source.resize_uninitialized(5);
        for (int type = 0; type < 3; ++type)
            made[type] = client->BuildGpuProgram(type + 1, source, nullptr);
    });
    loader.join();
    for (GpuProgram* program : made)
        ASSERT_NE(program, nullptr);
    // The leading DrainGpuWork comes from the Finish above. The second number is the source size;
    // the bytes themselves are left uninitialised, as the test looks at nothing but their count.
    EXPECT_EQ(real->Calls(), (std::vector<std::string>{"DrainGpuWork()", "BuildGpuProgram(1,5)", "BuildGpuProgram(2,5)", "BuildGpuProgram(3,5)"}));
    // And from the client's own thread through the command.
    dynamic_array<uint8_t> source(kMemTempAlloc);
    made.push_back(client->BuildGpuProgram(9, source, nullptr));
    EXPECT_EQ(real->CountOf("BuildGpuProgram"), 4u);
    for (GpuProgram* program : made)
        client->DisposeGpuProgram(program);
    Finish();
    EXPECT_EQ(real->LivePrograms(), 0);
    EXPECT_EQ(real->OffOwnerThreadCalls(), 0);
}

TEST_F(GfxDeviceWorkerTest, StateChangesPublishNothingUntilAPublishingCommand)
{
    Make(DeviceRoute::ClientWorker);
    Finish();
    const uint64_t publishes = client->GetPublishCount();
    for (int i = 0; i < 100000; ++i)
        client->SetViewportRect(RectInt{i, 0, 10, 10});
    EXPECT_EQ(client->GetPublishCount(), publishes);
    // Gives the worker time to run anything it could already see, so the zero below means the
    // commands were held back and not merely late.
    Thread::Sleep(0.01);
    EXPECT_EQ(real->CountOf("SetViewportRect"), 0u);
    client->ClearTargets(1, ColorRGBAf(0, 0, 0, 1), 1, 0);
    // One publish hands over the clear together with the 100000 viewport changes written before
    // it.
    EXPECT_EQ(client->GetPublishCount(), publishes + 1);
    Finish();
    EXPECT_EQ(real->CountOf("SetViewportRect"), 100000u);
}

// With no ranges the command is its id and header only; the worker calls nothing for it and reads
// the next command right after it, in both data forms.
TEST_F(GfxDeviceWorkerTest, BufferWriteWithoutRangesReachesNoDevice)
{
    Make(DeviceRoute::ClientWorker, 4096);
    GfxBufferDesc desc;
    desc.size = 16;
    GfxBuffer* buffer = client->AllocateGpuBuffer(desc);
    client->WriteGpuBufferRanges(buffer, nullptr, 0, 0, 0, 0);
    client->WriteGpuBufferRanges(buffer, nullptr, 0, 0, 0, 1);
    // The commands after the empty writes act as markers: if the worker read one word too many or
    // too few, it would miss their ids and the counts of one would fail.
    client->SendPluginEvent(3);
    client->ReleaseGpuBuffer(buffer);
    Finish();
    EXPECT_EQ(real->CountOf("WriteGpuBufferRanges"), 0u);
    EXPECT_EQ(real->CountOf("SendPluginEvent"), 1u);
    EXPECT_EQ(real->CountOf("ReleaseGpuBuffer"), 1u);
}

TEST_F(GfxDeviceWorkerTest, FrameEndCallbacksRunOnceAtEachPresent)
{
    // The callback is a lambda without captures, so its counter needs static storage, and it is
    // reset because a static keeps its value when the test is repeated in one process.
    static std::atomic<int> calls{0};
    calls = 0;
    Make(DeviceRoute::ClientWorker);
    client->RegisterFrameEndCallback([] { ++calls; });
    client->PresentBackBuffer();
    // A second present before the next frame waited runs no callbacks.
    client->PresentBackBuffer();
    client->StartFrame();
    client->FinishFrame();
    client->PresentBackBuffer();
    Finish();
    // The first present gives one call, the second adds none, and the third, after a frame has
    // waited, makes it two.
    EXPECT_EQ(calls.load(), 2);
}

// The values are checked with no Finish in between, so they must be right as soon as the setter
// returns, whether or not the worker has run the command.
TEST_F(GfxDeviceClientTest, GettersAnswerFromTheMirrors)
{
    Make(DeviceRoute::ClientWorker);
    EXPECT_FALSE(client->IsScissorTestOn());
    EXPECT_EQ(client->QueryActiveColorCount(), 1);
    EXPECT_EQ(client->QuerySurfaceRecordSize(true), 56u);
    client->EnableScissorRect(RectInt{1, 2, 3, 4});
    EXPECT_TRUE(client->IsScissorTestOn());
    EXPECT_EQ(client->QueryScissorRect().width, 3);
    client->DisableScissorTest();
    EXPECT_FALSE(client->IsScissorTestOn());
    client->SetViewportRect(RectInt{5, 6, 7, 8});
    EXPECT_EQ(client->QueryViewportRect().height, 8);
    client->EnableWireframe(true);
    client->EnableSRGBOutput(true);
    EXPECT_TRUE(client->IsWireframeEnabled());
    EXPECT_TRUE(client->IsSRGBOutputEnabled());
    RenderTargetSetup setup;
    setup.color[0] = client->QueryBackBufferColor();
    setup.colorCount = 1;
    client->SetRenderTargets(setup);
    // The client's back buffer is its own record, standing for the real device's.
    EXPECT_EQ(client->QueryActiveColorSurface(0), client->QueryBackBufferColor());
    EXPECT_EQ(RealSurfaceOf(client->QueryActiveColorSurface(0)), real->QueryBackBufferColor());
    EXPECT_EQ(client->QueryBackBufferColor()->backBuffer, 1);
    EXPECT_EQ(client->QueryActiveColorCount(), 1);
    // None of the getters reached the device: it saw only the recorded commands.
    Finish();
    for (const std::string& call : real->Calls())
        EXPECT_EQ(call.find("Query"), std::string::npos) << call;
}

TEST_F(GfxDeviceClientTest, FlipAndEyeAreWrittenOnlyWhenTheyChange)
{
    Make(DeviceRoute::ClientWorker);
    client->SetFlipProjectionY(false);
    client->SetFlipProjectionY(true);
    client->SetFlipProjectionY(true);
    // Selecting the eye that is already selected writes nothing. The first flip call is dropped
    // the same way, as false is the starting value, and so is the repeated true.
    client->SelectStereoEye(client->QuerySelectedStereoEye());
    Finish();
    // The device's own flip refreshes its view-projection, as it does when called directly.
    EXPECT_EQ(real->Calls(), (std::vector<std::string>{"SetFlipProjectionY(true)", "RefreshViewProjection()", "DrainGpuWork()"}));
}

TEST_F(GfxDeviceClientTest, GeometryJobWaitEmptiesTheCallersSlot)
{
    Make(DeviceRoute::ClientWorker);
    int fence = 4;
    client->WaitGeometryJob(&fence);
    EXPECT_EQ(fence, -1);
    // The slot now holds -1, so this second wait sends nothing and the device records a single
    // wait for fence 4.
    client->WaitGeometryJob(&fence);
    Finish();
    EXPECT_EQ(real->Calls(), (std::vector<std::string>{"WaitGeometryJob(4)", "DrainGpuWork()"}));
}

// The schedule hook runs where the job is scheduled: on the calling thread for memory the caller
// can fill itself (mapped, or no reference at all), on the worker for the worker's buffers.
TEST_F(GfxDeviceClientTest, GeometryJobsGoToTheWorkerOnlyForSpaceItMustMap)
{
    static std::atomic<ThreadID> hookThread{};
    Make(DeviceRoute::ClientWorker);
    uint8_t frameMemory[64] = {};
    GeometryBufferRef mapped;
    mapped.frameAllocation = 1;
    mapped.target = kGeometryTargetVertex;
    mapped.mapped = frameMemory;
    GeometryBufferRef unmapped;
    unmapped.target = kGeometryTargetIndex;
    GeometryJobItem items[1] = {{nullptr, nullptr, 2, 0, 16, 2}};
    auto hook = [](JobGroupHandle&) { hookThread.store(GetCurrentThreadID()); };
    const struct
    {
        GeometryBufferRef vertices, indices;
        bool onWorker;
    } cases[] = {{mapped, GeometryBufferRef{}, false}, {GeometryBufferRef{}, GeometryBufferRef{}, false}, {mapped, unmapped, true}};
    for (const auto& c : cases)
    {
        // Clears the id left by the previous case, so an old value cannot pass for this run of the
        // hook.
        hookThread.store(ThreadID{});
        const int fence = 1;
        client->ScheduleGeometryJob(fence, nullptr, nullptr, hook, nullptr, items, 1, c.vertices, c.indices);
        // The wait overwrites its argument with -1, so it gets a copy of the fence number.
        int slot = fence;
        client->WaitGeometryJob(&slot);
        Finish();
        EXPECT_EQ(hookThread.load() == GetCurrentThreadID(), !c.onWorker) << c.onWorker;
        // If the hook did not run at all, the empty id would differ from this thread's and pass
        // the check above in the worker case; this line catches that.
        EXPECT_NE(hookThread.load(), ThreadID{});
    }
}

TEST_F(GfxDeviceClientTest, ObjectTransformAfterABatchIsTheIdentity)
{
    for (const DeviceRoute route : {DeviceRoute::ClientInline, DeviceRoute::ClientWorker})
    {
        Make(route);
        Matrix4x4f moved;
        moved.SetIdentity();
        // Sets a translation of 5 along x, so the matrix differs from the identity before the
        // batch starts.
        moved.Get(0, 3) = 5;
        client->LoadWorldMatrix(moved);
        client->OpenDynamicBatch(0, 0, 12, nullptr, 4, 6, kPrimitiveTriangles);
        client->CloseDynamicBatch(0);
        Finish();
        Matrix4x4f identity;
        identity.SetIdentity();
        // The client's mirror and the device are both compared, because the client answers
        // QueryWorldMatrix from its own copy and the two must agree after the batch.
        EXPECT_EQ(std::memcmp(&client->QueryWorldMatrix(), &identity, sizeof(identity)), 0);
        EXPECT_EQ(std::memcmp(&real->QueryWorldMatrix(), &identity, sizeof(identity)), 0);
    }
}

TEST_F(GfxDeviceClientTest, InlineModeCallsTheDeviceAtOnce)
{
    Make(DeviceRoute::ClientInline);
    client->ClearTargets(3, ColorRGBAf(1, 0, 0, 1), 1, 0);
    EXPECT_EQ(real->CountOf("ClearTargets"), 1u);
    EXPECT_FALSE(client->IsSerializing());
    client->FinishFrame();
    // The inline client keeps FinishFrame to itself, unlike the clear above, which the device has
    // recorded by the time the call returns.
    EXPECT_EQ(real->CountOf("FinishFrame"), 0u);
    // No quit command and no wait at destruction.
    Destroy();
}

TEST_F(GfxDeviceClientTest, DestroyingAThreadedClientStopsItsWorker)
{
    // Each clear carries four floats of colour, 16 bytes, so 1000 of them pass through the
    // 4096-byte ring several times over.
    Make(DeviceRoute::ClientWorker, 4096);
    for (int i = 0; i < 1000; ++i)
        client->ClearTargets(1, ColorRGBAf(0, 0, 0, 1), 1, 0);
    client.reset();
    // Everything before the quit command was performed.
    EXPECT_EQ(real->CountOf("ClearTargets"), 1000u);
    // The worker gives up the device before it ends, and this thread owns it again; the real
    // device outlives the client and is still used here.
    EXPECT_TRUE(pthread_equal(GetBackendDeviceOwnerThread(), pthread_self()));
}
}

namespace
{
using GfxDeviceFrameStatsTest = ThreadedDeviceFixture;

TEST_F(GfxDeviceFrameStatsTest, ClientTimeLeavesOutTheStallOnAFullRing)
{
    Make(DeviceRoute::ClientWorker, 4096);
    real->HoldPresents();
    client->StartFrameTiming();
    client->PresentBackBuffer();
    std::thread releaser([&] {
        while (real->EnteredPresents() == 0)
            std::this_thread::yield();
        // The hold lasts at least 0.1 seconds from the moment the worker enters the present. The
        // checks ask for half of that, which leaves room for the time the client needs to fill the
        // ring.
        Thread::Sleep(0.1);
        real->ReleasePresents();
    });
    const uint64_t start = GetMonotonicTicks();
    // Far more than the ring holds: the client sleeps until the worker leaves the present.
    for (int i = 0; i < 2000; ++i)
        client->ClearTargets(1, ColorRGBAf(0, 0, 0, 1), 1, 0);
    client->StopFrameTiming();
    const double elapsed = TicksToSeconds(GetMonotonicTicks() - start);
    releaser.join();
    const double stall = TicksToSeconds(GetGfxClientStallTicks());
    EXPECT_GT(stall, 0.05);
    // With 0.11 seconds elapsed and 0.1 of them stalled, about 0.01 would count as client time,
    // well below the limit of 0.06. Counting the stall would give about 0.11 and fail.
    EXPECT_LT(client->GetFrameStats().renderTime, elapsed - 0.05);
    Finish();
}

TEST_F(GfxDeviceFrameStatsTest, WorkerTimeLeavesOutItsIdleTime)
{
    Make(DeviceRoute::ClientWorker);
    client->StartFrameTiming();
    client->DrainGpuWork();
    // The drain has left the worker with nothing to do, so this pause is idle time for it. For the
    // client it lies between start and stop and counts in full.
    Thread::Sleep(0.1);
    client->StopFrameTiming();
    // The first sync makes the worker take its snapshot and the drain makes sure that has
    // happened; the second sync then brings the numbers to the client.
    client->SyncFrameCounters();
    client->DrainGpuWork();
    // The snapshot the worker took at the sync command.
    client->SyncFrameCounters();
    EXPECT_LT(client->GetFrameStats().workerRenderTime, 0.05f);
    EXPECT_GE(client->GetFrameStats().renderTime, 0.1f);
}
}
