/*
 * Holds the one process-wide pair of lifecycle lists, built on the first call and shared by every
 * caller.
 */
#include "Runtime/GfxDevice/GfxDeviceLifecycle.h"

GfxDeviceLifecycleCallbacks& GetGfxDeviceLifecycleCallbacks()
{
    static GfxDeviceLifecycleCallbacks callbacks;
    return callbacks;
}
