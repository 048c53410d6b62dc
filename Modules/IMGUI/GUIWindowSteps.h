#pragma once
// The places of the GUI windows in a GUI event. Windows are not built yet: no display ever holds a window set, so
// each step has nothing to do; the first one to run says once that windows are unsupported.
#include "Modules/IMGUI/ControlIDList.h"

struct GUIDisplayState;
struct GUIWindowSet;

// Logs once that windows are unsupported; the window internal calls say it too.
void SayWindowsUnsupportedOnce();
bool HasModalWindow(const GUIDisplayState& state);
void DispatchToWindows(GUIDisplayState& state, bool allowNonModal);
void ProcessWindowsPass(GUIDisplayState& state, bool allowNonModal);
void RepaintModalWindow(GUIDisplayState& state);
// The control-ID list of the focused window, null when none.
ControlIDList* FocusedWindowControlIDList(GUIDisplayState& state);
void ReleaseWindowHandles(GUIWindowSet& windows);
void DestroyWindowSet(GUIWindowSet* windows);
