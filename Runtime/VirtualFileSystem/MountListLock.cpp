#include "Runtime/VirtualFileSystem/MountListLock.h"

#include <thread>

#include "Runtime/Threads/ReadWriteLock.h"

namespace
{
// Threads take slots in the order they first look up a path; more threads than slots share.
int ThisThreadSlot()
{
    static std::atomic<uint32_t> s_NextSlot{0};
    thread_local int t_Slot = static_cast<int>(s_NextSlot.fetch_add(1, std::memory_order_relaxed) % MountListLock::kSlotCount);
    return t_Slot;
}
}

// The slot increment and the pending-writer load on this side, the pending-writer increment and
// the slot loads on the writer's side, are all sequentially consistent: either the reader sees
// the writer and backs off, or the writer sees the reader and waits for it.
int MountListLock::ReadLockAcquire()
{
    int slot = ThisThreadSlot();
    m_Slots[slot].readers.fetch_add(1, std::memory_order_seq_cst);
    if (m_PendingWriters.load(std::memory_order_seq_cst) == 0)
        return slot;
    m_Slots[slot].readers.fetch_sub(1, std::memory_order_release);
    m_Lock.ReadLockAcquire();
    return -1;
}

void MountListLock::ReadLockRelease(int slot)
{
    if (slot >= 0)
        m_Slots[slot].readers.fetch_sub(1, std::memory_order_release);
    else
        m_Lock.ReadLockRelease();
}

void MountListLock::WriteLockAcquire()
{
    m_PendingWriters.fetch_add(1, std::memory_order_seq_cst);
    m_Lock.WriteLockAcquire();
    for (Slot& slot : m_Slots)
    {
        while (slot.readers.load(std::memory_order_seq_cst) != 0)
            std::this_thread::yield();
    }
}

void MountListLock::WriteLockRelease()
{
    m_Lock.WriteLockRelease();
    m_PendingWriters.fetch_sub(1, std::memory_order_release);
}
