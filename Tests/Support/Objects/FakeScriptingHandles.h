#pragma once
// Managed wrappers without a managed runtime: a wrapper is a plain record with m_CachedPtr, and
// handles index a table of wrappers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Objects/ScriptingObjectHandle.h"

struct FakeWrapper
{
    void* m_CachedPtr = nullptr;
};

class FakeScriptingHandles : public ScriptingHandleProvider
{
public:
    // Installs itself as the provider; removes itself when destroyed.
    FakeScriptingHandles();
    ~FakeScriptingHandles() override;

    int32_t NewGCHandle(ScriptingObjectPtr target, GCHandleMode mode) override;
    void FreeGCHandle(int32_t handle) override;
    ScriptingObjectPtr GetGCHandleTarget(int32_t handle) override;
    void SetCachedPtr(ScriptingObjectPtr wrapper, void* nativeObject) override;

    int LiveHandleCount() const;

private:
    std::vector<ScriptingObjectPtr> m_Targets;
};
