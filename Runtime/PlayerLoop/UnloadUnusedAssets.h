#pragma once
// Finds the objects nothing references any more and deletes them: a mark pass over every live
// object, seeded with the objects that must stay (hide flag 32, the global managers, what the
// callbacks in GlobalCallbacks::unloadUnusedAssetsRoots mark, run-time objects when asked),
// following every reference between engine objects and, when asked, from managed objects. Main
// thread only.
#include <cstdint>
#include <unordered_map>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

class Object;

class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    static constexpr uint32_t kTypeIndexMask = (1u << 29) - 1;
    static constexpr uint32_t kMarkedBit = 1u << 29;
    static constexpr uint32_t kPersistentBit = 1u << 30;
    static constexpr uint32_t kRootBit = 1u << 31;

    struct Entry
    {
        Object* object;
        uint32_t flags;
    };

    // Marks the entry of the ID when it is in the mapping and not marked yet; nothing otherwise.
    void MarkInstanceID(int32_t instanceID);
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override;

private:
    friend void UnloadUnusedAssets(bool scanManaged, bool nonPersistentAreRoots);
    void MarkEntry(size_t index);
    void ScanEntry(size_t index, bool scanManaged, ReferenceRemapTransfer& transfer);

    dynamic_array<Entry> m_Entries{kMemDynamicArray};
    std::unordered_map<int32_t, size_t> m_Mapping;
    dynamic_array<size_t> m_Stack{kMemTempAlloc};
};

void UnloadUnusedAssets(bool scanManaged, bool nonPersistentAreRoots);
