#pragma once
// The engine's thread group for the GI kit: a fixed number of "EnlightenWorker" threads, each
// parked on its own semaphore until the kit's update thread hands it a task processor, which then
// waits until every worker has signalled that its share is done.
#include <cstdint>

#include "Kits/GIKit/KitThreadGroup.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Threads/PlatformSemaphore.h"

class Thread;

struct WorkerSlot
{
    Thread* thread = nullptr;
    Enlighten::TaskProcessor* task = nullptr;
    PlatformSemaphore workReady;
    PlatformSemaphore workDone;
};

class HLRTThreadGroup final : public Enlighten::IThreadGroup
{
public:
    explicit HLRTThreadGroup(int32_t threadCount) : m_ThreadCount(threadCount) {}

    void Release() override;
    // Stops any earlier threads first, then prints the count and starts every worker.
    void StartThreads() override;
    // Asks every worker to quit, wakes and joins it, then frees the threads and slots.
    void StopThreads() override;
    int32_t GetNumThreads() const override { return m_ThreadCount; }
    void RunOnAllThreads(Enlighten::TaskProcessor* processors, const char* label) override;

    // For tests: how many worker threads exist right now.
    int32_t GetLiveThreadCount() const;

private:
    ~HLRTThreadGroup();
    static void* WorkerThreadMain(void* userData);
    static void RunTaskProcessor(Enlighten::TaskProcessor& processor);

    int32_t m_ThreadCount;
    dynamic_array<Thread*> m_Threads{kMemDynamicArray};
    dynamic_array<WorkerSlot*> m_Slots{kMemDynamicArray};
};

// Null when the memory cannot be had. No thread exists until StartThreads.
HLRTThreadGroup* CreateHLRTThreadGroup(int32_t threadCount);
