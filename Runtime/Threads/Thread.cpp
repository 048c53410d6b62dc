/*
 * Starts a POSIX thread on a trampoline, which sets up the thread's temporary allocator and name,
 * runs the entry function, stores its result and then clears the running flag. Run fills in the
 * fields the trampoline reads before it creates the thread, and WaitForExit has to be called
 * before the object goes away, because the destructor does not join. Priorities are applied
 * relative to the scheduling priority the thread started with, through a replaceable table of
 * calls, and the stored level follows what the system grants.
 */
#include "Runtime/Threads/Thread.h"

#include <dlfcn.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/AllocatorRegistry.h"

namespace
{
int SystemGetSchedParam(pthread_t thread, int* policy, sched_param* param)
{
    return pthread_getschedparam(thread, policy, param);
}

int SystemSetSchedParam(pthread_t thread, int policy, const sched_param* param)
{
    return pthread_setschedparam(thread, policy, param);
}

constexpr ThreadSchedulingApi kSystemScheduling = {&SystemGetSchedParam, &SystemSetSchedParam, &sched_get_priority_min, &sched_get_priority_max};
std::atomic<const ThreadSchedulingApi*> g_Scheduling{&kSystemScheduling};

using SetQualityOfServiceFunction = int (*)(pthread_attr_t*, int, int);

int SetQualityOfServiceMissing(pthread_attr_t*, int, int)
{
    return 0;
}

// Looked up once by name: platforms without quality-of-service classes get a no-op.
SetQualityOfServiceFunction GetSetQualityOfServiceFunction()
{
    // A function-local static is initialised once even if several threads arrive together, so the
    // lookup needs no lock.
    static SetQualityOfServiceFunction s_Function = [] {
        void* symbol = dlsym(RTLD_DEFAULT, "pthread_attr_set_qos_class_np");
        return symbol != nullptr ? reinterpret_cast<SetQualityOfServiceFunction>(symbol) : &SetQualityOfServiceMissing;
    }();
    return s_Function;
}

// Names the calling thread, so it has to run on the new thread itself. The cut matters because
// Linux rejects a longer name outright instead of shortening it: "BackgroundWorker" has 16
// characters and becomes "BackgroundWorke".
void SetOSThreadName(const core::string& name)
{
    char shortened[kMaxOSThreadNameLength + 1];
    size_t length = name.size() < kMaxOSThreadNameLength ? name.size() : kMaxOSThreadNameLength;
    std::memcpy(shortened, name.data(), length);
    shortened[length] = '\0';
    pthread_setname_np(pthread_self(), shortened);
}
}

void SetThreadSchedulingApi(const ThreadSchedulingApi* api)
{
    // Only the pointer is kept, so the table must outlive its use. The release store pairs with
    // the acquire loads in Run and ApplyPriority, which then see the table filled in.
    g_Scheduling.store(api != nullptr ? api : &kSystemScheduling, std::memory_order_release);
}

ThreadQualityOfService QualityOfServiceForPriority(int32_t priority)
{
    switch (priority)
    {
        case 0:
            return kQualityOfServiceBackground;
        case 1:
            return kQualityOfServiceUtility;
        case 4:
            return kQualityOfServiceUserInitiated;
        case 5:
            return kQualityOfServiceUserInteractive;
        default:
            return kQualityOfServiceDefault;
    }
}

Thread::Thread() = default;

Thread::~Thread() = default;

void Thread::Run(EntryFunction entry, void* userData, uint32_t stackSize, int32_t affinityMask)
{
    m_QuitSignaled.store(false, std::memory_order_release);
    m_Entry = entry;
    m_UserData = userData;
    m_Result = nullptr;
    // Set before the thread exists; set later, it could overwrite the false that a short entry
    // function has already stored.
    m_Running.store(true, std::memory_order_seq_cst);
    m_AffinityMask = affinityMask;
    m_DefaultPriority = 0;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0)
    {
        pthread_attr_setstacksize(&attributes, stackSize);
        m_QualityOfService = kQualityOfServiceNone;
    }
    else
    {
        m_QualityOfService = QualityOfServiceForPriority(m_Priority);
        GetSetQualityOfServiceFunction()(&attributes, m_QualityOfService, 0);
    }
    // Set before the thread starts: its entry may already wait for the thread (a self-join).
    m_HasThread = true;
    int created = pthread_create(&m_Thread, &attributes, &Thread::Trampoline, this);
    pthread_attr_destroy(&attributes);
    if (created != 0)
    {
        // Undoes the two flags, so that WaitForExit does not join a thread that was never created.
        m_HasThread = false;
        m_Running.store(false, std::memory_order_seq_cst);
        ErrorString(FormatString("Error creating thread: %d", created).c_str());
        return;
    }

    const ThreadSchedulingApi* api = g_Scheduling.load(std::memory_order_acquire);
    int policy;
    sched_param param;
    // Read before any priority is applied, since ApplyPriority measures its levels from this
    // value. Normal priority means exactly this value, so it needs no call.
    if (api->getSchedParam(m_Thread, &policy, &param) == 0)
        m_DefaultPriority = param.sched_priority;
    if (m_Priority != kNormalPriority)
        ApplyPriority();
}

void* Thread::Trampoline(void* argument)
{
    Thread* self = static_cast<Thread*>(argument);
    AllocatorRegistry::ThreadInitialize(self->m_TempBlockSize);
    if (!self->m_Name.empty())
        SetOSThreadName(self->m_Name);
    void* result = self->m_Entry(self->m_UserData);
    // Stored before the running flag clears, so whoever sees IsRunning return false also sees the
    // result.
    self->m_Result = result;
    self->m_Running.store(false, std::memory_order_seq_cst);
    // The Thread object may be gone from here on: its owner can join as soon as running clears.
    AllocatorRegistry::ThreadCleanup();
    // Taken from the local variable, as self must not be touched any more.
    return result;
}

// If no thread was started, or it was joined before, this only clears the running flag.
void Thread::WaitForExit(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        SignalQuit();

    const bool joinsItself = m_HasThread && pthread_equal(m_Thread, pthread_self());
    if (joinsItself)
        ErrorString(FormatString("***Thread '%s' tried to join itself!***", m_Name.c_str()).c_str());
    if (m_HasThread)
    {
        // A join of itself fails as pthread_join would (EDEADLK); the thread is then detached so it
        // frees its resources when it ends instead of leaking them.
        int joined = joinsItself ? EDEADLK : pthread_join(m_Thread, nullptr);
        if (joined != 0)
            ErrorString(FormatString("Error joining threads: %d", joined).c_str());
        m_HasThread = false;
        // A thread that joined itself keeps its handle: the owner may still be reading it in Run.
        if (joinsItself)
            pthread_detach(m_Thread);
        else
            m_Thread = pthread_t{};
    }
    m_Running.store(false, std::memory_order_seq_cst);
}

void Thread::SignalQuit()
{
    // Only raises a flag: the entry function has to poll IsQuitSignaled and return by itself. The
    // next Run clears it.
    m_QuitSignaled.store(true, std::memory_order_seq_cst);
}

void Thread::SetPriority(int32_t priority)
{
    if (priority == m_Priority)
        return;
    // Without a running thread the level is just remembered, and the next Run applies it.
    m_Priority = priority;
    if (IsRunning() && m_HasThread)
        ApplyPriority();
}

void Thread::ApplyPriority()
{
    const ThreadSchedulingApi* api = g_Scheduling.load(std::memory_order_acquire);
    int policy;
    sched_param param;
    if (api->getSchedParam(m_Thread, &policy, &param) != 0)
        return;
    int minimum = api->priorityMin(policy);
    int maximum = api->priorityMax(policy);
    // With a range of 1 to 99 and a default of 50, middle is 1 + 49 / 2 = 25, so levels 0, 1, 2
    // and 4 ask for 1, 25, 50 and 99.
    int middle = minimum + (m_DefaultPriority - minimum) / 2;
    int target;
    switch (m_Priority)
    {
        case 4:
        case 5:
            target = maximum;
            break;
        case 2:
            target = m_DefaultPriority;
            break;
        case 1:
            target = middle;
            break;
        default:
            target = minimum;
            break;
    }
    // Under Linux's ordinary policy minimum and maximum are both 0, so the function ends here and
    // changes nothing.
    if (target == param.sched_priority)
        return;

    param.sched_priority = target;
    api->setSchedParam(m_Thread, policy, &param);
    // Reading the value back, not the result of the set call, decides whether the request took
    // effect.
    if (api->getSchedParam(m_Thread, &policy, &param) != 0 || param.sched_priority == target)
        return;
    // The system granted something else: follow what it granted.
    int granted = param.sched_priority;
    // The first match wins where levels coincide, and a value between the levels leaves m_Priority
    // alone. If 99 was asked for but 50, the default, still stands, the level becomes 2.
    if (granted == minimum)
        m_Priority = 0;
    else if (granted == middle)
        m_Priority = 1;
    else if (granted == m_DefaultPriority)
        m_Priority = 2;
    else if (granted == maximum)
        m_Priority = 4;
}

timespec Thread::SleepDuration(double seconds)
{
    // Beyond about thirty years either way the wait is as good as forever or already over.
    constexpr double kLimit = 1e9;
    // Written as a negated comparison so that NaN lands here too and counts as the past.
    if (!(seconds > -kLimit))
        seconds = -kLimit;
    else if (seconds > kLimit)
        seconds = kLimit;
    // Rounding down keeps the fraction from going negative: 1.25 gives 1 s and 250000000 ns, and
    // -0.5 gives -1 s and 500000000 ns, which Sleep recognises by its negative seconds.
    double whole = std::floor(seconds);
    timespec duration;
    duration.tv_sec = static_cast<time_t>(whole);
    duration.tv_nsec = static_cast<long>((seconds - whole) * 1000000.0) * 1000;
    return duration;
}

void Thread::Sleep(double seconds)
{
    timespec duration = SleepDuration(seconds);
    if (duration.tv_sec < 0)
        return; // the past: nothing to wait for
    // When a signal interrupts it, nanosleep writes the remaining time back, so the loop sleeps
    // only for the rest.
    while (nanosleep(&duration, &duration) != 0 && errno == EINTR)
    {
    }
}
