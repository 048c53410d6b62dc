#pragma once
// The upload manager the player runs. Queued commands are read, in order, into a staging ring
// through the asynchronous read manager; the read callback runs on the reading thread and may hand
// back a job; once that job is done the command is ready, and the device thread runs a time-sliced
// share of the ready uploads each frame.
//
// Only the device thread releases staging space: the ring hands space back in allocation order, so
// a read that completes early never frees space whose data still waits for its upload. A failed
// read travels through the ready queue flagged, and its upload callback is skipped.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Memory/RingBufferAllocator.h"
#include "Runtime/Threads/LightweightSemaphore.h"
#include "Runtime/Threads/LockFreeNode.h"
#include "Runtime/Threads/Mutex.h"

class LockFreeQueue;
class LockFreeStack;

class TimeSlicedUploadManager final : public AsyncUploadManager
{
public:
    static constexpr int32_t kReadSlotCount = 32;
    static constexpr int32_t kPooledRecords = 32;
    // Staging space a ring needs beyond a command's bytes (the ring's record header).
    static constexpr uint32_t kRingRecordOverhead = RingBufferAllocator::kHeaderSize;
    // Seconds on a monotonic clock.
    using Clock = double (*)();

    explicit TimeSlicedUploadManager(Clock clock = nullptr);
    // Waits for reads in flight; commands not uploaded yet are dropped without their upload.
    ~TimeSlicedUploadManager() override;
    TimeSlicedUploadManager(const TimeSlicedUploadManager&) = delete;
    TimeSlicedUploadManager& operator=(const TimeSlicedUploadManager&) = delete;

    AsyncUploadHandle QueueUploadRequest(const char* path, uint32_t offset, uint32_t readSize, uint32_t extraSize,
                                         const AsyncUploadCallbacks& callbacks, void* userData) override;
    void ProcessUploads(GfxDevice& device, int32_t timeSliceMs, const AsyncUploadSettings& settings) override;
    // On the device instance with the current quality level's settings.
    void WaitForRequest(AsyncUploadHandle handle) override;
    bool IsRequestFinished(AsyncUploadHandle handle) const override { return IsFinished(handle); }
    void WaitForUpload(GfxDevice& device, AsyncUploadHandle handle, const AsyncUploadSettings& settings);
    // Wakes a thread waiting for an upload (after other work was processed).
    void SignalWaiters() { m_Semaphore.Signal(1); }

    static bool IsFinished(AsyncUploadHandle handle);
    // Invoked before the device's owner thread blocks waiting for an upload.
    CallbackArray<>& GetWaitCallbacks() { return m_WaitCallbacks; }

    int32_t GetPendingCount() const { return m_Pending.load(std::memory_order_acquire); }
    // 0 without a ring.
    uint32_t GetRingCapacity();
    // How many rings were made so far.
    uint32_t GetRingCreationCount() const { return m_RingCreations.load(std::memory_order_relaxed); }

private:
    struct Command;

    Command* TakeCommand();
    LockFreeNode* TakeNode();
    void ScheduleReads();
    void ScheduleReadsPass();
    bool TryStartRead(Command& command);
    void FinishCommand(Command& command);
    static void OnReadComplete(AsyncReadCommand& read, AsyncReadStatus status);
    static void MakeReadyJob(void* node);
    void MakeReady(LockFreeNode* node);

    Clock m_Clock;
    std::atomic<int32_t> m_Pending{0};
    LockFreeQueue* m_CommandQueue = nullptr;
    LockFreeQueue* m_ReadyQueue = nullptr;
    LockFreeStack* m_FreeCommands = nullptr;
    LockFreeStack* m_FreeNodes = nullptr;
    // Touched only by the thread running a scheduling pass.
    Command* m_Current = nullptr;

    Mutex m_SlotMutex;
    AsyncReadCommand m_Reads[kReadSlotCount];
    Command* m_SlotCommands[kReadSlotCount] = {};
    bool m_SlotBusy[kReadSlotCount] = {};

    // Allocations happen in scheduling passes, releases on the device thread.
    Mutex m_RingMutex;
    RingBufferAllocator m_Ring;
    std::atomic<uint32_t> m_RingCreations{0};

    LightweightSemaphore m_Semaphore{0, 1};
    CallbackArray<> m_WaitCallbacks;
    std::atomic<int32_t> m_Busy{0};
    std::atomic<int32_t> m_PreparationJobs{0};
    std::atomic<int32_t> m_RingSizeMiB{-1};
    std::atomic<bool> m_Persistent{true};
};

// The player's manager, made at engine start (unless another manager is installed) and destroyed
// before the read manager stops.
void CreateAsyncUploadManager();
void DestroyAsyncUploadManager();
