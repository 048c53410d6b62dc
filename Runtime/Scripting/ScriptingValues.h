#pragma once
// Thin helpers through which native code creates and reads managed strings, arrays and objects.
#include <cstddef>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Scripting/ScriptingTypes.h"

const char* GetClassName(ScriptingClassPtr klass);
const char* GetClassNamespace(ScriptingClassPtr klass);
ScriptingClassPtr GetObjectClass(const ScriptingObject* object);
// True when klass is base, derives from it or implements it.
bool IsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base);
// True when base is klass itself or one of its ancestors.
bool IsSubclassOfNoInterfaces(ScriptingClassPtr klass, ScriptingClassPtr base);
ScriptingClassPtr GetParentClass(ScriptingClassPtr klass);
ScriptingClassPtr GetDeclaringClass(ScriptingClassPtr klass);
ScriptingImagePtr GetClassImage(ScriptingClassPtr klass);
ScriptingImagePtr GetCorlibImage();
ScriptingClassPtr GetClassFromSystemType(ScriptingObjectRef systemType);
ScriptingObjectRef GetSystemTypeObject(ScriptingClassPtr klass);
// The class's instance size without the object header.
int GetInstanceDataSize(ScriptingObjectRef systemType);

// Without running a constructor; null when allocation fails.
ScriptingObjectRef NewScriptingObject(ScriptingClassPtr klass);
ScriptingObjectRef NewScriptingObjectOrNull(ScriptingClassPtr klass);
// Runs the default constructor; an exception is logged and the object is still returned.
ScriptingObjectRef NewScriptingObjectAndConstruct(ScriptingClassPtr klass);
// An exception from the constructor is logged without a context object.
void RunDefaultConstructor(ScriptingObjectRef object);

ScriptingArrayPtr NewScriptingArray(ScriptingClassPtr elementClass, size_t length);
size_t GetScriptingArrayLength(ScriptingArrayPtr array);
void* ScriptingArrayElementAddress(ScriptingArrayPtr array, size_t index, size_t elementSize);
void SetScriptingArrayElementRef(ScriptingArrayPtr array, size_t index, ScriptingObjectRef object);

ScriptingStringPtr NewManagedString(const char* utf8);
ScriptingStringPtr NewManagedStringLen(const char* utf8, size_t byteCount);
// Empty for null.
core::string ManagedStringToUtf8(ScriptingStringPtr string);
core::string ManagedStringRefToUtf8(ScriptingStringPtr const* string);

ScriptingDomainPtr GetCurrentScriptingDomain();
void* UnboxValue(ScriptingObjectRef boxed);
ScriptingMethodPtr GetVirtualMethodForObject(ScriptingObjectRef object, ScriptingMethodPtr method);
void CollectGarbage();

// The one-parameter generic list and two-parameter dictionary of the core library.
bool IsGenericList(ScriptingClassPtr klass);
bool IsGenericDictionary(ScriptingClassPtr klass);
// A generic list's item array: its first field right after the header; null for other classes.
ScriptingFieldPtr GetListItemsField(ScriptingClassPtr klass);
core::string FormatUnsupportedEnumMessage(ScriptingFieldPtr field);
