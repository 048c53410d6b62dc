/*
 * Checks what starting and stopping the realtime GI module does to process-wide state: the runtime
 * manager, the interface slot, the kit's memory hook, the engine callbacks, the player loop and
 * the service table. The runtime initialisers run once per process, so the tests call the module's
 * own start-up function wherever they need a further start.
 */
#include <gtest/gtest.h>

#include "Kits/GIKit/GeoMemory.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/RealtimeGIModule.h"
#include "Runtime/GI/Enlighten/SceneSystems.h"
#include "Runtime/Graphics/GlobalIlluminationQueries.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"

namespace
{
TEST(RealtimeGIModuleTest, StartUpFillsTheSlotsOnceAndCleanUpEmptiesThem)
{
    // The module starts as one of the runtime initialisers (which run once per process).
    static bool initialisersRan = false;
    // The static flag outlasts a repetition of this test in the same process; later rounds start
    // the module directly.
    if (!initialisersRan)
        RunRuntimeInitCallbacks();
    else
        InitializeRealtimeGIModule(nullptr);
    initialisersRan = true;
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GetIEnlighten(), static_cast<IEnlighten*>(manager));
    EXPECT_NE(Geo::GetMemoryHook(), nullptr);
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    EXPECT_TRUE(callbacks.engineCleanupBegin.Contains(&CleanupRealtimeGIModule));
    EXPECT_TRUE(callbacks.graphicsCapabilitiesUpdated.Contains(&SelectIrradianceTextureFormat));
    EXPECT_EQ(GetPlayerLoopCallbacks().updates[kPlayerLoop_PostLateUpdate_EnlightenRuntimeUpdate], &RunRealtimeGIUpdate);

    CleanupRealtimeGIModule();
    EXPECT_FALSE(IsRealtimeIrradianceHDR());
    EXPECT_EQ(GetEnlightenRuntimeManager(), nullptr);
    EXPECT_EQ(GetIEnlighten(), nullptr);
    EXPECT_FALSE(callbacks.graphicsCapabilitiesUpdated.Contains(&SelectIrradianceTextureFormat));
    // The frame hook finds no manager and does nothing.
    RunRealtimeGIUpdate();

    // A second start-up registers the clean-up no second time.
    const uint32_t cleanups = callbacks.engineCleanupBegin.GetCount();
    // The clean-up callback stays registered while the module is stopped, unlike the format
    // selection. If it were dropped and added again, the count would rise by one here.
    InitializeRealtimeGIModule(nullptr);
    EXPECT_NE(GetEnlightenRuntimeManager(), nullptr);
    EXPECT_EQ(callbacks.engineCleanupBegin.GetCount(), cleanups);
    CleanupRealtimeGIModule();
    EXPECT_EQ(GetEnlightenRuntimeManager(), nullptr);
}

TEST(RealtimeGIModuleTest, StartUpInstallsTheSceneSystemsAndTheIrradianceQuestion)
{
    // Leaves the module as it found it: the runtime initialisers run only once per process.
    const bool wasRunning = GetEnlightenRuntimeManager() != nullptr;
    if (wasRunning)
        CleanupRealtimeGIModule();
    // Emptied first, so that the entries checked below can only come from this start-up.
    GetRealtimeGIServices() = RealtimeGIServices();
    InitializeRealtimeGIModule(nullptr);
    EXPECT_EQ(GetRealtimeGIServices().registerLoadedContent, &RegisterLoadedContent);
    EXPECT_NE(GetRealtimeGIServices().removeAllSystemsAndProbeSets, nullptr);
    // While the module runs, the answer follows the selected format; after the clean-up it is
    // false whatever the format.
    EXPECT_EQ(IsRealtimeIrradianceHDR(), IsIrradianceFormatHDR());
    CleanupRealtimeGIModule();
    EXPECT_FALSE(IsRealtimeIrradianceHDR());
    GetRealtimeGIServices() = RealtimeGIServices();
    if (wasRunning)
        InitializeRealtimeGIModule(nullptr);
}
}
