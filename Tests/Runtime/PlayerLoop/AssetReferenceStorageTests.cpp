/*
 * Checks a table that counts references per instance ID and reports the IDs it holds as roots when
 * unused assets are unloaded. Adding and releasing change the count, an entry disappears at zero,
 * and the entries left are what the marking callback sees. A storage takes part in the global root
 * callback for as long as it exists.
 */
#include "Runtime/PlayerLoop/AssetReferenceStorage.h"

#include <set>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
TEST(AssetReferenceStorageTest, CountsDropToRemovalAndMissingKeysAreIgnored)
{
    AssetReferenceStorage storage(kMemAssetReference);
    storage.AddReference(5);
    storage.AddReference(5);
    storage.AddReference(9);
    // Zero is not counted as a reference, which leaves 5 and 9 as the two entries.
    storage.AddReference(0);
    EXPECT_EQ(storage.GetEntryCount(), 2u);

    storage.ReleaseReference(5);
    EXPECT_EQ(storage.GetReferenceCount(5), 1);
    storage.ReleaseReference(5);
    EXPECT_EQ(storage.GetReferenceCount(5), 0);
    EXPECT_EQ(storage.GetEntryCount(), 1u);

    // None of these has an entry (zero, never added, already removed), so no count goes negative
    // and 9 stays.
    storage.ReleaseReference(0);
    storage.ReleaseReference(123);
    storage.ReleaseReference(5);
    EXPECT_EQ(storage.GetEntryCount(), 1u);

    std::vector<int32_t> marked;
    storage.MarkReferencedAssets([&](int32_t id) { marked.push_back(id); });
    EXPECT_EQ(marked, std::vector<int32_t>{9});
}

TEST(AssetReferenceStorageTest, TheProcessStorageReleasesThroughTheFreeFunction)
{
    AssetReferenceStorage& storage = GetAssetReferenceStorage();
    storage.AddReference(77);
    ReleaseAssetReference(77);
    EXPECT_EQ(storage.GetReferenceCount(77), 0);
}
}

namespace
{
// Takes the place of the unload pass: records each ID offered and returns it unchanged.
class RecordingCollector : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override
    {
        marked.insert(instanceID);
        return instanceID;
    }
    std::set<int32_t> marked;
};
}

TEST(AssetReferenceStorageTest, ReferencedAssetsAreRootsOfTheUnusedAssetUnloadWhileTheStorageLives)
{
    RecordingCollector collector;
    {
        // The inner scope ends the storage's life before the second Invoke, which must no longer
        // reach it.
        AssetReferenceStorage storage(kMemAssetReference);
        storage.AddReference(-701);
        storage.AddReference(-702);
        storage.AddReference(-703);
        storage.ReleaseReference(-703);
        GetGlobalCallbacks().unloadUnusedAssetsRoots.Invoke(collector);
    }
    // Looks up single IDs instead of comparing the whole set, since other root callbacks may add
    // their own.
    EXPECT_EQ(collector.marked.count(-701), 1u);
    EXPECT_EQ(collector.marked.count(-702), 1u);
    EXPECT_EQ(collector.marked.count(-703), 0u);

    collector.marked.clear();
    GetGlobalCallbacks().unloadUnusedAssetsRoots.Invoke(collector);
    EXPECT_EQ(collector.marked.count(-701), 0u);
}
