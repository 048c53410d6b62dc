/*
 * Keeps a count of references per instance ID and offers the referenced IDs to a marking callback.
 * An entry exists only while its count is above zero, so marking visits the keys without looking
 * at the counts.
 */
#include "Runtime/Player/AssetReferenceStorage.h"

#include "Runtime/Core/RuntimeStatic.h"

namespace
{
RuntimeStatic<AssetReferenceStorage> gAssetReferenceStorage(kMemAssetReference, "Managers", "AssetReferenceStorage");
}

AssetReferenceStorage::AssetReferenceStorage(MemLabelId label)
    : m_Counts(Counts::allocator_type(label))
{
}

void AssetReferenceStorage::AddReference(int32_t instanceID)
{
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
    // From a count of 2, the first release leaves 1 and the entry stays; the second reaches 0 and
    // erases it, and a third finds no entry and returns.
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
