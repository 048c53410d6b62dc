/*
 * Creates and destroys the object behind a global slot. The constructor links the slot's node with
 * itself as user data, so the start-up and cleanup passes can find the slot again. Creation is
 * serialised by the slot's lock, while readers rely only on the atomic object pointer.
 */
#include "Runtime/Core/RuntimeStatic.h"

#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
void CopyName(char (&destination)[RuntimeStaticBase::kNameCapacity], const char* name)
{
    if (name == nullptr)
        name = "";
    // Leaves room for the terminator: a 40-character name keeps 31 characters and ends at index
    // 31.
    size_t length = strnlen(name, RuntimeStaticBase::kNameCapacity - 1);
    std::memcpy(destination, name, length);
    destination[length] = '\0';
}
}

RuntimeStaticBase::RuntimeStaticBase(MemLabelId label, size_t alignment, const char* areaName, const char* objectName,
    int32_t order, RuntimeInitCallback init, RuntimeInitCallback cleanup)
    : m_Label(label)
    , m_Alignment(alignment)
{
    AddRuntimeInitCallback(&m_Node, init, cleanup, order, this);
    SetRuntimeStaticNames(this, areaName, objectName);
}

RuntimeStaticBase::~RuntimeStaticBase()
{
    // Process exit: only unlink. The object itself belongs to the cleanup pass.
    RemoveRuntimeInitCallback(&m_Node);
}

void RuntimeStaticBase::Destroy(RuntimeStaticDestructor destructor)
{
    void* object = m_Object.load(std::memory_order_acquire);
    if (object == nullptr)
        return;
    destructor(object);
    ORVAN_FREE(m_Label, object);
    m_Object.store(nullptr, std::memory_order_release);
}

void CreateRuntimeStatic(RuntimeStaticBase* runtimeStatic, size_t size, RuntimeStaticConstructor constructor)
{
    ReadWriteSpinLock::AutoWriteLock lock(runtimeStatic->m_Lock);
    // Checked again under the lock, because another thread may have created the object while this
    // one waited.
    if (runtimeStatic->m_Object.load(std::memory_order_acquire) != nullptr)
        return;
    void* memory = ORVAN_MALLOC_ALIGNED(runtimeStatic->m_Label, size, runtimeStatic->m_Alignment);
    if (memory == nullptr)
        return;
    // Published only after construction, so a reader that loads the pointer with acquire sees a
    // finished object. The constructor runs with the lock held and must not ask for this same
    // slot.
    runtimeStatic->m_Object.store(constructor(memory, runtimeStatic->m_Label), std::memory_order_release);
}

void SetRuntimeStaticNames(RuntimeStaticBase* runtimeStatic, const char* areaName, const char* objectName)
{
    CopyName(runtimeStatic->m_AreaName, areaName);
    CopyName(runtimeStatic->m_ObjectName, objectName);
}
