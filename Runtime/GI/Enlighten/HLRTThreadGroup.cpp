/*
 * Runs a fixed set of worker threads that execute the GI kit's task processors. Each thread has a
 * slot with two semaphores: RunOnAllThreads stores a task and signals workReady, the worker runs
 * it and signals workDone, and the dispatcher waits for every slot before returning. StartThreads
 * must come before any dispatch, and stopping must not overlap one, because it deletes the slots.
 */
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"

#include <new>

#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/Thread.h"

// Built in place in kMemGI memory, which is why Release calls the destructor by hand and frees
// with the same label.
HLRTThreadGroup* CreateHLRTThreadGroup(int32_t threadCount)
{
    void* memory = ::AllocateWithLabelAndOptions(sizeof(HLRTThreadGroup), 8, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
    return memory != nullptr ? new (memory) HLRTThreadGroup(threadCount) : nullptr;
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    StopThreads();
}

void HLRTThreadGroup::Release()
{
    this->~HLRTThreadGroup();
    ORVAN_FREE(kMemGI, this);
}

void HLRTThreadGroup::StartThreads()
{
    StopThreads();
    const size_t count = m_ThreadCount > 0 ? size_t(m_ThreadCount) : 0;
    // If either array cannot grow, both are emptied, so the group has no workers rather than
    // threads without slots.
    if (!m_Threads.resize(count, nullptr) || !m_Slots.resize(count, nullptr))
    {
        m_Threads.clear_dealloc();
        m_Slots.clear_dealloc();
        return;
    }
    for (size_t i = 0; i < count; ++i)
    {
        m_Threads[i] = ORVAN_NEW(Thread, kMemGI);
        m_Slots[i] = ORVAN_NEW(WorkerSlot, kMemGI);
    }
    PrintConsole("Setting up %d worker threads for Enlighten.\n", m_ThreadCount);
    for (size_t i = 0; i < count; ++i)
    {
        WorkerSlot* slot = m_Slots[i];
        // The slot must be complete before Run, since the worker reads its thread pointer from it
        // at once.
        slot->task = nullptr;
        slot->thread = m_Threads[i];
        slot->workReady.Reset();
        m_Threads[i]->SetName("EnlightenWorker");
        // Below normal. Set here rather than by the worker itself: Thread::Run still writes the
        // thread's scheduling defaults after the thread has started, so a worker changing its own
        // priority would race with that.
        m_Threads[i]->SetPriority(kBelowNormalPriority);
        m_Threads[i]->Run(&WorkerThreadMain, slot, 0, -1);
    }
}

void HLRTThreadGroup::StopThreads()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        Thread* thread = m_Threads[i];
        if (thread == nullptr)
            continue;
        // Quit is flagged before the wake-up. A parked worker then sees the flag as soon as it
        // wakes, and the join cannot hang on a thread still waiting for work.
        thread->SignalQuit();
        if (i < m_Slots.size() && m_Slots[i] != nullptr)
            m_Slots[i]->workReady.Signal();
        thread->WaitForExit();
    }
    for (Thread*& thread : m_Threads)
    {
        ORVAN_DELETE(thread, kMemGI);
        // The arrays keep their length with null entries, so a second stop, such as the one in the
        // destructor, finds nothing left to join or delete.
        thread = nullptr;
    }
    for (WorkerSlot*& slot : m_Slots)
    {
        ORVAN_DELETE(slot, kMemGI);
        slot = nullptr;
    }
}

// Worker i gets processors[i], so the array needs one entry per slot. The call blocks until all of
// them are finished.
void HLRTThreadGroup::RunOnAllThreads(Enlighten::TaskProcessor* processors, const char*)
{
    const size_t count = m_Slots.size();
    for (size_t i = 0; i < count; ++i)
    {
        m_Slots[i]->task = &processors[i];
        // Reset before waking the worker; done afterwards, it could erase the signal of a worker
        // that finished quickly and leave the wait below stuck.
        m_Slots[i]->workDone.Reset();
        m_Slots[i]->workReady.Signal();
    }
    for (size_t i = 0; i < count; ++i)
        m_Slots[i]->workDone.WaitForSignal();
}

int32_t HLRTThreadGroup::GetLiveThreadCount() const
{
    int32_t live = 0;
    for (const Thread* thread : m_Threads)
        live += thread != nullptr && thread->IsRunning() ? 1 : 0;
    return live;
}

// Each step does its work inside the call, so the loop body stays empty; it ends when a step
// returns false.
void HLRTThreadGroup::RunTaskProcessor(Enlighten::TaskProcessor& processor)
{
    while (Enlighten::ExecuteTaskStep(processor.worker, processor.threadIndex))
    {
    }
}

void* HLRTThreadGroup::WorkerThreadMain(void* userData)
{
    WorkerSlot* slot = static_cast<WorkerSlot*>(userData);
    Thread* thread = slot->thread;
    PrintConsole("  Thread -> id: %llx -> priority: %d \n", static_cast<unsigned long long>(GetCurrentThreadID()), thread->GetPriority());
    while (!thread->IsQuitSignaled())
    {
        slot->workReady.WaitForSignal();
        // Checked again after waking, because StopThreads uses the same semaphore to end the wait
        // without any task.
        if (thread->IsQuitSignaled())
            break;
        if (slot->task != nullptr)
            RunTaskProcessor(*slot->task);
        // Task and workReady are cleared before workDone is signalled. Once that signal is out,
        // the dispatcher may store the next task and wake this slot, and a later clear would lose
        // it.
        slot->task = nullptr;
        slot->workReady.Reset();
        slot->workDone.Signal();
    }
    return nullptr;
}
