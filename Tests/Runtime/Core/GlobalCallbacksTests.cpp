/*
 * Pins the memory layout of the object that GetGlobalCallbacks returns. A member's position is its
 * byte distance from the start of that object, counted in units of one CallbackArray<>. Inserting,
 * removing or reordering members shifts those behind them and fails the table or the final size
 * check.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/GlobalCallbacks.h"

namespace
{
// The member must belong to the shared object, as its address is the base. A member 3 *
// sizeof(CallbackArray<>) bytes in gives 3; the division drops any remainder.
size_t PositionOf(const void* member)
{
    const char* base = reinterpret_cast<const char*>(&GetGlobalCallbacks());
    return static_cast<size_t>(static_cast<const char*>(member) - base) / sizeof(CallbackArray<>);
}
}

TEST(GlobalCallbacks, MembersHoldTheirFixedPositions)
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    // PositionOf fetches the object again for itself, so the positions mean something only if both
    // calls return the same one.
    EXPECT_EQ(&callbacks, &GetGlobalCallbacks());
    struct Expected
    {
        const void* member;
        size_t position;
    };
    // Positions without a row, such as 0, 2, 14 and 15, are not checked by name, but the rows
    // behind them still fix how much room they take. Both ends of rendererTypeCallbacks are
    // listed: 47 + 13 = 60, so its elements lie one slot apart, and logCallbacks follows at 61.
    const Expected table[] = {
        {&callbacks.timeManagerReset, 1},
        {&callbacks.sceneUnloading, 3},
        {&callbacks.scenesUnloaded, 4},
        {&callbacks.preloadThreadWake, 5},
        {&callbacks.sceneLoadedBeforeAwake, 6},
        {&callbacks.sceneLoadedAfterAwake, 7},
        {&callbacks.gameObjectMovingToScene, 8},
        {&callbacks.gameObjectMovedToScene, 9},
        {&callbacks.splashScreenStateChanged, 10},
        {&callbacks.unusedAssetsUnloaded, 11},
        {&callbacks.scriptCacheBuilt, 12},
        {&callbacks.levelLoaded, 13},
        {&callbacks.engineInitializedWithoutGraphics, 16},
        {&callbacks.graphicsDeviceCreating, 17},
        {&callbacks.engineGraphicsInitialized, 18},
        {&callbacks.playerGraphicsInitialized, 19},
        {&callbacks.graphicsCapabilitiesUpdated, 20},
        {&callbacks.engineCleanupBegin, 22},
        {&callbacks.engineCleanupObjectsDestroyed, 23},
        {&callbacks.engineCleanupEnd, 24},
        {&callbacks.domainUnloading, 25},
        {&callbacks.scriptAssembliesOpened, 27},
        {&callbacks.scriptingManagerLoaded, 28},
        {&callbacks.audioConfigurationChanged, 32},
        {&callbacks.analyticsSessionStateChanged, 33},
        {&callbacks.playerPauseChanged, 34},
        {&callbacks.lowMemory, 36},
        {&callbacks.playerQuitting, 37},
        {&callbacks.firstSceneLoading, 43},
        {&callbacks.cameraWillRender, 44},
        {&callbacks.cameraDidRender, 45},
        {&callbacks.cullingFinished, 46},
        {&callbacks.rendererTypeCallbacks[0], 47},
        {&callbacks.rendererTypeCallbacks[13], 60},
        {&callbacks.logCallbacks, 61},
        {&callbacks.activeSceneChanged, 62},
        {&callbacks.scenesMerged, 63},
        {&callbacks.cullingAddRenderers, 64},
        {&callbacks.lightProbesChanged, 65},
        {&callbacks.sceneLoadingStep, 66},
        {&callbacks.graphicsDeviceEvent, 68},
        {&callbacks.unloadUnusedAssetsRoots, 69},
    };
    for (const Expected& expected : table)
        EXPECT_EQ(PositionOf(expected.member), expected.position);
    // The last row is at position 69, so a total of 70 leaves no whole slot after it.
    EXPECT_EQ(sizeof(GlobalCallbacks) / sizeof(CallbackArray<>), 70u);
}
