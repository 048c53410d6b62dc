#pragma once
// The script reference a script host (a script component or a scriptable object) embeds: which script assets it
// may take, which script types get an instance, the texts reported for unusable scripts, and the method table the
// per-frame dispatch reads. The managed instance itself is the host's managed wrapper.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Serialize/SerializableManagedRef.h"

class MonoScript;
class Object;

class ManagedMonoBehaviourRef : public SerializableManagedRef
{
public:
    ManagedMonoBehaviourRef() = default;
    ~ManagedMonoBehaviourRef() override = default;
    ManagedMonoBehaviourRef(const ManagedMonoBehaviourRef&) = delete;
    ManagedMonoBehaviourRef& operator=(const ManagedMonoBehaviourRef&) = delete;

    static bool IsInstanceNull(const Object& host);
    static bool HasInstance(const Object& host) { return !IsInstanceNull(host); }
    static ScriptingObjectRef GetInstance(const Object& host);
    static void SetInstance(Object& host, ScriptingObjectRef instance);
    // The host's name, or "(null)".
    static const char* GetHostName(const Object* host);

    // Drops the host's instance, then the cache reference.
    void ReleaseInstance(Object& host);
    // Replaces the instance, taking a running behaviour out of its update lists around the rebuild. The script asset
    // is looked up by its ID unless the caller has it (a loader holds one that is not registered yet).
    void RebuildInstance(Object& host, ScriptingClassPtr klass, ScriptingObjectRef wrapper, MonoScript* script = nullptr);
    void SetClass(Object& host, ScriptingClass* scriptClass, ScriptingObjectPtr wrapper, Object* script) override;
    // An unchanged ID only re-reports a missing script; a refused script is replaced by none.
    void SetScript(Object& host, int32_t scriptInstanceID);

    // While playing, warns about a script whose class is missing.
    void ReportMissingScript(const Object& host) const;
    core::string GetScriptTypeErrorText() const;
    bool CanAssignScript(const Object& host, int32_t scriptInstanceID) const;
    static bool CanCreateInstance(const MonoScript* script, ScriptingClassPtr klass);
    static bool AcceptsScriptType(int32_t type) { return type >= 0 && type <= 2; }
    // Retains the cache and points the method table at its methods (null without a cache).
    void SetScriptCache(MonoScriptCache* cache);
    // Runs OnDisable and OnDisableINTERNAL for hosts that lose their instance; whether it keeps its native side.
    bool DisableBeforeRelease(Object& host);

    const ScriptingMethodPtr* GetMethods() const { return m_Methods; }
    // The script's full class name (from the asset, else the cache's class); "Unknown" when empty.
    core::string GetScriptFullClassName() const;

private:
    void RebuildInstanceInternal(Object& host, ScriptingClassPtr klass, ScriptingObjectRef wrapper, MonoScript* script);

    const ScriptingMethodPtr* m_Methods = nullptr;
};

// The managed object for an instance ID; with option 0x800000 the persistent manager loads it when needed.
ScriptingObjectRef InstanceIDToScriptingObject(int32_t instanceID, uint32_t transferOptions);
