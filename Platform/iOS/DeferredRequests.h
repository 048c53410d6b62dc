#pragma once
// Requests raised by shell callbacks and served on the main thread at a fixed point of the next
// frame: application events once per player-loop step, UI requests from the repaint.
void RaiseDisplayListChanged();
void RaiseFocusLost();
void RaiseFocusGained();
bool IsFocusLostPending();
bool IsFocusGainedPending();
void RaiseKeyboardShow();
void RaiseHomeButtonVisibilityChanged();
void RaiseSystemGestureDeferralChanged();

// A display-list change raises the managed displays-updated event; focus loss and gain send the
// application-pause message with true and false. Each request is served once.
void ProcessDeferredAppEvents();
// Shows the keyboard, and asks the view controllers to read the home-indicator and edge-gesture
// wishes again. Each request is served once.
void ProcessDeferredUIRequests();

// Forgets every pending request.
void ResetDeferredRequests();
