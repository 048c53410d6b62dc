#pragma once
// What the engine's script calls ask of the shell: opening URLs, the hand-over of a managed
// exception nobody caught, the touch table's frame list and acceleration, and the local notifications. The program
// installs these with the engine.
#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"

ScriptPlatformHooks ShellScriptPlatformHooks();
