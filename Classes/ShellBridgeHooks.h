#pragma once
// The shell's answers to the engine's bridge: the selected API and the display surfaces.
#include "Platform/iOS/BridgeShellHooks.h"

// Fills the hooks this shell answers, keeping any already installed.
void InstallShellBridgeHooks();
