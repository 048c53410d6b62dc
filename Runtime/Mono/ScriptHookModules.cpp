/*
 * One function-local list, created empty on first use and shared by callers.
 */
#include "Runtime/Mono/ScriptHookModules.h"

List<MonoBehaviour>& GetOnRenderObjectList()
{
    static List<MonoBehaviour> list;
    return list;
}
