/*
 * Expands pairs of class names into arrays sorted by type descriptor, and answers from them what a
 * class requires, what it conflicts with and whether it may repeat. The free functions go through
 * one shared object, whose first query runs EnsureBuilt; later queries are binary searches. The
 * virtual methods handed to the object model call those same free functions, so both routes read
 * the same tables. Types and modules must be registered before the first query: later additions
 * are not seen until ResetComponentRequirementTables has been called.
 */
#include "Runtime/PlayerLoop/ComponentRequirementTables.h"

#include <algorithm>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"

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

// Unlike the pairs, these names are not extended to derived classes: a class deriving from
// MonoBehaviour is found only under MonoBehaviour's own descriptor.
const char* const kMultipleInstanceClasses[] = {
    "SpringJoint2D", "HingeJoint2D", "SpringJoint", "AudioSource", "MonoBehaviour",
    "SphereCollider", "CircleCollider2D", "BoxCollider2D", "PolygonCollider2D",
};

// Used only while building: it keeps an entry with its class during the sort, after which Fill
// splits the two into parallel arrays.
struct KeyedEntry
{
    const TypeDescriptor* key;
    ComponentPairEntry entry;
};

// Entries grouped by class (each class's in the order added), with the class of each entry beside
// them so a query is one binary search.
struct PairTable
{
    dynamic_array<const TypeDescriptor*> keys{kMemDynamicArray};
    dynamic_array<ComponentPairEntry> entries{kMemDynamicArray};

    // Both arrays must be emptied together, since entry i belongs to key i.
    void Clear()
    {
        keys.clear();
        entries.clear();
    }
    void Fill(dynamic_array<KeyedEntry>& added)
    {
        // The sort must be stable to keep the added order within a class. The order between
        // classes follows descriptor addresses and carries no meaning.
        std::stable_sort(added.begin(), added.end(), [](const KeyedEntry& a, const KeyedEntry& b) { return a.key < b.key; });
        for (const KeyedEntry& item : added)
        {
            keys.push_back(item.key);
            entries.push_back(item.entry);
        }
    }
    ComponentPairEntries Find(const TypeDescriptor* type) const
    {
        // With keys A, A, B a query for A gives positions 0 to 2 (end excluded). A class without
        // entries gives an empty range, so callers need no special case.
        const auto range = std::equal_range(keys.begin(), keys.end(), type);
        ComponentPairEntries found;
        // The result points into entries and is valid only until the table is next cleared or
        // filled.
        found.first = entries.begin() + (range.first - keys.begin());
        found.last = entries.begin() + (range.second - keys.begin());
        return found;
    }
};

class Tables : public ComponentRequirements
{
public:
    void GetRequiredComponents(const TypeDescriptor* type, ComponentTypeList& output) const override
    {
        // Entries are appended without clearing output. A class listed both itself and through a
        // base can put the same required class there twice.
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
        // Set before the work, so a query arriving during the build returns here instead of
        // starting a second one.
        m_Built = true;
        m_Required.Clear();
        m_Conflicting.Clear();
        m_Multiple.clear();

        dynamic_array<KeyedEntry> added(kMemTempAlloc);
        // Core's pairs come straight from its descriptor, so they are present even when no module
        // has been registered.
        const EngineModuleDescriptor& core = GetEngineModuleDescriptor(kEngineModule_Core);
        AddPairs(added, core.pairs, core.pairCount);
        for (const EngineModuleDescriptor* module : GetEngineModuleRegistry().modules)
            AddPairs(added, module->pairs, module->pairCount);
        m_Required.Fill(added);
        added.clear();
        AddPairs(added, kConflictPairs, sizeof(kConflictPairs) / sizeof(kConflictPairs[0]));
        m_Conflicting.Fill(added);

        for (const char* name : kMultipleInstanceClasses)
        {
            if (const TypeDescriptor* type = FindTypeByName(name))
                m_Multiple.push_back(type);
        }
        // binary_search needs this order, and std::unique removes only neighbouring duplicates, so
        // sorting comes first.
        std::sort(m_Multiple.begin(), m_Multiple.end());
        m_Multiple.resize_uninitialized(static_cast<size_t>(std::unique(m_Multiple.begin(), m_Multiple.end()) - m_Multiple.begin()));
    }

    // The old entries stay in memory until the next query rebuilds the tables, so ranges handed
    // out earlier are readable up to then.
    void Forget() { m_Built = false; }

    ComponentPairEntries Find(bool required, const TypeDescriptor* type)
    {
        EnsureBuilt();
        return (required ? m_Required : m_Conflicting).Find(type);
    }

    bool AllowsMultiple(const TypeDescriptor* type)
    {
        EnsureBuilt();
        return std::binary_search(m_Multiple.begin(), m_Multiple.end(), type);
    }

private:
    // For each pair whose classes are both registered: an entry on the class and every class
    // derived from it.
    static void AddPairs(dynamic_array<KeyedEntry>& table, const RequiredComponentPair* pairs, size_t count)
    {
        // Without a registry no pair is added, and the tables then stay empty until they are
        // reset.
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
            // The pair Collider, Rigidbody2D gives each class derived from Collider an entry with
            // other = Rigidbody2D and owner = Collider, so a query need not climb the base
            // classes.
            registry->FindAllDerivedTypes(owner, derived, false);
            for (const TypeDescriptor* type : derived)
                table.push_back(KeyedEntry{type, ComponentPairEntry{other, owner}});
        }
    }

    bool m_Built = false;
    PairTable m_Required;
    PairTable m_Conflicting;
    // Sorted by descriptor address.
    dynamic_array<const TypeDescriptor*> m_Multiple{kMemDynamicArray};
};

Tables& GetTables()
{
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
    SetComponentRequirements(&GetTables());
}

void ResetComponentRequirementTables()
{
    GetTables().Forget();
}
