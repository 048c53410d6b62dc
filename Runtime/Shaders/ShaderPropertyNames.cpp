/*
 * Holds the installed name registry in one atomic pointer, null until set; release and acquire
 * publish the object behind it.
 */
#include "Runtime/Shaders/ShaderPropertyNames.h"

#include <atomic>

namespace
{
std::atomic<IShaderPropertyNames*> gShaderPropertyNames{nullptr};
}

void SetShaderPropertyNames(IShaderPropertyNames* names)
{
    gShaderPropertyNames.store(names, std::memory_order_release);
}

IShaderPropertyNames* GetShaderPropertyNames()
{
    return gShaderPropertyNames.load(std::memory_order_acquire);
}
