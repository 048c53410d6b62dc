#include "Runtime/Serialize/AssetBundleManager.h"

#include "Runtime/Core/RuntimeStatic.h"

namespace
{
RuntimeStatic<AssetBundleManager> s_AssetBundleManager(kMemManager, "Managers", "AssetBundleManager", 0);
}

AssetBundleManager::AssetBundleManager(MemLabelId label)
    : m_Entries(stl_allocator<NamedEntry>(label))
    , m_IntMap(stl_allocator<std::pair<const int32_t, int32_t>>(label))
    , m_NameMapA(stl_allocator<std::pair<const int32_t, core::string>>(label))
    , m_NameMapB(stl_allocator<std::pair<const int32_t, core::string>>(label))
{
}

bool AssetBundleManager::IsEmpty() const
{
    return m_Entries.empty() && m_IntMap.empty() && m_NameMapA.empty() && m_NameMapB.empty() && m_Counter == 0;
}

AssetBundleManager* GetAssetBundleManagerPtr()
{
    return s_AssetBundleManager.GetIfCreated();
}
