#include "Runtime/Mono/ScriptingRuntime.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/StackTraceLogSettings.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ManagedLivenessWalk.h"
#include "Runtime/Mono/PlayerLoopScriptingHost.h"
#include "Runtime/Mono/ScriptSendMessageDelivery.h"
#include "Runtime/Mono/ScriptingHandles.h"

namespace
{
bool gRuntimeRunning = false;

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
