#pragma once
// What the level's builders do with the script side of the objects they make: the instance a script component's
// add returned, as its class, and the managed wrapper of an engine object, as the managed type a field holds.
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Zorbel/Corlib/Object.h"
#include "Zorbel/Runtime.h"

namespace orvan::sample
{
// The script instance as T; null when it is none or of another class.
template<class T>
T* LevelScriptAs(ScriptingObjectRef instance)
{
    return dynamic_cast<T*>(static_cast<Managed::System::Object*>(instance));
}

// The object's wrapper as T; null for no object.
template<class T>
zorbel::Ref<T> LevelWrapperAs(Object* object)
{
    if (object == nullptr)
        return nullptr;
    return zorbel::As<T>(zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(object))));
}
}
