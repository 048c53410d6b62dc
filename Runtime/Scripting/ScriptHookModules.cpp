#include "Runtime/Scripting/ScriptHookModules.h"

List<MonoBehaviour>& GetOnRenderObjectList()
{
    static List<MonoBehaviour> list;
    return list;
}
