/*
 * Plays recorded graphics commands on the real device, normally from a thread of its own. The
 * launching thread gives the device up, the worker thread claims it, and a loop reads one id at a
 * time and routes it to the handler for its group. Nested streams and display lists run through
 * the same step, with the active stream swapped and then restored. Waiting threads are answered
 * through signals, atomic counters and a locked statistics snapshot. Program builds from other
 * threads bypass the stream through a request queue, which is drained between commands and during
 * waits.
 */
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

#include <cstdio>

#include "Runtime/Core/TimeUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
// Grows until it is reset. Relaxed ordering is enough because the total publishes no other data.
std::atomic<uint64_t> s_WorkerIdleTicks{0};
// Only the worker thread touches the start mark (the reader-side hook runs on it).
thread_local uint64_t t_IdleStart = 0;
// The worker whose thread this is (the stream's hooks carry no user data).
thread_local GfxDeviceWorker* t_Worker = nullptr;

// Expects a nonzero call when a wait begins and a zero call when it ends: marks at 1000 and 1600
// ticks add 600. An end without a start would add the time since an old mark.
void MeasureWorkerIdle(int waiting)
{
    if (waiting)
        t_IdleStart = GetMonotonicTicks();
    else
        s_WorkerIdleTicks.fetch_add(GetMonotonicTicks() - t_IdleStart, std::memory_order_relaxed);
}
}

uint64_t GetGfxWorkerIdleTicks() { return s_WorkerIdleTicks.load(std::memory_order_relaxed); }
void ResetGfxWorkerIdleTicks() { s_WorkerIdleTicks.store(0, std::memory_order_relaxed); }

// Only keeps the stream. The real device has to be set as well before LaunchWorkerThread() agrees
// to start.
GfxDeviceWorker::GfxDeviceWorker(ThreadedStreamBuffer* mainStream)
    : m_TempPayload(kMemTempAlloc)
    , m_MainStream(mainStream)
{
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_WorkerThread != nullptr)
    {
        // The worker's loop leaves only on a stop command, so one has to be in the stream before
        // this wait. The quit command also makes the worker give up the device, which lets this
        // thread take it below.
        m_WorkerThread->WaitForExit(true);
        ORVAN_DELETE(m_WorkerThread, kMemGfxThread);
        m_WorkerThread = nullptr;
        if (m_RealDevice != nullptr)
            m_RealDevice->TakeDeviceOwnership();
    }
    // The destroying thread takes the real device over and, when it is the process's real
    // device, destroys it with the records.
    if (m_RealDevice != nullptr)
    {
        SetBackendDeviceOwnerThread(GetCurrentThreadID());
        if (GetBackendDevicePointer() == m_RealDevice)
            DestroyBackendDevice();
    }
    m_TempPayload.clear_dealloc();
}

void GfxDeviceWorker::LaunchWorkerThread()
{
    // Also refuses a second launch, since two threads must not play the same stream.
    if (m_RealDevice == nullptr || m_MainStream == nullptr || m_WorkerThread != nullptr)
    {
        ErrorString("GfxDeviceWorker: the worker thread needs a real device and a command stream");
        return;
    }
    m_WorkerThread = ORVAN_NEW(Thread, kMemGfxThread);
    m_WorkerThread->SetName(kThreadName);
    m_WorkerThread->SetTempBlockSize(kTempBlockSize);
    // The launching thread lets go before the new thread runs, because the thread body claims the
    // device as its first act.
    m_RealDevice->HandBackDeviceOwnership();
    m_WorkerThread->SetPriority(WorkerPriority());
    m_WorkerThread->Run(&GfxDeviceWorker::WorkerThreadBody, this, 0, WorkerAffinityMask());
}

void* GfxDeviceWorker::WorkerThreadBody(void* self)
{
    GfxDeviceWorker& worker = *static_cast<GfxDeviceWorker*>(self);
    // Ownership and the recorded owner thread are settled before the first command is played, as
    // the commands call straight into the device.
    worker.m_RealDevice->TakeDeviceOwnership();
    SetBackendDeviceOwnerThread(GetCurrentThreadID());
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(worker.m_RealDevice))
        threadable->SetRunningOnWorkerThread(true);
    // Set before the hooks are installed: the waiting hook finds its worker through this variable
    // and does nothing while it is null.
    t_Worker = &worker;
    worker.m_MainStream->SetReaderWaitNotification(&MeasureWorkerIdle);
    worker.m_MainStream->SetAtomicHook(&GfxDeviceWorker::AnswerProgramRequestsWhileWaiting);
    worker.ProcessStream(*worker.m_MainStream);
    return nullptr;
}

// Lets a build request be answered while the stream is empty; otherwise the requesting thread
// would sleep until some later command arrived.
void GfxDeviceWorker::AnswerProgramRequestsWhileWaiting(ThreadedStreamBuffer*)
{
    GfxDeviceWorker* worker = t_Worker;
    if (worker != nullptr && worker->m_ProgramRequests.HasRequests())
        worker->m_ProgramRequests.Drain(*worker->m_RealDevice);
}

// Blocks the calling thread until the worker has built the program. It must not be called on the
// worker thread, which would then wait for work that it has to do itself.
GpuProgram* GfxDeviceWorker::BuildGpuProgramFromOtherThread(int programType, const dynamic_array<uint8_t>& source, ProgramParameterSet** outParams)
{
    GpuProgramCreateRequest request;
    request.programType = programType;
    request.source = &source;
    request.outParams = outParams;
    m_ProgramRequests.Enqueue(&request);
    // Either the worker's check before it sleeps sees the request, or this sees it asleep.
    m_MainStream->SignalConsumer();
    // The request lives on this stack and points at the caller's source, so returning before the
    // signal would leave the worker using dead memory.
    request.done.WaitForSignal();
    return request.result;
}

void GfxDeviceWorker::ProcessStream(ThreadedStreamBuffer& stream)
{
    ThreadedStreamBuffer* previous = m_ActiveStream;
    m_ActiveStream = &stream;
    int count = 0;
    for (;;)
    {
        const int stop = ExecuteStreamCommand(stream);
        // Read space is given back in batches rather than after each command. Requests are drained
        // here too, so a stream that never runs empty cannot starve a thread waiting for a
        // program.
        if (++count >= kPublishInterval)
        {
            gfxstream::ReleaseRead(stream);
            count = 0;
            if (m_ProgramRequests.HasRequests())
                m_ProgramRequests.Drain(*m_RealDevice);
        }
        if (stop != 0)
            break;
    }
    m_ActiveStream = previous;
}

// Runs inside the parent stream's command, so the parent goes on only after the nested end
// command. The stop value is not passed up: it ends this loop and not the parent's.
void GfxDeviceWorker::RunNestedStream(ThreadedStreamBuffer& stream)
{
    ThreadedStreamBuffer* previous = m_ActiveStream;
    m_ActiveStream = &stream;
    while (ExecuteStreamCommand(stream) == 0)
    {
    }
    m_ActiveStream = previous;
}

void GfxDeviceWorker::PlayDisplayList(ThreadedDisplayList& list)
{
    const dynamic_array<uint8_t>& bytes = list.GetBytes();
    // A fresh reader over the list's bytes, so each play starts at the first command. The list has
    // to stay alive and unchanged until the loop ends.
    ThreadedStreamBuffer stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    ThreadedStreamBuffer* previous = m_ActiveStream;
    m_ActiveStream = &stream;
    // A list ends with its end command; a read past its bytes (id 0) ends it too.
    while (ExecuteStreamCommand(stream) == 0 && m_LastCommandId != 0)
    {
    }
    m_ActiveStream = previous;
}

// Called before m_LastCommandId is updated, so the message names the failing command and the one
// before it. The text needs at most 64 characters with two 11-character numbers, which fits the
// buffer.
void GfxDeviceWorker::ReportUnhandledCommand(uint32_t id, ThreadedStreamBuffer&)
{
    char message[96];
    std::snprintf(message, sizeof(message), "Gfx command not handled: %d (Last command: %d)", static_cast<int>(id), static_cast<int>(m_LastCommandId));
    ErrorString(message);
}

int GfxDeviceWorker::ExecuteStreamCommand(ThreadedStreamBuffer& stream)
{
    const uint32_t id = gfxstream::ReadId(stream);
    int stop = 0;
    if (!IsKnownGfxCommand(id) || m_RealDevice == nullptr)
    {
        ReportUnhandledCommand(id, stream);
    }
    else
    {
        // Assumed true up front; a handler that does not know the id has to clear it, or the
        // command passes without a report.
        m_Handled = true;
        ExecuteCommand(id, stream, *m_RealDevice);
        if (!m_Handled)
            ReportUnhandledCommand(id, stream);
        stop = (id == kGfxCmd_Quit || id == kGfxCmd_EndOfDisplayList || id == kGfxCmd_EndOfNestedStream) ? 1 : 0;
    }
    // Set after the command has run. A nested stream or display list overwrites it during its
    // play, and this puts the outer id back.
    m_LastCommandId = id;
    return stop;
}

// Returns the payload by one of three routes, each with its own lifetime. A pointer payload stays
// in the sender's memory, a large one is gathered in m_TempPayload, and the rest is read in place
// in the stream. The last two are valid only until ReleasePayloadData(). The result is null when
// memory runs out, so callers have to check it.
const void* GfxDeviceWorker::FetchPayloadData(ThreadedStreamBuffer& stream, uint64_t size, bool byPointer)
{
    if (byPointer)
    {
        const void* pointer = gfxstream::ReadPointer<const void>(stream);
        gfxstream::ReleaseRead(stream);
        return pointer;
    }
    // A payload of exactly the limit is still read in place; one byte more goes through the
    // temporary buffer.
    if (static_cast<int64_t>(size) > gfxstream::InPlaceLimit(stream))
    {
        if (!m_TempPayload.resize_uninitialized(static_cast<size_t>(size)))
        {
            ErrorString("GfxDeviceWorker: out of memory for a streamed payload; it is skipped");
            stream.ReadStreamingData(nullptr, 0, 4, gfxstream::kChunkSize);
            return nullptr;
        }
        stream.ReadStreamingData(m_TempPayload.data(), static_cast<uint32_t>(size), 4, gfxstream::kChunkSize);
        return m_TempPayload.data();
    }
    // Earlier reads are given back before the block is requested, which leaves the writer more
    // room for the payload.
    gfxstream::ReleaseRead(stream);
    return gfxstream::ReadBlock(stream, static_cast<uint32_t>(size), 4);
}

// Call this only after the device has finished with the payload: the writer may then overwrite the
// stream space, and the temporary buffer is freed instead of being kept at its largest size.
void GfxDeviceWorker::ReleasePayloadData(ThreadedStreamBuffer& stream)
{
    gfxstream::ReleaseRead(stream);
    m_TempPayload.clear_dealloc();
}

bool GfxDeviceWorker::IsCPUFenceReached(uint32_t fence) const
{
    return IsCpuFenceReachedBy(fence, m_FenceCounter.load(std::memory_order_acquire));
}

// The signal only says that some fence was passed, so the test is repeated: a thread waiting for 5
// may wake at 4 and has to sleep again. The worker must not wait here, since it advances the
// counter itself.
void GfxDeviceWorker::AwaitCPUFence(uint32_t fence)
{
    while (!IsCPUFenceReached(fence))
        m_FenceSignal.WaitForSignal();
}

void GfxDeviceWorker::ReadFrameStatsSnapshot(GfxDeviceStats& out)
{
    std::lock_guard<std::recursive_mutex> lock(m_StatsLock);
    out = m_StatsSnapshot;
}

// The range tests depend on the order of the ids in the enum, so an id inserted inside a range
// changes its handler. The handlers that return bool are tried in turn, and one that returns false
// must leave the payload unread for the next. Whatever nobody claims ends at the resource handler.
void GfxDeviceWorker::ExecuteCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device)
{
    if (id <= kGfxCmd_SetStereoEyeRects || id == kGfxCmd_EnableScissorRect || id == kGfxCmd_DisableScissorTest || id == kGfxCmd_BindStageTextures
        || id == kGfxCmd_BindStageBuffers || id == kGfxCmd_ApplySamplerSettings || id == kGfxCmd_SetDepthBiasOffset || id == kGfxCmd_EnableWireframe
        || (id >= kGfxCmd_SetStereoTarget && id <= kGfxCmd_SwitchStereoMode) || id == kGfxCmd_SetComputeDispatchFlag
        || (id >= kGfxCmd_BindWritableTexture && id <= kGfxCmd_UnbindWritableResources))
    {
        ExecuteStateCommand(id, stream, device);
        return;
    }
    if (ExecuteDrawCommand(id, stream, device))
        return;
    if (ExecuteConstantAndPassCommand(id, stream, device) || ExecuteSurfaceRecordCommand(id, stream, device) || ExecuteGeometryJobCommand(id, stream, device))
        return;
    if ((id >= kGfxCmd_StartFrame && id <= kGfxCmd_PlaceCpuFence) || (id >= kGfxCmd_CaptureRectToRGBA && id <= kGfxCmd_SyncFrameCounters)
        || id == kGfxCmd_Quit || id == kGfxCmd_HandBackDeviceOwnership || id == kGfxCmd_TakeDeviceOwnership || id == kGfxCmd_BuildGpuProgram
        || (id >= kGfxCmd_ExecuteAsyncCommands && id <= kGfxCmd_EndOfNestedStream) || id == kGfxCmd_EndOfDisplayList
        || id == kGfxCmd_WaitAllJobFences || id == kGfxCmd_RecordFrameTimingValue || id == kGfxCmd_CallDisplayList)
    {
        ExecuteFrameCommand(id, stream, device);
        return;
    }
    ExecuteResourceCommand(id, stream, device);
}

void GfxDeviceWorker::ExecuteFrameCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device)
{
        switch (id)
    {
        case kGfxCmd_StartFrame: device.StartFrame(); break;
        case kGfxCmd_FinishFrame: device.FinishFrame(); break;
        case kGfxCmd_InvokeWithDevice:
        {
            GfxDeviceFunction function = reinterpret_cast<GfxDeviceFunction>(gfxstream::ReadPointer(stream));
            if (function != nullptr)
                function(&device, 1);
            break;
        }
        case kGfxCmd_PresentBackBufferWithId:
        {
            struct { uint8_t flags; uint8_t pad; uint16_t pad2; int32_t frameId; uint32_t presentCount; } present;
            static_assert(sizeof(present) == 12);
            std::memcpy(&present, gfxstream::ReadBlock(stream, sizeof(present), 4), sizeof(present));
            // A frame id of -1 selects the plain present; other values are passed on with it.
            if (present.frameId == -1)
                device.PresentBackBuffer();
            else
                device.PresentBackBufferWithId(present.frameId);
            if (present.flags & 1)
                m_PresentDone.Signal();
            // A sequentially consistent store: a full barrier before the count is seen.
            m_PresentedFrames.store(present.presentCount, std::memory_order_seq_cst);
            gfxstream::ReleaseRead(stream);
            break;
        }
        case kGfxCmd_FrameEndCallbacks:
        {
            // The count is followed by that many pointers. A null one is skipped but still read,
            // which keeps the stream in step.
            const uint64_t count = gfxstream::ReadU64(stream);
            for (uint64_t i = 0; i < count; ++i)
            {
                // Registered as argument-less frame-end callbacks: called with the type they were registered as.
                const FrameEndCallback callback = reinterpret_cast<FrameEndCallback>(gfxstream::ReadPointer(stream));
                if (callback != nullptr)
                    callback();
            }
            break;
        }
        case kGfxCmd_RecoverDevice:
        {
            // The result is stored before the signal, because the waiting thread may read it as
            // soon as it wakes. The capture and pixel reads below keep the same order.
            uint8_t* result = gfxstream::ReadPointer<uint8_t>(stream);
            const bool recovered = device.RecoverDevice();
            if (result != nullptr)
                *result = recovered ? 1 : 0;
            m_ReplySignal.Signal();
            break;
        }
        case kGfxCmd_SubmitPendingWork: device.SubmitPendingWork(); gfxstream::ReleaseRead(stream); break;
        case kGfxCmd_DrainGpuWork: device.DrainGpuWork(); gfxstream::ReleaseRead(stream); m_ReplySignal.Signal(); break;
        case kGfxCmd_PlaceCpuFence:
        {
            // Stored before the signal, so a woken waiter finds the new value. The release pairs
            // with the acquire in IsCPUFenceReached(), which makes the work done before the fence
            // visible too.
            m_FenceCounter.store(NextCpuFence(m_FenceCounter.load(std::memory_order_relaxed)), std::memory_order_release);
            m_FenceSignal.Signal();
            break;
        }
        case kGfxCmd_CaptureRectToRGBA:
        {
            // Four 32-bit edges, a 64-bit address and a result pointer make 16 + 8 + 8 = 32 bytes,
            // matching the block in the stream.
            struct { uint32_t left, top, right, bottom; uint64_t destination; uint8_t* result; } capture;
            static_assert(sizeof(capture) == 32);
            std::memcpy(&capture, gfxstream::ReadBlock(stream, sizeof(capture), 8), sizeof(capture));
            const bool ok = device.CaptureRectToRGBA(int(capture.left), int(capture.top), int(capture.right), int(capture.bottom),
                reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(capture.destination)));
            *capture.result = ok ? 1 : 0;
            m_ReplySignal.Signal();
            break;
        }
        case kGfxCmd_ReadPixelsIntoImage:
        {
            struct { ImageReference* image; uint32_t values[6]; uint8_t* result; } read;
            static_assert(sizeof(read) == 40);
            std::memcpy(&read, gfxstream::ReadBlock(stream, sizeof(read), 8), sizeof(read));
            const bool ok = device.ReadPixelsIntoImage(*read.image, int(read.values[0]), int(read.values[1]), int(read.values[2]), int(read.values[3]),
                int(read.values[4]), int(read.values[5]));
            *read.result = ok ? 1 : 0;
            m_ReplySignal.Signal();
            break;
        }
        case kGfxCmd_ClearFrameCounters: device.ClearFrameCounters(); break;
        case kGfxCmd_StartFrameTiming:
            // Idle time restarts with the frame timing, so the later subtraction covers the same
            // span.
            ResetGfxWorkerIdleTicks();
            device.StartFrameTiming();
            break;
        case kGfxCmd_StopFrameTiming:
        {
            device.StopFrameTiming();
            // Time spent waiting for commands is not rendering time.
            GfxDeviceStats& stats = device.GetFrameStats();
            // With 0.016 s measured and 0.010 s spent waiting, 0.006 s remains. Idle time above
            // the measured time would go negative, so it is clamped to 0.
            stats.renderTime -= static_cast<float>(TicksToSeconds(GetGfxWorkerIdleTicks()));
            if (stats.renderTime < 0.0f)
                stats.renderTime = 0.0f;
            break;
        }
        case kGfxCmd_StashFrameCounters: device.StashFrameCounters(); break;
        case kGfxCmd_UnstashFrameCounters: device.UnstashFrameCounters(); break;
        case kGfxCmd_SyncFrameCounters:
        {
            // Other threads read this copy under the same lock, not the device's live statistics.
            std::lock_guard<std::recursive_mutex> lock(m_StatsLock);
            m_StatsSnapshot = device.GetFrameStats();
            break;
        }
        case kGfxCmd_RecordFrameTimingValue:
        {
            const uint64_t value = gfxstream::ReadU64(stream);
            device.RecordFrameTimingValue(&value);
            gfxstream::ReleaseRead(stream);
            break;
        }
        case kGfxCmd_Quit:
            // Release the API context before the thread ends: a context left current on a finished
            // thread could not be taken by the thread that destroys the device.
            if (m_WorkerThread != nullptr)
                device.HandBackDeviceOwnership();
            m_ReplySignal.Signal();
            break;
        case kGfxCmd_HandBackDeviceOwnership:
            // The reply follows the ownership change, so the waiting thread resumes only when the
            // worker holds the device; the opposite command likewise replies after letting go.
            device.TakeDeviceOwnership();
            SetBackendDeviceOwnerThread(GetCurrentThreadID());
            m_ReplySignal.Signal();
            break;
        case kGfxCmd_TakeDeviceOwnership:
            device.HandBackDeviceOwnership();
            m_ReplySignal.Signal();
            break;
        case kGfxCmd_BuildGpuProgram:
            if (GpuProgramCreateRequest* request = gfxstream::ReadPointer<GpuProgramCreateRequest>(stream))
                AnswerProgramRequest(*request, device);
            m_ProgramRequests.Drain(device);
            break;
        case kGfxCmd_WaitAllJobFences: device.WaitAllJobFences(); break;
        case kGfxCmd_ExecuteAsyncCommands: ExecuteGraphicsJobBlock(stream, device); break;
        case kGfxCmd_NestedStream:
            if (ThreadedStreamBuffer* nested = gfxstream::ReadPointer<ThreadedStreamBuffer>(stream))
                RunNestedStream(*nested);
            break;
        case kGfxCmd_CallDisplayList:
            if (ThreadedDisplayList* list = gfxstream::ReadPointer<ThreadedDisplayList>(stream))
            {
                // Patches come from the calling stream, so they have to be applied before the list
                // plays and before that stream's next id is read.
                list->ApplyPatches(stream);
                PlayDisplayList(*list);
                // The writer took this reference for the play; inside a recorded list the
                // recorded list holds it.
                if (stream.GetMode() != ThreadedStreamBuffer::kModeReadOnly)
                    list->Release();
            }
            // The list's own commands report themselves.
            m_Handled = true;
            break;
        case kGfxCmd_EndOfNestedStream:
        case kGfxCmd_EndOfDisplayList:
            gfxstream::ReleaseRead(stream);
            break;
        default:
            // Makes ExecuteStreamCommand() report the id.
            m_Handled = false;
            break;
    }
}
