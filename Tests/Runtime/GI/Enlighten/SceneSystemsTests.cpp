/*
 * These tests drive the realtime GI manager through scene loads and frames and then inspect the
 * state it keeps. A test writes data files and edits the scene mapping first, since a load takes
 * its systems and probe sets from there. LoadScene registers what the mapping lists, and Frame
 * runs updates that move solved light into the atlas textures and the probe output. The checks
 * compare the registries, the atlas reference counts, the published texture table and the solved
 * values. SceneProbeSetsTest adds a light probes asset, without which probe sets get no place in
 * the output.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Kits/GIKit/GeoMemory.h"
#include "Runtime/Cameras/LightProbes.h"
#include "Runtime/Core/HexText.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/GI/Enlighten/GISceneFixture.h"

namespace
{
using orvan::test::GuidOf;
using orvan::test::H;

std::string Hex(const Hash128& hash)
{
    // The formatter takes sixteen raw bytes, so the hash words are copied out in memory order. The
    // returned std::string owns its text, which is needed because the formatted string is a
    // temporary that dies at the end of the return statement.
    uint8_t bytes[16];
    std::memcpy(bytes, hash.u64, 16);
    return Hash128ToString(bytes).c_str();
}

class SceneSystemsTest : public orvan::test::GISceneFixture
{
protected:
    // Runs the load step while a LogCapture is in place, so tests that don't care about messages
    // stay quiet. Tests that check messages call UpdateSceneSystems themselves under their own
    // capture.
    void LoadScene(bool additive = false)
    {
        orvan::test::LogCapture quiet;
        manager->UpdateSceneSystems(1, additive, folder);
        quiet.ConsoleText();
    }
    void Frame()
    {
        orvan::test::LogCapture quiet;
        manager->UpdateRealtimeGI();
        quiet.ConsoleText();
    }
};

TEST_F(SceneSystemsTest, ASceneLoadRegistersItsSystemsAndTheSolveReachesTheAtlas)
{
    WriteSystem(H(1));
    WriteSystem(H(2));
    LoadScene();
    ASSERT_EQ(manager->registeredSystems.size(), 2u);
    ASSERT_EQ(manager->systemsByGuid.size(), 2u);
    EXPECT_EQ(manager->albedoRebuildQueue.size(), 2u);
    EXPECT_EQ(manager->LookupSystemHash(GuidOf(H(2))), H(2));
    EXPECT_TRUE(manager->IsSystemRegistered(H(1)));
    AtlasTextureSet* set = OnlySet();
    ASSERT_NE(set, nullptr);
    // Each system holds two references on its atlas set, so two systems sharing one set give 4.
    // The unload test sees the same count fall to 2 and then to 0.
    EXPECT_EQ(set->userCount.load(), 4);
    EXPECT_EQ(manager->systemsByGuid[GuidOf(H(1))]->atlasTextures, set);
    EXPECT_TRUE(manager->dataStore.LoadedSystems().Contains(H(1)));

    // The atlas's triple is published to the lighting settings' shared texture table, which a
    // snapshot taken before keeps without it.
    const dynamic_array<LightmapTextureIDs>& published = settings->GetLightingData().m_RealtimeTextures;
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0].lightmap, uint32_t(set->GetTexture(0)->GetTextureID()));
    EXPECT_EQ(published[0].directional, uint32_t(set->GetTexture(1)->GetTextureID()));
    EXPECT_EQ(published[0].shadowMask, uint32_t(set->GetTexture(2)->GetTextureID()));
    // Holding the snapshot forces the next publish to write into another data block instead of
    // changing this one. The address comparison and the size check both need the snapshot alive,
    // so it is released after them.
    LightmapSettingsData* snapshot = settings->AcquireLightingData();
    PublishOutputTextures(*manager);
    EXPECT_NE(&settings->GetLightingData(), snapshot);
    EXPECT_EQ(snapshot->m_RealtimeTextures.size(), 1u);
    LightmapSettings::ReleaseLightingData(snapshot);
    EXPECT_EQ(GetSystemOutputTexture(*manager, H(2), 0), set->GetTexture(0));
    EXPECT_EQ(GetSystemOutputTexture(*manager, H(9), 0), nullptr);

    // An environment of 0.5 everywhere: the solve fills each system's rectangle with it.
    std::vector<float> faces(8 * 8 * 24, 0.5f);
    ASSERT_TRUE(manager->SetEnvironmentData(faces.data(), faces.size()));
    // A new environment makes the outputs count as not ready. The same query turns true after the
    // three frames below.
    EXPECT_FALSE(manager->AreOutputsReady());
    Frame();
    Frame();
    Frame();
    Texture2D* irradiance = set->GetTexture(0);
    ASSERT_NE(irradiance, nullptr);
    const uint8_t* pixels = irradiance->GetTexData()->pixels.data();
    // The atlas is 8 texels wide with 4 bytes a texel, so texel(3, 1) reads at byte (1 * 8 + 3) *
    // 4 = 44. The memcpy avoids reading a uint32_t through a byte pointer.
    auto texel = [&](int x, int y) {
        uint32_t value = 0;
        std::memcpy(&value, pixels + (y * 8 + x) * 4, 4);
        return value;
    };
    // The texels hold packed 32-bit values, so the expected colour is encoded the same way and
    // compared exactly, without a tolerance.
    const uint32_t half = Enlighten::EncodeRGB9e5(0.5f, 0.5f, 0.5f);
    // Texels (0, 0) and (3, 1) are opposite corners of a 4 x 2 output placed at the origin, and
    // (7, 7) further down is the last texel of the atlas.
    EXPECT_EQ(texel(0, 0), half);
    EXPECT_EQ(texel(3, 1), half);
    EXPECT_EQ(texel(4, 0), 0u);   // between the two rectangles
    EXPECT_EQ(texel(7, 7), half);
    EXPECT_TRUE(set->valid[0]);
    EXPECT_FALSE(set->dirty[0]);   // uploaded by the frame
    EXPECT_TRUE(manager->AreOutputsReady());

    // Loading the same scene again changes nothing.
    LoadScene(true);
    LoadScene();
    EXPECT_EQ(manager->registeredSystems.size(), 2u);
    EXPECT_EQ(OnlySet(), set);
    EXPECT_EQ(set->userCount.load(), 4);
}

TEST_F(SceneSystemsTest, UnloadingTheSceneRemovesItsSystemsUnloadsTheirDataAndFreesTheAtlas)
{
    WriteSystem(H(1));
    WriteSystem(H(2));
    LoadScene();
    Frame();
    AtlasTextureSet* set = OnlySet();
    ASSERT_NE(set, nullptr);
    // The ID is kept because the set and its textures are destroyed later in the test. Looking the
    // ID up then shows the texture is gone without touching freed memory.
    const int32_t irradianceID = set->textures[0];

    // Systems sit in the mapping in the order they were written, so cutting it to one entry keeps
    // system 1 and drops system 2.
    Mapping().m_Systems.resize_initialized(1);   // system 2's scene is gone
    LoadScene();
    EXPECT_EQ(manager->registeredSystems.size(), 1u);
    EXPECT_FALSE(manager->IsSystemRegistered(H(2)));
    EXPECT_EQ(manager->dataStore.FindRadiosityData(H(2)), nullptr);
    HLRTManager* kit = manager->PeekUpdateManager();
    // Commands still waiting in the kit are carried out before the lookup, so the answer reflects
    // the removal.
    kit->FlushCommands();
    EXPECT_EQ(kit->FindSystem(GuidOf(H(2))), nullptr);
    EXPECT_EQ(set->userCount.load(), 2);

    Mapping().m_Systems.clear();
    manager->UpdateSceneSystems(1, false, core::string());
    kit->FlushCommands();
    EXPECT_TRUE(manager->systemsByGuid.empty());
    // Dropping the last reference does not free the set by itself. It can still be read here, but
    // after the next Frame the pointer must not be used.
    EXPECT_EQ(set->userCount.load(), 0);
    Frame();
    EXPECT_TRUE(manager->atlasTexturesByHash.empty());
    EXPECT_EQ(InstanceIdToObject(irradianceID), nullptr);
}

TEST_F(SceneSystemsTest, FailedAdditionsAreReportedAndLeaveNothingBehind)
{
    WriteSystem(H(1));
    WriteSystem(H(2));
    // Without its core file system 1 has no usable radiosity data, so it fails before an output is
    // needed. System 2 has all its files and fails later, at the atlas: rows 7 and 8 would be
    // needed and row 8 does not exist.
    std::filesystem::remove(PathOf("GI/Level/" + std::string(BuildGIDataRelativePath(H(1), kGISystemCoreTag).c_str())));
    Mapping().m_Systems[1].atlasOffsetY = 7;   // a 4 x 2 output at row 7 leaves an 8 x 8 atlas
    {
        orvan::test::LogCapture log;
        manager->UpdateSceneSystems(1, false, folder);
        EXPECT_TRUE(log.HasMessage("Error adding Enlighten system data: " + Hex(H(1)) + ". RadiosityData is missing.")) << log.ConsoleText();
        EXPECT_TRUE(log.HasMessage("Error adding Enlighten system " + Hex(H(2)) + ": Failed to allocate system solution space.")) << log.ConsoleText();
        log.ConsoleText();
    }
    EXPECT_TRUE(manager->registeredSystems.empty());
    EXPECT_TRUE(manager->systemsByGuid.empty());
    // The update manager exists although both additions failed. Neither of its lookups may know
    // system 2, whose addition got as far as asking for a solution space.
    HLRTManager* kit = manager->PeekUpdateManager();
    ASSERT_NE(kit, nullptr);
    EXPECT_FALSE(kit->HasSystem(GuidOf(H(2))));
    EXPECT_EQ(kit->FindSystem(GuidOf(H(2))), nullptr);
    // Its two atlas references were given back, so the next frame releases the set.
    AtlasTextureSet* set = OnlySet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->userCount.load(), 0);
    Frame();
    EXPECT_TRUE(manager->atlasTexturesByHash.empty());

    // The atlas's first system has no output: a warning names both of its hashes.
    orvan::test::LogCapture log;
    PublishOutputTextures(*manager);
    EXPECT_TRUE(log.HasMessage("GI output for inputsystem: " + Hex(H(1)) + " (" + Hex(H(1)) + ") is missing.")) << log.ConsoleText();
    // The missing textures stand in as black.
    const dynamic_array<LightmapTextureIDs>& published = settings->GetLightingData().m_RealtimeTextures;
    // The table keeps its entry for the atlas even though the texture set was released by the
    // frame above.
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0].lightmap, uint32_t(GetBlackTextureID()));
    EXPECT_EQ(published[0].shadowMask, uint32_t(GetBlackTextureID()));
}

TEST_F(SceneSystemsTest, TheSceneLoadedStepLiftsTheSuspensionOfTheLoad)
{
    manager->SuspendUpdates();
    {
        orvan::test::LogCapture quiet;
        manager->OnSceneLoaded(12345, 0);
        quiet.ConsoleText();
    }
    EXPECT_FALSE(manager->suspended);
    EXPECT_NE(manager->PeekUpdateManager(), nullptr);
}

// Nothing is registered and no data is read for the system listed in the mapping, yet the load
// still creates the update manager.
TEST_F(SceneSystemsTest, AnAdditiveLoadWithoutItsOwnSystemsAddsAndRemovesNone)
{
    WriteSystem(H(1));
    LoadScene(true);
    EXPECT_TRUE(manager->registeredSystems.empty());
    EXPECT_EQ(manager->dataStore.FindRadiosityData(H(1)), nullptr);
    ASSERT_NE(manager->PeekUpdateManager(), nullptr);
}

TEST_F(SceneSystemsTest, WithoutLightProbesProbeSetsAreLoadedButNotRegistered)
{
    WriteProbeSet(H(7), 2);
    // The probe set's hash is put into the mapping by hand, next to writing its files, because the
    // load goes by the mapping.
    Mapping().m_Probesets.push_back(H(7));
    LoadScene();
    EXPECT_NE(manager->dataStore.FindProbeSetData(H(7)), nullptr);
    EXPECT_TRUE(manager->registeredProbeSets.empty());
    EXPECT_TRUE(manager->probeOutput.empty());

    // Given a place in the output, the probe set registers; one that does not fit is refused.
    manager->probeOutput.resize_initialized(3);
    // The output has room for three probes and the set has two. Starting at 1 it ends at 1 + 2 = 3
    // and fits.
    ProbeIndexMap indexes;
    indexes[H(7)] = 1;
    EXPECT_TRUE(RegisterProbeSet(*manager, H(7), *manager->dataStore.FindProbeSetData(H(7)), indexes));
    EXPECT_EQ(manager->probeSetsByGuid.size(), 1u);
    // Starting at 2 the set would end at 2 + 2 = 4, past the three probes, so it is refused with a
    // message.
    indexes[H(7)] = 2;
    orvan::test::LogCapture log;
    EXPECT_FALSE(RegisterProbeSet(*manager, H(7), *manager->dataStore.FindProbeSetData(H(7)), indexes));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Error adding Enlighten probe set: Failed to allocate probe set " + Hex(H(7)) + "."});
    // A set with no entry in the index map is also refused, but silently: the log count stays at
    // the one message from before.
    indexes.clear();
    EXPECT_FALSE(RegisterProbeSet(*manager, H(7), *manager->dataStore.FindProbeSetData(H(7)), indexes));
    EXPECT_EQ(log.Count(), 1u);
}
}

namespace
{
// Light probes of five probes whose sets 7 and 8 start at probes 1 and 3.
class SceneProbeSetsTest : public SceneSystemsTest
{
protected:
    // Set 7 covers probes 1 and 2 and set 8 covers probes 3 and 4, so probe 0 belongs to neither.
    // The base SetUp runs first because the settings and the mapping used here come from it.
    void SetUp() override
    {
        SceneSystemsTest::SetUp();
        lightProbes = probeObjects.Create();
        SetProbeCount(5);
        lightProbes->m_Data.m_ProbeSets.push_back(ProbeSetIndex{H(7), 1, 2});
        lightProbes->m_Data.m_ProbeSets.push_back(ProbeSetIndex{H(8), 3, 2});
        ASSERT_TRUE(lightProbes->ValidateData());
        settings->m_LightProbes = lightProbes->GetInstanceID();
        for (const Hash128& hash : {H(7), H(8)})
        {
            WriteProbeSet(hash, 2);
            Mapping().m_Probesets.push_back(hash);
        }
    }
    // The settings stop referring to the light probes before the base fixture tears down what it
    // made.
    void TearDown() override
    {
        settings->m_LightProbes = 0;
        SceneSystemsTest::TearDown();
    }
    // The three arrays run in parallel with one entry a probe, so they are resized together.
    void SetProbeCount(size_t count)
    {
        lightProbes->m_Data.m_Positions.resize_initialized(count);
        lightProbes->m_BakedCoefficients.resize_initialized(count);
        lightProbes->m_BakedLightOcclusion.resize_initialized(count);
    }

    orvan::test::CreatedObjects<LightProbes> probeObjects;
    LightProbes* lightProbes = nullptr;
};

TEST_F(SceneProbeSetsTest, ProbeSetsRegisterAtTheirLightProbesPlaceAndTheProbesReadTheSolvedOutput)
{
    LoadScene();
    ASSERT_EQ(manager->registeredProbeSets.size(), 2u);
    EXPECT_EQ(manager->probeSetsByGuid.size(), 2u);
    ASSERT_EQ(manager->probeOutput.size(), 5u);
    // The light probes read the manager's own array, not a copy, so a solve shows up in them
    // directly.
    EXPECT_EQ(lightProbes->GetRealtimeCoefficients(), &manager->probeOutput);

    // The solve writes the probes of both sets and nothing else.
    std::vector<float> faces(8 * 8 * 24, 0.5f);
    ASSERT_TRUE(manager->SetEnvironmentData(faces.data(), faces.size()));
    Frame();
    Frame();
    const dynamic_array<SphericalHarmonicsL2>& realtime = *lightProbes->GetRealtimeCoefficients();
    // Probe 0 is in no set, so its zero shows that the solve stays inside the registered ranges.
    for (size_t probe = 0; probe < 5; ++probe)
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(realtime[probe].Get(channel, 0), probe == 0 ? 0.0f : 0.5f) << probe << " " << channel;
    // Light that is equal from all directions has just the constant term, so a higher coefficient
    // stays zero.
    EXPECT_EQ(realtime[2].Get(1, 4), 0.0f);

    // Probe set 7 leaves the light probes and set 8 moves to the front: the output is made again
    // for four probes and set 8 registers at its new place.
    SetProbeCount(4);
    lightProbes->m_Data.m_ProbeSets.clear();
    lightProbes->m_Data.m_ProbeSets.push_back(ProbeSetIndex{H(8), 0, 2});
    LoadScene();
    // The mapping still lists both sets; set 7 is dropped because the light probes no longer give
    // it a place.
    ASSERT_EQ(manager->registeredProbeSets.size(), 1u);
    EXPECT_NE(manager->registeredProbeSets.Find(H(8)), nullptr);
    EXPECT_EQ(manager->probeOutput.size(), 4u);
    EXPECT_EQ(lightProbes->GetRealtimeCoefficients(), &manager->probeOutput);
    Frame();
    Frame();
    EXPECT_EQ((*lightProbes->GetRealtimeCoefficients())[1].Get(0, 0), 0.5f);
    // Probe 2 held 0.5 before as part of set 7. Set 8 now covers probes 0 and 1, so a zero here
    // shows that no old value was carried over.
    EXPECT_EQ((*lightProbes->GetRealtimeCoefficients())[2].Get(0, 0), 0.0f);

    // The probes never keep reading a buffer that is gone.
    {
        orvan::test::LogCapture quiet;
        delete manager;
        manager = nullptr;
        quiet.ConsoleText();
    }
    EXPECT_EQ(lightProbes->GetRealtimeCoefficients(), nullptr);
}

TEST_F(SceneProbeSetsTest, AnUnusableLightProbesAssetOrNoneRegistersNoProbeSet)
{
    settings->m_LightProbes = 0;
    LoadScene();
    EXPECT_TRUE(manager->registeredProbeSets.empty());
    EXPECT_TRUE(manager->probeOutput.empty());
    EXPECT_EQ(lightProbes->GetRealtimeCoefficients(), nullptr);

    // A set whose place lies outside the probes makes the asset unusable.
    settings->m_LightProbes = lightProbes->GetInstanceID();
    // Set 8 would now cover probes 4 and 5 of five. Set 7's place is still valid, but it is not
    // registered either: the asset is refused as a whole.
    lightProbes->m_Data.m_ProbeSets[1].m_Offset = 4;
    EXPECT_FALSE(lightProbes->ValidateData());
    LoadScene();
    EXPECT_TRUE(manager->registeredProbeSets.empty());
    EXPECT_EQ(lightProbes->GetRealtimeCoefficients(), nullptr);
}
}
