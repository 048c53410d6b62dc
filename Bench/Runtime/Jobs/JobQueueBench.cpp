// Latency of scheduling and waiting for one empty job, and a parallel-for over 1,000 items,
// against a plain mutex-and-condition-variable thread pool with as many workers.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{
// Compares the engine's job system with a simple pool that passes tasks through one deque under
// one mutex. A caller of the pool queues its tasks and sleeps until the last one reports
// completion, while idle workers sleep until tasks or a quit request arrive. Each benchmark starts
// the job system first and then sizes the pool from its worker count. Being locals, the two are
// torn down in reverse, so the pool's threads are joined before the job system shuts down.
class PlainThreadPool
{
public:
    explicit PlainThreadPool(int workers)
    {
        for (int i = 0; i < workers; ++i)
            m_Threads.emplace_back([this] { Work(); });
    }

    ~PlainThreadPool()
    {
        {
            // Set under the mutex so that a worker which has just checked its condition cannot go
            // to sleep and miss the notification.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        m_Ready.notify_all();
        for (std::thread& thread : m_Threads)
            thread.join();
    }

    // Runs count tasks task(0) ... task(count - 1) on the workers and waits for all of them.
    void RunAndWait(int count, const std::function<void(int)>& task)
    {
        // The tasks refer to this counter on the caller's stack. That holds because the wait below
        // does not return until every task has decremented it.
        std::atomic<int> left{count};
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            for (int i = 0; i < count; ++i)
                m_Tasks.push_back([&, i] {
                    task(i);
                    // fetch_sub returns the value before the subtraction. With three tasks the
                    // results are 3, 2 and 1, and the one that sees 1 finished last.
                    if (left.fetch_sub(1) == 1)
                    {
                        // Without this lock the notification could fall between the caller's check
                        // of the counter and its going to sleep, and the caller would never wake.
                        std::lock_guard<std::mutex> doneLock(m_Mutex);
                        m_Done.notify_all();
                    }
                });
        }
        m_Ready.notify_all();
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Done.wait(lock, [&] { return left.load() == 0; });
    }

private:
    void Work()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Ready.wait(lock, [this] { return m_Quit || !m_Tasks.empty(); });
            // Quitting takes priority over tasks still in the queue.
            if (m_Quit)
                return;
            std::function<void()> task = std::move(m_Tasks.front());
            m_Tasks.pop_front();
            // Released while the task runs, so that other workers can take tasks and the last task
            // can lock the mutex to report completion.
            lock.unlock();
            task();
            lock.lock();
        }
    }

    // Guards m_Tasks and m_Quit, and is the mutex both condition variables wait with.
    std::mutex m_Mutex;
    std::condition_variable m_Ready;
    std::condition_variable m_Done;
    std::deque<std::function<void()>> m_Tasks;
    std::vector<std::thread> m_Threads;
    bool m_Quit = false;
};

// Ties the job system's lifetime to a benchmark's scope. The main thread is marked and its
// allocators are set up before the job system starts.
class JobSystemForBench
{
public:
    JobSystemForBench()
    {
        SetCurrentThreadAsMainThread();
        InitializeMainThreadAllocators();
        InitializeJobSystem();
    }
    ~JobSystemForBench()
    {
        ShutdownJobSystem();
        DestroyJobSystem();
    }
};

// Gives the summing loops a visible result. One pass over indices 0 to 999 adds 499,500 on either
// side.
std::atomic<int64_t> g_Sink{0};

void EmptyJob(void*)
{
}

void SumIndex(void*, uint32_t index)
{
    g_Sink.fetch_add(index, std::memory_order_relaxed);
}

void BM_ScheduleAndWaitEmptyJob(benchmark::State& state)
{
    JobSystemForBench jobs;
    PlainThreadPool pool(GetJobQueueWorkerThreadCount());
    orvan::bench::RunAgainstBaseline(
        state, 100,
        [] {
            JobGroupHandle handle;
            ScheduleJob(handle, &EmptyJob, nullptr, kJobScheduleStartNow);
            SyncJobGroup(handle);
        },
        [&] { pool.RunAndWait(1, [](int) {}); });
}
// Real time is used because the calling thread may be asleep while a worker runs the job.
BENCHMARK(BM_ScheduleAndWaitEmptyJob)->UseRealTime();

void BM_ScheduleJobForEach1000(benchmark::State& state)
{
    JobSystemForBench jobs;
    PlainThreadPool pool(GetJobQueueWorkerThreadCount());
    orvan::bench::RunAgainstBaseline(
        state, 10,
        [] {
            JobGroupHandle handle;
            // The whole range goes in as one request, whereas the plain pool makes a queue entry
            // and takes the lock for each of the 1,000 indices.
            ScheduleJobForEach(handle, &SumIndex, nullptr, 1000);
            SyncJobGroup(handle);
        },
        [&] { pool.RunAndWait(1000, [](int index) { g_Sink.fetch_add(index, std::memory_order_relaxed); }); });
}
BENCHMARK(BM_ScheduleJobForEach1000)->UseRealTime();
}
