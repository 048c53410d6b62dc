/*
 * Turns lists of class-name pairs into tables that answer what a component class requires, what it
 * conflicts with and whether it may occur more than once. The first query builds the tables: names
 * are resolved to type descriptors, each pair is spread over the derived classes, and the results
 * are sorted by descriptor address for binary search. A reset only marks the tables stale, and the
 * next query rebuilds them. Query results point into the tables, so they must not be kept across a
 * rebuild.
 */
#include "Runtime/Player/ComponentRequirementTables.h"

#include <algorithm>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/EngineModuleRegistry.h"

namespace
{
// Conflict pairs in the order they are added; most are listed in both directions.
const RequiredComponentPair kConflictPairs[] = {
    {"MeshFilter", "TextMesh"}, {"TextMesh", "MeshFilter"},
    {"MeshFilter", "SpriteRenderer"}, {"MeshRenderer", "SpriteRenderer"}, {"SpriteRenderer", "MeshFilter"}, {"SpriteRenderer", "MeshRenderer"},
    {"Rigidbody", "Rigidbody2D"}, {"Rigidbody", "Collider2D"}, {"Rigidbody", "Joint2D"},
    {"Collider", "Rigidbody2D"}, {"Collider", "Collider2D"}, {"Collider", "Joint2D"},
    {"Joint", "Rigidbody2D"}, {"Joint", "Collider2D"}, {"Joint", "Joint2D"},
    {"Rigidbody2D", "Rigidbody"}, {"Rigidbody2D", "Collider"}, {"Rigidbody2D", "Joint"},
    {"Collider2D", "Rigidbody"}, {"Collider2D", "Collider"}, {"Collider2D", "Joint"},
    {"Joint2D", "Rigidbody"}, {"Joint2D", "Collider"}, {"Joint2D", "Joint"},
    {"Effector2D", "Rigidbody"}, {"Effector2D", "Collider"}, {"Effector2D", "Effector2D"},
};

// Matched by exact descriptor: unlike the pairs, these names are not spread over derived classes,
// so a derived class needs its own line here.
const char* const kMultipleInstanceClasses[] = {
    "SpringJoint2D", "HingeJoint2D", "SpringJoint", "AudioSource", "MonoBehaviour",
    "SphereCollider", "CircleCollider2D", "BoxCollider2D", "PolygonCollider2D",
};

// The key is the class being asked about, which may be derived from the class named in the pair;
// the entry keeps that named class as well as the other side.
struct KeyedEntry
{
    const TypeDescriptor* key;
    ComponentPairEntry entry;
};

// The overrides call the free functions of the same names, which come back to this one instance
// through GetTables, so the interface and the free functions answer from the same tables.
class Tables : public ComponentRequirements
{
public:
    void GetRequiredComponents(const TypeDescriptor* type, ComponentTypeList& output) const override
    {
        // Results are appended; whatever the caller already has in the output stays.
        for (const ComponentPairEntry& entry : ::GetRequiredComponents(type))
            output.push_back(entry.other);
    }
    void GetConflictingComponents(const TypeDescriptor* type, ComponentTypeList& output) const override
    {
        for (const ComponentPairEntry& entry : ::GetConflictingComponents(type))
            output.push_back(entry.other);
    }
    bool AllowsMultipleInclusion(const TypeDescriptor* type) const override { return AllowsMultipleComponents(type); }

    void EnsureBuilt()
    {
        if (m_Built)
            return;
        // Set before the tables are filled, so a query made during the build returns at the check
        // above instead of starting a second build. Modules or types registered later are not seen
        // until ResetComponentRequirementTables is called.
        m_Built = true;
        m_Required.clear();
        m_Conflicting.clear();
        m_Multiple.clear();

        // The core pairs go in ahead of the registered modules' pairs, and the modules follow in
        // registration order; this decides the order among entries with the same key.
        const EngineModuleDescriptor& core = GetEngineModuleDescriptor(kEngineModule_Core);
        AddPairs(m_Required, core.pairs, core.pairCount);
        for (const EngineModuleDescriptor* module : GetEngineModuleRegistry().modules)
            AddPairs(m_Required, module->pairs, module->pairCount);
        AddPairs(m_Conflicting, kConflictPairs, sizeof(kConflictPairs) / sizeof(kConflictPairs[0]));
        // Each class's entries stay in the order they were added.
        SortByKey(m_Required);
        SortByKey(m_Conflicting);

        for (const char* name : kMultipleInstanceClasses)
        {
            if (const TypeDescriptor* type = FindTypeByName(name))
                m_Multiple.push_back(type);
        }
        // The binary search needs address order, and std::unique needs equal pointers side by
        // side. Its result minus the beginning is the new size: sorted a, a, b gives 2, and the
        // tail is cut off.
        std::sort(m_Multiple.begin(), m_Multiple.end());
        m_Multiple.resize_uninitialized(static_cast<size_t>(std::unique(m_Multiple.begin(), m_Multiple.end()) - m_Multiple.begin()));
    }

    // The old entries stay in memory until the next query, which clears and refills them.
    void Forget() { m_Built = false; }

    ComponentPairEntries Find(bool required, const TypeDescriptor* type)
    {
        EnsureBuilt();
        const dynamic_array<KeyedEntry>& table = required ? m_Required : m_Conflicting;
        // ByKey compares nothing but the key, so the probe can carry an empty entry.
        const auto range = std::equal_range(table.begin(), table.end(), KeyedEntry{type, {}}, ByKey);
        ComponentPairEntries entries;
        if (range.first != range.second)
        {
            entries.first = &range.first->entry;
            entries.last = entries.first + (range.second - range.first);
        }
        return entries;
    }

    bool AllowsMultiple(const TypeDescriptor* type)
    {
        EnsureBuilt();
        return std::binary_search(m_Multiple.begin(), m_Multiple.end(), type);
    }

private:
    static bool ByKey(const KeyedEntry& a, const KeyedEntry& b) { return a.key < b.key; }
    // The sort has to be stable: ByKey treats all entries of one class as equal, and an unstable
    // sort could shuffle them.
    static void SortByKey(dynamic_array<KeyedEntry>& table) { std::stable_sort(table.begin(), table.end(), ByKey); }

    // For each pair whose classes are both registered: an entry on the class and every class
    // derived from it.
    static void AddPairs(dynamic_array<KeyedEntry>& table, const RequiredComponentPair* pairs, size_t count)
    {
        TypeRegistry* registry = GetTypeRegistry();
        if (registry == nullptr)
            return;
        dynamic_array<const TypeDescriptor*> derived(kMemTempAlloc);
        for (size_t i = 0; i < count; ++i)
        {
            const TypeDescriptor* owner = registry->FindTypeByName(pairs[i].component);
            const TypeDescriptor* other = registry->FindTypeByName(pairs[i].required);
            if (owner == nullptr || other == nullptr)
                continue;
            derived.clear();
            // For the pair Collider and Collider2D, each class found here gets an entry under its
            // own descriptor, with Collider2D as the other class and Collider as the owner.
            registry->FindAllDerivedTypes(owner, derived, false);
            for (const TypeDescriptor* type : derived)
                table.push_back(KeyedEntry{type, ComponentPairEntry{other, owner}});
        }
    }

    bool m_Built = false;
    dynamic_array<KeyedEntry> m_Required{kMemDynamicArray};
    dynamic_array<KeyedEntry> m_Conflicting{kMemDynamicArray};
    // Sorted by descriptor address.
    dynamic_array<const TypeDescriptor*> m_Multiple{kMemDynamicArray};
};

Tables& GetTables()
{
    // Constructed on the first call, so its use does not depend on the order in which global
    // objects are initialised.
    static Tables tables;
    return tables;
}
}

ComponentPairEntries GetRequiredComponents(const TypeDescriptor* type)
{
    return GetTables().Find(true, type);
}

ComponentPairEntries GetConflictingComponents(const TypeDescriptor* type)
{
    return GetTables().Find(false, type);
}

bool AllowsMultipleComponents(const TypeDescriptor* type)
{
    return GetTables().AllowsMultiple(type);
}

void InstallComponentRequirementTables()
{
    // Installing builds nothing; that waits for the first query. The object is static, so its
    // address stays good until the program exits.
    SetComponentRequirements(&GetTables());
}

void ResetComponentRequirementTables()
{
    GetTables().Forget();
}
