/*
 * Runs groups of jobs on worker threads and on threads that wait for a group. A group's version
 * tells its stage: even v while built, v + 1 once claimed, v + 2 when complete, and a handle
 * stores v + 2. The head beside it holds the group's own jobs while built and, once claimed, the
 * jobs waiting for it. Whoever wins the claim sends the jobs to the stack or onto the dependency's
 * waiting list; the thread finishing the last job publishes v + 2 and releases the group's own
 * list.
 */
#include "Runtime/Jobs/JobQueue.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <new>

#include "Runtime/Core/BootConfigParameter.h"
#include "Runtime/Core/CompositeFormat.h"
#include "Runtime/Jobs/JobPools.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/CpuYield.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/LockFreeQueue.h"
#include "Runtime/Threads/LockFreeStack.h"
#include "Runtime/Threads/PlatformSemaphore.h"
#include "Runtime/Threads/Thread.h"

namespace
{
const BootConfigParameter<int> kSpinLimit(JobQueue::kSpinLimitOption, JobQueue::kDefaultSpinLimit);

// Only the main thread sleeps while it waits; its semaphore is made on its first wait.
std::atomic<PlatformSemaphore*> g_MainThreadWakeSemaphore{nullptr};

// Call this on the main thread only, as the wait does: load and store are separate steps, so two
// threads arriving together would each make a semaphore.
PlatformSemaphore* GetMainThreadWakeSemaphore()
{
    PlatformSemaphore* semaphore = g_MainThreadWakeSemaphore.load(std::memory_order_acquire);
    if (semaphore == nullptr)
    {
        semaphore = ORVAN_NEW(PlatformSemaphore, kMemThread);
        g_MainThreadWakeSemaphore.store(semaphore, std::memory_order_release);
    }
    return semaphore;
}

// The function of a wake-up node; waiting lists signal these nodes' semaphores instead of
// scheduling them.
void WakeUpWaiter(void* semaphore)
{
    static_cast<PlatformSemaphore*>(semaphore)->Signal();
}

// The address doubles as a tag: ProcessWaitingList compares a node's function with it to tell a
// sleeping thread from a job.
void* WakeUpFunction()
{
    return reinterpret_cast<void*>(&WakeUpWaiter);
}

// Handles keep only the low 32 bits, so the group's version is cut to match. Wrapping works out: a
// group built at 0xFFFFFFFE gives handle version 0, and 0 - 2 in 32 bits is 0xFFFFFFFE again.
bool VersionIs(uint64_t version, uint32_t expected)
{
    return static_cast<uint32_t>(version) == expected;
}

// Yields the time slice ("sleep 0 seconds").
void YieldProcessor()
{
    sched_yield();
}
}

void CreateMainThreadWakeSemaphore()
{
    GetMainThreadWakeSemaphore();
}

void DestroyMainThreadWakeSemaphore()
{
    ORVAN_DELETE(g_MainThreadWakeSemaphore.exchange(nullptr, std::memory_order_acq_rel), kMemThread);
}

JobQueue::JobQueue(int32_t workerCount, size_t tempBlockSize, int32_t affinity, const char* groupName, const char* threadName)
    : m_WorkerCount(workerCount)
    , m_ThreadGroupName(groupName)
    , m_ThreadName(threadName)
    , m_WakeSemaphore(0, workerCount)
{
    m_JobStack = CreateLockFreeStack();
    m_GroupQueue = CreateLockFreeQueue(kMemThread);
    // This group stays at its built version, so IsGroupVersionCompleted would call it unfinished
    // forever; IsRealDependency filters it out by pointer first.
    if (JobGroup* defaultGroup = TakeJobGroup())
    {
        defaultGroup->remaining.store(0, std::memory_order_relaxed);
        defaultGroup->completionFunction = nullptr;
        // Never started: a dependency on it counts as none.
        m_DefaultDependency = JobGroupHandle{defaultGroup, static_cast<uint32_t>(jobstate::LoadVersion(&defaultGroup->state) + 2)};
    }

    if (workerCount <= 0)
    {
        m_WorkerCount = 0;
        return;
    }
    void* memory = ORVAN_MALLOC_ALIGNED(kMemThread, sizeof(Thread) * static_cast<size_t>(workerCount), alignof(Thread));
    if (memory == nullptr)
    {
        // The queue still works without workers: jobs then run on threads that call
        // WaitForJobGroup or ExecuteOneJob.
        m_WorkerCount = 0;
        return;
    }
    m_Workers = static_cast<Thread*>(memory);
    for (int32_t i = 0; i < workerCount; ++i)
        new (&m_Workers[i]) Thread();
    for (int32_t i = 0; i < workerCount; ++i)
    {
        Thread& worker = m_Workers[i];
        core::string name = FormatComposite("{0}.{1} {2}", groupName, threadName, i);
        worker.SetName(name.c_str());
        worker.SetTempBlockSize(tempBlockSize);
        // With affinity 30, worker 3 gets bit (3 + 30) % 32 = 1, which is mask 2.
        int32_t mask = affinity < 0 ? -1 : static_cast<int32_t>(1u << ((i + affinity) % 32));
        worker.Run(&JobQueue::WorkerEntry, this, 0, mask);
    }
}

JobQueue::~JobQueue()
{
    // Workers use the stack and the queue until they exit, so they are joined before either is
    // destroyed.
    Shutdown(kQuitImmediately);
    if (m_DefaultDependency.group != nullptr)
        ReleaseJobGroup(m_DefaultDependency.group);
    // Groups and jobs still queued belong to the pools, which free them when they are destroyed.
    DestroyLockFreeQueue(m_GroupQueue);
    DestroyLockFreeStack(m_JobStack);
}

Thread* JobQueue::GetWorker(int32_t index) const
{
    return m_Workers != nullptr && index >= 0 && index < m_WorkerCount ? &m_Workers[index] : nullptr;
}

void JobQueue::Shutdown(QuitState quitState)
{
    if (m_ShutDown)
        return;
    m_ShutDown = true;
    // Stored before the signal so that a woken worker sees it and leaves its loop.
    m_QuitState.store(quitState, std::memory_order_seq_cst);
    if (m_Workers == nullptr)
        return;
    m_WakeSemaphore.Signal(m_WorkerCount);
    for (int32_t i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].WaitForExit(true);
    for (int32_t i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].~Thread();
    ORVAN_FREE(kMemThread, m_Workers);
    m_Workers = nullptr;
}

JobGroup* JobQueue::CreateGroup(uint32_t jobCount, JobGroupHandle dependency)
{
    JobGroup* group = TakeJobGroup();
    if (group == nullptr)
        return nullptr;
    JobNode* first = nullptr;
    JobNode* last = nullptr;
    if (!TakeJobNodes(jobCount, first, last))
    {
        ReleaseJobGroup(group);
        return nullptr;
    }
    uint32_t index = 0;
    for (JobNode* node = first; node != nullptr; node = node->Next())
        node->Set(nullptr, nullptr, group, index++);
    group->remaining.store(jobCount, std::memory_order_relaxed);
    // The tail is kept so that starting the group can splice the whole chain elsewhere without
    // walking it.
    group->last = last;
    group->completionFunction = nullptr;
    group->completionUserData = nullptr;
    group->startMode = 0;
    if (group->dependencies != nullptr)
    {
        ORVAN_FREE(kMemTempJobAlloc, group->dependencies);
        group->dependencies = nullptr;
    }
    group->dependencyCount = 0;
    group->dependency = dependency;
    // Building keeps the version, so handles from the group's earlier lives stay complete.
    uint64_t version = jobstate::LoadVersion(&group->state);
    jobstate::Exchange(&group->state, JobGroupState{first, version});
    return group;
}

// Only for a group that has not been started, since nodes and count are changed without a claim.
void JobQueue::SetForEachJobs(JobGroup* group, JobForEachFunction function, void* userData, JobFunction completion)
{
    uint32_t index = 0;
    for (JobNode* node = GetFirstJob(group); node != nullptr; node = node->Next(), ++index)
        node->Set(reinterpret_cast<void*>(function), userData, group, index | kJobCallWithIndex | kJobOfMultiJobGroup);
    if (completion != nullptr)
    {
        group->completionFunction = completion;
        group->completionUserData = userData;
        // The completion counts as one more unit. With 3 jobs the count starts at 4 and the jobs
        // take it to 3, 2 and 1; RunJob sees the 1, runs the completion and removes the last unit.
        group->remaining.fetch_add(1, std::memory_order_relaxed);
    }
}

JobGroupHandle JobQueue::StartGroup(JobGroup* group, uint8_t startMode)
{
    JobGroupState state = jobstate::Load(&group->state);
    if (state.head == nullptr)
        return JobGroupHandle{};
    JobGroupHandle handle{group, static_cast<uint32_t>(state.version + 2)};
    uint32_t jobCount = group->JobCount();
    // Counted before the jobs are published, so RunJob cannot subtract one that has not been added
    // yet.
    m_PendingJobs.fetch_add(static_cast<int32_t>(jobCount), std::memory_order_acq_rel);
    group->startMode = startMode;
    if (startMode == 1)
    {
        JobNode* last = group->last;
        JobGroupHandle dependency = group->dependency;
        // The odd version must be in place before a job is pushed, because RunOneJobFromStack
        // derives the completion version from it. The tail and the dependency are read beforehand,
        // as the group may finish and be reused once its jobs are out.
        jobstate::Exchange(&group->state, JobGroupState{nullptr, state.version + 1});
        if (IsRealDependency(dependency))
            AttachChain(state.head, last, dependency);
        else
            m_JobStack->PushAll(&state.head->link, &last->link);
    }
    else
    {
        // Set before the enqueue, since another thread may dequeue the group at once and take the
        // reference off again. It also keeps RunJob from returning the group to the pool when a
        // waiter claims and finishes it while it is still queued.
        group->remaining.fetch_or(kGroupQueueReference, std::memory_order_acq_rel);
        m_GroupQueue->Enqueue(group->poolNode);
    }
    WakeWorkers(jobCount);
    return handle;
}

// Each empty job waits for one handle, so the group completes with the last of them. For three
// handles the count goes 3, 2, 1, 0, in whatever order they finish.
JobGroupHandle JobQueue::StartCombinedDependencies(const JobGroupHandle* handles, int32_t count)
{
    JobGroup* group = CreateGroup(static_cast<uint32_t>(count), JobGroupHandle{});
    if (group == nullptr)
        return JobGroupHandle{};
    group->dependencies = static_cast<JobGroupHandle*>(ORVAN_MALLOC(kMemTempJobAlloc, sizeof(JobGroupHandle) * static_cast<size_t>(count)));
    if (group->dependencies == nullptr)
    {
        // Without the array every job would run unguarded; wait here instead and hand back nothing.
        for (int32_t i = 0; i < count; ++i)
            WaitForJobGroup(handles[i]);
        ReturnJobNodes(GetFirstJob(group));
        // The nodes are back in the pool, so the head is cleared before the group follows them.
        jobstate::Exchange(&group->state, JobGroupState{nullptr, jobstate::LoadVersion(&group->state)});
        ReleaseJobGroup(group);
        return JobGroupHandle{};
    }
    group->dependencyCount = count;
    JobNode* node = GetFirstJob(group);
    for (int32_t i = 0; i < count; ++i)
    {
        group->dependencies[i] = handles[i];
        node->Set(nullptr, nullptr, group, static_cast<uint32_t>(i) | kJobOfMultiJobGroup | kJobDependencyFromArray);
        node = node->Next();
    }

    JobGroupState state = jobstate::Load(&group->state);
    JobGroupHandle handle{group, static_cast<uint32_t>(state.version + 2)};
    m_PendingJobs.fetch_add(count, std::memory_order_acq_rel);
    group->startMode = 1;
    jobstate::Exchange(&group->state, JobGroupState{nullptr, state.version + 1});
    // From here on the first jobs may run and complete the group: nothing of it is read again
    // except what was taken before each job was handed over.
    JobNode* job = state.head;
    for (int32_t i = 0; i < count; ++i)
    {
        JobNode* next = job->Next();
        JobGroupHandle dependency = handles[i];
        // Each job is cut loose to wait alone. Its successor had to be read first: once attached,
        // the job may run and its node be reused.
        job->SetNext(nullptr);
        AttachChain(job, job, dependency);
        job = next;
    }
    WakeWorkers(static_cast<uint32_t>(count));
    return handle;
}

void JobQueue::StartGroupChain(LockFreeNode* firstPoolNode, LockFreeNode* lastPoolNode)
{
    uint32_t total = 0;
    // Walked before the enqueue, because afterwards the links belong to the queue. The end is
    // recognised by address; the last node's next link is not read.
    for (LockFreeNode* node = firstPoolNode;; node = lockfree::LoadNext(node))
    {
        total += static_cast<JobGroup*>(node->data[0])->JobCount();
        if (node == lastPoolNode)
            break;
    }
    m_PendingJobs.fetch_add(static_cast<int32_t>(total), std::memory_order_acq_rel);
    m_GroupQueue->EnqueueAll(firstPoolNode, lastPoolNode);
    WakeWorkers(total);
}

void JobQueue::WakeWorkers(uint32_t jobCount)
{
    // One signal per job, capped at the number of workers: 8 workers and 3 jobs give 3 signals, 2
    // workers and 100 jobs give 2.
    int32_t count = static_cast<int32_t>(std::min<uint32_t>(static_cast<uint32_t>(m_WorkerCount), jobCount));
    if (count > 0)
        m_WakeSemaphore.Signal(count);
}

void JobQueue::PushJobs(JobNode* first, JobNode* last)
{
    m_JobStack->PushAll(&first->link, &last->link);
}

// Adds a chain to a claimed group's waiting list. False means the group has moved on and the chain
// is still the caller's. Head and version are swapped together, so a chain cannot land on a group
// that completed between the load and the swap.
bool JobQueue::PushOntoWaitingList(JobGroup* group, JobNode* first, JobNode* last, uint64_t version)
{
    for (;;)
    {
        JobGroupState state = jobstate::Load(&group->state);
        if (state.version != version)
            return false;
        last->SetNext(state.head);
        if (jobstate::CompareAndSwap(&group->state, state, JobGroupState{first, version}))
            return true;
    }
}

// Parks a chain on its dependency's waiting list, or pushes it onto the stack when nothing is left
// to wait for. An unstarted dependency is claimed on the way and its jobs become the chain to
// place. Say C waits for B and B for A, neither started: C's jobs go on B's list, B's on A's, and
// A's jobs reach the stack.
void JobQueue::AttachChain(JobNode* first, JobNode* last, JobGroupHandle dependency)
{
    for (;;)
    {
        if (!IsRealDependency(dependency))
        {
            PushJobs(first, last);
            return;
        }
        JobGroup* group = dependency.group;
        JobGroupState state = jobstate::Load(&group->state);
        if (VersionIs(state.version, dependency.version - 2))
        {
            // Never started: whoever depends on it starts it. A handed-out handle's group always
            // holds jobs while built, so without a head it cannot be complete: it has been claimed.
            if (state.head != nullptr && jobstate::CompareAndSwap(&group->state, state, JobGroupState{nullptr, state.version + 1}))
            {
                // Read only once claimed: until then the group may be rebuilt by its next owner.
                JobNode* ownLast = group->last;
                JobGroupHandle ownDependency = group->dependency;
                // The group cannot complete before its own jobs (held here) have run.
                PushOntoWaitingList(group, first, last, state.version + 1);
                first = state.head;
                last = ownLast;
                dependency = ownDependency;
                continue;
            }
            // Another thread won the claim, so the group is running at version + 1 or already
            // done. A failed push means done, and the jobs are ready.
            if (!PushOntoWaitingList(group, first, last, state.version + 1))
                PushJobs(first, last);
            return;
        }
        if (VersionIs(state.version, dependency.version - 1))
        {
            if (!PushOntoWaitingList(group, first, last, state.version))
                PushJobs(first, last);
            return;
        }
        // Neither built nor running under this handle's version: the dependency is complete, even
        // if its group has been reused since.
        PushJobs(first, last);
        return;
    }
}

// The completing thread has already detached this list, so it is walked without atomics. Sleepers
// are signalled, and the jobs are relinked in order so that a single push releases them all.
void JobQueue::ProcessWaitingList(JobNode* head)
{
    JobNode* first = nullptr;
    JobNode* last = nullptr;
    uint32_t count = 0;
    for (JobNode* node = head; node != nullptr;)
    {
        JobNode* next = node->Next();
        if (node->Function() == WakeUpFunction())
        {
            // Taken out before the node goes back, since the pool may hand the node out again at
            // once.
            void* semaphore = node->UserData();
            ReturnJobNode(node);
            WakeUpWaiter(semaphore);
        }
        else
        {
            node->SetNext(nullptr);
            if (last != nullptr)
                last->SetNext(node);
            else
                first = node;
            last = node;
            ++count;
        }
        node = next;
    }
    if (first == nullptr)
        return;
    PushJobs(first, last);
    WakeWorkers(count);
}

// A group built at version 4 has handle version 6: at 4 or 5 it is unfinished, at 6 or later
// complete, whatever the group is used for by then.
bool JobQueue::IsGroupVersionCompleted(JobGroupHandle handle)
{
    if (handle.group == nullptr)
        return true;
    uint64_t version = jobstate::LoadVersion(&handle.group->state);
    return !VersionIs(version, handle.version - 2) && !VersionIs(version, handle.version - 1);
}

bool JobQueue::IsCompleted(JobGroupHandle handle) const
{
    return !IsRealDependency(handle) || IsGroupVersionCompleted(handle);
}

// Fallback for a job that reached RunJob with its dependency unfinished: it starts the dependency
// here if nobody has, then runs other jobs until the running version is gone.
void JobQueue::ResolveDependency(JobGroupHandle dependency)
{
    JobGroup* group = dependency.group;
    JobGroupState state = jobstate::Load(&group->state);
    if (VersionIs(state.version, dependency.version - 2) && state.head != nullptr)
    {
        ErrorString(kResolveDependencyNotStartedError);
        ClaimAndRun(group, state.head, state.version, 1, true);
    }
    // Logged once per wait: a spinning wait would otherwise post a line per round.
    bool logged = false;
    while (VersionIs(jobstate::LoadVersion(&group->state), dependency.version - 1))
    {
        if (!logged)
        {
            ErrorString(kResolveDependencyRunningError);
            logged = true;
        }
        if (!ExecuteOneJob())
            YieldProcessor();
    }
}

// Returns 1 when this job completed its group, otherwise 0. The decrement is 1, plus the queue
// reference when the caller dequeued the group, so both leave the count in one atomic step.
int32_t JobQueue::RunJob(JobNode* node, uint64_t completionVersion, uint32_t decrement)
{
    m_PendingJobs.fetch_sub(1, std::memory_order_acq_rel);
    JobGroup* group = node->Group();
    uint32_t flags = node->indexAndFlags;
    JobGroupHandle dependency = (flags & kJobDependencyFromArray) != 0 ? group->dependencies[flags & kJobIndexMask] : group->dependency;
    if (IsRealDependency(dependency) && !IsGroupVersionCompleted(dependency))
        ResolveDependency(dependency);

    if (void* function = node->Function())
    {
        if ((flags & kJobCallWithIndex) != 0)
            reinterpret_cast<JobForEachFunction>(function)(node->UserData(), flags & kJobIndexMask);
        else
            reinterpret_cast<JobFunction>(function)(node->UserData());
    }

    // Read before the decrement: once it is not the last, the group may complete and be reused.
    JobFunction completion = group->completionFunction;
    void* completionUserData = group->completionUserData;
    uint32_t remaining = group->remaining.fetch_sub(decrement, std::memory_order_acq_rel) - decrement;
    // The reference is masked out because a group claimed by a waiter may still be queued. Only
    // one job can bring the count to 1, so the completion runs once, and before the group is
    // marked complete.
    if (completion != nullptr && (remaining & ~kGroupQueueReference) == 1)
    {
        completion(completionUserData);
        remaining = group->remaining.fetch_sub(1, std::memory_order_acq_rel) - 1;
    }
    else if ((remaining & ~kGroupQueueReference) != 0)
    {
        ReturnJobNode(node);
        return 0;
    }

    // One exchange publishes the completion and detaches the waiting list. A later push fails on
    // the version and its jobs go straight to the stack, so no waiter is left behind.
    JobGroupState finished = jobstate::Exchange(&group->state, JobGroupState{nullptr, completionVersion});
    // With the group-queue reference still set, the thread that dequeues the group releases it.
    if (remaining == 0)
        ReleaseJobGroup(group);
    ProcessWaitingList(finished.head);
    ReturnJobNode(node);
    return 1;
}

// Returns 1 only when a single-job group was completed here, -1 when jobs were handed to other
// threads, and 0 when the claim was lost or the jobs went to AttachChain. Unless it gets 1, a
// waiter must look at the version again.
int32_t JobQueue::ClaimAndRun(JobGroup* group, JobNode* head, uint64_t version, uint32_t decrement, bool runHere)
{
    if (jobstate::CompareAndSwap(&group->state, JobGroupState{head, version}, JobGroupState{nullptr, version + 1}))
    {
        // Read only once claimed: a failed claim may be looking at a group rebuilt meanwhile.
        JobNode* last = group->last;
        JobGroupHandle dependency = group->dependency;
        if (IsRealDependency(dependency))
        {
            // No job is run here, so RunJob will not take off the queue reference; control falls
            // through to the end, where it is dropped separately.
            AttachChain(head, last, dependency);
        }
        else if (!runHere)
        {
            PushJobs(head, last);
            return -1;
        }
        else
        {
            JobNode* rest = head->Next();
            if (rest != nullptr)
            {
                uint32_t pushed = 0;
                // Counted before the push, since afterwards the nodes belong to whoever pops them.
                for (JobNode* node = rest; node != nullptr; node = node->Next())
                    ++pushed;
                PushJobs(rest, last);
                WakeWorkers(pushed);
            }
            int32_t result = RunJob(head, version + 2, decrement);
            return rest != nullptr ? -1 : result;
        }
    }
    if ((decrement & kGroupQueueReference) != 0)
        ClearGroupQueueReference(group);
    return 0;
}

// Drops the queue's hold on a group whose jobs the dequeuing thread did not run itself. Whoever
// brings the count to zero releases the group: this call, or the last RunJob if jobs are still
// left.
void JobQueue::ClearGroupQueueReference(JobGroup* group)
{
    uint32_t remaining = group->remaining.fetch_add(kGroupQueueReference, std::memory_order_acq_rel) + kGroupQueueReference;
    if (remaining != 0)
        return;
    // Completed while queued: release once its completion has been published.
    while ((jobstate::LoadVersion(&group->state) & 1) != 0)
        YieldProcessor();
    ReleaseJobGroup(group);
}

bool JobQueue::RunOneJobFromStack(JobGroup* waitedGroup, bool* completedWaitedGroup)
{
    LockFreeNode* link = m_JobStack->Pop();
    if (link == nullptr)
        return false;
    JobNode* node = JobNode::FromLink(link);
    JobGroup* group = node->Group();
    // A job on the stack belongs to a claimed group, whose version stays odd until this job has
    // counted down: 5 + 1 gives the completion version 6.
    int32_t completed = RunJob(node, jobstate::LoadVersion(&group->state) + 1, 1);
    if (completedWaitedGroup != nullptr)
        *completedWaitedGroup = completed == 1 && group == waitedGroup;
    return true;
}

bool JobQueue::ExecuteOneJob()
{
    if (RunOneJobFromStack(nullptr, nullptr))
        return true;
    LockFreeNode* poolNode = m_GroupQueue->Dequeue();
    if (poolNode == nullptr)
        return false;
    JobGroup* group = static_cast<JobGroup*>(poolNode->data[0]);
    // The queue hands back a different node carrying the same words: it is the group's now.
    group->poolNode = poolNode;
    JobGroupState state = jobstate::Load(&group->state);
    // An odd version or an empty head means a waiter or a dependent group claimed it first. The
    // reference has kept it out of the pool, so this is still the life that was queued.
    if (state.head != nullptr && (state.version & 1) == 0)
        ClaimAndRun(group, state.head, state.version, kGroupQueueReference | 1, true);
    else
        ClearGroupQueueReference(group);
    return true;
}

// The answer is only a hint: another thread may take the work first, so callers go back and try to
// fetch it.
template<class TStop>
bool JobQueue::PollForWork(int64_t nanoseconds, TStop stop) const
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::nanoseconds(nanoseconds);
    do
    {
        // Plain loads: the heads' lines stay shared until work really appears.
        if (!m_JobStack->IsEmpty() || !m_GroupQueue->IsEmpty() || stop())
            return true;
        for (int i = 0; i < 16; ++i)
            CpuYieldInline();
    } while (Clock::now() < deadline);
    return false;
}

void JobQueue::WaitForJobGroup(JobGroupHandle handle)
{
    if (!IsRealDependency(handle))
        return;
    JobGroup* group = handle.group;
    JobGroupState state = jobstate::Load(&group->state);
    // A lazy group may still be sitting in the queue, so the waiter claims it instead of waiting
    // for someone to dequeue it.
    if (VersionIs(state.version, handle.version - 2) && state.head != nullptr)
    {
        if (ClaimAndRun(group, state.head, state.version, 1, true) == 1)
            return;
    }
    for (;;)
    {
        state = jobstate::Load(&group->state);
        if (!VersionIs(state.version, handle.version - 1))
            return;
        bool completed = false;
        if (RunOneJobFromStack(group, &completed))
        {
            if (completed)
                return;
            continue;
        }
        // A queued group may be what this one waits for; with a single worker busy waiting here,
        // nobody else would start it.
        if (ExecuteOneJob())
            continue;
        // Look a little before giving the processor up: the group's last jobs are often microseconds
        // from done, and a thread that yields on a busy machine may not get its processor back for a
        // whole time slice, holding up whoever waits for the job it runs.
        const uint64_t runningVersion = state.version;
        if (PollForWork(kIdlePollNanoseconds, [&] { return jobstate::LoadVersion(&group->state) != runningVersion; }))
            continue;
        if (!IsMainThread())
        {
            YieldProcessor();
            continue;
        }
        JobNode* wakeUp = TakeJobNode();
        if (wakeUp == nullptr)
        {
            YieldProcessor();
            continue;
        }
        PlatformSemaphore* semaphore = GetMainThreadWakeSemaphore();
        wakeUp->Set(WakeUpFunction(), semaphore, nullptr, 0);
        // No wake-up is missed. If the group completed after its state was read, the push fails
        // and the thread does not sleep; if the push succeeds, the completing thread finds the
        // node, returns it to the pool and signals.
        if (PushOntoWaitingList(group, wakeUp, wakeUp, state.version))
            semaphore->WaitForSignal();
        else
            ReturnJobNode(wakeUp);
    }
}

void* JobQueue::WorkerEntry(void* queue)
{
    static_cast<JobQueue*>(queue)->WorkerLoop();
    return nullptr;
}

void JobQueue::WorkerLoop()
{
    const int spinLimit = kSpinLimit.Get();
    m_AwakeWorkers.fetch_add(1, std::memory_order_acq_rel);
    int spins = 0;
    bool ranJobSinceLook = false;
    while (m_QuitState.load(std::memory_order_acquire) != kQuitImmediately)
    {
        if (ExecuteOneJob())
        {
            spins = 0;
            ranJobSinceLook = true;
            continue;
        }
        // Checked only after a look that found nothing, so with kQuitWhenIdle the worker first
        // runs the work it can reach.
        if (m_QuitState.load(std::memory_order_acquire) == kQuitWhenIdle)
            break;
        // Yields only while at least as many jobs are pending as workers are awake. Pending jobs
        // include those still waiting for a dependency, so the limit, 10 rounds by default, keeps
        // a worker from spinning on jobs it cannot get.
        if (spins < spinLimit && m_PendingJobs.load(std::memory_order_acquire) >= m_AwakeWorkers.load(std::memory_order_acquire))
        {
            YieldProcessor();
            ++spins;
            continue;
        }
        // Looks once per run of jobs: a worker that finds nothing here sleeps the next time round.
        if (spinLimit > 0 && ranJobSinceLook)
        {
            ranJobSinceLook = false;
            if (PollForWork(kIdlePollNanoseconds, [this] { return m_QuitState.load(std::memory_order_relaxed) != kRunning; }))
            {
                spins = 0;
                continue;
            }
        }
        // Taken off the awake count before sleeping, so the comparison above ignores sleepers. A
        // signal sent between the last look and this wait is kept by the semaphore, and the wait
        // returns at once.
        m_AwakeWorkers.fetch_sub(1, std::memory_order_acq_rel);
        m_WakeSemaphore.Wait();
        m_AwakeWorkers.fetch_add(1, std::memory_order_acq_rel);
        spins = 0;
    }
    m_AwakeWorkers.fetch_sub(1, std::memory_order_acq_rel);
}
