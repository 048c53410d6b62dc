#pragma once
// Nine callback lists hooked into fixed points of the player loop, through which every XR piece
// gets its per-frame calls. Main thread only.
#include "Runtime/Core/CallbackArray.h"

class XRFrameCallbacks
{
public:
    XRFrameCallbacks();
    ~XRFrameCallbacks();
    XRFrameCallbacks(const XRFrameCallbacks&) = delete;
    XRFrameCallbacks& operator=(const XRFrameCallbacks&) = delete;

    // The process-wide object, created on first use (normally at start-up).
    static XRFrameCallbacks& Get();
    static XRFrameCallbacks* GetIfCreated();

    CallbackArray<> xrEarlyUpdate;
    CallbackArray<> xrEarlyUpdateAfter;
    CallbackArray<> xrUpdate;
    CallbackArray<> xrFixedUpdate;
    CallbackArray<> frameStarted;
    CallbackArray<> frameComplete;
    CallbackArray<> framePostPresent;
    // True when the player pauses, false when it resumes.
    CallbackArray<bool> pauseChanged;
    // Runs only after the graphics jobs have finished and the device has passed a fence.
    CallbackArray<> frameStartedSynced;

    void InvokeEarlyUpdate();
    void InvokeUpdate();
    void InvokeFixedUpdate();
    void InvokeFrameStarted();
    void InvokeFrameComplete();
    void InvokeFramePostPresent();
    void InvokePauseChanged(bool paused);

    // What the frame start does before the synced list; replaceable so a test can count it.
    void (*syncGraphics)();
};

// Start-up: creates the object, fills the six player-loop slots and subscribes to the pause
// notification. Shutdown empties the slots it filled, drops the subscription and frees it.
void CreateXRFrameCallbacks();
void DestroyXRFrameCallbacks();

// Waits for the outstanding graphics jobs at the XR sync point and for a CPU fence on the device.
void SyncGraphicsForXR();
