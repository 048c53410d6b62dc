/*
 * Recycles culling-result records through a lock-free stack: Acquire pops one or creates it, and
 * Release empties it and pushes it back.
 */
#include "Runtime/RenderPaths/CullingResultsPool.h"

#include <new>

#include "Runtime/Core/RuntimeStatic.h"

namespace
{
RuntimeStatic<CullingResultsPool> s_CullingResultsPool(kMemRenderer, "Rendering", "CullingResultsPool");
}

CullingResultsRecord::CullingResultsRecord(MemLabelId label) : queue(label), scratch{dynamic_array<uint8_t>(label), dynamic_array<uint8_t>(label)}
{
    // The stack hands back just the node, so this pointer is the way from a popped node to its
    // record.
    node.data[0] = this;
}

CullingResultsPool::CullingResultsPool(MemLabelId label) : m_Label(label), m_Stack(CreateLockFreeStack()) {}

CullingResultsPool::~CullingResultsPool()
{
    if (m_Stack == nullptr)
        return;
    // Reaches just the records on the stack, not those a caller still holds.
    while (LockFreeNode* node = m_Stack->Pop())
        delete static_cast<CullingResultsRecord*>(node->data[0]);
    DestroyLockFreeStack(m_Stack);
    m_Stack = nullptr;
}

CullingResultsRecord* CullingResultsPool::Acquire()
{
    if (m_Stack != nullptr)
        if (LockFreeNode* node = m_Stack->Pop())
            return static_cast<CullingResultsRecord*>(node->data[0]);
    return new (std::nothrow) CullingResultsRecord(m_Label);
}

void CullingResultsPool::Release(CullingResultsRecord* record)
{
    if (record == nullptr)
        return;
    // Emptying comes before the push, since another thread may pop the record right after it.
    record->queue.Clear();
    for (dynamic_array<uint8_t>& area : record->scratch)
        area.clear();
    if (m_Stack == nullptr)
    {
        delete record;
        return;
    }
    record->node.next = nullptr;
    m_Stack->Push(&record->node);
}

CullingResultsPool& GetCullingResultsPool() { return *s_CullingResultsPool; }
