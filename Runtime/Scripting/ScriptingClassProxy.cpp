#include "Runtime/Scripting/ScriptingClassProxy.h"

#include "Runtime/Scripting/ScriptingClassRegistry.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

ScriptingClassProxy::ScriptingClassProxy(const char* assembly, const char* ns, const char* className,
    ProxyFieldAccessor* accessors, size_t accessorCount)
    : m_Accessors(accessors)
    , m_AccessorCount(accessorCount)
    , m_Assembly(assembly)
    , m_Namespace(ns)
    , m_ClassName(className)
{
}

void ScriptingClassProxy::Init()
{
    m_Class = FindScriptingClass(m_Assembly, m_Namespace, m_ClassName);
    if (m_Class == nullptr)
        return;
    AcquireStrongGCHandle(m_ArrayHandle, NewScriptingArray(m_Class, 0));
    for (size_t i = 0; i < m_AccessorCount; ++i)
    {
        ProxyFieldAccessor& accessor = m_Accessors[i];
        accessor.field = FindFieldByName(m_Class, accessor.managedName);
        if (accessor.field != nullptr)
            accessor.offset = zorbel::FieldOffset(accessor.field);
    }
}

void ScriptingClassProxy::Cleanup()
{
    m_Class = nullptr;
    ReleaseGCHandle(m_ArrayHandle);
    for (size_t i = 0; i < m_AccessorCount; ++i)
    {
        m_Accessors[i].field = nullptr;
        m_Accessors[i].offset = -1;
    }
}

namespace
{
template<ScriptingClassProxy& Proxy>
struct ProxyRegistration
{
    static void Init() { Proxy.Init(); }
    static void Cleanup() { Proxy.Cleanup(); }
    explicit ProxyRegistration(const char* registrationName)
    {
        RegisterScriptingClassProxy(registrationName, &Init, &Cleanup);
    }
};
}

ObjectProxyFields gObjectProxyFields;
GUIContentProxyFields gGUIContentProxyFields;

#define ORVAN_PROXY(id, assembly, ns, className, registration) ScriptingClassProxy g##id##Proxy(assembly, ns, className);
#define ORVAN_PROXY_WITH_FIELDS(id, assembly, ns, className, registration) \
    ScriptingClassProxy g##id##Proxy(assembly, ns, className, g##id##ProxyFields.Begin(), g##id##ProxyFields.kCount);
#include "Runtime/Scripting/ScriptingClassProxyList.def"
#undef ORVAN_PROXY
#undef ORVAN_PROXY_WITH_FIELDS

namespace
{
// The registrations run in the order of the list, so the registry holds the proxies in that order.
#define ORVAN_PROXY(id, assembly, ns, className, registration) \
    ProxyRegistration<g##id##Proxy> g##id##ProxyRegistration(registration);
#define ORVAN_PROXY_WITH_FIELDS ORVAN_PROXY
#include "Runtime/Scripting/ScriptingClassProxyList.def"
#undef ORVAN_PROXY
#undef ORVAN_PROXY_WITH_FIELDS
}
