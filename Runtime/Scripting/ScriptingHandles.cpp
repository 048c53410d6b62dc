/*
 * Forwards handle requests to the zorbel runtime and offers one shared provider object. Handles
 * cross the boundary as signed 32-bit values and are cast back to unsigned unchanged.
 */
#include "Runtime/Scripting/ScriptingHandles.h"

#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Zorbel/Api.h"

int32_t RuntimeScriptingHandles::NewGCHandle(ScriptingObjectPtr target, GCHandleMode mode)
{
    auto* object = static_cast<zorbel::Object*>(target);
    // Any mode other than kGCHandleWeak takes the strong path and so keeps its target alive.
    uint32_t handle = mode == kGCHandleWeak ? zorbel::NewWeakHandle(object) : zorbel::NewStrongHandle(object);
    return static_cast<int32_t>(handle);
}

void RuntimeScriptingHandles::FreeGCHandle(int32_t handle)
{
    zorbel::FreeHandle(static_cast<uint32_t>(handle));
}

ScriptingObjectPtr RuntimeScriptingHandles::GetGCHandleTarget(int32_t handle)
{
    return zorbel::HandleTarget(static_cast<uint32_t>(handle));
}

void RuntimeScriptingHandles::SetCachedPtr(ScriptingObjectPtr wrapper, void* nativeObject)
{
    ::SetCachedPtr(static_cast<zorbel::Object*>(wrapper), static_cast<Object*>(nativeObject));
}

RuntimeScriptingHandles& GetRuntimeScriptingHandles()
{
    // Built on the first call; C++ makes this initialization happen once even when threads race.
    static RuntimeScriptingHandles handles;
    return handles;
}
