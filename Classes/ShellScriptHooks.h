#pragma once
// What the engine's script calls ask of the shell: opening URLs and the hand-over of a managed
// exception nobody caught. The program installs these with the engine.
#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"

ScriptPlatformHooks ShellScriptPlatformHooks();
