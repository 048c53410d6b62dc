/*
 * Carries file data to the graphics device in stages: a queued command gets a read slot and
 * staging space, its read completes, an optional preparation job runs, and ProcessUploads runs the
 * upload callback and recycles the command. Lock-free queues pass commands between the stages,
 * while two mutexes guard the read slots and the ring. ProcessUploads has to be called repeatedly:
 * it supplies the ring settings, without which no read starts, and it gives back the staging space
 * that later reads wait for. Waiting for a request is done by running these same steps until its
 * handle reads as finished.
 */
#include "Runtime/Graphics/TimeSlicedUploadManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/CpuYield.h"
#include "Runtime/Threads/LockFreeQueue.h"
#include "Runtime/Threads/LockFreeStack.h"

// One upload from queueing to recycling. Finished records go back to a free list and are deleted
// only with the manager, so an old handle can still read the generation of its record while the
// manager lives.
struct alignas(16) TimeSlicedUploadManager::Command
{
    // The free-list link comes first: a command is pushed on its free list as a node.
    LockFreeNode link{};
    // Tells one use of the record from the next: a handle made at 5 reads as finished once this is
    // 6, even after the record is reused. 0 is never handed out, since queueing turns it into 1.
    std::atomic<uint32_t> generation{0};
    const char* path = nullptr;
    uint32_t offset = 0;
    uint32_t readSize = 0;
    uint32_t extraSize = 0;
    uint32_t totalSize = 0;
    uint8_t* staging = nullptr;
    uint8_t* extra = nullptr;
    AsyncUploadCallbacks callbacks;
    void* userData = nullptr;
    std::atomic<bool> failed{false};

    AsyncUploadReadResult Arguments() const { return AsyncUploadReadResult{userData, staging, readSize, extra, extraSize}; }
};

namespace
{
double UploadClockSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr uint64_t kMiB = 1048576;

LockFreeNode* NewQueueNode()
{
    return ORVAN_NEW(LockFreeNode, kMemGfxDevice);
}
}

// Fills both free lists up front; when one runs dry, TakeCommand or TakeNode allocates and the
// pool grows. The ring is not made here but by the first read that needs it.
TimeSlicedUploadManager::TimeSlicedUploadManager(Clock clock)
    : m_Clock(clock != nullptr ? clock : &UploadClockSeconds)
{
    m_CommandQueue = CreateLockFreeQueue(kMemGfxDevice);
    m_ReadyQueue = CreateLockFreeQueue(kMemGfxDevice);
    m_FreeCommands = CreateLockFreeStack();
    m_FreeNodes = CreateLockFreeStack();
    for (int32_t i = 0; i < kPooledRecords; ++i)
    {
        m_FreeCommands->Push(&ORVAN_NEW(Command, kMemGfxDevice)->link);
        m_FreeNodes->Push(NewQueueNode());
    }
}

TimeSlicedUploadManager::~TimeSlicedUploadManager()
{
    // Read completions still to come touch the slots and the queues.
    for (;;)
    {
        bool busy = false;
        {
            Mutex::AutoLock lock(m_SlotMutex);
            for (bool slot : m_SlotBusy)
                busy = busy || slot;
        }
        if (!busy)
            break;
        CpuYield();
    }
    // Preparation jobs still to run put their nodes on the ready queue.
    while (m_PreparationJobs.load(std::memory_order_acquire) > 0)
        if (!ExecuteOneJobQueueJob())
            CpuYield();
    // A command still held here is either the one parked in m_Current, referenced by a node in one
    // of the two queues, or on the free list, so these loops delete each once.
    auto freeCommand = [](Command* command) { ORVAN_DELETE(command, kMemGfxDevice); };
    if (m_Current != nullptr)
        freeCommand(m_Current);
    for (LockFreeQueue* queue : {m_CommandQueue, m_ReadyQueue})
        while (LockFreeNode* node = queue->Dequeue())
        {
            freeCommand(static_cast<Command*>(node->data[0]));
            ORVAN_DELETE(node, kMemGfxDevice);
        }
    while (LockFreeNode* node = m_FreeCommands->Pop())
        freeCommand(reinterpret_cast<Command*>(node));
    while (LockFreeNode* node = m_FreeNodes->Pop())
        ORVAN_DELETE(node, kMemGfxDevice);
    DestroyLockFreeQueue(m_CommandQueue);
    DestroyLockFreeQueue(m_ReadyQueue);
    DestroyLockFreeStack(m_FreeCommands);
    DestroyLockFreeStack(m_FreeNodes);
}

// A recycled record still carries its old generation, which the caller must keep; the other fields
// are set anew when a request is queued.
TimeSlicedUploadManager::Command* TimeSlicedUploadManager::TakeCommand()
{
    if (LockFreeNode* node = m_FreeCommands->Pop())
        return reinterpret_cast<Command*>(node);
    return ORVAN_NEW(Command, kMemGfxDevice);
}

LockFreeNode* TimeSlicedUploadManager::TakeNode()
{
    if (LockFreeNode* node = m_FreeNodes->Pop())
        return node;
    return NewQueueNode();
}

// Callable from several threads. The command stores the path pointer itself, so the text must stay
// valid at least until the read starts. The read may start, and even complete with its onRead
// callback, before this returns.
AsyncUploadHandle TimeSlicedUploadManager::QueueUploadRequest(const char* path, uint32_t offset, uint32_t readSize,
                                                              uint32_t extraSize, const AsyncUploadCallbacks& callbacks,
                                                              void* userData)
{
    // Summed in 64 bits so two large sizes cannot wrap. The limit leaves room for the ring's
    // record header and for rounding down to a multiple of 4.
    const uint64_t total = uint64_t(readSize) + extraSize;
    if (path == nullptr || total > uint64_t(UINT32_MAX) - 3 - kRingRecordOverhead)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Asynchronous upload refused: %s.", path == nullptr ? "no file path" : "the data is too large");
        ErrorString(message);
        return kInvalidAsyncUploadHandle;
    }
    Command* command = TakeCommand();
    command->path = path;
    command->offset = offset;
    command->readSize = readSize;
    command->extraSize = extraSize;
    command->totalSize = static_cast<uint32_t>(total);
    command->staging = nullptr;
    command->extra = nullptr;
    command->callbacks = callbacks;
    command->userData = userData;
    command->failed.store(false, std::memory_order_relaxed);
    uint32_t generation = command->generation.load(std::memory_order_relaxed);
    if (generation == 0)
    {
        generation = 1;
        command->generation.store(generation, std::memory_order_relaxed);
    }
    // Built before the command is enqueued, because from then on another thread may finish it and
    // raise the generation.
    const AsyncUploadHandle handle{command, generation};
    LockFreeNode* node = TakeNode();
    node->data[0] = command;
    // Raised before the command becomes visible, so the decrement on read completion cannot come
    // first. It counts reads not yet completed, not uploads.
    m_Pending.fetch_add(1, std::memory_order_acq_rel);
    m_CommandQueue->Enqueue(node);
    ScheduleReads();
    return handle;
}

// Lets one thread at a time run passes without blocking the others. If A raises the counter to 1
// and B raises it to 2, B returns at once; A's first decrement sees 2 and runs another pass, which
// picks up B's command, and the next sees 1 and stops.
void TimeSlicedUploadManager::ScheduleReads()
{
    // Only the caller that raised the counter from 0 works; later callers add passes.
    if (m_Busy.fetch_add(1, std::memory_order_acq_rel) != 0)
        return;
    do
        ScheduleReadsPass();
    while (m_Busy.fetch_sub(1, std::memory_order_acq_rel) != 1);
}

void TimeSlicedUploadManager::ScheduleReadsPass()
{
    // The size is -1 until ProcessUploads first stores the settings; commands queued earlier
    // simply wait.
    if (m_RingSizeMiB.load(std::memory_order_acquire) >= 0)
    {
        for (;;)
        {
            // A command that could not start stays here and is tried again before anything else is
            // dequeued, which keeps the reads in queue order.
            if (m_Current != nullptr)
            {
                if (!TryStartRead(*m_Current))
                    break;
                m_Current = nullptr;
            }
            LockFreeNode* node = m_CommandQueue->Dequeue();
            if (node == nullptr)
                break;
            m_Current = static_cast<Command*>(node->data[0]);
            m_FreeNodes->Push(node);
        }
    }
    Mutex::AutoLock lock(m_RingMutex);
    // An empty ring is kept only if it is persistent and has the configured size. One enlarged to
    // 40 MiB for a big command under a 16 MiB setting is dropped here, and the next read makes a
    // new one.
    if (m_Ring.GetCapacity() != 0 && m_Ring.IsEmpty())
    {
        const int32_t sizeMiB = m_RingSizeMiB.load(std::memory_order_acquire);
        const bool keep = m_Persistent.load(std::memory_order_acquire) && sizeMiB >= 0 && m_Ring.GetCapacity() == uint64_t(sizeMiB) * kMiB;
        if (!keep)
            m_Ring.Destroy();
    }
}

// Returns false when no slot is free, the ring cannot be made or it has no room; the command then
// stays parked for a later pass.
bool TimeSlicedUploadManager::TryStartRead(Command& command)
{
    int32_t slot = -1;
    {
        // The lock can be dropped between finding the slot and claiming it, because only a
        // scheduling pass claims slots and passes never overlap.
        Mutex::AutoLock lock(m_SlotMutex);
        for (int32_t i = 0; i < kReadSlotCount && slot < 0; ++i)
            if (!m_SlotBusy[i])
                slot = i;
    }
    if (slot < 0)
        return false;

    {
        Mutex::AutoLock lock(m_RingMutex);
        const uint64_t need = uint64_t(command.totalSize) + kRingRecordOverhead;
        // An empty ring too small for this command makes way for a larger one. A ring still in use
        // has to drain first.
        if (m_Ring.GetCapacity() != 0 && m_Ring.IsEmpty() && m_Ring.GetCapacity() < need)
            m_Ring.Destroy();
        if (m_Ring.GetCapacity() == 0)
        {
            const uint64_t configured = uint64_t(std::max(m_RingSizeMiB.load(std::memory_order_acquire), 0)) * kMiB;
            // The cap never cuts below the need, as queueing refuses any command whose bytes plus
            // header exceed this same value.
            const uint64_t capacity = std::min<uint64_t>(std::max(configured, need), UINT32_MAX & ~3u);
            if (!m_Ring.Create(static_cast<uint32_t>(capacity), kMemGfxDevice))
                return false;
            m_RingCreations.fetch_add(1, std::memory_order_relaxed);
        }
        void* staging = m_Ring.Allocate(command.totalSize);
        if (staging == nullptr)
            return false;
        command.staging = static_cast<uint8_t*>(staging);
        command.extra = command.extraSize != 0 ? command.staging + command.readSize : nullptr;
    }

    AsyncReadCommand& read = m_Reads[slot];
    {
        // This lock must be released before the read is requested, since the completion can run
        // inside that call and takes the same mutex.
        Mutex::AutoLock lock(m_SlotMutex);
        m_SlotBusy[slot] = true;
        m_SlotCommands[slot] = &command;
        read.path = command.path;
        read.buffer = command.staging;
        read.size = command.readSize;
        read.offset = command.offset;
        read.subReads = nullptr;
        read.subReadCount = 0;
        read.cancelled.store(0, std::memory_order_relaxed);
        read.userData = this;
        read.callback = &OnReadComplete;
    }
    // Without a running read manager the read completes (as failed) right here.
    AsyncReadManagerRequest(read);
    return true;
}

// Runs when a read ends, on whichever thread completes it. The slot index follows from the
// position of the read in m_Reads. On failure onRead is still told, but a job it returns is
// ignored.
void TimeSlicedUploadManager::OnReadComplete(AsyncReadCommand& read, AsyncReadStatus status)
{
    TimeSlicedUploadManager& manager = *static_cast<TimeSlicedUploadManager*>(read.userData);
    const ptrdiff_t slot = &read - manager.m_Reads;
    Command& command = *manager.m_SlotCommands[slot];

    JobGroupHandle preparation;
    if (status != kAsyncReadDone)
    {
        command.failed.store(true, std::memory_order_release);
        if (command.callbacks.onRead != nullptr)
            command.callbacks.onRead(false, command.Arguments());
    }
    else if (command.callbacks.onRead != nullptr)
        preparation = command.callbacks.onRead(true, command.Arguments());

    // The slot is free before anyone is woken, so a woken waiter can start the next read.
    {
        Mutex::AutoLock lock(manager.m_SlotMutex);
        manager.m_SlotBusy[slot] = false;
        manager.m_SlotCommands[slot] = nullptr;
        read.path.clear();
        read.buffer = nullptr;
        read.size = 0;
        read.offset = 0;
        read.callback = nullptr;
    }
    manager.m_Pending.fetch_sub(1, std::memory_order_acq_rel);

    LockFreeNode* node = manager.TakeNode();
    node->data[0] = &command;
    node->data[1] = &manager;
    if (preparation.IsNull() || IsJobGroupCompleted(preparation))
        manager.MakeReady(node);
    else
    {
        // Counted before scheduling, as the job may run and lower the count at once.
        manager.m_PreparationJobs.fetch_add(1, std::memory_order_acq_rel);
        JobGroupHandle job;
        ScheduleJobDepends(job, &MakeReadyJob, node, preparation);
    }
}

void TimeSlicedUploadManager::MakeReadyJob(void* node)
{
    LockFreeNode* ready = static_cast<LockFreeNode*>(node);
    // Fetched before the node is enqueued, because the device thread may then recycle the node
    // immediately.
    TimeSlicedUploadManager& manager = *static_cast<TimeSlicedUploadManager*>(ready->data[1]);
    manager.MakeReady(ready);
    // The last touch of the manager: its destructor waits for this count.
    manager.m_PreparationJobs.fetch_sub(1, std::memory_order_acq_rel);
}

void TimeSlicedUploadManager::MakeReady(LockFreeNode* node)
{
    // Enqueued before the signal, so a woken waiter finds the node.
    m_ReadyQueue->Enqueue(node);
    m_Semaphore.Signal(1);
}

void TimeSlicedUploadManager::FinishCommand(Command& command)
{
    {
        Mutex::AutoLock lock(m_RingMutex);
        m_Ring.Release(command.staging);
    }
    command.staging = nullptr;
    command.extra = nullptr;
    command.path = nullptr;
    // Raised before the push: once on the free list the record may be taken for a new request, and
    // a later increment would make that request's handle read as finished.
    command.generation.fetch_add(1, std::memory_order_acq_rel);
    m_FreeCommands->Push(&command.link);
}

// The time is checked only between uploads, so one begun within the slice runs to its end. A slice
// of 0 uploads nothing but still stores the settings and schedules reads.
void TimeSlicedUploadManager::ProcessUploads(GfxDevice& device, int32_t timeSliceMs, const AsyncUploadSettings& settings)
{
    m_RingSizeMiB.store(settings.ringSizeMiB, std::memory_order_release);
    m_Persistent.store(settings.persistent, std::memory_order_release);
    const double start = m_Clock();
    const double slice = double(timeSliceMs) / 1000.0;
    while (m_Clock() - start < slice)
    {
        LockFreeNode* node = m_ReadyQueue->Dequeue();
        if (node == nullptr)
            break;
        Command& command = *static_cast<Command*>(node->data[0]);
        m_FreeNodes->Push(node);
        if (!command.failed.load(std::memory_order_acquire) && command.callbacks.upload != nullptr)
            command.callbacks.upload(device, command.userData);
        // Failed commands pass through here too, otherwise their staging space would stay taken
        // and their handles would never finish.
        FinishCommand(command);
    }
    ScheduleReads();
}

bool TimeSlicedUploadManager::IsFinished(AsyncUploadHandle handle)
{
    if (handle.command == nullptr)
        return true;
    return static_cast<const Command*>(handle.command)->generation.load(std::memory_order_acquire) != handle.generation;
}

// Uploads whatever is ready, not just the wanted command, and blocks only when the ready queue is
// empty. A wake-up does not say whose upload is ready, so the handle is tested again each round.
void TimeSlicedUploadManager::WaitForUpload(GfxDevice& device, AsyncUploadHandle handle, const AsyncUploadSettings& settings)
{
    while (!IsFinished(handle))
    {
        ProcessUploads(device, 2, settings);
        if (IsFinished(handle))
            return;
        if (m_ReadyQueue->IsEmpty())
        {
            if (IsBackendDeviceOwnerThread())
                m_WaitCallbacks.Invoke();
            m_Semaphore.Wait();
        }
    }
}

void TimeSlicedUploadManager::WaitForRequest(AsyncUploadHandle handle)
{
    if (IsFinished(handle))
        return;
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
    {
        // The request is still unfinished on this return.
        ErrorString("Cannot wait for an asynchronous upload: there is no graphics device to upload to.");
        return;
    }
    WaitForUpload(*device, handle, GetCurrentAsyncUploadSettings());
}

uint32_t TimeSlicedUploadManager::GetRingCapacity()
{
    Mutex::AutoLock lock(m_RingMutex);
    return m_Ring.GetCapacity();
}

namespace
{
TimeSlicedUploadManager* gOwnedManager = nullptr;
}

void CreateAsyncUploadManager()
{
    if (gOwnedManager != nullptr || GetAsyncUploadManager() != nullptr)
        return;
    gOwnedManager = ORVAN_NEW(TimeSlicedUploadManager, kMemGfxDevice);
    SetAsyncUploadManager(gOwnedManager);
}

void DestroyAsyncUploadManager()
{
    if (gOwnedManager == nullptr)
        return;
    // Uninstalled before deletion, so nobody fetches the manager while its destructor waits; a
    // different manager installed since then is left in place.
    if (GetAsyncUploadManager() == gOwnedManager)
        SetAsyncUploadManager(nullptr);
    ORVAN_DELETE(gOwnedManager, kMemGfxDevice);
    gOwnedManager = nullptr;
}
