#pragma once
// The GPU timeline of a device: work runs in submission order on one thread of its own, started
// when the first work arrives and joined when the timeline goes away.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace host::metal
{
class GpuTimeline
{
public:
    GpuTimeline() = default;
    // Runs what is queued, then stops the thread.
    ~GpuTimeline();
    GpuTimeline(const GpuTimeline&) = delete;
    GpuTimeline& operator=(const GpuTimeline&) = delete;

    void Submit(std::function<void()> work);
    void WaitUntilIdle();

private:
    void Run();

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<std::function<void()>> m_Work;
    bool m_Busy = false;
    bool m_Stopping = false;
    std::thread m_Thread;
};
}
