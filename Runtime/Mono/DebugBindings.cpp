// The native side of the managed log front end: script messages and exceptions become engine log entries, and the
// managed console writer prints without posting one.
#include "Runtime/Mono/DebugBindings.h"

#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/PlayerLoop/PlayerBindings.h"
#include "Runtime/Threads/CurrentThread.h"

int32_t LogModeForScriptLogType(int32_t logType)
{
    // Indexed by the managed log type, so the order is fixed: 0 error, 1 assertion, 2 warning, 3
    // log, 4 exception.
    static constexpr int32_t kModes[] = {
        kScriptingError | kMayIgnoreLineNumber,
        kScriptingAssertion | kMayIgnoreLineNumber,
        kScriptingWarning | kMayIgnoreLineNumber,
        kScriptingLog | kMayIgnoreLineNumber,
        kScriptingException | kMayIgnoreLineNumber,
    };
    // The unsigned cast lets one comparison cover both bounds: -1 becomes 4294967295, fails the
    // test and takes the assertion mode.
    const auto index = static_cast<uint32_t>(logType);
    return index < 5 ? kModes[index] : (kScriptingAssertion | kMayIgnoreLineNumber);
}

namespace
{
// Off the main thread the context object is not touched.
int32_t ContextInstanceID(ScriptingObjectRef context)
{
    // An instance ID of 0 stands for no context, so a message from another thread is still logged
    // but without its object.
    return IsMainThread() ? GetInstanceIDFromScriptingWrapper(context) : 0;
}

void DebugLogHandler_Internal_Log(int32_t logType, ScriptingStringPtr message, ScriptingObjectRef context)
{
    // The entry holds a pointer into this text, so it must live until PostLogEntry returns.
    ManagedStringArg text(message);
    LogEntry entry;
    entry.message = text.Str().c_str();
    // Script messages all carry this same file and line, whatever script they came from.
    entry.file = "./Runtime/Export/Debug.bindings";
    entry.line = 45;
    entry.mode = LogModeForScriptLogType(logType);
    entry.instanceID = ContextInstanceID(context);
    entry.forwardToCallbacks = true;
    PostLogEntry(&entry);
}

void DebugLogHandler_Internal_LogException(ScriptingObjectRef exception, ScriptingObjectRef context)
{
    // The exception object is handed on whole, so neither a log entry nor a mode is built here.
    LogManagedException(exception, ContextInstanceID(context), nullptr, true);
}

void OrvanLogWriter_WriteStringToOrvanLogImpl(ScriptingStringPtr message)
{
    ManagedStringArg text(message);
    // The text is an argument and not the format, so a percent sign in a script's message is
    // printed as it stands.
    PrintConsole("%s", text.Str().c_str());
}
}

void RegisterDebugBindings()
{
    RegisterInternalCall("OrvanEngine.DebugLogHandler::Internal_Log", &DebugLogHandler_Internal_Log);
    RegisterInternalCall("OrvanEngine.DebugLogHandler::Internal_LogException", &DebugLogHandler_Internal_LogException);
    RegisterInternalCall("OrvanEngine.Debug::get_isDebugBuild", &Debug_Get_IsDebugBuild);
    RegisterInternalCall("OrvanEngine.OrvanLogWriter::WriteStringToOrvanLogImpl", &OrvanLogWriter_WriteStringToOrvanLogImpl);
}
