#include "Runtime/Files/AsyncReadManager.h"

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Files/OpenFileCache.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/PlatformSemaphore.h"
#include "Runtime/Threads/Thread.h"

namespace
{
void Complete(AsyncReadCommand& command, AsyncReadStatus status)
{
    if (command.callback != nullptr)
        command.callback(command, status);
    else
        command.status.store(status, std::memory_order_release);
}

AsyncReadStatus ReadSingleRange(OpenFileCache& cache, AsyncReadCommand& command)
{
    Mutex::AutoLock lock(cache.GetMutex());
    File* file = cache.GetFile(command.path);
    if (file == nullptr)
        return kAsyncReadFailed;
    return file->Read(command.offset, command.buffer, command.size) == command.size ? kAsyncReadDone : kAsyncReadFailed;
}

AsyncReadStatus ReadCommand(OpenFileCache& cache, AsyncReadCommand& command)
{
    if (command.cancelled.load(std::memory_order_acquire) != 0)
        return kAsyncReadFailed;
    if (command.subReadCount == 0)
        return ReadSingleRange(cache, command);

    Mutex::AutoLock lock(cache.GetMutex());
    File* file = cache.GetFile(command.path);
    if (file == nullptr)
        return kAsyncReadFailed;
    for (uint32_t i = 0; i < command.subReadCount; ++i)
    {
        const AsyncReadSubRead& range = command.subReads[i];
        if (file->Read(range.offset, range.buffer, range.size) != range.size)
            return kAsyncReadFailed;
    }
    return kAsyncReadDone;
}

class AsyncReadManager
{
public:
    AsyncReadManager()
        : m_Queue(kMemFile)
        , m_Running(false)
        , m_StopRequested(false)
    {
        m_Queue.reserve(16);
    }

    void Start()
    {
        m_Thread.SetName("AsyncReadManager");
        m_Thread.Run(&ThreadEntry, this);
        m_Running = true;
    }

    void Stop()
    {
        if (m_Running)
        {
            m_StopRequested.store(true, std::memory_order_seq_cst);
            m_Semaphore.Signal();
            m_Thread.WaitForExit();
            m_Running = false;
        }
        m_WorkerCache.CloseAll();
        m_SyncCache.CloseAll();
    }

    bool IsRunning() const { return m_Running; }

    void Request(AsyncReadCommand& command)
    {
        {
            Mutex::AutoLock lock(m_QueueMutex);
            command.status.store(kAsyncReadInProgress, std::memory_order_relaxed);
            if (!m_Queue.push_back(&command))
            {
                Complete(command, kAsyncReadFailed);
                return;
            }
        }
        m_Semaphore.Signal();
    }

    void SyncRequest(AsyncReadCommand& command) { Complete(command, ReadSingleRange(m_SyncCache, command)); }

    void CloseCachedFile(const core::string& path)
    {
        for (OpenFileCache* cache : {&m_WorkerCache, &m_SyncCache})
        {
            Mutex::AutoLock lock(cache->GetMutex());
            cache->CloseFile(path);
        }
    }

private:
    static void* ThreadEntry(void* self)
    {
        static_cast<AsyncReadManager*>(self)->Run();
        return nullptr;
    }

    void TakeQueued(dynamic_array<AsyncReadCommand*>& normal, dynamic_array<AsyncReadCommand*>& priority)
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (AsyncReadCommand* command : m_Queue)
        {
            dynamic_array<AsyncReadCommand*>& list = command->priority != 0 ? priority : normal;
            if (!list.push_back(command))
                Complete(*command, kAsyncReadFailed);
        }
        m_Queue.clear();
    }

    void Run()
    {
        dynamic_array<AsyncReadCommand*> normal(kMemFile);
        dynamic_array<AsyncReadCommand*> priority(kMemFile);
        normal.reserve(16);
        priority.reserve(16);
        // Lists are consumed from the front by an index and compacted once empty, so each command
        // costs no shifting.
        size_t normalNext = 0;
        size_t priorityNext = 0;
        for (;;)
        {
            m_Semaphore.WaitForSignal();
            // Read before draining: everything queued before the stop request is then still served.
            const bool stopping = m_StopRequested.load(std::memory_order_acquire);
            for (;;)
            {
                TakeQueued(normal, priority);
                AsyncReadCommand* command = nullptr;
                if (priorityNext < priority.size())
                    command = priority[priorityNext++];
                else if (normalNext < normal.size())
                    command = normal[normalNext++];
                else
                    break;
                Complete(*command, ReadCommand(m_WorkerCache, *command));
                if (priorityNext == priority.size())
                {
                    priority.clear();
                    priorityNext = 0;
                }
                if (normalNext == normal.size())
                {
                    normal.clear();
                    normalNext = 0;
                }
            }
            if (stopping)
                return;
        }
    }

    Mutex m_QueueMutex;
    dynamic_array<AsyncReadCommand*> m_Queue;
    Thread m_Thread;
    bool m_Running;
    std::atomic<bool> m_StopRequested;
    PlatformSemaphore m_Semaphore;
    OpenFileCache m_WorkerCache;
    OpenFileCache m_SyncCache;
};

AsyncReadManager* s_Manager = nullptr;
}

void CreateAsyncReadManager()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = ORVAN_NEW(AsyncReadManager, kMemFile);
    if (s_Manager != nullptr)
        s_Manager->Start();
}

void DestroyAsyncReadManager()
{
    if (s_Manager == nullptr)
        return;
    s_Manager->Stop();
    ORVAN_DELETE(s_Manager, kMemFile);
    s_Manager = nullptr;
}

bool IsAsyncReadManagerRunning()
{
    return s_Manager != nullptr && s_Manager->IsRunning();
}

void AsyncReadManagerRequest(AsyncReadCommand& command)
{
    if (s_Manager == nullptr)
    {
        Complete(command, kAsyncReadFailed);
        return;
    }
    s_Manager->Request(command);
}

void AsyncReadManagerSyncRequest(AsyncReadCommand& command)
{
    if (s_Manager == nullptr)
    {
        Complete(command, kAsyncReadFailed);
        return;
    }
    s_Manager->SyncRequest(command);
}

void AsyncReadManagerCloseCachedFile(const core::string& path)
{
    if (s_Manager != nullptr)
        s_Manager->CloseCachedFile(path);
}
