/*
 * Binds a script host to its managed instance and to the shared cache of its script class. Setting
 * a script or class leads to RebuildInstance, which releases the old instance and cache, takes the
 * new cache, and then attaches a given wrapper or constructs a fresh one. The cache is kept even
 * when no instance can be made, because the warning texts read the script type from it. The last
 * function resolves instance IDs to managed objects, with a separate path for loading threads.
 */
#include "Runtime/Scripting/ManagedMonoBehaviourRef.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

namespace
{
// An ID that names an object of another type gives null, just like a missing script.
MonoScript* ScriptOf(int32_t instanceID)
{
    return dynamic_object_cast<MonoScript>(InstanceIdToObject(instanceID));
}

int32_t ScriptTypeOf(const MonoScript* script)
{
    return script != nullptr ? script->GetScriptType() : kScriptTypeNotInitialized;
}

bool IsScriptableType(int32_t type)
{
    return type == kScriptTypeScriptableObject || type == kScriptTypeEditorScriptableObject;
}

// Null for a host that is not a component, such as a scriptable object; CanAssignScript uses this
// to tell the two kinds of host apart.
GameObject* HostGameObject(const Object& host)
{
    const auto* component = dynamic_object_cast<Orvan::Component>(const_cast<Object*>(&host));
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}

// Calls one optional message of the script. A class that does not implement it has a null slot,
// which is normal and not reported. The host's ID is passed along as the context of the call.
void CallSlot(ScriptingObjectRef instance, const MonoScriptCache& cache, int slot, int32_t instanceID)
{
    ScriptingMethodPtr method = cache.GetMethod(slot);
    if (method == nullptr)
        return;
    ManagedCall call;
    InitManagedCallOnObject(call, instance, method);
    call.contextInstanceID = instanceID;
    // The exception ends in this local slot and is not passed on, so one failing message does not
    // stop the caller's sequence.
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
}
}

bool ManagedMonoBehaviourRef::IsInstanceNull(const Object& host)
{
    return GetInstance(host) == nullptr;
}

ScriptingObjectRef ManagedMonoBehaviourRef::GetInstance(const Object& host)
{
    return static_cast<ScriptingObjectRef>(GetGCHandleRecordTarget(host.GetScriptingHandle()));
}

void ManagedMonoBehaviourRef::SetInstance(Object& host, ScriptingObjectRef instance)
{
    host.SetCachedScriptingObject(instance);
}

// Never returns null, so the result can go straight into a %s format.
const char* ManagedMonoBehaviourRef::GetHostName(const Object* host)
{
    const char* name = host != nullptr ? host->GetName() : nullptr;
    return name != nullptr ? name : "(null)";
}

void ManagedMonoBehaviourRef::ReleaseInstance(Object& host)
{
    if (HasInstance(host))
        SetInstance(host, nullptr);
    MonoScriptCache* cache = m_ScriptCache;
    // Both pointers are cleared before the reference is given up. m_Methods points into the
    // cache's own array, so it must not remain once the cache may be gone.
    m_ScriptCache = nullptr;
    m_Methods = nullptr;
    ReleaseScriptCacheReference(cache);
}

void ManagedMonoBehaviourRef::RebuildInstance(Object& host, ScriptingClassPtr klass, ScriptingObjectRef wrapper, MonoScript* script)
{
    Behaviour* behaviour = dynamic_object_cast<Behaviour>(&host);
    if (behaviour != nullptr && behaviour->IsInUpdateLists())
        behaviour->LeaveUpdateLists();
    // The lookup by ID is only a fallback, so m_ScriptInstanceID must already hold the new value
    // when no script is passed.
    RebuildInstanceInternal(host, klass, wrapper, script != nullptr ? script : ScriptOf(m_ScriptInstanceID));
    if (behaviour != nullptr && behaviour->IsInUpdateLists())
        behaviour->EnterUpdateLists();
}

// Works in stages, and each early return leaves a defined state: no cache and no instance, or a
// cache without an instance. The old reference is dropped first because SetScriptCache overwrites
// m_ScriptCache without releasing it.
void ManagedMonoBehaviourRef::RebuildInstanceInternal(Object& host, ScriptingClassPtr klass, ScriptingObjectRef wrapper, MonoScript* script)
{
    ReleaseInstance(host);
    MonoScriptCache* cache = AcquireScriptCache(klass, script, script != nullptr ? script->GetExecutionOrder() : 0);
    if (cache == nullptr)
        return;
    // A new cache starts with one reference that no holder owns yet; the registry takes it.
    RegisterScriptCache(cache);
    // Set before the type check, since GetScriptTypeErrorText and GetScriptFullClassName read
    // m_ScriptCache.
    SetScriptCache(cache);
    const int32_t hostID = host.GetInstanceID();
    if (!AcceptsScriptType(cache->scriptType))
    {
        if (IsGamePlaying())
            WarningStringObject(GetScriptTypeErrorText().c_str(), hostID);
        return;
    }
    if (cache->klass == nullptr)
        return;
    ScriptingObjectRef instance = nullptr;
    if (wrapper != nullptr)
    {
        // An existing wrapper is only tied to the host. Its constructor is not run here, unlike
        // that of a new instance below.
        instance = AttachManagedWrapper(wrapper, &host);
    }
    else
    {
        instance = NewWrapperInstance(cache->klass, &host);
        if (instance != nullptr)
        {
            ScriptingExceptionPtr exception = nullptr;
            zorbel::RunDefaultCtor(instance, &exception);
            // A throwing constructor is logged, but the instance is kept.
            if (exception != nullptr)
                LogManagedException(exception, hostID, "", true);
        }
    }
    if (instance == nullptr && IsGamePlaying())
    {
        const core::string text = FormatString("The script '%s' could not be instantiated!", GetScriptFullClassName().c_str());
        WarningStringObject(text.c_str(), hostID);
    }
}

// A loader passes the script asset it found: looking it up by ID would take a queued asset out of the loader's
// queue and register it on the loading thread.
void ManagedMonoBehaviourRef::SetClass(Object& host, ScriptingClass* scriptClass, ScriptingObjectPtr wrapper, Object* script)
{
    RebuildInstance(host, reinterpret_cast<ScriptingClassPtr>(scriptClass), static_cast<ScriptingObjectRef>(wrapper),
        dynamic_object_cast<MonoScript>(script));
}

void ManagedMonoBehaviourRef::SetScript(Object& host, int32_t scriptInstanceID)
{
    // Assigning the same ID does not rebuild, so the state of the present instance survives.
    if (scriptInstanceID == m_ScriptInstanceID)
    {
        ReportMissingScript(host);
        return;
    }
    // Stored before the rebuild, which looks up the script through this member. A refused script
    // becomes 0, and the host then goes through the same rebuild without a script.
    m_ScriptInstanceID = CanAssignScript(host, scriptInstanceID) ? scriptInstanceID : 0;
    RebuildInstance(host, GetMonoScriptClass(ScriptOf(m_ScriptInstanceID)), nullptr);
}

void ManagedMonoBehaviourRef::ReportMissingScript(const Object& host) const
{
    if (!IsGamePlaying())
        return;
    // A cache alone is not enough: it can exist without a class, and that also counts as missing.
    if (m_ScriptCache != nullptr && m_ScriptCache->klass != nullptr)
        return;
    GameObject* gameObject = HostGameObject(host);
    const char* name = gameObject != nullptr ? gameObject->GetName() : nullptr;
    const core::string text = FormatString("The referenced script on this Behaviour (Game Object '%s') is missing!",
        name != nullptr ? name : "<null>");
    WarningStringObject(text.c_str(), host.GetInstanceID());
}

// The asset's name is preferred. Otherwise it is put together from the cached class: namespace
// "Game" and class "Door" give "Game.Door", and an empty namespace gives just "Door".
core::string ManagedMonoBehaviourRef::GetScriptFullClassName() const
{
    core::string name(kMemTempAlloc);
    if (const MonoScript* script = ScriptOf(m_ScriptInstanceID))
        name = script->GetFullClassName();
    else if (m_ScriptCache != nullptr && m_ScriptCache->klass != nullptr)
    {
        const char* ns = GetClassNamespace(m_ScriptCache->klass);
        if (ns != nullptr && ns[0] != '\0')
        {
            name = ns;
            name += ".";
        }
        name += GetClassName(m_ScriptCache->klass);
    }
    if (name.empty())
        name = "Unknown";
    return name;
}

// Script types without a text of their own give an empty string. With neither a cache nor a script
// asset, the type falls back to not initialized and the name to "Unknown", so the text is "The
// class named 'Unknown' is not yet initialized!".
core::string ManagedMonoBehaviourRef::GetScriptTypeErrorText() const
{
    const char* format = nullptr;
    switch (m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized)
    {
        case kScriptTypeMissing: format = "The referenced script (%s) on this Behaviour is missing!"; break;
        case kScriptTypeGeneric: format = "The class named '%s' is generic. Generic MonoBehaviours are not supported!"; break;
        case kScriptTypeInterface: format = "The class named '%s' is an interface. The script can't be an interface!"; break;
        case kScriptTypeAbstract: format = "The class named '%s' is abstract. The script class can't be abstract!"; break;
        case kScriptTypeClassNotFound: format = "The class named '%s' does not exist!"; break;
        case kScriptTypeNotDerived:
            format = "The class named '%s' is not derived from MonoBehaviour or ScriptableObject!";
            break;
        case kScriptTypeNotInitialized: format = "The class named '%s' is not yet initialized!"; break;
        default: return core::string(kMemTempAlloc);
    }
    return FormatString(format, GetScriptFullClassName().c_str());
}

// Keeps the kind of script in line with the kind of host. An ID without a script asset is
// accepted, so a reference to a missing script is kept instead of being reset to 0.
bool ManagedMonoBehaviourRef::CanAssignScript(const Object& host, int32_t scriptInstanceID) const
{
    const MonoScript* script = ScriptOf(scriptInstanceID);
    if (script == nullptr)
        return true;
    const int32_t type = ScriptTypeOf(script);
    // A host on a game object takes anything but the scriptable object types, whatever it held
    // before.
    if (HostGameObject(host) != nullptr)
        return !IsScriptableType(type);
    if (m_ScriptInstanceID != 0)
    {
        const int32_t current = m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
        // A host without a game object that already has a script must stay with its kind: a
        // scriptable one refuses a MonoBehaviour script, and any other refuses the scriptable
        // types.
        return IsScriptableType(current) ? type != kScriptTypeMonoBehaviour : !IsScriptableType(type);
    }
    return true;
}

// Logs the reason for each refusal itself, so callers need not report it again. Abstract classes
// are tested first to get their own message.
bool ManagedMonoBehaviourRef::CanCreateInstance(const MonoScript* script, ScriptingClassPtr klass)
{
    const int32_t type = ScriptTypeOf(script);
    const char* name = klass != nullptr ? GetClassName(klass) : "";
    if (type == kScriptTypeAbstract)
    {
        ErrorString(FormatString("Can not create instance of abstract class '%s'.", name).c_str());
        return false;
    }
    if (AcceptsScriptType(type))
        return true;
    ErrorString(FormatString("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.", name).c_str());
    return false;
}

// Does not release the previous cache; ReleaseInstance has to run before, or that reference is
// never given back. An empty method list also leaves the table null, so readers of GetMethods must
// test for it.
void ManagedMonoBehaviourRef::SetScriptCache(MonoScriptCache* cache)
{
    m_ScriptCache = cache;
    RetainScriptCache(cache);
    m_Methods = cache != nullptr && !cache->methods.empty() ? cache->methods.data() : nullptr;
}

// Must run while the instance and cache are still set, as it needs both. A host without an
// instance answers true, there being nothing to disable.
bool ManagedMonoBehaviourRef::DisableBeforeRelease(Object& host)
{
    ScriptingObjectRef instance = GetInstance(host);
    if (instance == nullptr)
        return true;
    const MonoScriptCache* cache = m_ScriptCache;
    if (cache != nullptr)
    {
        const bool stateMachine = cache->isStateMachineBehaviour != 0;
        // A state machine behaviour is disabled when it is shared between animators or its host is
        // not persistent. Among the others only scriptable objects get the calls here, so a plain
        // MonoBehaviour passes through without them.
        const bool disable = stateMachine ? (cache->isSharedBetweenAnimators != 0 || !host.IsPersistent())
                                          : IsScriptableType(cache->scriptType);
        if (disable)
        {
            CallSlot(instance, *cache, kSlotOnDisable, host.GetInstanceID());
            // OnDisable runs script code that can destroy the host, so the native pointer is
            // checked again before the second call and once more for the result.
            if (GetCachedPtr(instance) != nullptr)
                CallSlot(instance, *cache, kSlotOnDisableInternal, host.GetInstanceID());
        }
    }
    return GetCachedPtr(instance) != nullptr;
}

// Without the threaded option this is a plain wrapper lookup. With it, three sources are tried in
// turn: the live objects, the thread-safe lookup, and a placeholder. ID 0 is answered with null
// before any of them.
ScriptingObjectRef InstanceIDToScriptingObject(int32_t instanceID, uint32_t transferOptions)
{
    if ((transferOptions & kThreadedReferenceResolve) == 0)
        return InstanceIDToScriptingWrapper(instanceID);
    if (instanceID == 0)
        return nullptr;
    Object* object = nullptr;
    {
        // The lock covers only the search and is released before the steps below, which may have
        // to load.
        GlobalObjectMutexLock lock;
        object = FindLiveObject(instanceID);
    }
    // An object this load already read waits for integration; loading it again here would wake it on this thread.
    if (object == nullptr)
        object = InstanceIdToObjectThreadSafe(instanceID, kThreadSafeLookupFromLoadingThread);
    // One not read yet (a later object of the file being read, or one of another file) becomes a placeholder the
    // loader reads before integration, as a native reference does: a load from here would be a recursive read.
    if (object == nullptr)
        object = ResolvePPtrInstanceID(instanceID, kThreadSafeLookupFromLoadingThread);
    return object != nullptr ? WrapperForObject(object) : nullptr;
}
