#pragma once
// Reference counts that animation playables hold on assets, by instance ID, so that unloading
// unused assets keeps those assets.
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "Runtime/Core/StlAllocator.h"

class AssetReferenceStorage
{
public:
    // Registers the storage's marking of its assets with the unused-asset unload; the
    // destructor takes it out again.
    explicit AssetReferenceStorage(MemLabelId label);
    ~AssetReferenceStorage();
    AssetReferenceStorage(const AssetReferenceStorage&) = delete;
    AssetReferenceStorage& operator=(const AssetReferenceStorage&) = delete;

    void AddReference(int32_t instanceID);
    // No effect for 0 or an ID without references; the entry goes when its count reaches 0.
    void ReleaseReference(int32_t instanceID);
    int32_t GetReferenceCount(int32_t instanceID) const;
    size_t GetEntryCount() const { return m_Counts.size(); }
    // Calls mark with every referenced instance ID (the extra roots of the unused-asset unload).
    void MarkReferencedAssets(const std::function<void(int32_t)>& mark) const;

private:
    using Counts = std::unordered_map<int32_t, int32_t, std::hash<int32_t>, std::equal_to<int32_t>, stl_allocator<std::pair<const int32_t, int32_t>>>;
    Counts m_Counts;
};

// The process's storage, created on first use.
AssetReferenceStorage& GetAssetReferenceStorage();
void ReleaseAssetReference(int32_t instanceID);
