/*
 * Plain fields without locking, shared by reference: the clean-up functions clear the engine and
 * runtime flags, and a refused quit puts pauseState back.
 */
#pragma once
// What the player's start-up, application events and shutdown share.
#include <cstdint>

struct PlayerLifecycleState
{
    bool runtimeInitialized = false;
    bool engineInitialized = false;
    bool graphicsInitialized = false;
    bool graphicsCallbacksRegistered = false;
    bool shutDown = false;
    bool nativeDebuggerWaitOffered = false;
    bool managedDebuggerWaitOffered = false;
    int32_t pauseState = 0;
    bool focused = false;
};

PlayerLifecycleState& GetPlayerLifecycleState();
