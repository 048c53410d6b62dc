#pragma once
// The threads the kit's update thread hands each parallel phase of an update to. The engine
// supplies the group; the kit owns it from the moment the update manager is constructed.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Enlighten
{
class TaskWorker;

// One record per thread of the group, 24 bytes apart in the array the kit passes.
struct TaskProcessor
{
    TaskWorker* worker = nullptr;
    void* limiter = nullptr;
    int32_t threadIndex = 0;
    int32_t padding = 0;
};
static_assert(sizeof(TaskProcessor) == 24);

class IThreadGroup
{
public:
    // Destroys the group (stopping its threads) and gives back its memory; the only way to end one.
    virtual void Release() = 0;
    virtual void StartThreads() = 0;
    virtual void StopThreads() = 0;
    virtual int32_t GetNumThreads() const = 0;
    // Runs processor i on thread i for every thread; returns when all are done. The label names the
    // phase for profiling.
    virtual void RunOnAllThreads(TaskProcessor* processors, const char* label) = 0;

protected:
    ~IThreadGroup() = default;
};

// Hands out the tasks of one phase to whichever threads ask first.
class TaskWorker
{
public:
    using Task = void (*)(void* userData, size_t taskIndex, int32_t threadIndex);

    // Not thread-safe: set up before the phase's RunOnAllThreads.
    void BeginPhase(size_t taskCount, Task task, void* userData);
    // Runs the next task of the phase on the calling thread; false once none is left.
    bool Step(int32_t threadIndex);

private:
    std::atomic<size_t> m_Next{0};
    size_t m_Count = 0;
    Task m_Task = nullptr;
    void* m_UserData = nullptr;
};

// The step the group calls over and over for a processor until it answers false.
bool ExecuteTaskStep(TaskWorker* worker, int32_t threadIndex);
}
