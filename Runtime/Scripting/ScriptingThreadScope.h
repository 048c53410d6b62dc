#pragma once
// Entered by a thread before it calls managed code: opens a managed temporary-memory scope and attaches a thread
// other than the main thread to the runtime (once; an attached thread stays attached).
#include "Runtime/Scripting/ManagedTempMem.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class ScriptingThreadScope
{
public:
    explicit ScriptingThreadScope(ScriptingDomainPtr domain);
    ~ScriptingThreadScope() = default;
    ScriptingThreadScope(const ScriptingThreadScope&) = delete;
    ScriptingThreadScope& operator=(const ScriptingThreadScope&) = delete;

private:
    ManagedTempMemScope m_TempMem;
};
