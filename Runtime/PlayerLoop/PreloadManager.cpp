/*
 * Moves operations from a waiting queue to an integration queue and from there to completion, with
 * the loading thread doing the first move and the main thread the second. The reference taken when
 * an operation is queued travels with it and is released on completion or in Stop. m_QueueMutex
 * guards both queues and the two progress flags; m_WorkSemaphore wakes the thread for new work,
 * and m_IntegratedSemaphore frees it after an operation that must be integrated before the next
 * one is performed.
 */
#include "Runtime/PlayerLoop/PreloadManager.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/TimeUtility.h"
#include "Runtime/PlayerLoop/AsyncOperation.h"
#include "Runtime/PlayerLoop/OrderedErase.h"

namespace
{
PreloadManager* gPreloadManager = nullptr;
// Kept outside the manager so that it can be set before one exists.
std::atomic<bool> gLockstep{false};
constexpr int kUnlimitedBudgetMs = 2147483647;

float TicksToMilliseconds(uint64_t ticks)
{
    return static_cast<float>(TicksToNanoseconds(ticks) / 1e6);
}
}

int WholeMillisecondsSince(uint64_t startTicks)
{
    // Part milliseconds are dropped: 3.9 ms counts as 3.
    return static_cast<int>(TicksToNanoseconds(GetMonotonicTicks() - startTicks) / 1000000);
}

PreloadManager& GetPreloadManager()
{
    if (gPreloadManager == nullptr)
        gPreloadManager = new PreloadManager();
    return *gPreloadManager;
}

PreloadManager* GetPreloadManagerPtr()
{
    // Unlike GetPreloadManager, returns null rather than creating a manager.
    return gPreloadManager;
}

void DeletePreloadManager()
{
    if (gPreloadManager == nullptr)
        return;
    // Stopping while the pointer is still set lets operations that complete here reach the
    // manager. The destructor's own Stop then finds nothing left to do.
    gPreloadManager->Stop();
    delete gPreloadManager;
    gPreloadManager = nullptr;
}

void StopPreloadManager()
{
    // The manager survives and can be used again: a later step with queued work starts the thread
    // anew.
    if (gPreloadManager != nullptr)
        gPreloadManager->Stop();
}

PreloadManager::PreloadManager()
    : m_Queue(kMemDynamicArray)
    , m_IntegrationQueue(kMemDynamicArray)
{
    m_Thread.SetName("OrvanPreload");
    m_Thread.SetPriority(kThreadPriority);
}

PreloadManager::~PreloadManager()
{
    Stop();
}

// The result is in milliseconds; a priority outside 0 to 4 gets 4, the same as 1 and 3.
int PreloadManager::GetBudgetForPriority(int32_t priority)
{
    switch (priority)
    {
        case 0: return 2;
        case 1: return 4;
        case 2: return 10;
        case 3: return 4;
        case 4: return 50;
        default: return 4;
    }
}

void PreloadManager::SetLockstep(bool on)
{
    gLockstep.store(on, std::memory_order_relaxed);
}

bool PreloadManager::IsLockstep()
{
    return gLockstep.load(std::memory_order_relaxed);
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    // Retained before it becomes visible in the queue, since from then on other threads may finish
    // and release it.
    operation->Retain();
    {
        Mutex::AutoLock lock(m_QueueMutex);
        m_Queue.push_back(operation);
    }
    // One signal per operation. The semaphore keeps the count while no thread runs, so work queued
    // early is not lost.
    m_WorkSemaphore.Signal();
}

bool PreloadManager::HasPendingOperations()
{
    Mutex::AutoLock lock(m_QueueMutex);
    // An operation being performed already sits in the integration queue, so it counts as pending.
    return !m_Queue.empty() || !m_IntegrationQueue.empty();
}

size_t PreloadManager::GetQueuedCount()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return m_Queue.size();
}

void PreloadManager::StartThreadIfNeeded(bool stopping)
{
    // A stopping step must not bring back the thread that Stop is waiting to see end.
    if (stopping || m_Thread.IsRunning())
        return;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_Queue.empty())
            return;
    }
    // Stop leaves the flag set; without this a restarted thread would quit at its first wake.
    m_QuitRequested.store(false, std::memory_order_release);
    m_Thread.Run(&PreloadManager::ThreadMain, this, kThreadStackSize, kThreadAffinityMask);
}

void* PreloadManager::ThreadMain(void* self)
{
    PreloadManager& manager = *static_cast<PreloadManager*>(self);
    for (;;)
    {
        manager.m_WorkSemaphore.WaitForSignal();
        manager.m_ThreadStepMutex.WaitUntilFree();
        GetGlobalCallbacks().preloadThreadWake.Invoke();
        // Tested before taking work, so operations still waiting at a stop stay in m_Queue for
        // Stop to release.
        if (manager.m_QuitRequested.load(std::memory_order_acquire))
            break;
        manager.PerformNextOperation();
    }
    return nullptr;
}

void PreloadManager::PerformNextOperation()
{
    PreloadManagerOperation* operation = nullptr;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_Queue.empty())
            return;
        // Highest priority first; the earliest queued wins a tie.
        size_t best = 0;
        for (size_t i = 1; i < m_Queue.size(); ++i)
        {
            // Strictly greater, so priorities 1, 5, 5 pick index 1.
            if (m_Queue[i]->GetPriority() > m_Queue[best]->GetPriority())
                best = i;
        }
        operation = m_Queue[best];
        EraseKeepingOrder(m_Queue, best);
        // The queue's reference moves with it.
        m_IntegrationQueue.push_back(operation);
        // Set under the same lock as the move, so WaitUntilThreadSettles cannot find the queue
        // empty and miss the operation in progress.
        m_Performing = true;
    }
    operation->startTime = GetMonotonicTicks();
    operation->Perform();
    operation->threadTime = GetMonotonicTicks() - operation->startTime;
    // Asked before the status is published: once the main thread sees kPerformed it may complete
    // and release the operation, so the thread does not touch it after that.
    const bool canPerformWhileIntegrating = operation->CanPerformWhileIntegrating();
    {
        // With the flags, so a main-thread step that sees the status sees the thread held too.
        Mutex::AutoLock lock(m_QueueMutex);
        operation->SetStatus(AsyncOperation::kPerformed);
        m_Performing = false;
        m_HeldForIntegration = !canPerformWhileIntegrating;
    }
    if (!canPerformWhileIntegrating)
        m_IntegratedSemaphore.WaitForSignal();
}

void PreloadManager::WaitUntilThreadSettles()
{
    StartThreadIfNeeded(false);
    for (;;)
    {
        {
            Mutex::AutoLock lock(m_QueueMutex);
            // Waiting work counts as settled only while the thread is held. Just after a hold is
            // lifted, the loop goes on until the thread has taken and performed the next
            // operation.
            if (!m_Performing && (m_Queue.empty() || m_HeldForIntegration))
                return;
        }
        if (!m_Thread.IsRunning())
            return;
        Thread::Sleep(0.0005);
    }
}

bool PreloadManager::UpdatePreloadingSingleStep(int flags, int budgetMs)
{
    StartThreadIfNeeded((flags & kStepStopping) != 0);
    PreloadManagerOperation* operation = nullptr;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_IntegrationQueue.empty())
            return false;
        // Only the front is looked at, so operations complete in the order the thread took them,
        // and one that is not ready holds back those behind it.
        operation = m_IntegrationQueue.front();
    }
    // Read before integrating: if the thread finishes performing during the slice below,
    // completion waits for a later step, which integrates again with the full result.
    const AsyncOperation::Status status = operation->GetStatus();
    const uint64_t integrateStart = GetMonotonicTicks();
    const bool integrated = operation->IntegrateTimeSliced(budgetMs);
    operation->timeSlicedIntegrationTime += GetMonotonicTicks() - integrateStart;
    if (!integrated)
        return false;
    // Only an ordinary step, with flags 0, respects a scene activation that is not allowed; forced
    // and stopping steps complete the operation anyway.
    if (status != AsyncOperation::kPerformed || (flags == 0 && !operation->GetAllowSceneActivation()))
        return false;

    const uint64_t mainThreadStart = GetMonotonicTicks();
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // Removed before the main-thread step, so a nested step started from inside it does not
        // pick up the same operation.
        EraseKeepingOrder(m_IntegrationQueue, 0);
    }
    operation->IntegrateMainThread();
    if (!operation->CanPerformWhileIntegrating())
    {
        {
            Mutex::AutoLock lock(m_QueueMutex);
            // Cleared before the signal. The other way round, the freed thread could set the flag
            // for its next operation and have it wiped here.
            m_HeldForIntegration = false;
        }
        m_IntegratedSemaphore.Signal();
    }
    const uint64_t now = GetMonotonicTicks();
    operation->ReportTimes(TicksToMilliseconds(operation->threadTime), TicksToMilliseconds(now - mainThreadStart),
        TicksToMilliseconds(operation->timeSlicedIntegrationTime), TicksToMilliseconds(now - operation->startTime));
    // The status is set before the completion callback runs, so the callback sees a finished
    // operation. The queue's reference goes last, as the calls before it still use the object.
    operation->SetStatus(AsyncOperation::kDone);
    operation->InvokeCompletion();
    operation->Release();
    return true;
}

void PreloadManager::UpdatePreloading()
{
    // One operation in either queue that must complete is enough to drain both queues this frame.
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_Queue)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
        for (PreloadManagerOperation* operation : m_IntegrationQueue)
            mustComplete = mustComplete || operation->MustCompleteNextFrame();
    }
    if (mustComplete)
    {
        WaitForAllAsyncOperationsToComplete();
        return;
    }
    if (IsLockstep())
    {
        // A completed operation may free the thread for the next one: it settles before each step.
        do
            WaitUntilThreadSettles();
        while (UpdatePreloadingSingleStep(0, kUnlimitedBudgetMs));
        GetGlobalCallbacks().sceneLoadingStep.Invoke(false);
        return;
    }
    const int budget = GetBudgetForPriority(m_Thread.GetPriority());
    const uint64_t start = GetMonotonicTicks();
    int remaining = budget;
    while (UpdatePreloadingSingleStep(0, remaining))
    {
        // With a budget of 4 ms and 3 ms spent, the next step gets 1. The first step runs whatever
        // the budget.
        remaining = budget - WholeMillisecondsSince(start);
        if (remaining <= 0)
            break;
    }
    GetGlobalCallbacks().sceneLoadingStep.Invoke(false);
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    const int32_t priority = m_Thread.GetPriority();
    // Raises the loading thread while the main thread waits on it; the former priority returns at
    // the end.
    m_Thread.SetPriority(kHighPriority);
    while (HasPendingOperations())
    {
        // The result is not needed, because the loop condition looks at the queues themselves.
        UpdatePreloadingSingleStep(kStepForced, kForcedStepBudgetMs);
        Thread::Sleep(0.010);
        Thread::Sleep(0.001);
        GetGlobalCallbacks().sceneLoadingStep.Invoke(HasPendingOperations());
    }
    m_Thread.SetPriority(priority);
}

void PreloadManager::Stop()
{
    // Set before the signal, so the thread woken by it sees the request.
    m_QuitRequested.store(true, std::memory_order_release);
    m_WorkSemaphore.Signal();
    for (;;)
    {
        bool integrating = false;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            integrating = !m_IntegrationQueue.empty();
        }
        // Both conditions are needed: the thread may be held until its operation is integrated,
        // and performed operations may remain after it has ended.
        if (!m_Thread.IsRunning() && !integrating)
            break;
        UpdatePreloadingSingleStep(kStepStopping, 2147483647);
        Thread::Sleep(0.010);
    }
    m_Thread.WaitForExit();
    // Drops signals left by operations that were never performed, so they cannot wake a later
    // thread for nothing.
    m_WorkSemaphore.Reset();
    Mutex::AutoLock lock(m_QueueMutex);
    for (PreloadManagerOperation* operation : m_Queue)
    {
        // These were never performed, so their callback is released rather than invoked.
        operation->ReleaseCompletionCallback();
        operation->Release();
    }
    m_Queue.clear();
}
