/*
 * Connects a host object to the script that drives it and carries that link through five kinds of
 * transfer. Changes of script go through SetScriptByInstanceID, which settles the ID and then has
 * the link rebuild the managed instance; the by-class and copy routines lead there when a script
 * asset is known. Reads and write-back remaps call it too, while writing and type tree building
 * leave the link as it is. Fields are moved by TransferFields, which needs an instance and a
 * script cache, so a read has to handle the script part before the field part.
 */
#include "Runtime/Scripting/Serialization/ManagedRefTransfer.h"

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ManagedMonoBehaviourRef.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/Serialization/TransferKindRegistry.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

namespace
{
// The read, write, type tree and converting read share this name and type, so the stored field and
// its description agree.
const char* const kScriptFieldName = "m_Script";
const char* const kScriptTypeName = "PPtr<MonoScript>";

// The script asset of an ID when it is already loaded (nothing is loaded for a name query).
const MonoScript* LoadedScript(int32_t instanceID)
{
    // A live object of another type also gives null, because the cast checks the type.
    return dynamic_object_cast<MonoScript>(FindLiveObject(instanceID));
}

template<class TTransfer>
void TransferFields(Object& host, ManagedMonoBehaviourRef& link, TTransfer& transfer)
{
    MonoScriptCache* cache = link.GetScriptCache();
    // Without an instance or a class record no field is moved at all: a write adds nothing and a
    // read consumes nothing.
    if (!ManagedMonoBehaviourRef::HasInstance(host) || cache == nullptr)
        return;
    TransferManagedObject(transfer, ManagedMonoBehaviourRef::GetInstance(host), cache->klass, cache);
}
}

bool CanInstantiateScript(const MonoScript* script, ScriptingClassPtr klass)
{
    // A missing script or cache is judged as "not initialized", and a null class is named by an
    // empty string in the log.
    const MonoScriptCache* cache = script != nullptr ? script->GetScriptCache() : nullptr;
    return CanInstantiateScriptKind(cache != nullptr ? cache->scriptType : kScriptTypeNotInitialized,
        klass != nullptr ? GetClassName(klass) : "");
}

bool CanInstantiateScriptKind(int32_t kind, const char* name)
{
    // Tested first so that an abstract class gets its own message and cannot reach the general
    // acceptance below.
    if (kind == kScriptTypeAbstract)
    {
        ErrorString(FormatString("Can not create instance of abstract class '%s'.", name).c_str());
        return false;
    }
    // Zero and above is accepted, as is the one negative kind named here; other negative kinds
    // fall through to the error.
    if (kind == kScriptTypeNotDerived || kind >= 0)
        return true;
    ErrorString(FormatString("Incompatible class %s : can't be instantiated.", name).c_str());
    return false;
}

MonoScript* FindMonoScriptForClass(ScriptingClassPtr klass, CanInstantiateScriptFunction canInstantiate)
{
    if (klass == nullptr)
    {
        ErrorString("Instance couldn't be created because type was null.");
        return nullptr;
    }
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? FindMonoScriptByClass(manager->GetScripts(), klass) : nullptr;
    // The predicate sees only a script that was found. A class without a script asset returns null
    // with no message from here.
    if (script == nullptr || !canInstantiate(script, klass))
        return nullptr;
    // A script asset can exist while its class does not, so the class is checked separately before
    // the script is handed out.
    if (GetMonoScriptClass(script) != nullptr)
        return script;
    ErrorString(FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!",
        GetClassName(klass)).c_str());
    return nullptr;
}

void SetScriptByInstanceID(ManagedMonoBehaviourRef& link, Object& host, int32_t scriptInstanceID, ScriptingObjectRef wrapper)
{
    // The same ID does not rebuild the instance, so its field values survive and the given wrapper
    // is not used.
    if (scriptInstanceID == link.GetScriptInstanceID())
    {
        link.ReportMissingScript(host);
        return;
    }
    // The ID is stored before the rebuild. A refused script becomes 0, and the rebuild still runs,
    // so the old script's instance is not simply kept.
    link.SetScriptInstanceID(link.CanAssignScript(host, scriptInstanceID) ? scriptInstanceID : 0);
    MonoScript* script = dynamic_object_cast<MonoScript>(InstanceIdToObject(link.GetScriptInstanceID()));
    link.RebuildInstance(host, GetMonoScriptClass(script), wrapper);
}

void SetScriptByClass(ManagedMonoBehaviourRef& link, Object& host, ScriptingClassPtr klass, ScriptingObjectRef wrapper)
{
    if (klass == nullptr)
    {
        link.ReportMissingScript(host);
        return;
    }
    MonoScript* script = FindMonoScriptForClass(klass, &ManagedMonoBehaviourRef::CanCreateInstance);
    // With no usable script asset the instance is built straight from the class, and this branch
    // sets no script ID.
    if (script == nullptr)
    {
        link.RebuildInstance(host, klass, wrapper);
        return;
    }
    SetScriptByInstanceID(link, host, script->GetInstanceID(), wrapper);
}

void CopyScriptFrom(ManagedMonoBehaviourRef& link, Object& host, const ManagedMonoBehaviourRef& other)
{
    // An ID of 0 can still mean a host built from a class alone, so the class is copied instead.
    // If that is null too, the link only reports.
    if (other.GetScriptInstanceID() == 0)
        SetScriptByClass(link, host, GetBehaviourScriptClass(other), nullptr);
    else
        SetScriptByInstanceID(link, host, other.GetScriptInstanceID(), nullptr);
}

core::string GetScriptClassName(const SerializableManagedRef& link)
{
    const MonoScript* script = nullptr;
    {
        // The lock covers the search among live objects; the class fallback below runs without it.
        GlobalObjectMutexLock lock;
        script = LoadedScript(link.GetScriptInstanceID());
    }
    if (script != nullptr)
        return script->GetStoredClassName();
    if (ScriptingClassPtr klass = GetBehaviourScriptClass(link))
        return core::string(GetClassName(klass));
    return core::string();
}

ScriptingClassPtr GetBehaviourScriptClass(const SerializableManagedRef& link)
{
    const MonoScriptCache* cache = link.GetScriptCache();
    return cache != nullptr ? cache->klass : nullptr;
}

int32_t GetScriptExecutionOrder(const SerializableManagedRef& link)
{
    const MonoScriptCache* cache = link.GetScriptCache();
    return cache != nullptr ? cache->executionOrder : 0;
}

int32_t GetScriptKind(const SerializableManagedRef& link)
{
    const MonoScriptCache* cache = link.GetScriptCache();
    return cache != nullptr ? cache->scriptType : kScriptTypeNotInitialized;
}

ScriptingMethodPtr FindScriptMethod(const SerializableManagedRef& link, const Object& host, const char* name)
{
    // The instance is checked before the class because a link can have a class record while its
    // host has no instance.
    if (ManagedMonoBehaviourRef::IsInstanceNull(host))
        return nullptr;
    return FindScriptingMethodByName(GetBehaviourScriptClass(link), name);
}

void TransferManagedRef(Object& host, ManagedMonoBehaviourRef& link, StreamReadTransfer& transfer, int part)
{
    if (part == kManagedRefFields)
    {
        TransferFields(host, link, transfer);
        return;
    }
    // Starts at 0 and not at the link's ID, so the value passed on comes from the stream alone.
    int32_t instanceID = 0;
    TransferPPtr(transfer, instanceID, kScriptFieldName, kScriptTypeName);
    // A damaged stream names no script; the host keeps its instance and its fields.
    if (transfer.HadError())
        return;
    SetScriptByInstanceID(link, host, instanceID, nullptr);
}

void TransferManagedRef(Object& host, ManagedMonoBehaviourRef& link, StreamWriteTransfer& transfer, int part)
{
    if (part == kManagedRefFields)
    {
        TransferFields(host, link, transfer);
        return;
    }
    // A local copy is transferred, so writing cannot alter the link.
    int32_t instanceID = link.GetScriptInstanceID();
    TransferPPtr(transfer, instanceID, kScriptFieldName, kScriptTypeName);
}

void TransferManagedRef(Object& host, ManagedMonoBehaviourRef& link, ConvertingReadTransfer& transfer, int part)
{
    if (part == kManagedRefFields)
    {
        // Old field names of the script class are registered under its name.
        if (ScriptingClassPtr klass = GetBehaviourScriptClass(link))
            transfer.SetCurrentTypeName(GetClassName(klass));
        TransferFields(host, link, transfer);
        return;
    }
    // Starts from the current ID: if the transfer leaves the value alone, SetScriptByInstanceID
    // sees no change and keeps the instance.
    int32_t instanceID = link.GetScriptInstanceID();
    TransferPPtr(transfer, instanceID, kScriptFieldName, kScriptTypeName);
    SetScriptByInstanceID(link, host, instanceID, nullptr);
}

void TransferManagedRef(Object& host, ManagedMonoBehaviourRef& link, TypeTreeBuilderTransfer& transfer, int part)
{
    if (part == kManagedRefFields)
    {
        TransferFields(host, link, transfer);
        return;
    }
    int32_t instanceID = link.GetScriptInstanceID();
    TransferPPtr(transfer, instanceID, kScriptFieldName, kScriptTypeName, 0);
}

void TransferManagedRef(Object& host, ManagedMonoBehaviourRef& link, ReferenceRemapTransfer& transfer, int part)
{
    if (part == kManagedRefFields)
    {
        TransferFields(host, link, transfer);
        return;
    }
    int32_t instanceID = link.GetScriptInstanceID();
    transfer.TransferReference(instanceID, 0);
    // Without write-back the reference is only shown to the transfer. With it, an ID mapped to
    // itself still takes the unchanged path and rebuilds nothing.
    if (transfer.IsWriteBack())
        SetScriptByInstanceID(link, host, instanceID, nullptr);
}
