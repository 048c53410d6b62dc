/*
 * Keeps one process-wide hook table, built on first use and shared by reference.
 */
#include "Runtime/GfxDevice/metal/MetalPlatform.h"

MetalPlatformHooks& GetMetalPlatformHooks()
{
    static MetalPlatformHooks hooks;
    return hooks;
}
