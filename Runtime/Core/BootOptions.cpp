/*
 * Defines options that hold just a key and a default; each read consults the boot configuration.
 */
#include "Runtime/Core/BootOptions.h"

constinit const BootConfigParameter<int> kMaxNumLoopsNoJobBeforeGoingIdle("max-num-loops-no-job-before-going-idle", 10);
// Given as an argument without a value, a bool option reads true, whereas the int option above
// falls back to 10.
constinit const BootConfigParameter<bool> kWaitForNativeDebugger("wait-for-native-debugger", false);
constinit const BootConfigParameter<bool> kWaitForManagedDebugger("wait-for-managed-debugger", false);
constinit const BootConfigParameter<bool> kGfxDisableMtRendering("gfx-disable-mt-rendering", false);
constinit const BootConfigParameter<bool> kForceGfxDirect("force-gfx-direct", false);
constinit const BootConfigParameter<bool> kForceGfxSt("force-gfx-st", false);
constinit const BootConfigParameter<bool> kForceGfxMt("force-gfx-mt", false);
