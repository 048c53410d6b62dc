/*
 * Looks up a built-in resource by native type and name, then holds the wrapper it gets to the
 * managed class that was asked for.
 */
#include "Runtime/Mono/BuiltinResourceBindings.h"

#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/PlayerLoop/BuiltinResources.h"

ScriptingObjectRef Resources_GetBuiltinResource(ScriptingObjectRef systemType, ScriptingStringPtr path)
{
    if (systemType == nullptr)
        RaiseManagedException(CreateArgumentNullException("type"));
    const core::string name = ManagedStringToUtf8(path);
    if (name.empty())
        RaiseArgumentException("Invalid path");
    ScriptingClassPtr klass = GetClassFromSystemType(systemType);
    Object* object = GetBuiltinResource(klass != nullptr ? NativeTypeForScriptingClass(klass) : nullptr, name.c_str());
    if (object == nullptr)
        return nullptr;
    ScriptingObjectRef wrapper = WrapperForObject(object);
    // The native lookup is given only a native type and a name, so the managed class is checked
    // here, on the wrapper's own class.
    if (wrapper == nullptr || !IsSubclassOfNoInterfaces(GetObjectClass(wrapper), klass))
        return nullptr;
    return wrapper;
}
