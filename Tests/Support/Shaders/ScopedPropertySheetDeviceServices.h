#pragma once
// Installs the property-sheet service into the device services for one test, as the shader
// module's start-up does, and takes it out again.
#include "Runtime/Shaders/PropertySheetDeviceServices.h"

class ScopedPropertySheetDeviceServices
{
public:
    ScopedPropertySheetDeviceServices() { InstallPropertySheetDeviceServices(); }
    ~ScopedPropertySheetDeviceServices() { RemovePropertySheetDeviceServices(); }
    ScopedPropertySheetDeviceServices(const ScopedPropertySheetDeviceServices&) = delete;
    ScopedPropertySheetDeviceServices& operator=(const ScopedPropertySheetDeviceServices&) = delete;
};
