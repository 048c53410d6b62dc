#pragma once
// Starting and stopping the managed runtime. Started once, on the main thread, before any engine
// initialisation; stopped at shutdown and never restarted.
#include "Runtime/Core/CoreString.h"

inline constexpr const char* kRootDomainName = "ZORBEL Root Domain";
inline constexpr const char* kAppConfigName = "unused_application_configuration";

// Registers every internal call, hands the arguments and folders to the runtime, starts it with the root domain
// and connects the engine's handles and log to it. False when the runtime did not start.
bool StartScriptingRuntime(const core::string& configDir, const core::string& dataDir, int argc, const char* const* argv);
// Removes the log stack-trace hook, then shuts the runtime down.
void StopScriptingRuntime();
// Runs, on the main thread, the finalisers of managed objects the collector found unreachable: the native
// records they give back are main-thread records. With collectFirst a collection runs first, so objects dropped
// since the last one are finalised too. Nothing while the runtime is not running.
void RunManagedFinalizers(bool collectFirst);
// Hands the engine's TLS function table to the runtime, which keeps it for a managed TLS provider. Any time,
// before or after the runtime starts.
void RegisterTlsInterface(const void* table);
