#pragma once
// The places of the GUI windows in a GUI event (GUIWindows.h holds the windows themselves).
#include "Modules/IMGUI/ControlIDList.h"

struct GUIDisplayState;
struct GUIWindowSet;

bool HasModalWindow(const GUIDisplayState& state);
void DispatchToWindows(GUIDisplayState& state, bool allowNonModal);
void ProcessWindowsPass(GUIDisplayState& state, bool allowNonModal);
void RepaintModalWindow(GUIDisplayState& state);
// The control-ID list of the focused window, null when none.
ControlIDList* FocusedWindowControlIDList(GUIDisplayState& state);
void ReleaseWindowHandles(GUIWindowSet& windows);
void DestroyWindowSet(GUIWindowSet* windows);
