#pragma once
// The kit's tasks: a scene's step work runs as light tasks that the scene's task manager
// hands each to the host's dispatcher once nothing holds a reference to it. The kit starts no thread.
//
//     task.setContinuation(*scene->getTaskManager(), nullptr);   // one reference held by the caller
//     scene->simulate(dt, &task);                                // the step's last task adds one
//     task.removeReference();                                    // runs once the step has ended
#include <atomic>
#include <cstdint>

namespace physkit
{
class BaseTask;

// The host's workers. submitTask may come from any thread; the task must have run() and then
// release() called on it exactly once, on any thread.
class CpuDispatcher
{
public:
    virtual void submitTask(BaseTask& task) = 0;
    virtual uint32_t getWorkerCount() const = 0;
    virtual ~CpuDispatcher() = default;
};

class TaskManager
{
public:
    explicit TaskManager(CpuDispatcher& dispatcher) : m_Dispatcher(dispatcher) {}
    CpuDispatcher& getCpuDispatcher() const { return m_Dispatcher; }
    void submitTask(BaseTask& task) { m_Dispatcher.submitTask(task); }

private:
    CpuDispatcher& m_Dispatcher;
};

class BaseTask
{
public:
    virtual ~BaseTask() = default;
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    virtual void addReference() = 0;
    virtual void removeReference() = 0;
    virtual int32_t getReference() const = 0;
    // After run: what the task owes others (a light task frees its continuation's reference).
    virtual void release() = 0;
    TaskManager* getTaskManager() const { return m_TaskManager; }

    uint64_t contextID = 0;

protected:
    TaskManager* m_TaskManager = nullptr;
};

// Reference counted: the last removeReference submits the task to its manager's dispatcher.
class LightCpuTask : public BaseTask
{
public:
    // One reference, held by the caller; the continuation (when given) gains one that this task's
    // release gives back.
    void setContinuation(TaskManager& manager, BaseTask* continuation);
    // The continuation's own manager.
    void setContinuation(BaseTask* continuation);
    BaseTask* getContinuation() const { return m_Continuation; }
    void addReference() override;
    void removeReference() override;
    int32_t getReference() const override { return m_References.load(std::memory_order_acquire); }
    void release() override;

protected:
    BaseTask* m_Continuation = nullptr;
    std::atomic<int32_t> m_References{0};
};
}
