#pragma once
// Native code's calls of particular managed callbacks with fixed arguments, through the method cached in a module
// record. With an exception slot the caller gets the exception unlogged; without one it is logged. A raised
// exception, or a method the record lacks (reported as a null call), answers false, null or nothing.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

void Invoke_SendMouseEvents_SetMouseMoved(ScriptingExceptionPtr* exception);
bool Invoke_Application_Internal_ApplicationWantsToQuit(ScriptingExceptionPtr* exception);
void Invoke_Application_Internal_ApplicationQuit(ScriptingExceptionPtr* exception);
ScriptingObjectRef Invoke_BuiltinRuntimeReflectionSystem_New(ScriptingExceptionPtr* exception);
void Invoke_ScriptableRuntimeReflectionSystemSettings_SetSystem(ScriptingObjectRef system, ScriptingExceptionPtr* exception);
ScriptingObjectRef Invoke_ScriptableRuntimeReflectionSystemSettings_GetInstance(ScriptingExceptionPtr* exception);
// An instance method: the target is the wrapper the caller holds; without one nothing is called.
bool Invoke_ScriptableRuntimeReflectionSystemWrapper_TickRealtimeProbes(ScriptingObjectRef* wrapper,
    ScriptingExceptionPtr* exception);
// The answer is written through `answer` by the managed side.
void Invoke_SupportedRenderingFeatures_IsLightmapBakeTypeSupportedByRef(int32_t bakeType, intptr_t answer,
    ScriptingExceptionPtr* exception);
void Invoke_OrvanSynchronizationContext_ExecuteTasks(ScriptingExceptionPtr* exception);
void Invoke_OrvanSynchronizationContext_InitializeSynchronizationContext(ScriptingExceptionPtr* exception);
