#pragma once
// Hierarchy-change systems (at most 31) are called back at once when the structure changes:
// transforms moved to other slots, children changed, a parent changed, destruction, replacement.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformChangeKinds.h"

class TransformHierarchyChangeDispatch
{
public:
    static constexpr int kMaxSystems = 31;
    // Receives the interested transforms of one event: depth-first for subtree events, from the
    // transform up to the root for ancestor events.
    using Callback = void (*)(const TransformAccess* transforms, uint32_t count);

    TransformHierarchyChangeDispatch();
    ~TransformHierarchyChangeDispatch();
    TransformHierarchyChangeDispatch(const TransformHierarchyChangeDispatch&) = delete;
    TransformHierarchyChangeDispatch& operator=(const TransformHierarchyChangeDispatch&) = delete;

    // The first free entry, or -1 (with an error) when all 31 are taken.
    int RegisterSystem(const char* name, uint32_t kinds, Callback callback);
    int RegisterSystemForType(const char* name, const TypeDescriptor* type, uint32_t kinds, Callback callback);
    void UnregisterSystem(int& index);

    void SetSystemInterested(TransformHierarchy& hierarchy, uint32_t index, int system, bool on) const;
    bool IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t index, int system) const;

    void NotifyTransform(const TransformHierarchy& hierarchy, uint32_t index, uint32_t kinds) const;
    void NotifySubtree(const TransformHierarchy& hierarchy, uint32_t index, uint32_t kinds) const;
    void NotifyAncestors(const TransformHierarchy& hierarchy, uint32_t index, uint32_t kinds) const;

    uint32_t GetRegisteredSystems() const { return m_RegisteredSystems; }
    uint32_t GetTypeFilteredSystems() const { return m_TypeFilteredSystems; }
    uint32_t GetTypeInterest(uint32_t typeIndex) const;
    bool HasTypeInterest(uint32_t typeIndex) const;
    const core::string& GetSystemName(int system) const { return m_Systems[system].name; }

private:
    struct System
    {
        uint32_t kinds = 0;
        Callback callback = nullptr;
        core::string name;
    };

    uint32_t m_RegisteredSystems = 0;
    System m_Systems[kMaxSystems];
    uint32_t m_TypeFilteredSystems = 0;
    OpenHashTable<uint32_t, uint32_t, TypeIndexHash, TypeIndexEqual> m_TypeInterest;
};

TransformHierarchyChangeDispatch* GetTransformHierarchyChangeDispatch();
