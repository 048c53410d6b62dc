/*
 * Holds the one hook table that bridge code reads; installing replaces it whole.
 */
#include "Platform/iOS/BridgeShellHooks.h"

namespace
{
BridgeShellHooks gHooks;
}

const BridgeShellHooks& GetBridgeShellHooks()
{
    return gHooks;
}

void SetBridgeShellHooks(const BridgeShellHooks& hooks)
{
    gHooks = hooks;
}
