/*
 * Builds the shared frame clock once, thread-safely, on first call.
 */
#include "Runtime/GfxDevice/metal/MetalFrameClock.h"

MetalFrameClock& GetMetalFrameClock()
{
    static MetalFrameClock clock;
    return clock;
}
