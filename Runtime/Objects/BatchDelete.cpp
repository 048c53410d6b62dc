/*
 * Gathers objects in a fixed array, unregisters them together under one lock and passes them to
 * the installed handler or destroys them directly.
 */
#include "Runtime/Objects/BatchDelete.h"

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/IPersistentManager.h"

namespace
{
BatchDeleteHandler gHandler = nullptr;
}

void SetBatchDeleteHandler(BatchDeleteHandler handler)
{
    gHandler = handler;
}

void DestroyUnregisteredObjects(Object** objects, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        DestroyObjectMemory(objects[i]);
}

void BatchDelete::Add(Object& object)
{
    if (object.IsPersistent())
    {
        if (IPersistentManager* manager = GetPersistentManagerInterface())
            manager->MakeObjectUnpersistent(object.GetInstanceID(), kDestroyFromFile);
    }
    if (m_Count == kMaxBatchSize)
        Flush();
    m_Objects[m_Count++] = &object;
}

void BatchDelete::Flush()
{
    if (m_Count == 0)
        return;
    {
        // Released before the handler runs, so destruction does not hold the mutex.
        GlobalObjectMutexLock lock;
        for (size_t i = 0; i < m_Count; ++i)
            UnregisterObject(*m_Objects[i]);
    }
    const size_t count = m_Count;
    m_Count = 0;
    if (gHandler)
        gHandler(m_Objects, count);
    else
        DestroyUnregisteredObjects(m_Objects, count);
}
