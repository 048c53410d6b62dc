#pragma once
// A freshly started property-name registry for one test: whatever earlier start-up registered is
// dropped, so run-time indices start again after the empty name.
#include "Runtime/Shaders/FastPropertyName.h"

class PropertyNameRegistryScope
{
public:
    PropertyNameRegistryScope()
    {
        CleanupFastPropertyNames();
        InitializeFastPropertyNames();
    }
    ~PropertyNameRegistryScope() { CleanupFastPropertyNames(); }
    PropertyNameRegistryScope(const PropertyNameRegistryScope&) = delete;
    PropertyNameRegistryScope& operator=(const PropertyNameRegistryScope&) = delete;
};
