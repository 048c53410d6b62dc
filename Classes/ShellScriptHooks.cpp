#include "Classes/ShellScriptHooks.h"

#include "Classes/ManagedCrashException.h"
#include "Classes/ShellURLOpening.h"

ScriptPlatformHooks ShellScriptPlatformHooks()
{
    ScriptPlatformHooks hooks;
    hooks.openURL = ShellOpenURL;
    hooks.storeManagedException = RecordManagedCrashException;
    hooks.crash = TrapProcess;
    return hooks;
}
