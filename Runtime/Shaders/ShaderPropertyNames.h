#pragma once
// The shader module's naming of shader properties: the 32-bit ID of a property name. The module
// installs its registry when it starts and removes it (null) when it stops.
#include <cstdint>

class IShaderPropertyNames
{
public:
    virtual ~IShaderPropertyNames() = default;
    // The ID of the name, registering it on first use.
    virtual int32_t PropertyNameToIndex(const char* name) = 0;
};

void SetShaderPropertyNames(IShaderPropertyNames* names);
IShaderPropertyNames* GetShaderPropertyNames();
