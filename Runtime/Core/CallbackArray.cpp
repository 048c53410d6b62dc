/*
 * Backs the callback tables with type-erased add, remove and compaction steps. Writers take
 * m_Mutex, while invocations take no lock and hold m_InvokeDepth above zero. Shifting entries
 * first needs that counter swapped from 0 to kCompacting, which makes new invocations spin in
 * BeginInvoke. A removal that cannot get the swap blanks its entry and raises m_NeedsCompaction;
 * the invocation that brings the counter back to zero calls Compact when it sees that flag.
 */
#include "Runtime/Core/CallbackArray.h"

#include "Runtime/Logging/LogAssert.h"

void ReportCallbackRegistrationFailed()
{
    ErrorString("Callback registration failed. Increase kMaxCallback.");
}

// Succeeds only while no invocation runs. Both callers hold m_Mutex and must store 0 in
// m_InvokeDepth afterwards, or BeginInvoke would spin forever.
bool CallbackArrayBase::TryBeginRearrange()
{
    int32_t idle = 0;
    return m_InvokeDepth.compare_exchange_strong(idle, kCompacting, std::memory_order_acquire, std::memory_order_relaxed);
}

bool CallbackArrayBase::RegisterErased(ErasedFunction function, const void* userData, bool hasUserData)
{
    {
        Mutex::AutoLock lock(m_Mutex);
        uint32_t count = m_Count.load(std::memory_order_relaxed);
        if (count < kMaxCallback)
        {
            // This slot lies past the published count, so running invocations do not read it yet
            // and relaxed stores are enough.
            Entry& entry = m_Entries[count];
            entry.userData.store(userData, std::memory_order_relaxed);
            entry.hasUserData.store(hasUserData, std::memory_order_relaxed);
            entry.function.store(function, std::memory_order_relaxed);
            // Publishing the count makes the filled entry visible to running invocations.
            m_Count.store(count + 1, std::memory_order_release);
            return true;
        }
    }
    // Posted outside the lock: the log callbacks are an array too.
    ReportCallbackRegistrationFailed();
    return false;
}

void CallbackArrayBase::UnregisterErased(ErasedFunction function, const void* userData)
{
    Mutex::AutoLock lock(m_Mutex);
    uint32_t count = m_Count.load(std::memory_order_relaxed);
    for (uint32_t i = 0; i < count; ++i)
    {
        Entry& entry = m_Entries[i];
        if (entry.function.load(std::memory_order_relaxed) != function || entry.userData.load(std::memory_order_relaxed) != userData)
            continue;
        if (TryBeginRearrange())
        {
            RemoveAt(i);
            m_InvokeDepth.store(0, std::memory_order_release);
        }
        else
        {
            // A running invocation may be about to read this entry: only its function is cleared
            // (atomically), so a reader sees either the whole old entry or a blank one.
            entry.function.store(nullptr, std::memory_order_release);
            m_NeedsCompaction.store(true, std::memory_order_release);
        }
        return;
    }
}

void CallbackArrayBase::Compact()
{
    Mutex::AutoLock lock(m_Mutex);
    // Another thread may have compacted before the lock was taken. If an invocation is running,
    // the flag stays set for a later try.
    if (!m_NeedsCompaction.load(std::memory_order_acquire) || !TryBeginRearrange())
        return;
    RemoveBlankEntries();
    m_NeedsCompaction.store(false, std::memory_order_relaxed);
    m_InvokeDepth.store(0, std::memory_order_release);
}

void CallbackArrayBase::RemoveBlankEntries()
{
    // The index stays put after a removal because the next entry has moved into it: with A, blank,
    // blank, B, index 1 is removed twice before B is kept there.
    for (uint32_t i = 0; i < m_Count.load(std::memory_order_relaxed);)
    {
        if (m_Entries[i].function.load(std::memory_order_relaxed) == nullptr)
            RemoveAt(i);
        else
            ++i;
    }
}

// Shifts the later entries down one place instead of moving the last one in, which keeps
// registration order.
void CallbackArrayBase::RemoveAt(uint32_t index)
{
    uint32_t count = m_Count.load(std::memory_order_relaxed);
    for (uint32_t i = index; i + 1 < count; ++i)
    {
        Entry& to = m_Entries[i];
        Entry& from = m_Entries[i + 1];
        to.function.store(from.function.load(std::memory_order_relaxed), std::memory_order_relaxed);
        to.userData.store(from.userData.load(std::memory_order_relaxed), std::memory_order_relaxed);
        to.hasUserData.store(from.hasUserData.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    Entry& last = m_Entries[count - 1];
    last.function.store(nullptr, std::memory_order_relaxed);
    last.userData.store(nullptr, std::memory_order_relaxed);
    last.hasUserData.store(false, std::memory_order_relaxed);
    m_Count.store(count - 1, std::memory_order_release);
}
