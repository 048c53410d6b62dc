#include "Runtime/Serialize/SerializableManagedRef.h"

#include "Runtime/Objects/Object.h"

const TypeAttributeType kManagedScriptInstanceAttribute{"ManagedScriptInstance"};

namespace
{
ScriptClassQuery gScriptClassQuery = nullptr;
}

SerializableManagedRef* GetSerializableManagedRef(Object& host)
{
    for (const TypeDescriptor* type = host.GetTypeDescriptor(); type != nullptr; type = type->base)
    {
        if (const void* data = type->FindAttribute(&kManagedScriptInstanceAttribute))
            return static_cast<const ManagedScriptInstanceAttribute*>(data)->getRecord(host);
    }
    return nullptr;
}

void SetScriptClassQuery(ScriptClassQuery query)
{
    gScriptClassQuery = query;
}

ScriptingClassPtr GetScriptClass(Object& script)
{
    return gScriptClassQuery != nullptr ? gScriptClassQuery(script) : nullptr;
}
