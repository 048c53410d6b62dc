#include "Runtime/Mono/ScriptingRuntime.h"

#include <atomic>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/AllInternalCalls.h"
#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Logging/StackTraceLogSettings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ManagedLivenessWalk.h"
#include "Runtime/Mono/PlayerLoopScriptingHost.h"
#include "Runtime/Mono/ScriptSendMessageDelivery.h"
#include "Runtime/Scripting/ScriptingHandles.h"

namespace
{
bool gRuntimeRunning = false;

// An unhandled exception that the managed catcher did not end the process for (it is not registered
// yet, or the exception is another thread's) ends it through the platform all the same, so every such
// end leaves the same report and status. A second one on the way out is left to the runtime's own end.
void EndThroughThePlatform(zorbel::Object* exception)
{
    static std::atomic<bool> ending{false};
    const ScriptPlatformHooks& hooks = GetScriptPlatformHooks();
    if (hooks.crash == nullptr || ending.exchange(true))
        return;
    if (hooks.storeManagedException != nullptr && exception != nullptr)
    {
        ManagedExceptionText text;
        ExtractExceptionText(exception, text);
        // The extracted message leads with the class name, which the record keeps apart.
        const char* type = GetClassName(GetObjectClass(exception));
        const core::string lead = core::string(type, kMemString) + ": ";
        const char* message = text.message.c_str();
        if (std::strncmp(message, lead.c_str(), lead.size()) == 0)
            message += lead.size();
        hooks.storeManagedException(type, message, text.stackTrace.c_str());
    }
    hooks.crash();
}

// Messages of the runtime itself (bad registrations, refused bindings) become engine log entries.
void PostRuntimeMessage(zorbel::LogLevel level, const char* message)
{
    int mode = level == zorbel::LogLevel::Error ? kError : level == zorbel::LogLevel::Warning ? kScriptingWarning : kLog;
    DebugStringToFile(message, "", 0, mode);
}
}

bool StartScriptingRuntime(const core::string& configDir, const core::string& dataDir, int argc, const char* const* argv)
{
    RegisterEngineInternalCalls();

    zorbel::SetCommandLine(argc, argv);
    zorbel::SetConfigDir(configDir.c_str());
    zorbel::SetDataDir(dataDir.c_str());
    zorbel::SetDebuggerOptions("");
    zorbel::SetLogHandler(&PostRuntimeMessage);
    zorbel::SetUnhandledHandler(&EndThroughThePlatform);

    if (zorbel::Init(kRootDomainName) == nullptr)
        return false;
    zorbel::SetAppConfigName(kAppConfigName);
    SetScriptingHandleProvider(&GetRuntimeScriptingHandles());
    InstallManagedLivenessWalk();
    SetPlayerLoopScripting(&GetPlayerLoopScriptingHost());
    SetSendMessageDelivery(&GetScriptSendMessageDelivery());
    gRuntimeRunning = true;
    return true;
}

void StopScriptingRuntime()
{
    SetStackTraceExtractionHook(nullptr);
    RemoveManagedLivenessWalk();
    SetPlayerLoopScripting(nullptr);
    SetSendMessageDelivery(nullptr);
    zorbel::Shutdown();
    zorbel::SetUnhandledHandler(nullptr);
    gRuntimeRunning = false;
    SetScriptingHandleProvider(nullptr);
}

void RunManagedFinalizers(bool collectFirst)
{
    if (!gRuntimeRunning)
        return;
    if (collectFirst)
        zorbel::Collect();
    zorbel::RunPendingFinalizers();
}

void RegisterTlsInterface(const void* table)
{
    zorbel::RegisterTlsInterface(table);
}
