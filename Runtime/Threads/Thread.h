#pragma once
// An engine thread over POSIX threads: a name, a priority, its own temporary-allocation stack
// while it runs, and a quit request its entry function polls.
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Threads/CurrentThread.h"

enum ThreadPriority : int32_t
{
    kLowestPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4,
    kHighestPriority = 5,
};

// Quality-of-service classes a priority maps to; Linux has no such classes, so the class is
// only recorded on the thread.
enum ThreadQualityOfService : int32_t
{
    kQualityOfServiceNone = 0,
    kQualityOfServiceBackground = 9,
    kQualityOfServiceUtility = 17,
    kQualityOfServiceDefault = 21,
    kQualityOfServiceUserInitiated = 25,
    kQualityOfServiceUserInteractive = 33,
};

// The scheduling calls used to apply priorities; replaceable so tests can stand in for a
// system whose policies have a real priority range.
struct ThreadSchedulingApi
{
    int (*getSchedParam)(pthread_t thread, int* policy, sched_param* param);
    int (*setSchedParam)(pthread_t thread, int policy, const sched_param* param);
    int (*priorityMin)(int policy);
    int (*priorityMax)(int policy);
};

// Null restores the system's own calls.
void SetThreadSchedulingApi(const ThreadSchedulingApi* api);

// The OS thread name limit (15 characters and a terminator); longer engine names are cut for the OS.
constexpr size_t kMaxOSThreadNameLength = 15;

ThreadQualityOfService QualityOfServiceForPriority(int32_t priority);

class Thread
{
public:
    using EntryFunction = void* (*)(void* userData);

    static constexpr size_t kDefaultTempBlockSize = 65536;

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the entry function on a new thread. A stack size of 0 takes the system's default
    // and the quality-of-service class of the priority. The affinity mask is kept, not applied.
    void Run(EntryFunction entry, void* userData, uint32_t stackSize = 0, int32_t affinityMask = -1);
    // Optionally asks the thread to quit, then joins it.
    void WaitForExit(bool signalQuit = false);
    void SignalQuit();
    bool IsQuitSignaled() const { return m_QuitSignaled.load(std::memory_order_acquire); }
    bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }

    // Applied at once while the thread runs.
    void SetPriority(int32_t priority);
    int32_t GetPriority() const { return m_Priority; }

    void SetName(const char* name) { m_Name = name; }
    const core::string& GetName() const { return m_Name; }
    void SetTempBlockSize(size_t size) { m_TempBlockSize = size; }
    size_t GetTempBlockSize() const { return m_TempBlockSize; }
    int32_t GetAffinityMask() const { return m_AffinityMask; }
    ThreadQualityOfService GetQualityOfService() const { return m_QualityOfService; }
    int GetDefaultSchedulingPriority() const { return m_DefaultPriority; }
    ThreadID GetThreadID() const { return m_Thread; }
    // The entry function's result, once joined.
    void* GetResult() const { return m_Result; }

    // Sleeps floor(seconds) seconds plus the fraction in whole microseconds.
    static void Sleep(double seconds);
    static timespec SleepDuration(double seconds);

private:
    static void* Trampoline(void* self);
    void ApplyPriority();

    pthread_t m_Thread{};
    bool m_HasThread = false;
    int m_DefaultPriority = 0;
    int32_t m_AffinityMask = -1;
    void* m_UserData = nullptr;
    EntryFunction m_Entry = nullptr;
    void* m_Result = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitSignaled{false};
    int32_t m_Priority = kNormalPriority;
    ThreadQualityOfService m_QualityOfService = kQualityOfServiceNone;
    size_t m_TempBlockSize = kDefaultTempBlockSize;
    core::string m_Name{kMemThread};
};
