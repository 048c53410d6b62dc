/*
 * Runs blocks on small worker pools and posts timer ticks to them. A ClockTimer never calls its
 * handler itself: it works out which ticks are due, from clock advances in virtual mode or from
 * its own waiting thread in real mode, and queues a block for each. The handler then runs on a
 * worker. Locks are taken in the order live-timer list, timer, queue, and a queue's lock is
 * released while a block runs.
 */
#include "Host/Darwin/Dispatch.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "Host/Darwin/Clock.h"

namespace host::darwin
{
namespace
{
class WorkerQueue final : public DispatchQueue
{
public:
    explicit WorkerQueue(int threads)
    {
        // Started in the constructor body because Work reads m_Running and m_Closing, which are
        // declared after m_Threads and would not be initialised yet in the member list.
        for (int i = 0; i < threads; ++i)
            m_Threads.emplace_back([this] { Work(); });
    }
    ~WorkerQueue() override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Closing = true;
        }
        m_Wake.notify_all();
        for (std::thread& t : m_Threads)
            t.join();
    }
    void Async(std::function<void()> block) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Pending.push_back(std::move(block));
        }
        m_Wake.notify_one();
    }
    void Drain() override
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // An empty queue isn't enough, since a popped block may still be running. Blocks added
        // during the wait are waited for too, and a block that drains its own queue would wait for
        // itself forever.
        m_Idle.wait(lock, [this] { return m_Pending.empty() && m_Running == 0; });
    }

private:
    void Work()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [this] { return m_Closing || !m_Pending.empty(); });
            // Tested instead of m_Closing, so blocks still queued at shutdown run before the
            // workers leave.
            if (m_Pending.empty())
                return;
            std::function<void()> block = std::move(m_Pending.front());
            m_Pending.pop_front();
            ++m_Running;
            // Released so that the block can queue more work here and other workers can take
            // blocks meanwhile; with two workers, blocks start in order but may overlap.
            lock.unlock();
            block();
            lock.lock();
            --m_Running;
            if (m_Pending.empty() && m_Running == 0)
                m_Idle.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<std::function<void()>> m_Pending;
    std::vector<std::thread> m_Threads;
    int m_Running = 0;
    bool m_Closing = false;
};

class ClockTimer;
// The clock may call an observer it copied just before the observer was removed: advance calls
// reach only timers still in this set, under its lock.
std::mutex s_LiveTimersLock;
std::vector<ClockTimer*> s_LiveTimers;

class ClockTimer final : public DispatchTimer, public std::enable_shared_from_this<ClockTimer>
{
public:
    // An interval that isn't above zero becomes one millisecond; with zero, m_NextDue would never
    // pass the current time and FireDue would loop forever.
    ClockTimer(Clock& clock, DispatchQueue& queue, double start, double interval, std::function<void()> handler)
        : m_Clock(clock), m_Queue(queue), m_NextDue(start), m_Interval(interval > 0 ? interval : 1e-3),
          m_Handler(std::move(handler))
    {
    }
    ~ClockTimer() override { Stop(); }

    void Resume() override
    {
        bool observe = false;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Resumed || m_Cancelled)
                return;
            m_Resumed = true;
            observe = m_Clock.Mode() == ClockMode::Virtual;
            if (observe)
                m_Observing = true;
            else
                m_Thread = std::thread([this] { WaitLoop(); });
        }
        // Outside the timer's own lock: an advance takes the live-timer lock first, then the timer's.
        if (observe)
        {
            {
                std::lock_guard<std::mutex> live(s_LiveTimersLock);
                s_LiveTimers.push_back(this);
            }
            m_Clock.AddAdvanceObserver(&ClockTimer::OnAdvance, this);
        }
    }

    void Cancel() override
    {
        m_Cancelled.store(true);
        Stop();
    }

    bool IsCancelled() const override { return m_Cancelled.load(); }

private:
    static void OnAdvance(void* context, double uptime)
    {
        std::lock_guard<std::mutex> live(s_LiveTimersLock);
        auto* timer = static_cast<ClockTimer*>(context);
        for (ClockTimer* t : s_LiveTimers)
            if (t == timer)
                return timer->FireDue(uptime);
    }

    void FireDue(double uptime)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Posts one tick for each due time passed, counting from the schedule and not from now, so
        // lateness doesn't add up. With a due time of 1000, an interval of 0.5 and an advance to
        // 1001.2, ticks for 1000, 1000.5 and 1001 are queued and the next is due at 1001.5.
        while (!m_Cancelled.load() && uptime >= m_NextDue)
        {
            m_NextDue += m_Interval;
            Post();
        }
    }

    void Post()
    {
        // A weak reference keeps queued ticks from holding the timer alive: if it is gone, or
        // cancelled before the block makes its check, the tick does nothing. This needs the timer
        // to be owned by a shared_ptr, as Create arranges.
        std::weak_ptr<ClockTimer> weak = weak_from_this();
        m_Queue.Async([weak] {
            if (std::shared_ptr<ClockTimer> self = weak.lock(); self && !self->m_Cancelled.load())
                self->m_Handler();
        });
    }

    void WaitLoop()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (!m_Cancelled.load() && !m_Stopping)
        {
            const double wait = m_NextDue - m_Clock.Uptime();
            if (wait > 0)
            {
                m_Wake.wait_for(lock, std::chrono::duration<double>(wait));
                // The wait can end early, through Stop or spuriously, so the flags and the
                // remaining time are worked out again before anything is posted.
                continue;
            }
            m_NextDue += m_Interval;
            Post();
        }
    }

    void Stop()
    {
        bool observing = false;
        std::thread thread;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Taking the flag and the thread out under the lock makes a second Stop harmless, as
            // when the destructor follows Cancel.
            observing = m_Observing;
            m_Observing = false;
            m_Stopping = true;
            thread = std::move(m_Thread);
        }
        if (observing)
        {
            // Runs without m_Mutex, because OnAdvance takes the live-timer lock before the
            // timer's. Getting that lock also waits for an OnAdvance in progress; a later call
            // from a copied observer list no longer finds the timer.
            m_Clock.RemoveAdvanceObserver(&ClockTimer::OnAdvance, this);
            std::lock_guard<std::mutex> live(s_LiveTimersLock);
            std::erase(s_LiveTimers, this);
        }
        m_Wake.notify_all();
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
            thread.join();
        else if (thread.joinable())
            thread.detach();
    }

    Clock& m_Clock;
    DispatchQueue& m_Queue;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    double m_NextDue;
    double m_Interval;
    std::function<void()> m_Handler;
    std::atomic<bool> m_Cancelled{false};
    bool m_Resumed = false;
    bool m_Observing = false;
    bool m_Stopping = false;
    std::thread m_Thread;
};
}

DispatchQueue& GlobalQueue(DispatchPriority priority)
{
    // Kept for the whole process: blocks may still be queued while statics are torn down.
    static WorkerQueue* const queues[4] = {new WorkerQueue(2), new WorkerQueue(2), new WorkerQueue(1), new WorkerQueue(1)};
    // The enum value is the index, so the array must keep the order of DispatchPriority.
    return *queues[static_cast<int>(priority)];
}

std::shared_ptr<DispatchTimer> DispatchTimer::Create(Clock& clock, DispatchQueue& queue, double startUptime,
                                                     double intervalSeconds, double leewaySeconds,
                                                     std::function<void()> handler)
{
    (void)leewaySeconds;
    return std::make_shared<ClockTimer>(clock, queue, startUptime, intervalSeconds, std::move(handler));
}
}
