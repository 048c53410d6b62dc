#include "Runtime/Objects/ScriptingObjectHandle.h"

namespace
{
ScriptingHandleProvider* gProvider = nullptr;
}

ScriptingHandleProvider* GetScriptingHandleProvider()
{
    return gProvider;
}

void SetScriptingHandleProvider(ScriptingHandleProvider* provider)
{
    gProvider = provider;
}

void AcquireGCHandle(GCHandleRecord& record, ScriptingObjectPtr object, GCHandleMode mode)
{
    ReleaseGCHandle(record);
    if (object == nullptr || gProvider == nullptr)
        return;
    GCHandleMode effective = mode == kGCHandleWeak ? kGCHandleWeak : kGCHandleStrong;
    record.handle = gProvider->NewGCHandle(object, effective);
    if (record.handle == -1)
        return;
    record.mode = effective;
    record.cachedTarget = effective == kGCHandleStrong ? object : nullptr;
}

void ReleaseGCHandle(GCHandleRecord& record)
{
    if (record.handle != -1 && gProvider != nullptr)
        gProvider->FreeGCHandle(record.handle);
    record = GCHandleRecord();
}

ScriptingObjectPtr GetGCHandleTarget(int32_t handle)
{
    return handle != -1 && gProvider != nullptr ? gProvider->GetGCHandleTarget(handle) : nullptr;
}
