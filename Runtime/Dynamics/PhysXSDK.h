#pragma once
// What the physics kit asks of the engine (memory under the label "Physics", error reports into
// the log, and engine jobs for its tasks), the completion task a step is waited for with, and the
// process-wide record that owns the kit's SDK objects.
#include <atomic>
#include <cstdint>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Kits/PhysicsKit/PhysicsKitExtensions.h"

struct PhysicsScene;

// Each kit task is one job on the engine's main job queue, started at once after the queue's
// default dependency; the job runs the task and then releases it.
class PhysxJobDispatcher final : public physkit::CpuDispatcher
{
public:
    void submitTask(physkit::BaseTask& task) override;
    // The main queue's workers plus the thread that waits.
    uint32_t getWorkerCount() const override;
};

// Debug and performance warnings are dropped; debug information is logged; everything else is an
// error "[Physics.PhysX] " + the kit's message with the kit's file and line.
class ErrorStream final : public physkit::ErrorCallback
{
public:
    void reportError(physkit::ErrorCode code, const char* message, const char* file, int line) override;
};

class NovodexAllocator final : public physkit::AllocatorCallback
{
public:
    void* allocate(size_t size, const char* typeName, const char* fileName, int line) override;
    void deallocate(void* ptr) override;
};

// What a step is waited for with: the step's last task frees the reference simulate gave it, the
// waiter frees its own, and the task then runs on whichever thread let go last.
class CompletionTask final : public physkit::LightCpuTask
{
public:
    void run() override;
    const char* getName() const override { return "Completion Task"; }
    // Hands the continuation, when there is one, its reference, then lets the task go.
    void release() override;

    // The scene's task manager, no continuation, one reference (the caller's), not done.
    void Prepare(physkit::Scene& kitScene, PhysicsScene* scene);
    // Runs pending engine jobs on this thread (yielding when there are none) until the task ran
    // and its job let go of it: one task serves every step, so the next Prepare must not meet
    // the last step's job still inside release.
    void Wait();
    bool IsDone() const { return m_Done.load(std::memory_order_acquire) != 0; }
    PhysicsScene* GetScene() const { return m_Scene; }

private:
    // Written by the job that runs the task, read by the waiting thread: the release stores
    // publish the step's results, and the task's own fields, with them.
    std::atomic<uint8_t> m_Done{0};
    std::atomic<uint8_t> m_Released{1};
    PhysicsScene* m_Scene = nullptr;
};

struct PhysXSDK
{
    PhysxJobDispatcher dispatcher;
    ErrorStream errorStream;
    NovodexAllocator allocator;
    physkit::Foundation* foundation = nullptr;
    physkit::Physics* physics = nullptr;
    physkit::Cooking* cooking = nullptr;
    // The kit has no visual debugger: always null.
    physkit::Pvd* pvd = nullptr;
};

PhysXSDK& GetPhysXSDK();
// Null while the module is down or failed to start.
physkit::Physics* GetPxPhysics();
