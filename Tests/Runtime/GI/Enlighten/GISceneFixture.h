/*
 * Builds a small scene for the runtime manager and takes it down in an order that keeps its
 * surroundings alive. SetUp installs the device, settings, GI support query and services before
 * creating the manager, and TearDown deletes the manager before removing them. Tests add systems
 * through AddToMapping and find the resulting atlas textures through OnlySet.
 */
#pragma once
// A GI data folder, lighting settings whose mapping places systems 1 and 2 (4 x 2 outputs) in one
// 8 x 8 atlas (the second at (4, 6)), a recording device for the textures, the scene-system
// services, the kit in lockstep, and a runtime manager.
#include <cstring>

#include "Kits/GIKit/KitUpdateManager.h"
#include "Runtime/GI/Enlighten/AtlasTextures.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/SceneSystems.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/GlobalIlluminationQueries.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Tests/Runtime/GI/Enlighten/GIDataFixture.h"
#include "Tests/Runtime/GI/Enlighten/GIFormatScope.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace orvan::test
{
// Copies the hash's 16 bytes as they lie in memory, with no reordering, so equal hashes give equal
// GUIDs.
inline SystemGuid GuidOf(const Hash128& hash)
{
    SystemGuid guid;
    std::memcpy(guid.bytes, hash.u64, 16);
    return guid;
}

class GISceneFixture : public GIDataFixture
{
protected:
    void SetUp() override
    {
        GIDataFixture::SetUp();
        EnsureObjectSystemStarted();
        previousDevice = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        previousSettings = GetGlobalManager(kLightmapSettingsIndex);
        settings = objects.Create();
        settings->Reset();
        settings->m_LightmapsMode = 0;
        SetGlobalManager(kLightmapSettingsIndex, settings);
        SetRealtimeGISupportQuery([] { return true; });
        Enlighten::UpdateManager::SetLockstep(true);
        // Services are reset to a default-constructed set first, so nothing a previous test
        // installed remains beneath the scene-system ones.
        GetRealtimeGIServices() = RealtimeGIServices();
        InstallSceneSystemServices();
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 8;
        atlas.atlasHash = H(0x40);
        Mapping().m_SystemAtlases.push_back(atlas);
        AddToMapping(H(1), 0, 0);
        // With 4 x 2 outputs this system covers x 4 to 7 and y 6 to 7, ending exactly at the far
        // corner of the 8 x 8 atlas. The first covers x 0 to 3 and y 0 to 1, so the two don't
        // overlap.
        AddToMapping(H(2), 4, 6);
        manager = new EnlightenRuntimeManager();
    }
    void TearDown() override
    {
        {
            LogCapture quiet;
            // Deleted while the services, lockstep mode, settings and device it was created with
            // are still installed; log output from the deletion stays in the capture.
            delete manager;
            quiet.ConsoleText();
        }
        GetRealtimeGIServices() = RealtimeGIServices();
        Enlighten::UpdateManager::SetLockstep(false);
        SetRealtimeGISupportQuery(nullptr);
        SetGlobalManager(kLightmapSettingsIndex, previousSettings);
        SetGfxDeviceInstance(previousDevice);
        GIDataFixture::TearDown();
    }

    EnlightenSceneMapping& Mapping() { return settings->m_EnlightenSceneMapping; }
    // Uses one hash for both the input and the radiosity system, so a test can name a system by a
    // single value.
    void AddToMapping(const Hash128& hash, int32_t x, int32_t y)
    {
        EnlightenSystemInformation system;
        system.inputSystemHash = hash;
        system.radiositySystemHash = hash;
        system.atlasOffsetX = x;
        system.atlasOffsetY = y;
        Mapping().m_Systems.push_back(system);
    }
    // Gives null both when there is no atlas set and when there are several, so a non-null result
    // also proves that exactly one exists.
    AtlasTextureSet* OnlySet()
    {
        return manager->atlasTexturesByHash.size() == 1 ? manager->atlasTexturesByHash.begin()->second : nullptr;
    }

    GIFormatScope formats;
    RecordingGfxDevice device;
    GfxDevice* previousDevice = nullptr;
    CreatedObjects<LightmapSettings> objects;
    GameManager* previousSettings = nullptr;
    LightmapSettings* settings = nullptr;
    EnlightenRuntimeManager* manager = nullptr;
};
}
