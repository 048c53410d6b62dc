#pragma once
// The graphics worker: owns the real device on its own thread ("OrvanGfxDeviceWorker") and
// performs the commands the device client writes, in order. Without a thread (the client's inline
// mode) it only interprets streams on the thread that holds the device.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/Threaded/ProgramRequestQueue.h"
#include "Runtime/Threads/PlatformSemaphore.h"

class GfxDevice;
class Thread;
class ThreadedDisplayList;
class ThreadedStreamBuffer;

// Ticks the worker spent blocked for lack of commands (process-wide); reset by frame timing.
uint64_t GetGfxWorkerIdleTicks();
void ResetGfxWorkerIdleTicks();

// CPU fence numbers: the one after a fence (0 is never a fence, so after 0xFFFFFFFF comes 1), and
// whether a fence has been reached by a counter, across the wrap.
inline uint32_t NextCpuFence(uint32_t fence) { return fence + 1 == 0 ? 1 : fence + 1; }
inline bool IsCpuFenceReachedBy(uint32_t fence, uint32_t counter) { return static_cast<int32_t>(fence - counter) <= 0; }

class GfxDeviceWorker
{
public:
    static constexpr const char* kThreadName = "OrvanGfxDeviceWorker";
    static constexpr size_t kTempBlockSize = 0x40000;
    static constexpr int kPublishInterval = 64;

    explicit GfxDeviceWorker(ThreadedStreamBuffer* mainStream);
    virtual ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Interprets the stream until a command says stop.
    virtual void ProcessStream(ThreadedStreamBuffer& stream);
    virtual void ReportUnhandledCommand(uint32_t id, ThreadedStreamBuffer& stream);
    virtual int32_t WorkerAffinityMask() const { return -1; }
    virtual int32_t WorkerPriority() const { return 5; }

    void SetRealDevice(GfxDevice* device) { m_RealDevice = device; }
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    // Threaded modes only, after the real device is set: frees the API context on this thread and
    // starts the worker thread, which takes it.
    void LaunchWorkerThread();
    Thread* GetThread() const { return m_WorkerThread; }

    // Reads and performs one command; 1 for a stop command, else 0.
    int ExecuteStreamCommand(ThreadedStreamBuffer& stream);

    // Runs a recorded display list's commands on the calling thread, which holds the device.
    void PlayDisplayList(ThreadedDisplayList& list);

    // Variable-size payloads: by pointer, in place, or copied out of a streamed block.
    const void* FetchPayloadData(ThreadedStreamBuffer& stream, uint64_t size, bool byPointer);
    void ReleasePayloadData(ThreadedStreamBuffer& stream);

    // For the client.
    void AwaitReply() { m_ReplySignal.WaitForSignal(); }
    void AwaitPresent() { m_PresentDone.WaitForSignal(); }
    bool IsCPUFenceReached(uint32_t fence) const;
    void AwaitCPUFence(uint32_t fence);
    void ReadFrameStatsSnapshot(GfxDeviceStats& out);
    // From a thread that neither holds the device nor writes the command stream: queues the
    // request, wakes a sleeping worker (which answers queued requests whenever it waits for
    // commands) and blocks until the program is made.
    GpuProgram* BuildGpuProgramFromOtherThread(int programType, const dynamic_array<uint8_t>& source, ProgramParameterSet** outParams);
    uint32_t GetLastCommandId() const { return m_LastCommandId; }
    uint32_t GetPresentedFrames() const { return m_PresentedFrames.load(std::memory_order_acquire); }

private:
    static void* WorkerThreadBody(void* self);
    static void AnswerProgramRequestsWhileWaiting(ThreadedStreamBuffer* stream);
    void ExecuteCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device);
    void ExecuteStateCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device);
    void ExecuteResourceCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device);
    void ExecuteFrameCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device);
    bool ExecuteDrawCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device);
    bool ExecuteConstantAndPassCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device);
    bool ExecuteSurfaceRecordCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device);
    bool ExecuteGeometryJobCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device);
    void ExecuteReadbackCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device);
    void ExecuteDynamicGeometryCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device);
    void ExecuteComputeProgramCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device);
    void RunNestedStream(ThreadedStreamBuffer& stream);
    void ExecuteGraphicsJobBlock(ThreadedStreamBuffer& stream, GfxDevice& device);

    dynamic_array<uint8_t> m_TempPayload;
    PlatformSemaphore m_PresentDone;
    PlatformSemaphore m_FenceSignal;
    PlatformSemaphore m_ReplySignal;
    std::recursive_mutex m_StatsLock;
    GfxDeviceStats m_StatsSnapshot;
    uint32_t m_LastCommandId = 0;
    GfxDevice* m_RealDevice = nullptr;
    Thread* m_WorkerThread = nullptr;
    ThreadedStreamBuffer* m_MainStream = nullptr;
    ThreadedStreamBuffer* m_ActiveStream = nullptr;
    std::atomic<uint32_t> m_FenceCounter{0};
    std::atomic<uint32_t> m_PresentedFrames{0};
    ProgramRequestQueue m_ProgramRequests;
    // Set while a command handler is running; an id with a row but no handler here is reported.
    bool m_Handled = false;
};
