#pragma once
// Global dispatch queues and timer sources. A global queue of a priority is a small pool of
// worker threads running blocks in the order given. A timer source fires its handler on its queue
// every interval of host time: on a virtual clock it fires as the clock moves past each due time
// (so ticks are deterministic), on a real clock from a waiting thread.
#include <cstdint>
#include <functional>
#include <memory>

namespace host::darwin
{
class Clock;

enum class DispatchPriority
{
    High,
    Default,
    Low,
    Background,
};

class DispatchQueue
{
public:
    virtual ~DispatchQueue() = default;
    virtual void Async(std::function<void()> block) = 0;
    // Returns once every block queued so far has run (tests).
    virtual void Drain() = 0;
};

// The process's global queue of `priority`, made on first use.
DispatchQueue& GlobalQueue(DispatchPriority priority);

class DispatchTimer
{
public:
    // Not started until Resume. `leewaySeconds` is accepted and ignored: ticks fire when due.
    static std::shared_ptr<DispatchTimer> Create(Clock& clock, DispatchQueue& queue, double startUptime,
                                                 double intervalSeconds, double leewaySeconds,
                                                 std::function<void()> handler);
    virtual ~DispatchTimer() = default;
    virtual void Resume() = 0;
    // No tick starts after Cancel returns; a tick already queued is dropped.
    virtual void Cancel() = 0;
    virtual bool IsCancelled() const = 0;
};
}
