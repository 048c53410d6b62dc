/*
 * Drives a GIDataStore through loading, committing and unloading of systems and probe sets, with
 * the streams written to a temporary GI folder by the fixture. A load puts its result into an
 * entry found by hash; a system or probe set that has loaded whole is listed as pending, and
 * CommitPendingLoads moves it to the loaded set. Failure cases check that no half-read entry is
 * listed as pending. The fixture compares the count of live kit blocks before and after each test,
 * so a block left behind by any path fails the test that took it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/GIKit/GeoRGBXTexture.h"
#include "Kits/GIKit/KitBlockWriter.h"
#include "Kits/GIKit/KitBlocks.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/GIDataStore.h"
#include "Runtime/GI/Enlighten/GIImage.h"
#include "Tests/Runtime/GI/Enlighten/GIDataFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace Enlighten;
using orvan::test::AsText;
using orvan::test::H;
using GIDataStoreTest = orvan::test::GIDataFixture;

TEST_F(GIDataStoreTest, ASystemLoadsWholeBecomesPendingAndCommits)
{
    WriteSystem(H(1));
    ASSERT_TRUE(LoadAll(H(1)));
    RadiosityData* data = store->FindRadiosityData(H(1));
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->inputWorkspace, nullptr);
    ASSERT_NE(data->visibilityData, nullptr);
    EXPECT_EQ(data->visibilityData->length, 5000u);
    // Mask 4 is bit 2 alone (1 << 2), so section 2 gets its data while section 1 stays null even
    // though the file holds both.
    EXPECT_EQ(data->systemCore->sections[1].data, nullptr);   // the core is read with mask 4
    EXPECT_NE(data->systemCore->sections[2].data, nullptr);
    EXPECT_EQ(data->rgbxTexture->GetTexels()[1], 2u);
    EXPECT_EQ(data->ecmImage->pixels[0], 9u);
    // The lookup returns the address of the entry's own pointer, not a copy of it, so the result
    // is tied to the life of the entry.
    EXPECT_EQ(store->FindSystemInputWorkspace(H(1)), &data->inputWorkspace);
    EXPECT_EQ(store->FindSystemInputWorkspace(H(2)), nullptr);

    // Loading alone must not list the system as loaded; that happens at the commit, which also
    // empties the pending set.
    EXPECT_TRUE(store->PendingSystems().Contains(H(1)));
    EXPECT_FALSE(store->LoadedSystems().Contains(H(1)));
    store->CommitPendingLoads();
    EXPECT_TRUE(store->PendingSystems().empty());
    EXPECT_TRUE(store->LoadedSystems().Contains(H(1)));
}

TEST_F(GIDataStoreTest, CoreTextureAndChartMapAreAllOrNothing)
{
    struct Case
    {
        const char* damagedTag;
        bool missing;   // else the file is there but cut short
    };
    const Case cases[] = {{kGISystemCoreTag, true}, {kGIRGBXTextureTag, true}, {kGIChartMapTag, true}, {kGIChartMapTag, false}, {kGIRGBXTextureTag, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.damagedTag << (c.missing ? " missing" : " cut"));
        // Writes all streams anew in each round, which also repairs the file that the round before
        // removed or cut. The cut file made below announces 3 x 3 = 9 texels but holds two.
        WriteSystem(H(2));
        const std::string path = PathOf("GI/Level/" + std::string(BuildGIDataRelativePath(H(2), c.damagedTag).c_str()));
        if (c.missing)
            std::filesystem::remove(path);
        else
            Write("GI/Level/" + std::string(BuildGIDataRelativePath(H(2), c.damagedTag).c_str()), AsText(WriteTexelImage(3, 3, {1, 2})));
        ASSERT_TRUE(store->LoadSystemInputWorkspace(folder, H(2)));
        ASSERT_TRUE(store->LoadSystemVisibility(folder, H(2)));
        EXPECT_FALSE(store->LoadSystemCore(folder, H(2), true));
        EXPECT_FALSE(store->PendingSystems().Contains(H(2)));
        // Compares the pointers, not the text; this works because the table holds the same
        // constant.
        if (c.damagedTag == kGISystemCoreTag)
        {
            // No core read: the streams read before it stay for the caller to unload.
            ASSERT_NE(store->FindRadiosityData(H(2)), nullptr);
            EXPECT_EQ(store->FindRadiosityData(H(2))->systemCore, nullptr);
            store->UnloadSystem(H(2));
        }
        // With a bad texture or chart map the failed core load has already dropped the whole
        // entry, including the workspace and visibility data read before it.
        EXPECT_EQ(store->FindRadiosityData(H(2)), nullptr);
        // Checked in every round, so a leak is pinned to the stream that caused it and not just
        // noticed at teardown.
        EXPECT_EQ(Geo::GetLiveBlockCount(), liveBefore);
    }
}

TEST_F(GIDataStoreTest, DamagedFilesNameTheirPathUnlessQuiet)
{
    // The file exists, so it opens and then fails in the read; that is why the message differs
    // from the one for a missing file.
    WriteStream(H(3), kGIVisibilityTag, {9, 0, 0, 0, 1});
    orvan::test::LogCapture log;
    EXPECT_FALSE(store->LoadSystemVisibility(folder, H(3)));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Failed reading from: '" + std::string(BuildGIDataRelativePath(H(3), "vis").c_str()) + "'.\n"});
    log.Clear();
    EXPECT_FALSE(store->LoadSystemVisibility(folder, H(3), true));
    EXPECT_EQ(log.Count(), 0u);
    // Neither failed load may leave an empty entry behind under the hash.
    EXPECT_EQ(store->GetSystemEntryCount(), 0u);
}

TEST_F(GIDataStoreTest, DerivedBuffersAreMadeOnFirstUseAndNeedAllThreeBlocks)
{
    WriteSystem(H(4));
    ASSERT_TRUE(store->LoadSystemInputWorkspace(folder, H(4)));
    ASSERT_TRUE(store->LoadSystemCore(folder, H(4)));
    RadiosityData* data = store->FindRadiosityData(H(4));
    // Taken after the two loads, so the equal count below proves that a getter which returns null
    // has allocated nothing on the way.
    const int64_t live = Geo::GetLiveBlockCount();
    EXPECT_EQ(data->GetAlbedoBuffer(), nullptr);   // no material data yet
    EXPECT_EQ(data->GetEmissiveTextureData(), nullptr);
    EXPECT_EQ(Geo::GetLiveBlockCount(), live);

    ASSERT_TRUE(store->LoadSystemMaterialData(folder, H(4)));
    // Looks at the field itself, since calling the getter would make the buffer and hide whether
    // the load had done so.
    EXPECT_EQ(data->albedoTextureData, nullptr);
    uint8_t* albedo = data->GetAlbedoTextureData();
    ASSERT_NE(albedo, nullptr);
    // The output is 4 x 2 texels: 4 bytes each give 32 bytes of albedo, and 8 bytes each give 64
    // bytes of emissive data. Both must start zeroed.
    EXPECT_EQ(std::vector<uint8_t>(albedo, albedo + 4 * 2 * 4), std::vector<uint8_t>(32, 0));
    uint8_t* emissive = data->GetEmissiveTextureData();
    ASSERT_NE(emissive, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(emissive, emissive + 4 * 2 * 8), std::vector<uint8_t>(64, 0));
    EXPECT_NE(data->GetAlbedoBuffer(), nullptr);
    EXPECT_NE(data->GetEmissiveBuffer(), nullptr);
    EXPECT_NE(data->GetDynamicMaterialWorkspace(), nullptr);
    EXPECT_EQ(data->GetAlbedoTextureData(), albedo);   // made once
    int32_t width = 0;
    int32_t height = 0;
    data->GetTextureSize(width, height);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
}

TEST_F(GIDataStoreTest, ProbeSetsLoadWithTheirPositionsOrNotAtAll)
{
    WriteProbeSet(H(5), 2);
    // The stored count asks for 3 x 16 = 48 bytes of positions where 32 follow, so the probe set
    // is refused although its core block is whole.
    WriteProbeSet(H(6), 3);   // says 3, holds 2
    EXPECT_TRUE(store->LoadProbeSet(folder, H(5)));
    EXPECT_FALSE(store->LoadProbeSet(folder, H(6), true));
    ProbeSetData* set = store->FindProbeSetData(H(5));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->positions->positions.size(), 2u);
    EXPECT_EQ(set->probeSetCore->probeCount, 2u);
    EXPECT_EQ(store->FindProbeSetData(H(6)), nullptr);
    EXPECT_TRUE(store->PendingProbeSets().Contains(H(5)));
    EXPECT_FALSE(store->PendingProbeSets().Contains(H(6)));
    store->CommitPendingLoads();
    EXPECT_TRUE(store->LoadedProbeSets().Contains(H(5)));
}

TEST_F(GIDataStoreTest, UnloadingWhatIsNotRequestedOrNotRegistered)
{
    for (uint8_t k : {1, 2, 3})
    {
        WriteSystem(H(k));
        ASSERT_TRUE(LoadAll(H(k)));
    }
    WriteProbeSet(H(8), 2);
    ASSERT_TRUE(store->LoadProbeSet(folder, H(8)));
    store->CommitPendingLoads();

    // Appended out of order (3, 9, 1), so the unload must find its entries whatever order the
    // caller added them in.
    HashSet requested;
    requested.Append(H(3));
    requested.Append(H(9));   // requested but not loaded: left to the loaders
    requested.Append(H(1));
    store->UnloadSystemsNotIn(requested);
    EXPECT_EQ(store->FindRadiosityData(H(2)), nullptr);
    EXPECT_FALSE(store->LoadedSystems().Contains(H(2)));
    // Systems 1 and 3 remain; asking for H(9) must not create an entry for it.
    EXPECT_EQ(store->GetSystemEntryCount(), 2u);

    // The updater knows only H(3).
    auto onlyThree = [](void*, const Hash128& hash) { return hash == H(3); };
    // The null argument is the context handed to the callback, which ignores it here. H(1) goes
    // because the callback returns false for it.
    store->UnloadSystemsUnknownToUpdater(onlyThree, nullptr);
    EXPECT_EQ(store->GetSystemEntryCount(), 1u);
    EXPECT_NE(store->FindRadiosityData(H(3)), nullptr);
    EXPECT_EQ(store->LoadedSystems().Entries().size(), 1u);

    // An empty request set means that nothing is wanted, so every probe set is unloaded.
    HashSet none;
    store->UnloadProbeSetsNotIn(none);
    EXPECT_EQ(store->GetProbeSetEntryCount(), 0u);
    store->UnloadSystem(H(7));   // absent: nothing happens
    EXPECT_EQ(store->GetSystemEntryCount(), 1u);
}
}
