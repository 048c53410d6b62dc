/*
 * Holds the one process-wide set of shell hooks, replaced whole by each installation.
 */
#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"

namespace
{
ScriptPlatformHooks gHooks;
}

const ScriptPlatformHooks& GetScriptPlatformHooks()
{
    return gHooks;
}

void SetScriptPlatformHooks(const ScriptPlatformHooks& hooks)
{
    gHooks = hooks;
}
