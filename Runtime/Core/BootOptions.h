#pragma once
// The start-up options the engine reads from the boot configuration.
#include "Runtime/Core/BootConfigParameter.h"

extern const BootConfigParameter<int> kMaxNumLoopsNoJobBeforeGoingIdle;
extern const BootConfigParameter<bool> kWaitForNativeDebugger;
extern const BootConfigParameter<bool> kWaitForManagedDebugger;
extern const BootConfigParameter<bool> kGfxDisableMtRendering;
extern const BootConfigParameter<bool> kForceGfxDirect;
extern const BootConfigParameter<bool> kForceGfxSt;
extern const BootConfigParameter<bool> kForceGfxMt;

// Environment variable that asks for the managed-debugger wait like "wait-for-managed-debugger".
constexpr const char* kGiveChanceToAttachDebuggerVariable = "ORVAN_GIVE_CHANCE_TO_ATTACH_DEBUGGER";
