/*
 * Hands out port records from one lock-free stack per size class and takes them back, so that Take
 * allocates only when a stack is empty. In that case it goes through Create and raises m_Grew,
 * which tells the next Refill to restock the classes that ran dry. The counters and the flag are
 * atomic; a record itself belongs to whoever took it until Return pushes it.
 */
#include "Runtime/Playables/PlayableConnections.h"

#include <new>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/LockFreeStack.h"

PlayableConnectionPools::PlayableConnectionPools()
{
    for (int32_t k = 0; k < kConnectionSizeClassCount; ++k)
    {
        m_Stacks[k] = CreateLockFreeStack();
        m_Created[k].store(0, std::memory_order_relaxed);
        m_InUse[k].store(0, std::memory_order_relaxed);
    }
}

PlayableConnectionPools::~PlayableConnectionPools()
{
    for (int32_t k = 0; k < kConnectionSizeClassCount; ++k)
    {
        while (LockFreeNode* node = m_Stacks[k]->Pop())
        {
            // The cast works because link is the record's first member. Records still in use sit
            // on no stack and are not freed here.
            auto* record = reinterpret_cast<PlayableConnections*>(node);
            record->~PlayableConnections();
            ORVAN_FREE(kMemDirector, record);
        }
        DestroyLockFreeStack(m_Stacks[k]);
    }
}

PlayableConnections* PlayableConnectionPools::Create(int32_t sizeClass)
{
    void* memory = ORVAN_MALLOC_ALIGNED(kMemDirector, sizeof(PlayableConnections), 16);
    if (memory == nullptr)
        return nullptr;
    auto* record = new (memory) PlayableConnections();
    record->sizeClass = sizeClass;
    record->inputs.reserve(static_cast<size_t>(record->Capacity()));
    record->outputs.reserve(static_cast<size_t>(record->Capacity()));
    m_Created[sizeClass].fetch_add(1, std::memory_order_relaxed);
    return record;
}

PlayableConnections* PlayableConnectionPools::Take(int32_t sizeClass)
{
    auto* record = reinterpret_cast<PlayableConnections*>(m_Stacks[sizeClass]->Pop());
    if (record == nullptr)
    {
        record = Create(sizeClass);
        if (record == nullptr)
            return nullptr;
        int32_t expected = 0;
        // Raised here and not in Create, so the records Refill makes do not call for another
        // refill.
        m_Grew.compare_exchange_strong(expected, 1);
    }
    m_InUse[sizeClass].fetch_add(1, std::memory_order_relaxed);
    // Return pushes a record with its old ports still in it, so they are dropped here.
    record->inputs.clear();
    record->outputs.clear();
    return record;
}

PlayableConnections* PlayableConnectionPools::Grow(PlayableConnections* record)
{
    if (record->sizeClass + 1 >= kConnectionSizeClassCount)
    {
        if (record->IsFullFor(record->inputs))
            record->inputs.reserve(record->inputs.capacity() * 2);
        if (record->IsFullFor(record->outputs))
            record->outputs.reserve(record->outputs.capacity() * 2);
        return record;
    }
    PlayableConnections* bigger = Take(record->sizeClass + 1);
    if (bigger == nullptr)
        return record;
    bigger->inputs.assign(record->inputs.begin(), record->inputs.end());
    bigger->outputs.assign(record->outputs.begin(), record->outputs.end());
    // From here on another caller may take the old record: the ports are copied first, and the
    // caller must switch to the returned pointer.
    Return(record);
    return bigger;
}

void PlayableConnectionPools::Return(PlayableConnections* record)
{
    if (record == nullptr)
        return;
    m_InUse[record->sizeClass].fetch_sub(1, std::memory_order_relaxed);
    m_Stacks[record->sizeClass]->Push(&record->link);
}

void PlayableConnectionPools::Refill()
{
    int32_t expected = 1;
    // Lowered before the stacks are looked at, so growth during the refill counts for the next
    // call.
    if (!m_Grew.compare_exchange_strong(expected, 0))
        return;
    for (int32_t k = 0; k < kConnectionSizeClassCount; ++k)
    {
        const int32_t created = m_Created[k].load(std::memory_order_relaxed);
        if (!m_Stacks[k]->IsEmpty() || created <= 0)
            continue;
        // With 6 records made and none left in the stack, 6 more are added and the created count
        // becomes 12.
        const int32_t count = static_cast<int32_t>(static_cast<float>(created) * kConnectionPoolFactor);
        for (int32_t i = 0; i < count; ++i)
            if (PlayableConnections* record = Create(k))
                m_Stacks[k]->Push(&record->link);
    }
}
