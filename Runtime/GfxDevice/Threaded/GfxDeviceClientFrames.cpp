// Where the client and the worker meet: frames and presents (at most one presented frame in
// flight), flushes, CPU fences, lending the real device to the client's thread, operations whose
// answer the caller needs at once, and the frame statistics.
#include "Runtime/Core/TimeUtility.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/ClientRenderSurface.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"


// For operations without arguments. In direct mode the return leaves the calling method, not just
// the macro, so anything that must happen in both modes has to stand before it, as the client's
// own counter updates do.
#define ORVAN_CLIENT_DIRECT_FRAME(operation, id) \
    do                                           \
    {                                            \
        if (!m_Serializing)                      \
        {                                        \
            m_RealDevice->operation();           \
            return;                              \
        }                                        \
        gfxstream::WriteId(Stream(), id);                   \
    } while (false)

// A threaded client is always ready, because its pacing comes from WaitForPreviousPresent rather
// than from the device.
bool GfxDeviceClient::IsReadyToBeginFrame() { return m_Threaded || m_RealDevice->IsReadyToBeginFrame(); }

void GfxDeviceClient::WaitForPreviousPresent()
{
    SyncGraphicsJobsAtPoint(3);
    if (m_PresentPending)
    {
        m_Worker->AwaitPresent();
        m_PresentPending = false;
    }
}

void GfxDeviceClient::StartFrame()
{
    m_InsideFrame = true;
    m_StateChanged = true;
    if (m_Serializing)
    {
        // Depending on the mode, the wait for the last present falls here or in FinishFrame, in
        // both cases before the frame command is written.
        if (m_PresentMode == kPresentBeforeUpdate)
            WaitForPreviousPresent();
        gfxstream::WriteId(Stream(), kGfxCmd_StartFrame);
    }
    else
    {
        m_RealDevice->StartFrame();
    }
    m_CachedFrameValue = static_cast<uint32_t>(m_RealDevice->GetBackendCounter());
}

void GfxDeviceClient::FinishFrame()
{
    // A finish without an open frame is dropped, so a repeated call sends no second command.
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    m_StateChanged = true;
    if (m_Serializing)
    {
        if (m_PresentMode == kPresentAfterDraw)
            WaitForPreviousPresent();
        gfxstream::WriteId(Stream(), kGfxCmd_FinishFrame);
    }
    else
    {
        m_RealDevice->FinishFrame();
    }
}

// Direct mode makes one call with 1. When serialising, the function runs here with 0 and its
// pointer is queued for the worker, so it must cope with being called on either thread.
void GfxDeviceClient::InvokeWithDevice(GfxDeviceFunction function)
{
    if (!m_Serializing)
    {
        function(this, 1);
        return;
    }
    function(this, 0);
    gfxstream::WriteId(Stream(), kGfxCmd_InvokeWithDevice);
    gfxstream::WritePointer(Stream(), reinterpret_cast<const void*>(function));
    Submit();
}

void GfxDeviceClient::PresentBackBuffer() { PresentBackBufferWithId(-1); }

void GfxDeviceClient::PresentBackBufferWithId(int frameId)
{
    MarkSurfaceUsage(m_BackBufferColor, 0);
    MarkSurfaceUsage(m_BackBufferDepth, 0);
    if (!m_Serializing)
    {
        for (FrameEndCallback callback : m_FrameEndCallbacks)
            callback();
        if (frameId == -1)
            m_RealDevice->PresentBackBuffer();
        else
            m_RealDevice->PresentBackBufferWithId(frameId);
        return;
    }
    // The callbacks take no arguments, so they run once, on the thread that presents.
    if (!m_PresentPending && !m_FrameEndCallbacks.empty())
    {
        gfxstream::WriteId(Stream(), kGfxCmd_FrameEndCallbacks);
        gfxstream::WriteU64(Stream(), m_FrameEndCallbacks.size());
        for (FrameEndCallback callback : m_FrameEndCallbacks)
            gfxstream::WritePointer(Stream(), reinterpret_cast<const void*>(callback));
    }
    // Two presents without a wait between them show the rule: the first finds nothing pending and
    // carries 1, the second carries 0 and has also skipped the callbacks above.
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentCount;
    gfxstream::WriteId(Stream(), kGfxCmd_PresentBackBufferWithId);
    gfxstream::Write(Stream(), gfxpayload::Present{static_cast<uint8_t>(wasPending ? 0 : 1), 0, 0, frameId, static_cast<uint32_t>(m_PresentCount)});
    Wake();
}

// Callbacks run in order of registration at a present; one added twice runs twice, and null is
// ignored.
void GfxDeviceClient::RegisterFrameEndCallback(FrameEndCallback callback)
{
    if (callback != nullptr)
        m_FrameEndCallbacks.push_back(callback);
}

// Without a real device the answer is true, which also makes RecoverDevice return early instead of
// calling through null.
bool GfxDeviceClient::IsDeviceUsable() { return m_RealDevice == nullptr || m_RealDevice->IsDeviceUsable(); }

bool GfxDeviceClient::RecoverDevice()
{
    LiveStreamScope live(*this);
    if (IsDeviceUsable())
        return true;
    const bool frameOpen = m_InsideFrame;
    // The open frame is closed first, so its finish command is ahead of the ownership request in
    // the stream.
    if (frameOpen)
        FinishFrame();
    TakeDeviceOwnership();
    const bool recovered = m_RealDevice->RecoverDevice();
    HandBackDeviceOwnership();
    if (frameOpen && recovered)
    {
        StartFrame();
        return true;
    }
    return recovered;
}

void GfxDeviceClient::SubmitPendingWork()
{
    if (!m_Serializing)
    {
        m_RealDevice->SubmitPendingWork();
        return;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_SubmitPendingWork);
    Submit();
}

void GfxDeviceClient::DrainGpuWork()
{
    LiveStreamScope live(*this);
    if (!m_Serializing)
    {
        m_RealDevice->DrainGpuWork();
        return;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_DrainGpuWork);
    // Blocks until the worker has worked through the stream, since the caller expects the drain to
    // be done on return.
    WaitForWorker();
}

uint32_t GfxDeviceClient::PlaceCpuFence()
{
    if (!m_Threaded)
        return 0;
    // Goes to the live queue even during a recording: inside a list the fence would pass only when
    // the list is played, and again at each further play.
    gfxstream::WriteId(*m_LiveQueue, kGfxCmd_PlaceCpuFence);
    gfxstream::Publish(*m_LiveQueue);
    ++m_PublishCount;
    m_LiveQueue->SignalConsumer();
    // The command carries no number, so the worker must count its fences in the same steps for the
    // two to agree.
    m_LastCpuFence = NextCpuFence(m_LastCpuFence);
    return m_LastCpuFence;
}

bool GfxDeviceClient::HasCpuFencePassed(uint32_t fence)
{
    return !m_Threaded || m_Worker->IsCPUFenceReached(fence);
}

void GfxDeviceClient::WaitForCpuFence(uint32_t fence)
{
    if (!m_Threaded)
        return;
    // The signed difference survives wrap-around. With 5 as the last fence, 7 gives 2 and is
    // refused as never placed, while 3 gives -2 and is awaited; with 1 as the last, 0xFFFFFFFF
    // also gives -2.
    if (static_cast<int32_t>(fence - m_LastCpuFence) > 0)
    {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    m_Worker->AwaitCPUFence(fence);
}

void GfxDeviceClient::TakeDeviceOwnership()
{
    if (!m_Threaded)
        return;
    // Ownership nests: only the step from 0 to 1 talks to the worker, deeper calls just count.
    if (m_OwnershipDepth++ >= 1)
        return;
    gfxstream::WriteId(*m_LiveQueue, kGfxCmd_TakeDeviceOwnership);
    gfxstream::Publish(*m_LiveQueue);
    ++m_PublishCount;
    m_LiveQueue->SignalConsumer();
    // The reply means the worker has run what was queued and let go of the device; only then may
    // this thread take it.
    m_Worker->AwaitReply();
    m_RealDevice->TakeDeviceOwnership();
    SetBackendDeviceOwnerThread(GetCurrentThreadID());
    // A recording goes on into its own buffer.
    m_Serializing = m_RecordingDepth > 0;
}

void GfxDeviceClient::HandBackDeviceOwnership()
{
    if (!m_Threaded)
        return;
    // A depth of 2 drops to 1 and returns; 1 drops to 0 and hands the device back; 0 drops to -1,
    // is reported and reset, so one extra call does not upset later pairs.
    if (--m_OwnershipDepth >= 1)
        return;
    if (m_OwnershipDepth < 0)
    {
        ErrorString("GfxDeviceClient: the device was handed back more often than it was taken");
        m_OwnershipDepth = 0;
        return;
    }
    m_RealDevice->HandBackDeviceOwnership();
    m_Serializing = true;
    gfxstream::WriteId(*m_LiveQueue, kGfxCmd_HandBackDeviceOwnership);
    gfxstream::Publish(*m_LiveQueue);
    ++m_PublishCount;
    m_LiveQueue->SignalConsumer();
    m_Worker->AwaitReply();
}

// Taking ownership makes the worker finish the queued commands first, so the answer reflects them;
// a client without a thread just asks the device.
void* GfxDeviceClient::QueryNativeDevice()
{
    TakeDeviceOwnership();
    void* answer = m_RealDevice->QueryNativeDevice();
    HandBackDeviceOwnership();
    return answer;
}

void* GfxDeviceClient::QueryNativeTexture(TextureID texture)
{
    TakeDeviceOwnership();
    void* answer = m_RealDevice->QueryNativeTexture(texture);
    HandBackDeviceOwnership();
    return answer;
}

void* GfxDeviceClient::QueryNativeBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    // The buffer gets its storage on the worker: the answer waits for what was submitted.
    TakeDeviceOwnership();
    void* answer = m_RealDevice->QueryNativeBuffer(buffer);
    HandBackDeviceOwnership();
    return answer;
}

void* GfxDeviceClient::QueryNativeSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return nullptr;
    TakeDeviceOwnership();
    // The real surface is looked up only under ownership, after the worker has run the commands
    // that may have created it.
    void* answer = m_RealDevice->QueryNativeSurface(RealSurfaceOf(surface));
    HandBackDeviceOwnership();
    return answer;
}

bool GfxDeviceClient::CaptureRectToRGBA(int left, int top, int right, int bottom, uint32_t* destination)
{
    LiveStreamScope live(*this);
    if (!m_Serializing)
        return m_RealDevice->CaptureRectToRGBA(left, top, right, bottom, destination);
    // The result lives on this stack and the worker writes through its address, so the method may
    // not return before WaitForWorker does; 0 stands for failure.
    uint8_t result = 0;
    gfxstream::WriteId(Stream(), kGfxCmd_CaptureRectToRGBA);
    gfxstream::Write(Stream(), gfxpayload::CaptureRect{static_cast<uint32_t>(left), static_cast<uint32_t>(top), static_cast<uint32_t>(right),
                        static_cast<uint32_t>(bottom), reinterpret_cast<uintptr_t>(destination), &result}, 8);
    WaitForWorker();
    return result != 0;
}

bool GfxDeviceClient::ReadPixelsIntoImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    LiveStreamScope live(*this);
    if (!m_Serializing)
        return m_RealDevice->ReadPixelsIntoImage(image, x, y, width, height, destX, destY);
    uint8_t result = 0;
    gfxstream::WriteId(Stream(), kGfxCmd_ReadPixelsIntoImage);
    gfxpayload::ReadPixels payload{&image, {uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height), uint32_t(destX), uint32_t(destY)}, &result};
    gfxstream::Write(Stream(), payload, 8);
    WaitForWorker();
    return result != 0;
}

// --- Frame statistics -------------------------------------------------------------------------

void GfxDeviceClient::ClearFrameCounters()
{
    m_Stats.ClearCounters();
    ORVAN_CLIENT_DIRECT_FRAME(ClearFrameCounters, kGfxCmd_ClearFrameCounters);
}

void GfxDeviceClient::StartFrameTiming()
{
    MarkSurfaceUsage(m_BackBufferColor, 0);
    MarkSurfaceUsage(m_BackBufferDepth, 0);
    GfxDevice::StartFrameTiming();
    if (m_Serializing)
    {
        ResetGfxClientStallTicks();
        gfxstream::WriteId(Stream(), kGfxCmd_StartFrameTiming);
    }
    else
    {
        m_RealDevice->StartFrameTiming();
    }
}

void GfxDeviceClient::StopFrameTiming()
{
    GfxDevice::StopFrameTiming();
    if (m_Serializing)
    {
        // Time blocked on a full ring is the worker's time, not the client's.
        m_Stats.renderTime -= static_cast<float>(TicksToSeconds(GetGfxClientStallTicks()));
        // Timer differences can push the result below zero: 4 ms measured with 5 ms of stall would
        // give -1, reported as 0.
        if (m_Stats.renderTime < 0.0f)
            m_Stats.renderTime = 0.0f;
        gfxstream::WriteId(Stream(), kGfxCmd_StopFrameTiming);
    }
    else
    {
        m_RealDevice->StopFrameTiming();
    }
}

void GfxDeviceClient::StashFrameCounters()
{
    GfxDevice::StashFrameCounters();
    ORVAN_CLIENT_DIRECT_FRAME(StashFrameCounters, kGfxCmd_StashFrameCounters);
}

void GfxDeviceClient::UnstashFrameCounters()
{
    GfxDevice::UnstashFrameCounters();
    ORVAN_CLIENT_DIRECT_FRAME(UnstashFrameCounters, kGfxCmd_UnstashFrameCounters);
}

void GfxDeviceClient::SyncFrameCounters()
{
    if (m_Threaded)
    {
        GfxDeviceStats snapshot;
        m_Worker->ReadFrameStatsSnapshot(snapshot);
        // The client's own time is kept across the copy: with 3 ms here and 7 ms in the snapshot,
        // renderTime stays 3 and workerRenderTime becomes 7.
        const float clientTime = m_Stats.renderTime;
        m_Stats.CopyCountersFrom(snapshot);
        m_Stats.renderTime = clientTime;
        m_Stats.workerRenderTime = snapshot.renderTime;
        // Queued after the read: the counters this command asks for can reach only a later call.
        gfxstream::WriteId(*m_LiveQueue, kGfxCmd_SyncFrameCounters);
        return;
    }
    const float clientTime = m_Stats.renderTime;
    m_Stats.CopyCountersFrom(m_RealDevice->GetFrameStats());
    m_Stats.renderTime = clientTime;
    m_Stats.workerRenderTime = m_RealDevice->GetFrameStats().renderTime;
}

void GfxDeviceClient::RecordFrameTimingValue(const void* value)
{
    if (!m_Serializing)
    {
        m_RealDevice->RecordFrameTimingValue(value);
        return;
    }
    uint64_t copy = 0;
    // Eight bytes are copied at once, so the caller's value may go away after the call; a non-null
    // pointer must have that many readable, and null sends 0.
    if (value != nullptr)
        std::memcpy(&copy, value, sizeof(copy));
    gfxstream::WriteId(Stream(), kGfxCmd_RecordFrameTimingValue);
    gfxstream::WriteU64(Stream(), copy);
}
