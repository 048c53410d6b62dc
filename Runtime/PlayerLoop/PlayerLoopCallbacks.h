#pragma once
// The process-wide record through which engine areas join the frame: one update slot per system
// of the default player loop (null until its owner installs a function) and the frame hooks of
// optional modules. Slots are written directly by their installers during engine initialisation;
// writing null stops a system. Main thread only.
#include <cstddef>
#include <cstdint>

struct ScriptingClass;

using PlayerLoopUpdateFunction = void (*)();

// One index per system of the default tree, named group_system, in tree order.
enum PlayerLoopSystem : int
{
#define ORVAN_PLAYER_LOOP_SYSTEM(group, system) kPlayerLoop_##group##_##system,
#include "Runtime/PlayerLoop/PlayerLoopSystems.def"
#undef ORVAN_PLAYER_LOOP_SYSTEM
    kPlayerLoopSystemCount
};
static_assert(kPlayerLoopSystemCount == 112);

enum PlayerLoopGroup : int
{
    kPlayerLoopGroup_Initialization,
    kPlayerLoopGroup_EarlyUpdate,
    kPlayerLoopGroup_FixedUpdate,
    kPlayerLoopGroup_PreUpdate,
    kPlayerLoopGroup_Update,
    kPlayerLoopGroup_PreLateUpdate,
    kPlayerLoopGroup_PostLateUpdate,
    kPlayerLoopGroupCount
};

struct PlayerLoopFrameHooks
{
    void (*canvasUpdate)();
    void (*canvasLateUpdate)();
    void (*emitCanvasGeometryFirst)();
    void (*emitCanvasGeometrySecond)();
    void (*renderDisplayCanvases)(int displayIndex);
    void (*renderDisplayGUI)(int displayIndex);
    void (*frameStartedXR)();
    void (*frameCompleteXR)();
    void (*framePostPresentXR)();
    void (*beforeRender)();
    void (*cleanupCachedData)();
    // Once a frame, for the performance statistics.
    void (*performanceFrame)();
};

struct PlayerLoopCallbacks
{
    // The managed class naming each system; filled when the default tree is first built.
    ScriptingClass* systemTypes[kPlayerLoopSystemCount];
    PlayerLoopUpdateFunction updates[kPlayerLoopSystemCount];
    PlayerLoopFrameHooks hooks;
};

// Zero-initialised at process start.
PlayerLoopCallbacks& GetPlayerLoopCallbacks();

PlayerLoopGroup GetPlayerLoopSystemGroup(PlayerLoopSystem system);
const char* GetPlayerLoopGroupName(PlayerLoopGroup group);
const char* GetPlayerLoopSystemName(PlayerLoopSystem system);
