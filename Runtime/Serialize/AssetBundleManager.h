#pragma once
// The asset-bundle module's process-wide manager: created by the runtime initialisers at start-up
// and destroyed by the runtime cleanups. No bundle operation uses its tables yet.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Threads/ReadWriteLock.h"

class AssetBundleManager
{
public:
    struct NamedEntry
    {
        core::string name;
    };

    explicit AssetBundleManager(MemLabelId label);
    AssetBundleManager(const AssetBundleManager&) = delete;
    AssetBundleManager& operator=(const AssetBundleManager&) = delete;

    bool IsEmpty() const;

private:
    template<class K, class V>
    using Map = std::unordered_map<K, V, std::hash<K>, std::equal_to<K>, stl_allocator<std::pair<const K, V>>>;

    std::vector<NamedEntry, stl_allocator<NamedEntry>> m_Entries;
    Map<int32_t, int32_t> m_IntMap;
    Map<int32_t, core::string> m_NameMapA;
    Map<int32_t, core::string> m_NameMapB;
    int32_t m_Counter = 0;
    ReadWriteLock m_Lock;
};

// The manager once start-up has created it, else null.
AssetBundleManager* GetAssetBundleManagerPtr();
