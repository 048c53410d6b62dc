/*
 * Runs jobs on low-priority worker threads and carries callbacks back to the main thread.
 * Background jobs go to an inner JobQueue as groups of one. Main-thread callbacks go into a
 * lock-free queue that ExecuteMainThreadJobs empties, and used nodes pass to a free stack for the
 * next call to reuse. A single global instance is created, fetched and destroyed through the
 * functions at the end.
 */
#include "Runtime/Jobs/BackgroundJobQueue.h"

#include <atomic>

#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/LockFreeQueue.h"
#include "Runtime/Threads/LockFreeStack.h"
#include "Runtime/Threads/Thread.h"

namespace
{
std::atomic<BackgroundJobQueue*> g_BackgroundJobQueue{nullptr};

// What a callback node's first data word points to.
struct alignas(16) MainThreadCallback
{
    JobFunction function;
    void* userData;
};

MainThreadCallback* CallbackOf(LockFreeNode* node)
{
    // The record is reached through the data word, not through a fixed node, because the queue can
    // carry that word from one node to another.
    return static_cast<MainThreadCallback*>(__atomic_load_n(&node->data[0], __ATOMIC_RELAXED));
}

void FreeCallbackNode(LockFreeNode* node, MemLabelId label)
{
    ORVAN_FREE(label, CallbackOf(node));
    ORVAN_FREE(label, node);
}
}

BackgroundJobQueue::BackgroundJobQueue()
    : m_NodeLabel(kMemThread)
{
    m_Queue = ORVAN_NEW(JobQueue, kMemJobScheduler, kWorkerCount, kWorkerTempBlockSize, -1, "Background Job", "Worker");
    for (int32_t i = 0; i < m_Queue->GetWorkerCount(); ++i)
        m_Queue->GetWorker(i)->SetPriority(kLowestPriority);
    m_MainThreadJobs = CreateLockFreeQueue(m_NodeLabel);
    m_FreeNodes = CreateLockFreeStack();
}

BackgroundJobQueue::~BackgroundJobQueue()
{
    // Jobs may schedule main-thread callbacks, so the workers are stopped before the lists are
    // drained and destroyed.
    Shutdown();
    ORVAN_DELETE(m_Queue, kMemJobScheduler);
    // Callbacks still queued are not run. The queue's dummy carries a stale copy of a record
    // that a live node owns, so only the dequeued and free nodes free their records.
    while (LockFreeNode* node = m_MainThreadJobs->Dequeue())
        FreeCallbackNode(node, m_NodeLabel);
    while (LockFreeNode* node = m_FreeNodes->Pop())
        FreeCallbackNode(node, m_NodeLabel);
    DestroyLockFreeQueue(m_MainThreadJobs);
    DestroyLockFreeStack(m_FreeNodes);
}

void BackgroundJobQueue::Shutdown()
{
    m_Queue->Shutdown(JobQueue::kQuitWhenIdle);
}

JobGroupHandle BackgroundJobQueue::ScheduleJob(JobFunction function, void* userData, JobGroupHandle dependency, uint32_t flags)
{
    // A given dependency wins. Without one, the flag asks for none at all, and otherwise the
    // queue's default applies.
    JobGroupHandle chosen = dependency.group != nullptr ? dependency
        : (flags & kJobScheduleNoDefaultDependency) != 0 ? JobGroupHandle{}
                                                          : m_Queue->GetDefaultDependency();
    JobGroup* group = m_Queue->CreateGroup(1, chosen);
    if (group == nullptr)
    {
        // When no group can be made, the job runs on the calling thread before this returns, and
        // the empty handle leaves nothing to wait for.
        m_Queue->WaitForJobGroup(dependency);
        function(userData);
        return JobGroupHandle{};
    }
    JobQueue::GetFirstJob(group)->Set(reinterpret_cast<void*>(function), userData, group, 0);
    return m_Queue->StartGroup(group, static_cast<uint8_t>(flags & kJobScheduleStartNow));
}

void BackgroundJobQueue::ScheduleMainThreadJob(JobFunction function, void* userData)
{
    // A reused node brings its record with it, so both allocations happen just when the free stack
    // is empty.
    LockFreeNode* node = m_FreeNodes->Pop();
    if (node == nullptr)
    {
        node = static_cast<LockFreeNode*>(ORVAN_MALLOC_ALIGNED(m_NodeLabel, sizeof(LockFreeNode), 16));
        if (node == nullptr)
            return;
        void* record = ORVAN_MALLOC_ALIGNED(m_NodeLabel, sizeof(MainThreadCallback), 16);
        if (record == nullptr)
        {
            // The node is freed again when it gets no record, since nodes on the lists are
            // expected to own one.
            ORVAN_FREE(m_NodeLabel, node);
            return;
        }
        node->next = nullptr;
        __atomic_store_n(&node->data[0], record, __ATOMIC_RELAXED);
        node->data[1] = nullptr;
        node->data[2] = nullptr;
    }
    MainThreadCallback* callback = CallbackOf(node);
    callback->function = function;
    callback->userData = userData;
    m_MainThreadJobs->Enqueue(node);
}

void BackgroundJobQueue::ExecuteMainThreadJobs()
{
    // Runs until the queue is empty, so callbacks added by a running callback are executed in the
    // same call.
    while (LockFreeNode* node = m_MainThreadJobs->Dequeue())
    {
        MainThreadCallback* callback = CallbackOf(node);
        // Both values are copied out before the push, because another thread may pop the node at
        // once and overwrite its record. Pushing before the call lets the callback itself reuse
        // the node.
        JobFunction function = callback->function;
        void* userData = callback->userData;
        m_FreeNodes->Push(node);
        function(userData);
    }
}

BackgroundJobQueue* GetBackgroundJobQueue()
{
    return g_BackgroundJobQueue.load(std::memory_order_acquire);
}

void CreateBackgroundJobQueue()
{
    // The release store pairs with the acquire load in GetBackgroundJobQueue, so a thread that
    // sees the pointer also sees the constructed queue.
    if (GetBackgroundJobQueue() == nullptr)
        g_BackgroundJobQueue.store(ORVAN_NEW(BackgroundJobQueue, kMemThread), std::memory_order_release);
}

void DestroyBackgroundJobQueue()
{
    // The pointer is cleared before the destructor runs, so jobs that finish during shutdown get
    // null from GetBackgroundJobQueue.
    ORVAN_DELETE(g_BackgroundJobQueue.exchange(nullptr, std::memory_order_acq_rel), kMemThread);
}
