#pragma once
// Managed wrappers of engine objects: each engine object has at most one, held through its GC-handle record;
// the wrapper keeps the native address in m_CachedPtr. Also the two maps between engine types and managed
// classes that wrapper creation and component searches rely on.
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"

class Object;
struct TypeDescriptor;

inline void AcquireWeakGCHandle(GCHandleRecord& record, ScriptingObjectPtr object)
{
    AcquireGCHandle(record, object, kGCHandleWeak);
}
// Frees the runtime handle and leaves the record as it is.
void FreeGCHandle(GCHandleRecord& record);

// For native records that are not engine objects: the live target, else a new object of the class (constructor
// not run) held strongly, whose first field is set to the record's address. Null when allocation fails.
ScriptingObjectRef GetOrCreateHandleWrapper(GCHandleRecord& record, ScriptingClassPtr klass);

// Inline: every per-frame script message asks whether its instance is still bound.
inline Object* GetCachedPtr(const ScriptingObject* wrapper)
{
    return wrapper ? *reinterpret_cast<Object* const*>(reinterpret_cast<const char*>(wrapper) + kScriptingObjectHeaderSize)
                   : nullptr;
}
void SetCachedPtr(ScriptingObject* wrapper, Object* object);
// 0 for a null wrapper or one whose m_CachedPtr is 0.
int32_t GetInstanceIDFromScriptingWrapper(const ScriptingObject* wrapper);

// The object's wrapper, made from the class of its nearest type that has one; null for script components (their
// instance comes from the script system) and for types without a managed class.
ScriptingObjectRef WrapperForObject(Object* object);
ScriptingObjectRef InstanceIDToScriptingWrapper(int32_t instanceID);
ScriptingObjectRef NewWrapperInstance(ScriptingClassPtr klass, Object* object);
ScriptingObjectRef NewWrapperInstanceAndConstruct(ScriptingClassPtr klass, Object* object, ScriptingExceptionPtr* exception);
// Binds the wrapper unless the object already has a live one; returns the wrapper the object ends up with.
ScriptingObjectRef AttachManagedWrapper(ScriptingObjectRef wrapper, Object* object);

ScriptingClassPtr ClassForNativeTypeIndex(uint32_t typeIndex);
const TypeDescriptor* NativeTypeForClass(ScriptingClassPtr klass);
// The engine type whose objects a managed class stands for; null outside OrvanEngine.Object's tree.
const TypeDescriptor* NativeTypeForScriptingClass(ScriptingClassPtr klass);
void RebuildClassTypeMaps();
