/*
 * Range checks for scripts' input arguments: a refused one leaves its exception in the caller's
 * slot, and raising it is up to the caller.
 */
#include "Runtime/Mono/Bindings/InputArgumentChecks.h"

#include "Runtime/Scripting/ScriptingExceptions.h"

bool CheckKeyCodeForScript(int32_t code, ScriptingExceptionPtr* exception)
{
    if (code == 0)
        return false;
    if (code < 1 || code > 669)
    {
        *exception = CreateArgumentException("Invalid KeyCode enum.");
        return false;
    }
    return true;
}

bool CheckMouseButtonForScript(int32_t button, ScriptingExceptionPtr* exception)
{
    // The cast turns a negative index into a huge one: -1 becomes 4294967295 and fails this same
    // test.
    if (static_cast<uint32_t>(button) > 6)
    {
        *exception = CreateArgumentException("Invalid mouse button index.");
        return false;
    }
    return true;
}

bool CheckTouchIndexForScript(int32_t index, int32_t touchCount, ScriptingExceptionPtr* exception)
{
    if (index < 0 || index >= touchCount)
    {
        *exception = CreateArgumentException("Index out of bounds.");
        return false;
    }
    return true;
}
