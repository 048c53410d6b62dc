/*
 * Keeps the elements of transform access arrays in step with the hierarchy blocks. Two systems
 * registered with the hierarchy change dispatch deliver batches of nodes, and the registry finds
 * the affected elements by instance ID. A move overwrites them with the new node; a destruction
 * nulls them and drops their entries. Both mark the array dirty. Arrays are referenced by plain
 * pointer, so an array removes its own entries when it is destroyed.
 */
#include "Runtime/Transform/TransformAccessArray.h"

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

namespace
{
RuntimeStatic<TransformAccessArrayRegistry> s_Registry(kMemTransform, "Transform", "TransformAccessArrayRegistry", kRuntimeInitOrderDefault, 16);

int s_ChangeSystem = -1;
int s_DestroySystem = -1;

// The registry is only looked at when it exists: without it there are no entries to update.
void OnMoved(const TransformAccess* transforms, uint32_t count)
{
    if (TransformAccessArrayRegistry* registry = s_Registry.GetIfCreated())
        registry->OnTransformsMoved(transforms, count);
}

void OnDestroyed(const TransformAccess* transforms, uint32_t count)
{
    if (TransformAccessArrayRegistry* registry = s_Registry.GetIfCreated())
        registry->OnTransformsDestroyed(transforms, count);
}

void RegisterSystems(void*)
{
    // With no dispatch at this point nothing is registered, and both system indices stay -1.
    TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch();
    if (dispatch == nullptr)
        return;
    s_ChangeSystem = dispatch->RegisterSystem("kTransformAccessArrayChangeHandle", kTransformHierarchyMoved, &OnMoved);
    s_DestroySystem = dispatch->RegisterSystem("kTransformAccessArrayDestroyHandle", kTransformHierarchyDestroyed, &OnDestroyed);
}

void UnregisterSystems(void*)
{
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
    {
        dispatch->UnregisterSystem(s_ChangeSystem);
        dispatch->UnregisterSystem(s_DestroySystem);
    }
    // The reset happens with or without a dispatch, so the getters never report an index from an
    // earlier run.
    s_ChangeSystem = -1;
    s_DestroySystem = -1;
}

RuntimeInitRegistration s_SystemsRegistration(&RegisterSystems, &UnregisterSystems, kRuntimeInitOrderDefault);

// Zero stands for an empty slot, and both callbacks skip it. The access must have a non-null
// hierarchy.
int32_t InstanceIDAt(const TransformAccess& access)
{
    const Transform* t = access.hierarchy->transforms[access.index];
    return t != nullptr ? t->GetInstanceID() : 0;
}
}

TransformAccessArray::TransformAccessArray(MemLabelId label)
    : m_Elements(label)
    , m_ElementIndices(label)
{
}

TransformAccessArray::~TransformAccessArray()
{
    // Peeking avoids creating the registry during destruction just to find it empty.
    if (TransformAccessArrayRegistry* registry = s_Registry.GetIfCreated())
        registry->EraseEntriesOf(*this);
}

TransformAccessArrayRegistry::TransformAccessArrayRegistry(MemLabelId label)
    : m_Entries(EntryMap::allocator_type(label))
{
}

// The map is keyed by instance ID, not by array, so this visits all entries. It continues from the
// iterator that erase returns, since the erased one is no longer valid.
void TransformAccessArrayRegistry::EraseEntriesOf(const TransformAccessArray& array)
{
    for (auto it = m_Entries.begin(); it != m_Entries.end();)
        it = it->second.array == &array ? m_Entries.erase(it) : std::next(it);
}

void TransformAccessArrayRegistry::OnTransformsMoved(const TransformAccess* transforms, uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k)
    {
        const int32_t instanceID = InstanceIDAt(transforms[k]);
        if (instanceID == 0)
            continue;
        // One transform may sit in several arrays, or several times in one, so all entries under
        // its ID are updated.
        auto range = m_Entries.equal_range(instanceID);
        for (auto it = range.first; it != range.second; ++it)
        {
            // The delivered node is the new place: its slot already names the transform, which is
            // how the ID was found. The entry itself stays valid because its key does not depend
            // on the node.
            it->second.array->GetElement(it->second.elementNumber) = transforms[k];
            it->second.array->SetDirty(true);
        }
    }
}

void TransformAccessArrayRegistry::OnTransformsDestroyed(const TransformAccess* transforms, uint32_t count)
{
    TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch();
    for (uint32_t k = 0; k < count; ++k)
    {
        const int32_t instanceID = InstanceIDAt(transforms[k]);
        auto range = m_Entries.equal_range(instanceID);
        // A transform that is in no array keeps its interest bits untouched.
        if (instanceID == 0 || range.first == range.second)
            continue;
        // The delivered node is where the transform is now; an element could be stale.
        if (dispatch != nullptr)
        {
            dispatch->SetSystemInterested(*transforms[k].hierarchy, transforms[k].index, s_ChangeSystem, false);
            dispatch->SetSystemInterested(*transforms[k].hierarchy, transforms[k].index, s_DestroySystem, false);
        }
        for (auto it = range.first; it != range.second; ++it)
        {
            it->second.array->GetElement(it->second.elementNumber) = TransformAccess{nullptr, 0};
            it->second.array->SetDirty(true);
        }
        // Erased only after the loop, which still walks these iterators. A second report of the
        // same ID then finds nothing.
        m_Entries.erase(range.first, range.second);
    }
}

TransformAccessArrayRegistry& GetTransformAccessArrayRegistry()
{
    return *s_Registry.Get();
}

TransformAccessArrayRegistry* GetTransformAccessArrayRegistryIfCreated()
{
    return s_Registry.GetIfCreated();
}

int GetTransformAccessArrayChangeSystem()
{
    return s_ChangeSystem;
}

int GetTransformAccessArrayDestroySystem()
{
    return s_DestroySystem;
}
