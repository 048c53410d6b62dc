/*
 * Lets the physics kit run on the engine's jobs, memory and log. A submitted kit task becomes an
 * engine job that runs and then releases it. The completion task records those two stages in two
 * flags, and Wait polls both while helping with queued jobs. Since the flags are reused, Prepare
 * belongs before a step is started and after the previous Wait has returned.
 */
#include "Runtime/Dynamics/PhysXSDK.h"

#include <cstdio>
#include <thread>

#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr size_t kReportBufferSize = 10240;

void RunKitTask(void* task)
{
    auto* kitTask = static_cast<physkit::BaseTask*>(task);
    kitTask->run();
    kitTask->release();
}
}

void PhysxJobDispatcher::submitTask(physkit::BaseTask& task)
{
    // Nobody waits on the job itself: the task's continuation says when it is done.
    ScheduleJob(&RunKitTask, &task, kJobScheduleStartNow);
}

uint32_t PhysxJobDispatcher::getWorkerCount() const
{
    // With 7 workers this reports 8, because the thread inside Wait also executes jobs.
    return static_cast<uint32_t>(GetJobQueueWorkerThreadCount()) + 1;
}

void CompletionTask::run()
{
    m_Done.store(1, std::memory_order_release);
}

void CompletionTask::release()
{
    if (getContinuation() != nullptr)
        LightCpuTask::release();
    // This store has to stay last: once Wait sees it, the task may be prepared again, so nothing
    // may touch its fields afterwards.
    m_Released.store(1, std::memory_order_release);
}

void CompletionTask::Prepare(physkit::Scene& kitScene, PhysicsScene* scene)
{
    m_Done.store(0, std::memory_order_relaxed);
    m_Released.store(0, std::memory_order_relaxed);
    m_Scene = scene;
    setContinuation(*kitScene.getTaskManager(), nullptr);
}

void CompletionTask::Wait()
{
    while (m_Done.load(std::memory_order_acquire) == 0 || m_Released.load(std::memory_order_acquire) == 0)
        if (!ExecuteOneJobQueueJob())
            std::this_thread::yield();
}

void* NovodexAllocator::allocate(size_t size, const char*, const char*, int)
{
    return ORVAN_MALLOC_ALIGNED(kMemPhysics, size, 16);
}

void NovodexAllocator::deallocate(void* ptr)
{
    ORVAN_FREE(kMemPhysics, ptr);
}

void ErrorStream::reportError(physkit::ErrorCode code, const char* message, const char* file, int line)
{
    if (code == physkit::ErrorCode::eDEBUG_WARNING || code == physkit::ErrorCode::ePERF_WARNING)
        return;
    // A message that does not fit the buffer together with its prefix is cut, not overrun.
    char text[kReportBufferSize];
    std::snprintf(text, sizeof(text), "[Physics.PhysX] %s", message != nullptr ? message : "");
    text[kReportBufferSize - 1] = '\0';
    if (code == physkit::ErrorCode::eDEBUG_INFO)
        DebugStringToFile(text, "", 0, kLog);
    else
        DebugStringToFile(text, file != nullptr ? file : "", line, kError);
}

PhysXSDK& GetPhysXSDK()
{
    static PhysXSDK sdk;
    return sdk;
}

physkit::Physics* GetPxPhysics()
{
    return GetPhysXSDK().physics;
}
