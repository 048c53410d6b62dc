#pragma once
// The shell's answers to the engine's bridge: the selected API and the display surfaces.
#include "Platform/iOS/BridgeShellHooks.h"

// Fills the hooks this shell answers, keeping any already installed.
void InstallShellBridgeHooks();

// The legacy input's frame step: the touch list, the mouse the touches stand in for, then the
// joystick pass. Nothing runs with legacy input off.
void UpdateLegacyTouches();
