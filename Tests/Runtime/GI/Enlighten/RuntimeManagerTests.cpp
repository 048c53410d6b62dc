/*
 * Drives the runtime manager through whole frames with its services replaced by lambdas that note
 * their names in g_Steps, so that the order of steps and the skipped ones can be compared. The
 * fixture builds fresh settings and a fresh manager in lockstep mode and puts the global state
 * back afterwards. Without an update manager a frame does nothing, so tests call
 * StartUpdateManager before they look at steps, and they flush the kit's commands before they read
 * its state. Closing the update gate outside lockstep keeps updates pending, which shows the
 * behaviour with a busy kit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kits/GIKit/GeoMemory.h"
#include "Kits/GIKit/KitUpdateManager.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/RealtimeGIModule.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/GlobalIlluminationQueries.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Jobs/ProcessorCount.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
// The recording lambdas capture nothing, so what they write and return lives in these globals.
// SetUp resets all three before each test.
std::vector<std::string> g_Steps;
bool g_RebuildResult = true;
bool g_ApplyResult = true;

SystemGuid Guid(uint8_t first)
{
    SystemGuid guid;
    guid.bytes[0] = first;
    return guid;
}

// Every service records its name, so the frame update's order shows.
void InstallRecordingServices()
{
    RealtimeGIServices& services = GetRealtimeGIServices();
    // Starts from a default table, so that no service installed earlier in the process stays mixed
    // in with the recording ones.
    services = RealtimeGIServices();
    services.processAlbedoRebuildQueue = [](EnlightenRuntimeManager&, int32_t) {
        g_Steps.push_back("rebuild");
        return g_RebuildResult;
    };
    services.applyAlbedo = [](EnlightenRuntimeManager&, const SystemGuid&) {
        g_Steps.push_back("apply");
        return g_ApplyResult;
    };
    services.updateLights = [](EnlightenRuntimeManager&) { g_Steps.push_back("lights"); };
    services.hashEnvironment = [] {
        g_Steps.push_back("hash");
        Hash128 hash;
        // A fixed value makes the environment look unchanged from frame to frame, and the tests
        // recognise it as 42.
        hash.u64[0] = 42;
        return hash;
    };
    services.processSkybox = [](float* faces, uint32_t resolution) {
        g_Steps.push_back("skybox");
        // Six faces of four channels make 24 floats per texel position: 8 * 8 * 24 = 1536 at the
        // manager's resolution, the size SetEnvironmentData accepts.
        for (size_t i = 0; i < size_t(resolution) * resolution * 24; ++i)
            faces[i] = 0.25f;
        return true;
    };
    services.uploadDirtyAtlasTextures = [](EnlightenRuntimeManager&) {
        g_Steps.push_back("upload");
        return false;
    };
    services.releaseUnusedAtlasTextures = [](EnlightenRuntimeManager&) { g_Steps.push_back("release"); };
}

class RuntimeManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        previousSettings = GetGlobalManager(kLightmapSettingsIndex);
        settings = objects.Create();
        settings->Reset();
        settings->m_LightmapsMode = 0;
        SetGlobalManager(kLightmapSettingsIndex, settings);
        SetRealtimeGISupportQuery([] { return true; });
        // In lockstep a requested update is complete when the frame returns, so the tests can
        // compare update counts right away without waiting.
        Enlighten::UpdateManager::SetLockstep(true);
        g_Steps.clear();
        g_RebuildResult = true;
        g_ApplyResult = true;
        InstallRecordingServices();
        // Taken before the manager exists, so that TearDown can require every kit block allocated
        // during the test to be freed.
        liveAtStart = Geo::GetLiveBlockCount();
        manager = new EnlightenRuntimeManager();
    }
    void TearDown() override
    {
        {
            orvan::test::LogCapture quiet;
            // The manager is destroyed first, while the services, the settings and the lockstep
            // mode it was running with are still in place. The globals are put back only after
            // that.
            delete manager;
            quiet.ConsoleText();
        }
        GetRealtimeGIServices() = RealtimeGIServices();
        Enlighten::UpdateManager::SetLockstep(false);
        SetRealtimeGISupportQuery(nullptr);
        SetGlobalManager(kLightmapSettingsIndex, previousSettings);
        EXPECT_EQ(Geo::GetLiveBlockCount(), liveAtStart);
    }

    HLRTManager* StartUpdateManager()
    {
        orvan::test::LogCapture quiet;
        HLRTManager* kit = manager->GetUpdateManager();
        // OnSceneLoaded makes the update manager with its thread stopped; here one update is run
        // as well, so that the following frames meet a kit that is already working.
        kit->RunUpdate();
        quiet.ConsoleText();
        return kit;
    }

    void Frame()
    {
        orvan::test::LogCapture quiet;
        manager->UpdateRealtimeGI();
        quiet.ConsoleText();
    }

    // Creates the settings object. TearDown takes it out of the global slot before this member is
    // destroyed, so the slot does not keep a pointer to it.
    orvan::test::CreatedObjects<LightmapSettings> objects;
    GameManager* previousSettings = nullptr;
    LightmapSettings* settings = nullptr;
    EnlightenRuntimeManager* manager = nullptr;
    int64_t liveAtStart = 0;
};

TEST_F(RuntimeManagerTest, ANewManagerHoldsTheStartingValues)
{
    const Enlighten::UpdateManagerWorkerProperties& p = manager->updaterProperties;
    EXPECT_EQ(p.maxPendingUpdates, 1);
    EXPECT_EQ(p.indirectOutputScale, 1.0f);
    EXPECT_EQ(p.bounceScale, 0.9f);
    EXPECT_EQ(p.settingsFactor, 1.0f);
    EXPECT_EQ(p.inputThreshold, 0.0625f);
    EXPECT_EQ(p.outputWeight, 1.0f);
    EXPECT_EQ(p.outputBias, 0.0f);
    EXPECT_EQ(p.flags, 60);
    EXPECT_EQ(manager->workerThreadCount, 1u);
    EXPECT_EQ(manager->GetEnvironmentResolution(), 8u);
    uint64_t words[2];
    std::memcpy(words, manager->environmentGuid.bytes, 16);
    EXPECT_EQ(words[0], 0u);
    // The second word equals the environment resolution, 8, while the first stays 0.
    EXPECT_EQ(words[1], 8u);
    EXPECT_EQ(manager->processorCount, uint32_t(GetProcessorCount()));
    EXPECT_EQ(manager->irradianceFormatAtCreation, 22);
    EXPECT_EQ(manager->lightmapsModeAtCreation, 0);
    // Peek does not create anything, unlike GetUpdateManager, so null shows that construction
    // alone makes no update manager.
    EXPECT_EQ(manager->PeekUpdateManager(), nullptr);
    EXPECT_FALSE(manager->GetSynchronousMode());
    EXPECT_TRUE(manager->AreOutputsReady());
}

TEST_F(RuntimeManagerTest, SetEnvironmentDataTakesExactlySixFacesOfTheResolutionAndZeroForgetsTheEnvironment)
{
    HLRTManager* kit = StartUpdateManager();
    std::vector<float> faces(1536, 0.5f);
    // Marked for resending, so that the refused call can be seen to leave the hash alone.
    manager->environmentHash = EnvironmentResendHash();
    // Resolution 8 needs 8 * 8 * 6 * 4 = 1536 floats. One float less is refused before the hash or
    // the buffer is touched.
    EXPECT_FALSE(manager->SetEnvironmentData(faces.data(), 1535));
    EXPECT_EQ(manager->environmentHash, EnvironmentResendHash());
    EXPECT_EQ(manager->environmentBuffer, nullptr);

    ASSERT_TRUE(manager->SetEnvironmentData(faces.data(), 1536));
    // This size is in bytes: 96 is six faces of 16 bytes per texel, which makes 6144, or 1536
    // floats.
    EXPECT_EQ(manager->environmentBufferSize, 8 * 8 * 96);
    // The environment hash of a scene whose environment the recording service hashes.
    EXPECT_EQ(manager->environmentHash.u64[0], 42u);
    // The caller's array is overwritten before the kit handles the command. Reading 0.5 back
    // proves that the data was copied during the call.
    faces.assign(faces.size(), 7.0f);
    kit->FlushCommands();
    int32_t resolution = 0;
    const float* sent = kit->FindEnvironment(manager->environmentGuid, &resolution);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(resolution, 8);
    EXPECT_EQ(sent[1535], 0.5f);
    EXPECT_TRUE(kit->GetInputsChanged());

    // A null pointer with a count of 0 is accepted and resets the hash, without the size check
    // that applies to real data.
    EXPECT_TRUE(manager->SetEnvironmentData(nullptr, 0));
    EXPECT_EQ(manager->environmentHash, Hash128());
}

TEST_F(RuntimeManagerTest, TheFirstSettingsSyncAlwaysSendsAndLaterOnesOnlyWhenAValueChanged)
{
    HLRTManager* kit = StartUpdateManager();
    kit->FlushCommands();
    // The settings have already been sent once at this point: 2 and 0.2 have replaced the starting
    // values 1 and 0.0625.
    EXPECT_EQ(kit->GetWorkerProperties().maxPendingUpdates, 2);
    EXPECT_EQ(kit->GetWorkerProperties().inputThreshold, 0.2f);
    EXPECT_EQ(kit->GetFullUpdateRequest(), -1);

    // The 0 serves as a marker. A sync that sends the settings turns the request into -1, while
    // one that finds nothing changed leaves the 0 in place.
    kit->RequestFullUpdate(0);
    manager->SyncLightingSettingsToUpdater(false);
    kit->FlushCommands();
    EXPECT_EQ(kit->GetFullUpdateRequest(), 0);

    settings->m_GISettings.m_BounceScale = 2.0f;
    manager->SyncLightingSettingsToUpdater(false);
    kit->FlushCommands();
    EXPECT_EQ(kit->GetFullUpdateRequest(), -1);
    EXPECT_EQ(kit->GetWorkerProperties().bounceScale, 2.0f);

    kit->RequestFullUpdate(0);
    // With true the settings are sent although no value has changed since the last sync.
    manager->SyncLightingSettingsToUpdater(true);
    kit->FlushCommands();
    EXPECT_EQ(kit->GetFullUpdateRequest(), -1);
}

TEST_F(RuntimeManagerTest, AFrameRunsItsStepsInOrderAndSendsTheEnvironmentOnlyWhenItChanged)
{
    HLRTManager* kit = StartUpdateManager();
    const int64_t before = kit->GetCompletedUpdateCount();
    Frame();
    // There is no "apply" because the apply queue is empty. The skybox is processed since no
    // environment has been sent yet.
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"rebuild", "hash", "skybox", "lights", "upload", "release"}));
    EXPECT_EQ(kit->GetCompletedUpdateCount(), before + 1);
    kit->FlushCommands();
    EXPECT_NE(kit->FindEnvironment(manager->environmentGuid, nullptr), nullptr);

    g_Steps.clear();
    Frame();
    // The hash is still computed, but it is 42 again, so the costly skybox step is left out.
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"rebuild", "hash", "lights", "upload", "release"}));

    g_Steps.clear();
    // Makes the next frame treat the unchanged environment as new and send it again.
    manager->InvalidateEnvironment();
    Frame();
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"rebuild", "hash", "skybox", "lights", "upload", "release"}));
}

TEST_F(RuntimeManagerTest, AFrameDoesNothingWhileGIIsOffUnstartedSuspendedOrTheKitIsBusy)
{
    Frame();
    EXPECT_TRUE(g_Steps.empty()) << "no update manager yet";

    HLRTManager* kit = StartUpdateManager();
    settings->m_GISettings.m_EnableRealtimeLightmaps = false;
    Frame();
    EXPECT_TRUE(g_Steps.empty()) << "realtime lightmaps off";
    settings->m_GISettings.m_EnableRealtimeLightmaps = true;

    manager->SuspendUpdates();
    Frame();
    EXPECT_TRUE(g_Steps.empty()) << "suspended";
    // The flag is cleared by hand so that the next case is not hidden by the suspension.
    manager->suspended = false;

    Enlighten::UpdateManager::SetLockstep(false);
    // Outside lockstep and with the gate closed, updates stay pending. Two of them fill the queue,
    // matching the limit of 2 sent with the settings.
    kit->SetUpdateGate(false);
    kit->RunUpdate();
    kit->RunUpdate();
    ASSERT_TRUE(kit->IsUpdateQueueFull());
    const int64_t completed = kit->GetCompletedUpdateCount();
    Frame();
    EXPECT_TRUE(g_Steps.empty()) << "two updates pending";

    // Synchronous mode goes on although the kit is busy; with no system it asks for one update.
    manager->SetSynchronousMode(true);
    Frame();
    // All six steps, including the skybox: none of the earlier frames got far enough to send the
    // environment.
    EXPECT_EQ(g_Steps.size(), 6u);
    kit->SetUpdateGate(true);
    kit->WaitForPendingUpdates();
    // Only the two updates held back at the gate complete. The synchronous frame's request met a
    // full queue and added no third.
    EXPECT_EQ(kit->GetCompletedUpdateCount(), completed + 2);
}

TEST_F(RuntimeManagerTest, SynchronousModeWithoutSystemsRunsOneUpdatePerFrame)
{
    HLRTManager* kit = StartUpdateManager();
    manager->SetSynchronousMode(true);
    for (int frame = 1; frame <= 3; ++frame)
    {
        // Read anew in each round, because starting the kit has already run an update and the
        // first frame also sends the environment.
        const int64_t before = kit->GetCompletedUpdateCount();
        Frame();
        EXPECT_EQ(kit->GetCompletedUpdateCount(), before + 1) << frame;
    }
}

TEST_F(RuntimeManagerTest, UnfinishedRebuildsDeferTheRestWhileTheQueueShrinksAndAtMostFiveFramesOtherwise)
{
    StartUpdateManager();
    g_RebuildResult = false;
    // Thirty entries outlast the twelve rounds below, which erase one each and leave 18, so the
    // queue does not run empty.
    for (uint8_t i = 0; i < 30; ++i)
        manager->albedoRebuildQueue.Insert(Guid(i));

    // A queue that shrinks every frame keeps the frame to itself.
    Frame();
    for (int frame = 0; frame < 12; ++frame)
    {
        g_Steps.clear();
        // The recording rebuild service removes nothing, so the progress is made by hand: each
        // frame finds the queue one entry shorter than the frame before.
        manager->albedoRebuildQueue.Erase(manager->albedoRebuildQueue.Guids()[0]);
        Frame();
        EXPECT_EQ(g_Steps, std::vector<std::string>{"rebuild"}) << frame;
    }

    // A queue that stopped shrinking lets the rest through on every fifth deferred frame.
    int firstThrough = -1;
    // How many deferred frames have been counted so far is left open, so this loop only looks for
    // the first frame that lets the rest through.
    for (int frame = 0; frame < 6 && firstThrough < 0; ++frame)
    {
        g_Steps.clear();
        Frame();
        // A deferred frame records "rebuild" alone, so more than one step means that the rest of
        // the frame ran.
        if (g_Steps.size() > 1)
            firstThrough = frame;
    }
    ASSERT_GE(firstThrough, 0);
    for (int frame = 1; frame <= 5; ++frame)
    {
        g_Steps.clear();
        Frame();
        // Counted from a frame that went through, the next four are deferred and the fifth goes
        // through again.
        EXPECT_EQ(g_Steps.size() > 1, frame == 5) << frame;
    }
}

TEST_F(RuntimeManagerTest, FailedAlbedoApplicationsAreLoggedAndKeptUntilTheBudgetIsSpent)
{
    HLRTManager* kit = StartUpdateManager();
    // Failed applications are tried again until the frame's budget is spent, so 1 ms keeps the
    // failing frame short.
    settings->m_GISettings.m_FrameBudgetMilliseconds = 1;
    manager->albedoApplyQueue.Insert(Guid(3));
    manager->albedoApplyQueue.Insert(Guid(1));
    g_ApplyResult = false;
    {
        orvan::test::LogCapture log;
        manager->UpdateRealtimeGI();
        // How many attempts fit into the budget depends on the machine, so there is a lower bound
        // only, and every message has to be the same.
        EXPECT_GE(log.CountOfType(LogType_Error), 1u);
        for (const std::string& message : log.Messages())
            ASSERT_EQ(message, "Failed to issue albedo update.");
        log.ConsoleText();
    }
    // Failure removes nothing: both systems wait for the next frame.
    EXPECT_EQ(manager->albedoApplyQueue.size(), 2u);

    g_ApplyResult = true;
    Enlighten::UpdateManager::SetLockstep(false);
    // Holds the frame's update back, so that it cannot deal with the changed inputs before the
    // check below has seen them.
    kit->SetUpdateGate(false);
    Frame();
    EXPECT_EQ(manager->albedoApplyQueue.size(), 0u);
    kit->FlushCommands();
    EXPECT_TRUE(kit->GetInputsChanged());
    // Opened again so that the updates still pending can finish when the manager is destroyed.
    kit->SetUpdateGate(true);
}

TEST_F(RuntimeManagerTest, TheUpdateManagerIsReplacedWhenTheLightmapsModeOrIrradianceFormatChanges)
{
    HLRTManager* first = StartUpdateManager();
    // The irradiance format 22 reaches the kit as 5; after the switch to format 4 further down it
    // is 6.
    EXPECT_EQ(first->GetProperties().m_IrradianceOutputFormat, 5);
    EXPECT_EQ(first->GetProperties().m_SolveType, 0);
    EXPECT_EQ(first->GetProperties().m_ThreadGroup->GetNumThreads(), ComputeWorkerThreadCount(int32_t(manager->processorCount)));
    EXPECT_FALSE(NeedsUpdateManagerRecreate(*manager));

    manager->environmentHash.u64[0] = 5;
    // A light recorded for the old update manager. The new one has received none, so the table has
    // to be empty after the replacement.
    manager->currentLights.Append()->key.u64[0] = 9;
    settings->m_LightmapsMode = 1;
    EXPECT_TRUE(NeedsUpdateManagerRecreate(*manager));
    // The frame itself does the replacing. The pointer in first is stale from here on, so the
    // checks go through second.
    Frame();
    HLRTManager* second = manager->PeekUpdateManager();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetProperties().m_SolveType, 1);
    EXPECT_EQ(manager->lightmapsModeAtCreation, 1);
    EXPECT_TRUE(manager->currentLights.empty());
    EXPECT_FALSE(NeedsUpdateManagerRecreate(*manager));

    GraphicsCaps& caps = GetGraphicsCaps();
    const uint32_t usage = caps.formatUsage[kFormatRGB9E5_UFloat];
    // Taking bit 0 from the format's usage makes the selection fall back from 22 to 4, which does
    // not count as HDR.
    caps.formatUsage[kFormatRGB9E5_UFloat] = usage & ~1u;
    SelectIrradianceTextureFormat();
    EXPECT_EQ(GetIrradianceTextureFormat(), 4);
    EXPECT_FALSE(IsIrradianceFormatHDR());
    EXPECT_TRUE(NeedsUpdateManagerRecreate(*manager));
    Frame();
    EXPECT_EQ(manager->PeekUpdateManager()->GetProperties().m_IrradianceOutputFormat, 6);
    // The bit is set rather than restored, so that 22 is selected even where it was missing at the
    // start. The original usage goes back at the end.
    caps.formatUsage[kFormatRGB9E5_UFloat] = usage | 1u;
    SelectIrradianceTextureFormat();
    EXPECT_EQ(GetIrradianceTextureFormat(), 22);
    EXPECT_TRUE(IsIrradianceFormatHDR());
    caps.formatUsage[kFormatRGB9E5_UFloat] = usage;
}

// Refuses the update manager's own block, so its construction fails after the group exists.
class RefusingMemory final : public Geo::IGeoMemory
{
public:
    void* Allocate(size_t size, size_t alignment, const char* description) override
    {
        // Refuses a single block by its description. Everything else goes through the previous
        // hook, so blocks can be freed under either hook.
        if (std::strcmp(description, "HLRTManager (properties)") == 0)
            return nullptr;
        return previous->Allocate(size, alignment, description);
    }
    void Free(void* block, const char* description) override { previous->Free(block, description); }
    // Read at construction, so the object has to exist before it is installed as the hook;
    // otherwise it would forward to itself.
    Geo::IGeoMemory* previous = Geo::GetMemoryHook();
};

TEST_F(RuntimeManagerTest, AFailedUpdateManagerAllocationReleasesItsThreadGroup)
{
    RefusingMemory refusing;
    Geo::SetMemoryHook(&refusing);
    CreateUpdateManager(*manager);
    // The previous hook returns before refusing goes out of scope, and before the manager frees
    // its own blocks in TearDown.
    Geo::SetMemoryHook(refusing.previous);
    EXPECT_EQ(manager->PeekUpdateManager(), nullptr);
    // The leak checker of the sanitizer build sees the group if it was not released.
}

TEST(WorkerThreadCountTest, UsageScalesTheProcessorCountAndEveryResultLiesBetweenOneAndTheCount)
{
    struct Case
    {
        int32_t processors, usage, expected;
    };
    // Usage is a percentage and the result is cut to a whole number: 3 processors at 50 give 1.5
    // and so 1. Two at 25 give 0.5, which is raised to 1, and 250 percent is held at the processor
    // count.
    for (const Case& c : {Case{8, 25, 2}, Case{8, 50, 4}, Case{8, 100, 8}, Case{8, 250, 8}, Case{2, 25, 1}, Case{8, 0, 1}, Case{8, -30, 1}, Case{1, 100, 1},
                          Case{1, 0, 1}, Case{3, 50, 1}, Case{6, 50, 3}})
        EXPECT_EQ(ComputeWorkerThreadCount(c.processors, c.usage), c.expected) << c.processors << " at " << c.usage;
}
}

namespace
{
TEST_F(RuntimeManagerTest, ASceneLoadMakesTheUpdateManagerWithoutStartingItsThreads)
{
    orvan::test::LogCapture log;
    manager->OnSceneLoaded(1, 2);
    HLRTManager* kit = manager->PeekUpdateManager();
    ASSERT_NE(kit, nullptr);
    EXPECT_FALSE(kit->IsUpdateThreadRunning());
    // A second load keeps the existing update manager instead of making another.
    manager->OnSceneLoaded(2, 1);
    EXPECT_EQ(manager->PeekUpdateManager(), kit);
    EXPECT_EQ(log.ConsoleText(), "");
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(RuntimeManagerTest, RegistrationQueriesNeedTheTableEntryAndTheKitsObject)
{
    StartUpdateManager();
    Hash128 hash;
    hash.u64[0] = 77;
    // The table holds no such hash yet, so the query fails before the kit's side matters.
    EXPECT_FALSE(manager->IsSystemRegistered(hash));
    GuidRecord* record = manager->registeredSystems.Append();
    record->key = hash;
    record->guid = Guid(5);
    // In the table, but the kit holds no such system.
    EXPECT_FALSE(manager->IsSystemRegistered(hash));
    EXPECT_FALSE(manager->IsProbeSetRegistered(hash));

    manager->systemHashByGuid[Guid(5)] = hash;
    // This lookup needs only the map from guid to hash, not an object in the kit. An unknown guid
    // gives the default hash.
    EXPECT_EQ(manager->LookupSystemHash(Guid(5)), hash);
    EXPECT_EQ(manager->LookupSystemHash(Guid(6)), Hash128());
}

TEST_F(RuntimeManagerTest, TheDefaultFalloffTableIsMadeOnceAndReleasedWithTheManager)
{
    OrvanInputLightFalloffTable* table = manager->GetDefaultFalloffTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(manager->GetDefaultFalloffTable(), table);
    // The count is 1 after several calls, so the manager keeps the only reference and callers must
    // not release the table they get.
    EXPECT_EQ(table->GetRefCount(), 1);
    // The sanitizer build's leak checker sees the table if the manager's destruction kept it.
}
}
