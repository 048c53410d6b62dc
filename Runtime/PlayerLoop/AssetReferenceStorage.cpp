/*
 * Counts references per instance ID and offers each counted ID as an extra root when unused assets
 * are unloaded. The constructor registers a static function with the storage as its user data, and
 * that function feeds the IDs to the collector. The counts have no lock, so they must not be
 * changed from several threads at once.
 */
#include "Runtime/PlayerLoop/AssetReferenceStorage.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

namespace
{
RuntimeStatic<AssetReferenceStorage> gAssetReferenceStorage(kMemAssetReference, "Managers", "AssetReferenceStorage");

void MarkReferencedAssetsAsRoots(const void* storage, GenerateIDFunctor& collector)
{
    static_cast<const AssetReferenceStorage*>(storage)->MarkReferencedAssets(
        [&collector](int32_t instanceID) { collector.GenerateInstanceID(instanceID, 0); });
}
}

AssetReferenceStorage::AssetReferenceStorage(MemLabelId label)
    : m_Counts(Counts::allocator_type(label))
{
    GetGlobalCallbacks().unloadUnusedAssetsRoots.Register(nullptr, &MarkReferencedAssetsAsRoots, this);
}

AssetReferenceStorage::~AssetReferenceStorage()
{
    // Takes the same function and pointer as the registration; an entry left behind would be
    // called with a destroyed storage.
    GetGlobalCallbacks().unloadUnusedAssetsRoots.Unregister(&MarkReferencedAssetsAsRoots, this);
}

void AssetReferenceStorage::AddReference(int32_t instanceID)
{
    // A new ID starts at 0 in the map, so its first reference gives 1.
    if (instanceID != 0)
        ++m_Counts[instanceID];
}

void AssetReferenceStorage::ReleaseReference(int32_t instanceID)
{
    if (instanceID == 0)
        return;
    auto found = m_Counts.find(instanceID);
    if (found == m_Counts.end())
        return;
    // From a count of 2, the first release leaves 1 and keeps the entry; the second reaches 0 and
    // erases it, so the asset is no longer marked.
    if (--found->second <= 0)
        m_Counts.erase(found);
}

int32_t AssetReferenceStorage::GetReferenceCount(int32_t instanceID) const
{
    auto found = m_Counts.find(instanceID);
    return found != m_Counts.end() ? found->second : 0;
}

void AssetReferenceStorage::MarkReferencedAssets(const std::function<void(int32_t)>& mark) const
{
    // One call per ID, whatever its count. mark must not add or release references, since that can
    // invalidate the iteration.
    for (const auto& entry : m_Counts)
        mark(entry.first);
}

AssetReferenceStorage& GetAssetReferenceStorage()
{
    return *gAssetReferenceStorage;
}

void ReleaseAssetReference(int32_t instanceID)
{
    GetAssetReferenceStorage().ReleaseReference(instanceID);
}
