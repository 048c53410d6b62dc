#include "Runtime/Scripting/ScriptingClassRegistry.h"

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/RuntimeInitialize.h"

namespace
{
struct ProxyRecord
{
    const char* registrationName;
    ScriptingClassProxyCallback init;
    ScriptingClassProxyCallback cleanup;
};
static_assert(sizeof(ProxyRecord) == 24);

constexpr size_t kInitialProxyCapacity = 128;

dynamic_array<ProxyRecord>* gProxies = nullptr;

dynamic_array<ProxyRecord>& Proxies()
{
    // Proxies register from static initialisers, possibly before the registry's own initialiser ran.
    if (gProxies == nullptr)
    {
        gProxies = new dynamic_array<ProxyRecord>(kMemDynamicArray);
        gProxies->reserve(kInitialProxyCapacity);
    }
    return *gProxies;
}

void DestroyProxies(void*)
{
    delete gProxies;
    gProxies = nullptr;
}

RuntimeInitRegistration gProxyRegistry([](void*) { Proxies(); }, &DestroyProxies, -1);

CallbackArray<>& Builders()
{
    static CallbackArray<> builders;
    return builders;
}

CallbackArray<>& Cleanups()
{
    static CallbackArray<> cleanups;
    return cleanups;
}

void RegisterOnce(CallbackArray<>& array, ScriptingClassRecordCallback function)
{
    if (function != nullptr && !array.Contains(function))
        array.Register(function);
}
}

void RegisterScriptingClassRecord(ScriptingClassRecordCallback builder, ScriptingClassRecordCallback cleanup)
{
    RegisterOnce(Builders(), builder);
    RegisterOnce(Cleanups(), cleanup);
}

void BuildAllScriptingClassRecords()
{
    Builders().Invoke();
}

void CleanupAllScriptingClassRecords()
{
    Cleanups().Invoke();
}

void RegisterScriptingClassProxy(const char* registrationName, ScriptingClassProxyCallback init,
    ScriptingClassProxyCallback cleanup)
{
    Proxies().push_back({registrationName, init, cleanup});
}

void InitAllScriptingClassProxies()
{
    for (size_t i = 0; i < Proxies().size(); ++i)
        if (ScriptingClassProxyCallback init = Proxies()[i].init)
            init();
}

void CleanupAllScriptingClassProxies()
{
    for (size_t i = 0; i < Proxies().size(); ++i)
        if (ScriptingClassProxyCallback cleanup = Proxies()[i].cleanup)
            cleanup();
}

size_t GetScriptingClassProxyCount()
{
    return Proxies().size();
}

const char* GetScriptingClassProxyName(size_t index)
{
    return index < Proxies().size() ? Proxies()[index].registrationName : nullptr;
}
