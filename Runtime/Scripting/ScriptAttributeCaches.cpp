#include "Runtime/Scripting/ScriptAttributeCaches.h"

#include <map>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/RuntimeStatic.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingValues.h"

namespace
{
using RequiredComponentsMap = std::map<ScriptingClassPtr, dynamic_array<ScriptingClassPtr>>;
using DisallowMultipleMap = std::map<ScriptingClassPtr, ScriptingClassPtr>;
using ExecutionOrderMap = std::map<ScriptingClassPtr, int>;

RuntimeStatic<RequiredComponentsMap> s_RequiredComponents(kMemScriptingNativeRuntime, "Scripting", "RequiredComponents");
RuntimeStatic<DisallowMultipleMap> s_DisallowMultiple(kMemScriptingNativeRuntime, "Scripting", "DisallowMultiple");
RuntimeStatic<ExecutionOrderMap> s_ExecutionOrders(kMemScriptingNativeRuntime, "Scripting", "ExecutionOrders");

ManagedAttributeManager* s_Manager = nullptr;

// Calls a helper with the class's System.Type; null after an exception (which is logged).
ScriptingObjectRef CallHelper(ScriptingMethodPtr helper, ScriptingClassPtr klass, ScriptingExceptionPtr& exception)
{
    exception = nullptr;
    ManagedCall call;
    InitManagedCall(call, helper);
    ManagedCallAddObject(call, GetSystemTypeObject(klass));
    return InvokeIfValid(call, &exception);
}
}

void GetRequiredComponentClasses(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& output)
{
    output.clear();
    RequiredComponentsMap& cache = *s_RequiredComponents;
    const auto found = cache.find(klass);
    if (found != cache.end())
    {
        output = found->second;
        return;
    }
    ScriptingExceptionPtr exception = nullptr;
    auto* types = reinterpret_cast<ScriptingArrayPtr>(
        CallHelper(GetCoreScriptingClasses().attributeHelperEngine_GetRequiredComponents, klass, exception));
    const size_t length = exception == nullptr ? GetScriptingArrayLength(types) : 0;
    if (output.capacity() < length)
        output.reserve(length);
    for (size_t i = 0; i < length; ++i)
    {
        auto* type = *static_cast<ScriptingObjectRef*>(ScriptingArrayElementAddress(types, i, sizeof(ScriptingObjectRef)));
        if (type != nullptr)
            output.push_back(GetClassFromSystemType(type));
    }
    dynamic_array<ScriptingClassPtr> stored(kMemDynamicArray);
    stored = output;
    cache.emplace(klass, std::move(stored));
}

ScriptingClassPtr GetDisallowMultipleClass(ScriptingClassPtr klass)
{
    DisallowMultipleMap& cache = *s_DisallowMultiple;
    const auto found = cache.find(klass);
    if (found != cache.end())
        return found->second;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectRef type =
        CallHelper(GetCoreScriptingClasses().attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion, klass, exception);
    ScriptingClassPtr result = exception == nullptr && type != nullptr ? GetClassFromSystemType(type) : nullptr;
    cache.emplace(klass, result);
    return result;
}

int GetDefaultExecutionOrder(ScriptingClassPtr klass)
{
    ExecutionOrderMap& cache = *s_ExecutionOrders;
    const auto found = cache.find(klass);
    if (found != cache.end())
        return found->second;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectRef boxed = CallHelper(GetCoreScriptingClasses().attributeHelperEngine_GetDefaultExecutionOrderFor, klass, exception);
    const int order = exception == nullptr && boxed != nullptr ? *static_cast<int32_t*>(zorbel::Unbox(boxed)) : 0;
    cache.emplace(klass, order);
    return order;
}

void ClearAttributeCaches()
{
    if (RequiredComponentsMap* map = s_RequiredComponents.GetIfCreated())
        map->clear();
    if (DisallowMultipleMap* map = s_DisallowMultiple.GetIfCreated())
        map->clear();
    if (ExecutionOrderMap* map = s_ExecutionOrders.GetIfCreated())
        map->clear();
}

ManagedAttributeManager::ManagedAttributeManager()
{
    GetGlobalCallbacks().domainUnloading.Register(&ClearAttributeCaches);
}

ManagedAttributeManager::~ManagedAttributeManager()
{
    GetGlobalCallbacks().domainUnloading.Unregister(&ClearAttributeCaches);
}

void CreateManagedAttributeManager()
{
    if (s_Manager == nullptr)
        s_Manager = ORVAN_NEW(ManagedAttributeManager, kMemManagedAttributeManager);
}

void DestroyManagedAttributeManager()
{
    ORVAN_DELETE(s_Manager, kMemManagedAttributeManager);
    s_Manager = nullptr;
}

ManagedAttributeManager* GetManagedAttributeManager()
{
    return s_Manager;
}
