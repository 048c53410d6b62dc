#pragma once
// The device lifecycle lists: one is invoked once a graphics device has been created and is
// ready (renderers make their device states there), the other before the device is destroyed
// (renderers forget theirs).
#include "Runtime/Core/CallbackArray.h"

struct GfxDeviceLifecycleCallbacks
{
    CallbackArray<> afterInitialization;
    CallbackArray<> beforeCleanup;
};

GfxDeviceLifecycleCallbacks& GetGfxDeviceLifecycleCallbacks();
