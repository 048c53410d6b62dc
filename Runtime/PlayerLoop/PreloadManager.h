#pragma once
// The preload queue: operations wait in a queue, the "OrvanPreload" thread performs them one at a
// time (highest priority first), and the main thread integrates each performed operation once per
// frame within a time budget, then completes it. A synchronous load is a wait until both queues
// are empty. In lock-step (a host on a virtual clock) each frame first waits until the thread has
// done what it can, and integrates without a time budget, so that when an operation completes
// depends on the frames alone, not on how fast the machine loads.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/PlatformSemaphore.h"
#include "Runtime/Threads/Thread.h"

class PreloadManagerOperation;

class PreloadManager
{
public:
    static constexpr uint32_t kThreadStackSize = 256 * 1024;
    static constexpr int32_t kThreadPriority = kBelowNormalPriority;
    // Recorded on the thread only: pinning the loader to the main thread's core would starve it.
    static constexpr int32_t kThreadAffinityMask = 1;
    static constexpr int kForcedStepBudgetMs = 16;

    enum StepFlags : int
    {
        kStepStopping = 1,
        kStepForced = 2,
    };

    PreloadManager();
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Any thread: takes a reference and wakes the loading thread.
    void AddToQueue(PreloadManagerOperation* operation);
    // Main thread, once per frame.
    void UpdatePreloading();
    // Main thread: returns once both queues are empty.
    void WaitForAllAsyncOperationsToComplete();
    bool HasPendingOperations();
    // Completes what the thread started, drops what it did not (their cleanup runs) and joins it.
    void Stop();
    // One main-thread step; true when an operation completed.
    bool UpdatePreloadingSingleStep(int flags, int budgetMs);

    // The per-frame integration budget for a loading-thread priority.
    static int GetBudgetForPriority(int32_t priority);
    // For every manager, present and later.
    static void SetLockstep(bool on);
    static bool IsLockstep();
    Thread& GetThread() { return m_Thread; }
    size_t GetQueuedCount();

private:
    static void* ThreadMain(void* self);
    void StartThreadIfNeeded(bool stopping);
    void PerformNextOperation();
    // Lock-step: returns once the thread performs nothing and has nothing queued it could take.
    void WaitUntilThreadSettles();

    Thread m_Thread;
    PlatformSemaphore m_WorkSemaphore;
    PlatformSemaphore m_IntegratedSemaphore;
    Mutex m_QueueMutex;
    Mutex m_ThreadStepMutex;
    dynamic_array<PreloadManagerOperation*> m_Queue;
    dynamic_array<PreloadManagerOperation*> m_IntegrationQueue;
    std::atomic<bool> m_QuitRequested{false};
    // Guarded by m_QueueMutex: the thread has an operation it has not performed yet, or waits for
    // the main-thread step of an operation that holds it.
    bool m_Performing = false;
    bool m_HeldForIntegration = false;
};

// Integration budgets count whole milliseconds since the start of the step.
int WholeMillisecondsSince(uint64_t startTicks);

// Created on first use.
PreloadManager& GetPreloadManager();
PreloadManager* GetPreloadManagerPtr();
void DeletePreloadManager();
void StopPreloadManager();
