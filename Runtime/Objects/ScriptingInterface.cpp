#include "Runtime/Objects/ScriptingInterface.h"

#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/TypeRegistry.h"

const TypeAttributeType kScriptingInterfaceAttribute = {"ScriptingInterface"};

namespace
{
TypeAttributeRecord gScriptingInterfaceRecord{{}, &kScriptingInterfaceAttribute, nullptr, false};

struct RecordLinker
{
    RecordLinker() { RegisterTypeAttributeRecord(gScriptingInterfaceRecord); }
} gRecordLinker;
}

bool IsScriptCarryingType(const TypeDescriptor* type)
{
    for (; type != nullptr; type = type->base)
        if (gScriptingInterfaceRecord.HasTypeIndex(type->typeIndex))
            return true;
    return false;
}

const ScriptComponentInterface* GetTypeScriptingInterface(const Object& object)
{
    // Subclasses inherit the attribute: walk up to the class that declares it.
    for (const TypeDescriptor* type = object.GetTypeDescriptor(); type != nullptr; type = type->base)
        if (const void* data = type->FindAttribute(&kScriptingInterfaceAttribute))
            return static_cast<const ScriptComponentInterface*>(data);
    return nullptr;
}

ScriptingClass* GetScriptClassOfComponent(const Object& object)
{
    const ScriptComponentInterface* script = GetTypeScriptingInterface(object);
    return script != nullptr && script->getScriptClass != nullptr ? script->getScriptClass(object) : nullptr;
}

bool IsScriptComponentBeingDestroyed(const Object& object)
{
    const ScriptComponentInterface* script = GetTypeScriptingInterface(object);
    return script != nullptr && script->isBeingDestroyed != nullptr && script->isBeingDestroyed(object);
}

void BindToSameScriptClass(Object& newObject, const Object& source)
{
    const ScriptComponentInterface* script = GetTypeScriptingInterface(newObject);
    ScriptingClass* klass = GetScriptClassOfComponent(source);
    if (script != nullptr && script->bindScript != nullptr && klass != nullptr)
        script->bindScript(newObject, klass, nullptr);
}
