/*
 * Checks a script's child index against both bounds before touching the child array, so a bad
 * index raises an exception and yields null.
 */
#include "Runtime/Transform/TransformScripting.h"

#include "Runtime/Math/ScriptingExceptions.h"
#include "Runtime/Transform/Transform.h"

Transform* GetChildForScript(const Transform& transform, int index, ScriptingExceptions& exceptions)
{
    if (index < 0 || index >= transform.GetChildrenCount())
    {
        exceptions.RaiseOrvanException("Transform child out of bounds");
        return nullptr;
    }
    return transform.GetChildren()[index];
}
