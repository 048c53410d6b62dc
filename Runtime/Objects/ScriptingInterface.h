#pragma once
// Classes whose objects carry a managed script (MonoBehaviour and its kind) declare the
// scripting-interface attribute; its data is the class's script interface. Testing whether a
// type carries a script is one bit per type index.
#include "Runtime/Objects/TypeDescriptor.h"

class Object;
class MonoScript;
class SerializableManagedRef;
struct ScriptingClass;

struct ScriptComponentInterface
{
    // The managed class of the component's script (null while it has none).
    ScriptingClass* (*getScriptClass)(const Object& component);
    // Binds a new component to its script: by the script object when one is given, else by the
    // class. Script code may run and destroy the component.
    void (*bindScript)(Object& component, ScriptingClass* klass, MonoScript* script);
    // The component's own flag, set once its destruction began.
    bool (*isBeingDestroyed)(const Object& component);
    // The record that points the object at its script and managed instance (null: none).
    SerializableManagedRef* (*getManagedRef)(Object& host);
};

extern const TypeAttributeType kScriptingInterfaceAttribute;

// Whether the type (or a base) declares the attribute; false before the type tree is built.
bool IsScriptCarryingType(const TypeDescriptor* type);
// The interface of the object's class (from its attribute list), or null.
const ScriptComponentInterface* GetTypeScriptingInterface(const Object& object);
// The managed class of a script component; null for every other object.
ScriptingClass* GetScriptClassOfComponent(const Object& object);
bool IsScriptComponentBeingDestroyed(const Object& object);
// A new object made as a copy of source takes source's script class (cloning).
void BindToSameScriptClass(Object& newObject, const Object& source);
