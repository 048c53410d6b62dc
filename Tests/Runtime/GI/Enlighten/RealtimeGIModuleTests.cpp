#include <gtest/gtest.h>

#include "Kits/GIKit/GeoMemory.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/RealtimeGIModule.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"

namespace
{
TEST(RealtimeGIModuleTest, StartUpFillsTheSlotsOnceAndCleanUpEmptiesThem)
{
    // The module starts as one of the runtime initialisers (which run once per process).
    static bool initialisersRan = false;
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
    EXPECT_EQ(GetEnlightenRuntimeManager(), nullptr);
    EXPECT_EQ(GetIEnlighten(), nullptr);
    EXPECT_FALSE(callbacks.graphicsCapabilitiesUpdated.Contains(&SelectIrradianceTextureFormat));
    // The frame hook finds no manager and does nothing.
    RunRealtimeGIUpdate();

    // A second start-up registers the clean-up no second time.
    const uint32_t cleanups = callbacks.engineCleanupBegin.GetCount();
    InitializeRealtimeGIModule(nullptr);
    EXPECT_NE(GetEnlightenRuntimeManager(), nullptr);
    EXPECT_EQ(callbacks.engineCleanupBegin.GetCount(), cleanups);
    CleanupRealtimeGIModule();
    EXPECT_EQ(GetEnlightenRuntimeManager(), nullptr);
}
}
