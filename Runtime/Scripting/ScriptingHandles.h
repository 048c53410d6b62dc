#pragma once
// The engine's wrapper handles over the managed runtime's GC handles: weak handles do not keep their target
// alive, strong ones keep and pin it (the collector never moves objects).
#include "Runtime/Objects/ScriptingObjectHandle.h"

class RuntimeScriptingHandles final : public ScriptingHandleProvider
{
public:
    int32_t NewGCHandle(ScriptingObjectPtr target, GCHandleMode mode) override;
    void FreeGCHandle(int32_t handle) override;
    ScriptingObjectPtr GetGCHandleTarget(int32_t handle) override;
    void SetCachedPtr(ScriptingObjectPtr wrapper, void* nativeObject) override;
};

// The one instance, installed while the runtime runs.
RuntimeScriptingHandles& GetRuntimeScriptingHandles();
