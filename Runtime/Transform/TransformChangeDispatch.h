#pragma once
// Change systems (at most 64) register for kinds of transform change; setters record pending
// changes as bits in the hierarchies, and each system later gathers its changed transforms in one
// call that runs over the listed hierarchies in parallel ranges, delivering batches of 32.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/OpenHashTable.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformChangeKinds.h"

struct TransformHierarchy;
struct TypeDescriptor;
class Transform;

struct TypeIndexHash
{
    uint32_t operator()(uint32_t typeIndex) const { return JenkinsIntHash(typeIndex); }
};
struct TypeIndexEqual
{
    bool operator()(uint32_t a, uint32_t b) const { return a == b; }
};

class TransformChangeDispatch
{
public:
    static constexpr int kMaxSystems = 64;
    static constexpr uint32_t kGatherBatchSize = 32;

    // Called concurrently from the range jobs, each call with its own batch of at most 32.
    using GatherCallback = void (*)(void* userData, uint32_t rangeIndex, const TransformAccess* transforms,
        const uint64_t* changedBits, uint32_t count);
    using CompletionCallback = void (*)(void* userData);

    TransformChangeDispatch();
    ~TransformChangeDispatch();
    TransformChangeDispatch(const TransformChangeDispatch&) = delete;
    TransformChangeDispatch& operator=(const TransformChangeDispatch&) = delete;

    // The lowest free index, or -1 (with an error) when all 64 are taken.
    int RegisterSystem(const char* name, uint32_t kinds);
    // Also wanted on every transform whose own type, or a component's type, derives from type.
    int RegisterSystemForType(const char* name, const TypeDescriptor* type, uint32_t kinds);
    // Sets index to -1; -1 is ignored.
    void UnregisterSystem(int& index);

    void SetSystemInterested(TransformHierarchy& hierarchy, uint32_t index, int system, bool on) const;
    bool IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t index, int system) const;
    uint64_t GetSystemsForKinds(uint32_t kinds) const;

    // Offers a hierarchy after changes were recorded in it.
    void QueueHierarchy(TransformHierarchy& hierarchy);
    void RemoveHierarchy(TransformHierarchy& hierarchy);

    size_t GetChangedTransforms(int system, dynamic_array<TransformAccess>& transforms);
    size_t GetChangedTransformsWithMasks(uint64_t systems, dynamic_array<TransformAccess>& transforms, dynamic_array<uint64_t>& masks);
    bool ConsumeAnyChanged(uint64_t systems);
    void GatherChanges(uint64_t systems, GatherCallback callback, void* userData, CompletionCallback completion);

    // The system whose bits record "changed since last asked"; never listed, never gathered.
    void SetHasChangedSystem(int system) { m_HasChangedSystem = system >= 0 ? 1ull << system : 0; }
    uint64_t GetHasChangedSystem() const { return m_HasChangedSystem; }

    uint64_t GetTypeFilteredSystems() const { return m_TypeFilteredSystems; }
    // The systems interested in a runtime type index, 0 when none.
    uint64_t GetTypeInterest(uint32_t typeIndex) const;
    bool HasTypeInterest(uint32_t typeIndex) const;

    uint64_t GetPendingSystems() const { return m_PendingSystems; }
    // Whether the system has any transform waiting to be gathered (false for a system that is not registered).
    bool HasPendingChanges(int system) const { return system >= 0 && system < kMaxSystems && ((m_PendingSystems >> system) & 1u) != 0; }
    uint64_t GetRegisteredSystems() const { return m_RegisteredSystems; }
    const core::string& GetSystemName(int system) const { return m_SystemNames[system]; }
    const dynamic_array<TransformHierarchy*>& GetChangedHierarchies() const { return m_ChangedHierarchies; }

    // Interest of a transform that got its first slot, from its own type and its GameObject's
    // component types, in both change registries.
    static void InitializeTransformInterest(TransformHierarchy& hierarchy, uint32_t index);
    // The Transform class's handlers of "OnDidAddComponent" and "OnDidRemoveComponent".
    static void OnComponentAdded(TransformHierarchy& hierarchy, uint32_t index, const TypeDescriptor* componentType);
    static void OnComponentRemoved(TransformHierarchy& hierarchy, uint32_t index, const TypeDescriptor* componentType);

private:
    struct GatherRecord;
    struct GatherRange;
    static void RunGatherRange(void* data);
    size_t CountGatherBound(uint64_t systems);

    uint64_t m_PendingSystems = 0;
    dynamic_array<TransformHierarchy*> m_ChangedHierarchies;
    uint64_t m_KindSystems[kTransformChangeKindCount] = {};
    uint64_t m_RegisteredSystems = 0;
    core::string m_SystemNames[kMaxSystems];
    uint64_t m_TypeFilteredSystems = 0;
    OpenHashTable<uint32_t, uint64_t, TypeIndexHash, TypeIndexEqual> m_TypeInterest;
    uint64_t m_HasChangedSystem = 0;
};

// The runtime type indices a registration for a type covers: the type and every concrete
// type derived from it.
void CollectTypeAndConcreteDescendants(const TypeDescriptor* type, dynamic_array<uint32_t>& typeIndices);

// Adds a system's bit to the interest of the type and its concrete descendants.
template<class TInterestTable, class TMask>
void AddTypeInterest(TInterestTable& interest, const TypeDescriptor* type, TMask bit)
{
    dynamic_array<uint32_t> typeIndices(kMemTempAlloc);
    CollectTypeAndConcreteDescendants(type, typeIndices);
    for (uint32_t typeIndex : typeIndices)
    {
        bool inserted;
        if (auto* bucket = interest.Insert(typeIndex, 0, &inserted))
            bucket->value |= bit;
    }
}

// The process's dispatch records: created by a runtime initialiser, null outside its span.
TransformChangeDispatch* GetTransformChangeDispatch();

// Which types decide a transform's interest: the transform's own type and the types of the
// components of its GameObject that are not transforms. The Transform class installs it.
using TransformTypeVisitor = void (*)(void* context, const TypeDescriptor* type);
using TransformInterestTypesFunction = void (*)(Transform* transform, TransformTypeVisitor visit, void* context);
void SetTransformInterestTypesFunction(TransformInterestTypesFunction function);
TransformInterestTypesFunction GetTransformInterestTypesFunction();
