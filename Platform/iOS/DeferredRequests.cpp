/*
 * Raising a request only sets a flag; the two Process functions later turn each set flag into one
 * call. Several raises before that point therefore count as one. Requests are served in the fixed
 * order of the code, not in the order they were raised.
 */
#include "Platform/iOS/DeferredRequests.h"

#include "Platform/iOS/BridgeEngine.h"
#include "Platform/iOS/BridgeShellHooks.h"
#include "Platform/iOS/DisplayTable.h"

namespace
{
struct PendingRequests
{
    bool displayListChanged = false;
    bool focusLost = false;
    bool focusGained = false;
    bool keyboardShow = false;
    bool homeButtonChanged = false;
    bool systemGesturesChanged = false;
};

PendingRequests gPending;

// Clears the flag before serving it, so a request raised while it is served waits for the next turn.
bool Take(bool& flag)
{
    const bool was = flag;
    flag = false;
    return was;
}
}

void RaiseDisplayListChanged() { gPending.displayListChanged = true; }
void RaiseFocusLost() { gPending.focusLost = true; }
void RaiseFocusGained() { gPending.focusGained = true; }
bool IsFocusLostPending() { return gPending.focusLost; }
bool IsFocusGainedPending() { return gPending.focusGained; }
void RaiseKeyboardShow() { gPending.keyboardShow = true; }
void RaiseHomeButtonVisibilityChanged() { gPending.homeButtonChanged = true; }
void RaiseSystemGestureDeferralChanged() { gPending.systemGesturesChanged = true; }

void ProcessDeferredAppEvents()
{
    if (Take(gPending.displayListChanged))
        BridgeDisplaysChanged();
    // Loss goes out before gain, so when both are pending the engine receives true and then false
    // and ends up unpaused.
    if (Take(gPending.focusLost))
        GetBridgeEngine().SendApplicationPauseMessage(true);
    if (Take(gPending.focusGained))
        GetBridgeEngine().SendApplicationPauseMessage(false);
}

void ProcessDeferredUIRequests()
{
    const BridgeShellHooks& hooks = GetBridgeShellHooks();
    // Take stands first in the condition, so the request is used up even when the hook is not
    // installed.
    if (Take(gPending.keyboardShow) && hooks.keyboardShow)
        hooks.keyboardShow();
    if (Take(gPending.homeButtonChanged) && hooks.homeIndicatorHidingChanged)
        hooks.homeIndicatorHidingChanged();
    if (Take(gPending.systemGesturesChanged) && hooks.systemGestureDeferralChanged)
        hooks.systemGestureDeferralChanged();
}

void ResetDeferredRequests()
{
    gPending = PendingRequests();
}
