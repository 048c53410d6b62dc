/*
 * Finds the managed classes that stand for the player loop's systems and groups, and runs the
 * delegates attached to loop nodes. Lookups go by name into a fixed assembly and namespace, and
 * the results are handed out as the loop's own class type. The host has no fields, so one shared
 * object is enough.
 */
#include "Runtime/Mono/PlayerLoopScriptingHost.h"

#include "Runtime/Core/CoreString.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ScriptingLookup.h"

namespace
{
constexpr const char* kPlayerLoopAssembly = "OrvanEngine.CoreModule.dll";
constexpr const char* kPlayerLoopNamespace = "OrvanEngine.Experimental.PlayerLoop";

// Only the pointer type changes: const is dropped and the class is presented under the type that
// the player loop interface uses.
ScriptingClass* AsPlayerLoopType(ScriptingClassPtr klass)
{
    return reinterpret_cast<ScriptingClass*>(const_cast<zorbel::Class*>(klass));
}
}

void PlayerLoopScriptingHost::FillPlayerLoopTypeList(ScriptingClass* (&types)[kPlayerLoopSystemCount])
{
    for (int i = 0; i < kPlayerLoopSystemCount; ++i)
    {
        // The index is the system's enum value, so types[i] belongs to system i.
        const PlayerLoopSystem system = static_cast<PlayerLoopSystem>(i);
        core::string path(GetPlayerLoopGroupName(GetPlayerLoopSystemGroup(system)), kMemTempAlloc);
        path += "/";
        path += GetPlayerLoopSystemName(system);
        types[i] = AsPlayerLoopType(FindScriptingClass(kPlayerLoopAssembly, kPlayerLoopNamespace, path.c_str()));
    }
}

ScriptingClass* PlayerLoopScriptingHost::GetPlayerLoopGroupType(PlayerLoopGroup group)
{
    return AsPlayerLoopType(FindScriptingClass(kPlayerLoopAssembly, kPlayerLoopNamespace, GetPlayerLoopGroupName(group)));
}

void PlayerLoopScriptingHost::InvokeDelegate(ScriptingObjectPtr target, ScriptingMethod* method)
{
    ManagedCall call;
    InitManagedCallOnObject(call, static_cast<ScriptingObjectRef>(target), reinterpret_cast<ScriptingMethodPtr>(method));
    // The exception is received here and not passed on; the player loop gets no result from a
    // delegate.
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
}

PlayerLoopScriptingHost& GetPlayerLoopScriptingHost()
{
    static PlayerLoopScriptingHost host;
    return host;
}
