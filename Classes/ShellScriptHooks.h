#pragma once
// What the engine's script calls ask of the shell: opening URLs, the hand-over of a managed
// exception nobody caught, and the touch table's frame list and acceleration. The program
// installs these with the engine.
#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"

ScriptPlatformHooks ShellScriptPlatformHooks();
