#include "Classes/ShellScriptHooks.h"

#include "Classes/ManagedCrashException.h"
#include "Classes/ShellURLOpening.h"
#include "Classes/TouchTable.h"

ScriptPlatformHooks ShellScriptPlatformHooks()
{
    ScriptPlatformHooks hooks;
    hooks.openURL = ShellOpenURL;
    hooks.storeManagedException = RecordManagedCrashException;
    hooks.crash = TrapProcess;
    hooks.touchCount = TouchSnapshotCount;
    hooks.copyTouch = TouchSnapshotGet;
    hooks.touchPressureSupported = TouchPressureSupported;
    hooks.lastAcceleration = AccelerationLast;
    return hooks;
}
