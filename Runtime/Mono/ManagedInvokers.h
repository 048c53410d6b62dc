#pragma once
// Native code's calls of particular managed callbacks with fixed arguments, through the method cached in a module
// record. With an exception slot the caller gets the exception unlogged; without one it is logged.
#include "Runtime/Mono/ScriptingTypes.h"

void Invoke_OrvanSynchronizationContext_ExecuteTasks(ScriptingExceptionPtr* exception);
void Invoke_OrvanSynchronizationContext_InitializeSynchronizationContext(ScriptingExceptionPtr* exception);
