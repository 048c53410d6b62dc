#pragma once
// What a script host does with its script reference: setting the script by asset or by class, copying it from
// another host, naming it, and moving "m_Script" (part 1) and the script's fields (part 0) with each transfer.
#include "Runtime/Core/CoreString.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class ConvertingReadTransfer;
class ManagedMonoBehaviourRef;
class MonoScript;
class Object;
class ReferenceRemapTransfer;
class SerializableManagedRef;
class StreamReadTransfer;
class StreamWriteTransfer;
class TypeTreeBuilderTransfer;

enum ManagedRefTransferPart : int
{
    kManagedRefFields = 0,
    kManagedRefScript = 1,
};

// Whether a script asset of the class may get an instance; refusals are logged.
using CanInstantiateScriptFunction = bool (*)(const MonoScript* script, ScriptingClassPtr klass);
// The rules of a plain link: abstract classes and script kinds other than -2 and >= 0 are refused.
bool CanInstantiateScript(const MonoScript* script, ScriptingClassPtr klass);
bool CanInstantiateScriptKind(int32_t scriptKind, const char* className);
// The script asset of the class among the scripting manager's scripts, when it may be instantiated.
MonoScript* FindMonoScriptForClass(ScriptingClassPtr klass, CanInstantiateScriptFunction canInstantiate = &CanInstantiateScript);

// An unchanged ID only re-reports; otherwise the host's instance is rebuilt for the script's class (adopting
// the given wrapper, when there is one).
void SetScriptByInstanceID(ManagedMonoBehaviourRef& link, Object& host, int32_t scriptInstanceID, ScriptingObjectRef wrapper);
void SetScriptByClass(ManagedMonoBehaviourRef& link, Object& host, ScriptingClassPtr klass, ScriptingObjectRef wrapper);
void CopyScriptFrom(ManagedMonoBehaviourRef& link, Object& host, const ManagedMonoBehaviourRef& other);

// The script asset's class name when it is loaded, else the class record's; empty without either.
core::string GetScriptClassName(const SerializableManagedRef& link);
ScriptingClassPtr GetBehaviourScriptClass(const SerializableManagedRef& link);
int32_t GetScriptExecutionOrder(const SerializableManagedRef& link);
int32_t GetScriptKind(const SerializableManagedRef& link);
// Null while the host has no instance.
ScriptingMethodPtr FindScriptMethod(const SerializableManagedRef& link, const Object& host, const char* name);

void TransferManagedRef(Object& host, ManagedMonoBehaviourRef& link, StreamReadTransfer& transfer, int part);
void TransferManagedRef(Object& host, ManagedMonoBehaviourRef& link, StreamWriteTransfer& transfer, int part);
void TransferManagedRef(Object& host, ManagedMonoBehaviourRef& link, ConvertingReadTransfer& transfer, int part);
void TransferManagedRef(Object& host, ManagedMonoBehaviourRef& link, TypeTreeBuilderTransfer& transfer, int part);
void TransferManagedRef(Object& host, ManagedMonoBehaviourRef& link, ReferenceRemapTransfer& transfer, int part);
