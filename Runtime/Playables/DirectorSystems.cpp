/*
 * Ties the director to the player loop through a table that pairs loop slots with functions;
 * installing writes the functions into the loop and removing takes them out. A phase slot runs
 * queued commands, then the evaluation, then the output callbacks, all on the manager's shared
 * state. A start-up registration installs the systems, and at shutdown removes them before
 * destroying the manager.
 */
#include "Runtime/Playables/DirectorSystems.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/PlayerLoop/PlayerFrameState.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Playables/DirectorManager.h"

namespace
{
template<int Phase>
void RunDirectorPhase()
{
    // Has to come first: it rebuilds the schedules RunPhase walks and drops graphs destroyed since
    // the last slot.
    ProcessGraphCommands();
    RunPhase(Phase);
    RunPhaseCallbacks(Phase);
    // Commands the late callbacks pushed run before the frame ends.
    if constexpr (Phase == 5)
        ProcessGraphCommands();
}

void RunDirectorRenderImage()
{
    // A skipped render phase also skips its commands, which stay queued for a later slot.
    if (!GetPlayerTickFlag() || !IsGfxDeviceCreated() || !GetGfxDeviceInstance().IsReadyToBeginFrame())
        return;
    RunDirectorPhase<6>();
}

void RunDeferredEvaluate()
{
    // Evaluations go first, so notifications they defer are dispatched in this same slot.
    DeferredEvaluateGraphs();
    DeferredDispatchNotifications();
}

void ProcessCommandsAndClearCallbackCache()
{
    // Queued destroys may still deliver behaviour callbacks, so they run before the cache is
    // emptied.
    ProcessGraphCommands();
    ClearBehaviourCallbackCache();
}

void ResetAudioClocks()
{
    DirectorManager& director = GetDirectorManager();
    // The flag zeroes the ordinary deltas at the next frame sample, while the two resets make the
    // audio rate and buffer size be read again.
    director.audioClockResetRequested = true;
    ResetAudioClockState(director.frameTime);
    ResetAudioClockState(director.fixedTime);
}

struct SlotEntry
{
    PlayerLoopSystem slot;
    PlayerLoopUpdateFunction function;
};

const SlotEntry kDirectorSlots[] = {
    {kPlayerLoop_EarlyUpdate_DirectorSampleTime, &SampleFrameTime},
    {kPlayerLoop_FixedUpdate_DirectorFixedSampleTime, &SampleFixedTime},
    {kPlayerLoop_FixedUpdate_DirectorFixedUpdate, &RunDirectorPhase<0>},
    {kPlayerLoop_FixedUpdate_DirectorFixedUpdatePostPhysics, &RunDirectorPhase<1>},
    {kPlayerLoop_Update_DirectorUpdate, &RunDirectorPhase<2>},
    {kPlayerLoop_PreLateUpdate_DirectorUpdateAnimationBegin, &RunDirectorPhase<3>},
    {kPlayerLoop_PreLateUpdate_DirectorUpdateAnimationEnd, &RunDirectorPhase<4>},
    {kPlayerLoop_PreLateUpdate_DirectorDeferredEvaluate, &RunDeferredEvaluate},
    {kPlayerLoop_PostLateUpdate_DirectorLateUpdate, &RunDirectorPhase<5>},
    {kPlayerLoop_PostLateUpdate_DirectorRenderImage, &RunDirectorRenderImage},
};

void InstallAtStartup(void*)
{
    InstallDirectorSystems();
}

void RemoveAtShutdown(void*)
{
    // The slots are emptied first, because a system called after the destruction would create a
    // new manager.
    RemoveDirectorSystems();
    DestroyDirectorManager();
}

RuntimeInitRegistration s_DirectorRegistration(&InstallAtStartup, &RemoveAtShutdown, kRuntimeInitOrderDefault);
}

void InstallDirectorSystems()
{
    // Creates the manager up front, before any system or command needs it.
    GetDirectorManager();
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    for (const SlotEntry& entry : kDirectorSlots)
        loop.updates[entry.slot] = entry.function;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    for (auto* list : {&callbacks.engineCleanupBegin, &callbacks.engineCleanupObjectsDestroyed, &callbacks.domainUnloading})
    {
        // Registered once, also when start-up runs again.
        list->Unregister(&ProcessCommandsAndClearCallbackCache);
        list->Register(&ProcessCommandsAndClearCallbackCache);
    }
    callbacks.audioConfigurationChanged.Unregister(&ResetAudioClocks);
    callbacks.audioConfigurationChanged.Register(&ResetAudioClocks);
}

void RemoveDirectorSystems()
{
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    // Clears a slot only while it still holds this table's function, so a replacement installed by
    // other code survives.
    for (const SlotEntry& entry : kDirectorSlots)
        if (loop.updates[entry.slot] == entry.function)
            loop.updates[entry.slot] = nullptr;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    for (auto* list : {&callbacks.engineCleanupBegin, &callbacks.engineCleanupObjectsDestroyed, &callbacks.domainUnloading})
        list->Unregister(&ProcessCommandsAndClearCallbackCache);
    callbacks.audioConfigurationChanged.Unregister(&ResetAudioClocks);
}
