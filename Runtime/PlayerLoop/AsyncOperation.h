#pragma once
// Work that runs partly on the loading thread and partly on the main thread. Shared by atomic
// reference count between its creator, the preload queues and the managed wrapper; whoever drops
// the last reference destroys it under the label it was made with.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"

class Object;

class AsyncOperation
{
public:
    // Answers 0 when the callback freed what userData points at: the cleanup then does not run.
    using CompletionCallback = int (*)(Object* behaviour, void* userData);
    using CleanupCallback = void (*)(void* userData);

    enum Status : int32_t
    {
        kQueued = 0,
        kPerformed = 1,
        kDone = 2,
    };

    explicit AsyncOperation(MemLabelId label) : m_Label(label) {}
    virtual ~AsyncOperation();
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    void Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_relaxed); }
    MemLabelId GetMemoryLabel() const { return m_Label; }

    virtual bool IsDone() const = 0;
    virtual float GetProgress() const = 0;
    virtual int32_t GetPriority() const { return 0; }
    virtual void SetPriority(int32_t) {}
    virtual bool GetAllowSceneActivation() const { return true; }
    virtual void SetAllowSceneActivation(bool) {}
    virtual void InvokeCompletion();
    virtual void ReportTimes(float threadMs, float mainThreadMs, float timeSlicedMs, float totalMs);

    // Refused with an error when a callback is already set: one waiter per operation.
    bool SetCompletionCallback(CompletionCallback callback, int32_t behaviourInstanceID, void* userData, CleanupCallback cleanup);
    bool HasCompletionCallback() const { return m_CompletionCallback != nullptr; }
    // Runs the cleanup without the callback (the operation will never complete).
    void ReleaseCompletionCallback();
    // Forgets the callback set with this userData without running either: for a waiter that lets go of the
    // reference the callback held itself. False when no such callback is set.
    bool DropCompletionCallback(void* userData);

    // The managed wrapper: called on completion, released with the operation.
    void SetManagedWrapper(const GCHandleRecord& handle) { m_ManagedWrapper = handle; }
    const GCHandleRecord& GetManagedWrapper() const { return m_ManagedWrapper; }

private:
    MemLabelId m_Label;
    std::atomic<int32_t> m_ReferenceCount{1};
    CompletionCallback m_CompletionCallback = nullptr;
    CleanupCallback m_Cleanup = nullptr;
    void* m_UserData = nullptr;
    int32_t m_Behaviour = 0;
    GCHandleRecord m_ManagedWrapper;
};

// Tells an operation's managed wrapper that the operation completed; installed by the scripting layer.
void SetManagedCompletionHook(void (*hook)(ScriptingObjectPtr wrapper));

// An operation of the preload queue: Perform runs on the "OrvanPreload" thread, the rest on the
// main thread.
class PreloadManagerOperation : public AsyncOperation
{
public:
    explicit PreloadManagerOperation(MemLabelId label) : AsyncOperation(label) {}

    bool IsDone() const override { return m_Status.load(std::memory_order_acquire) == kDone; }
    float GetProgress() const override { return m_Progress.load(std::memory_order_relaxed); }
    int32_t GetPriority() const override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(int32_t priority) override { m_Priority.store(priority, std::memory_order_relaxed); }

    virtual void Perform() = 0;
    // True once the main thread has integrated everything; false asks for another call.
    virtual bool IntegrateTimeSliced(int budgetMs);
    virtual void IntegrateMainThread() = 0;
    virtual bool MustCompleteNextFrame() const { return false; }
    virtual bool CanPerformWhileIntegrating() const { return true; }
    virtual const char* GetDebugName() const { return ""; }

    Status GetStatus() const { return static_cast<Status>(m_Status.load(std::memory_order_acquire)); }
    void SetStatus(Status status) { m_Status.store(status, std::memory_order_release); }
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_relaxed); }

    // Timings in ticks, kept by the preload manager.
    uint64_t startTime = 0;
    uint64_t timeSlicedIntegrationTime = 0;
    uint64_t threadTime = 0;

protected:
    // The progress value a LoadProgress writes into while the thread loads.
    float* GetProgressStorage() { return &m_ProgressValue; }
    void PublishProgress() { m_Progress.store(m_ProgressValue, std::memory_order_relaxed); }

private:
    std::atomic<int32_t> m_Status{kQueued};
    std::atomic<int32_t> m_Priority{0};
    std::atomic<float> m_Progress{0.0f};
    float m_ProgressValue = 0.0f;
};

