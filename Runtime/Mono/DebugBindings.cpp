// The native side of the managed log front end: an exception logged by a script reaches the log with its texts.
#include "Runtime/Mono/DebugBindings.h"

#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ManagedCall.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{
void DebugLogHandler_Internal_LogException(ScriptingObjectRef exception, ScriptingObjectRef context)
{
    // Off the main thread the context object is not touched.
    const int32_t instanceID = IsMainThread() ? GetInstanceIDFromScriptingWrapper(context) : 0;
    LogManagedException(exception, instanceID, nullptr, true);
}
}

void RegisterDebugBindings()
{
    RegisterInternalCall("OrvanEngine.DebugLogHandler::Internal_LogException", &DebugLogHandler_Internal_LogException);
}
