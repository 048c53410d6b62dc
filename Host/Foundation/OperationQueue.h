#pragma once
// A named queue of operations run on worker threads, at most `maxConcurrent` at once.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host::foundation
{
class OperationQueue
{
public:
    explicit OperationQueue(std::string name, int maxConcurrent = 1);
    // Finishes the queued operations, then ends the threads.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    const std::string& Name() const { return m_Name; }
    int MaxConcurrent() const { return m_MaxConcurrent; }
    void AddOperation(std::function<void()> operation);
    void WaitUntilAllOperationsAreFinished();

private:
    void WorkerLoop();

    std::string m_Name;
    int m_MaxConcurrent;
    std::mutex m_Mutex;
    std::condition_variable m_Work;
    std::condition_variable m_Idle;
    std::deque<std::function<void()>> m_Pending;
    std::vector<std::thread> m_Threads;
    int m_Running = 0;
    int m_IdleThreads = 0;
    bool m_Closing = false;
};
}
