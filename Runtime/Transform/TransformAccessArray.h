#pragma once
// Lists of transforms that jobs address by element number, and the registry that keeps their
// elements current: an ordered multimap from a transform's instance ID to {array, element number}.
// Two hierarchy-change systems feed it: when transforms move to other slots or blocks their
// elements follow, and when they are destroyed their elements become {null, 0} and their entries
// go. Each touched array is marked dirty so its users rebuild what they derived from it.
//
// Filling arrays and registry entries (and setting the two systems' interest bits on the
// transforms) is the job of whoever adds transforms to an array; the registry works while empty.
#include <cstdint>
#include <map>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Transform/TransformAccess.h"

class TransformAccessArray
{
public:
    explicit TransformAccessArray(MemLabelId label = kMemTransform);
    // Erases the registry entries that name this array, so no callback reaches it afterwards.
    ~TransformAccessArray();
    TransformAccessArray(const TransformAccessArray&) = delete;
    TransformAccessArray& operator=(const TransformAccessArray&) = delete;

    // The element of an element number, through the element-number table.
    TransformAccess& GetElement(uint32_t elementNumber) { return m_Elements[m_ElementIndices[elementNumber]]; }
    bool IsDirty() const { return m_Dirty; }
    void SetDirty(bool dirty) { m_Dirty = dirty; }

    // The two tables, for the code that fills the array.
    dynamic_array<TransformAccess>& GetElementsInternal() { return m_Elements; }
    dynamic_array<uint32_t>& GetElementIndicesInternal() { return m_ElementIndices; }

private:
    dynamic_array<TransformAccess> m_Elements;
    // Element number -> position in m_Elements.
    dynamic_array<uint32_t> m_ElementIndices;
    bool m_Dirty = false;
};

struct TransformAccessArrayEntry
{
    TransformAccessArray* array;
    uint32_t elementNumber;
};

class TransformAccessArrayRegistry
{
public:
    using EntryMap = std::multimap<int32_t, TransformAccessArrayEntry, std::less<int32_t>,
        stl_allocator<std::pair<const int32_t, TransformAccessArrayEntry>>>;

    explicit TransformAccessArrayRegistry(MemLabelId label);

    // Instance ID of a transform -> the array elements that hold it.
    EntryMap& GetEntries() { return m_Entries; }
    const EntryMap& GetEntries() const { return m_Entries; }
    void EraseEntriesOf(const TransformAccessArray& array);

    // The callbacks of the two hierarchy-change systems.
    void OnTransformsMoved(const TransformAccess* transforms, uint32_t count);
    void OnTransformsDestroyed(const TransformAccess* transforms, uint32_t count);

private:
    EntryMap m_Entries;
};

// The registry, created on first use (label Transform); null-safe peek without creating it.
TransformAccessArrayRegistry& GetTransformAccessArrayRegistry();
TransformAccessArrayRegistry* GetTransformAccessArrayRegistryIfCreated();

// The two systems' indices in the hierarchy-change dispatch ("kTransformAccessArrayChangeHandle",
// moved; "kTransformAccessArrayDestroyHandle", destroyed); -1 outside their runtime initialiser's span.
int GetTransformAccessArrayChangeSystem();
int GetTransformAccessArrayDestroySystem();
