/*
 * Looks up objects by resource path and dependency entries by object ID. Both rest on an order:
 * the container compares exact strings, so its keys must be lower case, and m_DependentAssets must
 * stay sorted by object for the binary search.
 */
#include "Runtime/PlayerLoop/ResourceManager.h"

#include <algorithm>

#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/PlayerLoop/PlatformQueries.h"

ORVAN_IMPLEMENT_CLASS(ResourceManager, nullptr, nullptr, nullptr)

ResourceManager::ResourceManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Container(std::less<core::string>(), Container::allocator_type(kMemResource))
    , m_DependentAssets(DependentAssets::allocator_type(label))
{
}

ResourceManager::~ResourceManager() = default;

ResourceManager::Range ResourceManager::FindResourcesByPath(const core::string& path) const
{
    core::string key(path);
    // "Icons/Sword" is looked up as "icons/sword"; an unknown path gives an empty range.
    ToLowerASCII(key);
    return m_Container.equal_range(key);
}

const ResourceDependency* ResourceManager::FindDependencies(int32_t object) const
{
    auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), object,
        [](const ResourceDependency& entry, int32_t id) { return entry.object < id; });
    // lower_bound stops at the first ID not below the one sought: with entries 10 and 30, a search
    // for 20 lands on 30 and returns null.
    if (found == m_DependentAssets.end() || found->object != object)
        return nullptr;
    return &*found;
}

void ResourceManager::SetDependencies(int32_t object, const dynamic_array<int32_t>& dependencies)
{
    ResourceDependency entry;
    entry.object = object;
    entry.dependencies = dependencies;
    m_DependentAssets.push_back(std::move(entry));
    SortDependentAssets();
}

void ResourceManager::SortDependentAssets()
{
    // Stable, so entries for the same object keep their insertion order.
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(),
        [](const ResourceDependency& a, const ResourceDependency& b) { return a.object < b.object; });
}

ResourceManager* GetResourceManagerPtr()
{
    return dynamic_object_cast<ResourceManager>(GetGlobalManager(kResourceManagerIndex));
}
