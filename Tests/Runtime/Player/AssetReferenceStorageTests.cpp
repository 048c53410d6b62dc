/*
 * Checks that the storage counts references per id, drops an entry when its count reaches zero,
 * and ignores releases that match nothing.
 */
#include "Runtime/Player/AssetReferenceStorage.h"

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
    // Id 0 is not stored, and the second 5 only raises a count, so four calls leave two entries.
    storage.AddReference(0);
    EXPECT_EQ(storage.GetEntryCount(), 2u);

    storage.ReleaseReference(5);
    EXPECT_EQ(storage.GetReferenceCount(5), 1);
    storage.ReleaseReference(5);
    EXPECT_EQ(storage.GetReferenceCount(5), 0);
    EXPECT_EQ(storage.GetEntryCount(), 1u);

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
    // The storage is shared by the process, so the release also leaves it without id 77 for later
    // tests.
    ReleaseAssetReference(77);
    EXPECT_EQ(storage.GetReferenceCount(77), 0);
}
}
