#pragma once
// The link between an engine object and its managed wrapper. The scripting host provides the
// handle operations through a ScriptingHandleProvider; without one no wrapper can exist and every
// record stays empty.
#include <cstdint>

using ScriptingObjectPtr = void*;

enum GCHandleMode : int32_t
{
    kGCHandleNone = 0,
    kGCHandleWeak = 1,
    kGCHandleStrong = 2, // strong and pinned, the target cached in the record
};

struct GCHandleRecord
{
    int32_t handle = -1;
    int32_t mode = kGCHandleNone;
    ScriptingObjectPtr cachedTarget = nullptr;
};

// What the managed runtime offers for wrappers.
class ScriptingHandleProvider
{
public:
    virtual ~ScriptingHandleProvider() = default;
    // Implementations override every member; the base gives the answers of no provider: no handle, no target.
    virtual int32_t NewGCHandle(ScriptingObjectPtr /*target*/, GCHandleMode /*mode*/) { return -1; }
    virtual void FreeGCHandle(int32_t /*handle*/) {}
    virtual ScriptingObjectPtr GetGCHandleTarget(int32_t /*handle*/) { return nullptr; }
    // Stores the native object's address in the wrapper's m_CachedPtr (null: destroyed).
    virtual void SetCachedPtr(ScriptingObjectPtr /*wrapper*/, void* /*nativeObject*/) {}
};

ScriptingHandleProvider* GetScriptingHandleProvider();
// Installed when the scripting runtime starts, cleared (null) when it shuts down.
void SetScriptingHandleProvider(ScriptingHandleProvider* provider);

// Fills the record: a weak handle for mode 1, otherwise a strong one with the target cached.
// A null object (or no runtime) gives handle -1.
void AcquireGCHandle(GCHandleRecord& record, ScriptingObjectPtr object, GCHandleMode mode);
inline void AcquireStrongGCHandle(GCHandleRecord& record, ScriptingObjectPtr object)
{
    AcquireGCHandle(record, object, kGCHandleStrong);
}
// Frees the runtime handle when there is one and resets the record to {-1, 0, null}.
void ReleaseGCHandle(GCHandleRecord& record);
ScriptingObjectPtr GetGCHandleTarget(int32_t handle);
// The wrapper a record refers to: the cached target of a strong handle, else the handle's target. Inline: every
// per-frame script message starts here.
inline ScriptingObjectPtr GetGCHandleRecordTarget(const GCHandleRecord& record)
{
    if (record.handle == -1)
        return nullptr;
    return record.mode == kGCHandleStrong ? record.cachedTarget : GetGCHandleTarget(record.handle);
}
