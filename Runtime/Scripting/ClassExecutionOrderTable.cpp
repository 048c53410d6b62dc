#include "Runtime/Scripting/ClassExecutionOrderTable.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/ScriptingInterface.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialize/SerializableManagedRef.h"

namespace
{
ClassExecutionOrderTable* s_Table = nullptr;
}

ClassExecutionOrderTable::ClassExecutionOrderTable(uint32_t typeCount)
    : m_Entries(kMemScriptManager)
{
    m_Entries.resize_initialized(typeCount, true);
    for (ClassExecutionOrderEntry& entry : m_Entries)
        entry = ClassExecutionOrderEntry();
}

const ClassExecutionOrderEntry* ClassExecutionOrderTable::GetEntry(const TypeDescriptor* type) const
{
    return type != nullptr && type->typeIndex < m_Entries.size() ? &m_Entries[type->typeIndex] : nullptr;
}

int ClassExecutionOrderTable::GetTypeLoadCategory(const TypeDescriptor* type) const
{
    const ClassExecutionOrderEntry* entry = GetEntry(type);
    return entry != nullptr ? entry->loadCategory : kNoLoadCategory;
}

bool ClassExecutionOrderTable::ScriptExecutionOrder(Object& object, int& order)
{
    const ScriptComponentInterface* script = GetTypeScriptingInterface(object);
    if (script == nullptr || script->getManagedRef == nullptr)
        return false;
    const SerializableManagedRef* reference = script->getManagedRef(object);
    const MonoScriptCache* cache = reference != nullptr ? reference->GetScriptCache() : nullptr;
    order = cache != nullptr ? cache->executionOrder : 0;
    return true;
}

int ClassExecutionOrderTable::GetExecutionOrderForInstanceID(int32_t instanceID) const
{
    Object* object = InstanceIdToObject(instanceID);
    return object != nullptr ? GetExecutionOrderForObject(instanceID, object->GetTypeDescriptor()) : 0;
}

int ClassExecutionOrderTable::GetExecutionOrderForObject(int32_t instanceID, const TypeDescriptor* type) const
{
    Object* object = InstanceIdToObject(instanceID);
    if (object == nullptr)
        return 0;
    int order = 0;
    if (ScriptExecutionOrder(*object, order))
        return order;
    const ClassExecutionOrderEntry* entry = GetEntry(type);
    return entry != nullptr ? entry->executionOrder : 0;
}

bool ClassExecutionOrderTable::CompareExecutionOrder(int32_t a, int32_t b) const
{
    return GetExecutionOrderForInstanceID(a) < GetExecutionOrderForInstanceID(b);
}

void CreateClassExecutionOrderTable()
{
    if (s_Table != nullptr)
        return;
    s_Table = ORVAN_NEW(ClassExecutionOrderTable, kMemScriptManager, GetTypeCount());
    SetClassExecutionOrder(s_Table);
}

void DestroyClassExecutionOrderTable()
{
    if (s_Table == nullptr)
        return;
    if (GetClassExecutionOrder() == s_Table)
        SetClassExecutionOrder(nullptr);
    ORVAN_DELETE(s_Table, kMemScriptManager);
    s_Table = nullptr;
}

ClassExecutionOrderTable* GetClassExecutionOrderTable()
{
    return s_Table;
}
