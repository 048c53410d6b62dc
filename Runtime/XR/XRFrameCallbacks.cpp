/*
 * Connects the XR callback lists to the player loop. CreateXRFrameCallbacks stores plain entry
 * functions in the loop's slots and subscribes one to the pause notification; when the loop calls
 * an entry, it fetches the shared object through Get and invokes the matching list. Frame start is
 * the one point with extra work, as it may wait for graphics before its first list.
 * DestroyXRFrameCallbacks has to unhook the entries before the object goes, since an entry called
 * later would create a new one.
 */
#include "Runtime/XR/XRFrameCallbacks.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"

namespace
{
constexpr int kXRGraphicsSyncPoint = 3;

XRFrameCallbacks* s_FrameCallbacks = nullptr;

void EarlyUpdateEntry()
{
    XRFrameCallbacks::Get().InvokeEarlyUpdate();
}

void UpdateEntry()
{
    XRFrameCallbacks::Get().InvokeUpdate();
}

void FixedUpdateEntry()
{
    XRFrameCallbacks::Get().InvokeFixedUpdate();
}

void FrameStartedEntry()
{
    XRFrameCallbacks::Get().InvokeFrameStarted();
}

void FrameCompleteEntry()
{
    XRFrameCallbacks::Get().InvokeFrameComplete();
}

void FramePostPresentEntry()
{
    XRFrameCallbacks::Get().InvokeFramePostPresent();
}

void PauseChangedEntry(bool paused)
{
    XRFrameCallbacks::Get().InvokePauseChanged(paused);
}

// A slot that another function has taken over since start-up is left alone. Both arguments must
// have the same pointer type, or the template argument cannot be deduced.
template <typename Function>
void ClearIfOurs(Function& slot, Function ours)
{
    if (slot == ours)
        slot = nullptr;
}
}

void SyncGraphicsForXR()
{
    // The job wait happens even without a device; only the fence needs one.
    SyncGraphicsJobsAtPoint(kXRGraphicsSyncPoint);
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDeviceInstance();
    device.WaitForCpuFence(device.PlaceCpuFence());
}

XRFrameCallbacks::XRFrameCallbacks() : syncGraphics(&SyncGraphicsForXR) {}

XRFrameCallbacks::~XRFrameCallbacks() = default;

XRFrameCallbacks& XRFrameCallbacks::Get()
{
    if (s_FrameCallbacks == nullptr)
        s_FrameCallbacks = ORVAN_NEW(XRFrameCallbacks, kMemVR);
    return *s_FrameCallbacks;
}

// Null before the first Get and after DestroyXRFrameCallbacks, so shutdown code can look without
// creating the object.
XRFrameCallbacks* XRFrameCallbacks::GetIfCreated()
{
    return s_FrameCallbacks;
}

void XRFrameCallbacks::InvokeEarlyUpdate()
{
    xrEarlyUpdate.Invoke();
    // Runs as a second pass, so its entries can rely on the whole xrEarlyUpdate list having been
    // invoked.
    xrEarlyUpdateAfter.Invoke();
}

void XRFrameCallbacks::InvokeUpdate()
{
    xrUpdate.Invoke();
}

void XRFrameCallbacks::InvokeFixedUpdate()
{
    xrFixedUpdate.Invoke();
}

void XRFrameCallbacks::InvokeFrameStarted()
{
    // The graphics wait is paid only when the synced list has entries. These run before the plain
    // frameStarted ones.
    if (frameStartedSynced.GetCount() > 0)
    {
        // A null syncGraphics skips the wait but still runs the list.
        if (syncGraphics != nullptr)
            syncGraphics();
        frameStartedSynced.Invoke();
    }
    frameStarted.Invoke();
}

void XRFrameCallbacks::InvokeFrameComplete()
{
    frameComplete.Invoke();
}

void XRFrameCallbacks::InvokeFramePostPresent()
{
    framePostPresent.Invoke();
}

void XRFrameCallbacks::InvokePauseChanged(bool paused)
{
    // Entries removed during the call are compacted once it returns.
    pauseChanged.Invoke(paused);
}

void CreateXRFrameCallbacks()
{
    XRFrameCallbacks::Get();
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.updates[kPlayerLoop_Initialization_XREarlyUpdate] = &EarlyUpdateEntry;
    loop.updates[kPlayerLoop_EarlyUpdate_XRUpdate] = &UpdateEntry;
    loop.updates[kPlayerLoop_FixedUpdate_XRFixedUpdate] = &FixedUpdateEntry;
    loop.hooks.frameStartedXR = &FrameStartedEntry;
    loop.hooks.frameCompleteXR = &FrameCompleteEntry;
    loop.hooks.framePostPresentXR = &FramePostPresentEntry;
    // Storing a slot twice changes nothing, but a second registration could make the entry run
    // twice per pause, so a repeated start-up checks first.
    if (!GetGlobalCallbacks().playerPauseChanged.Contains(&PauseChangedEntry))
        GetGlobalCallbacks().playerPauseChanged.Register(&PauseChangedEntry);
}

void DestroyXRFrameCallbacks()
{
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    ClearIfOurs(loop.updates[kPlayerLoop_Initialization_XREarlyUpdate], &EarlyUpdateEntry);
    ClearIfOurs(loop.updates[kPlayerLoop_EarlyUpdate_XRUpdate], &UpdateEntry);
    ClearIfOurs(loop.updates[kPlayerLoop_FixedUpdate_XRFixedUpdate], &FixedUpdateEntry);
    ClearIfOurs(loop.hooks.frameStartedXR, &FrameStartedEntry);
    ClearIfOurs(loop.hooks.frameCompleteXR, &FrameCompleteEntry);
    ClearIfOurs(loop.hooks.framePostPresentXR, &FramePostPresentEntry);
    GetGlobalCallbacks().playerPauseChanged.Unregister(&PauseChangedEntry);
    ORVAN_DELETE(s_FrameCallbacks, kMemVR);
    s_FrameCallbacks = nullptr;
}
