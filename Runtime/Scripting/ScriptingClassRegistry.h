#pragma once
// The registries the scripting manager drives at every domain load: the module scripting-class records (a builder
// and a cleanup each) and the class proxies (registered at start-up, resolved once the assemblies are open).
#include <cstddef>

using ScriptingClassRecordCallback = void (*)();

// Adds the builder and the cleanup unless the same function is already registered.
void RegisterScriptingClassRecord(ScriptingClassRecordCallback builder, ScriptingClassRecordCallback cleanup);
void BuildAllScriptingClassRecords();
void CleanupAllScriptingClassRecords();

using ScriptingClassProxyCallback = void (*)();
void RegisterScriptingClassProxy(const char* registrationName, ScriptingClassProxyCallback init,
    ScriptingClassProxyCallback cleanup);
// In registration order, skipping null functions; proxies registered meanwhile are reached as well.
void InitAllScriptingClassProxies();
void CleanupAllScriptingClassProxies();
size_t GetScriptingClassProxyCount();
const char* GetScriptingClassProxyName(size_t index);
