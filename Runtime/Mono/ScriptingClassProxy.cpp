/*
 * Keeps native handles to managed classes and to the fields native code reads from them. Static
 * construction only records names and registers an Init and Cleanup pair for each proxy; the
 * class, its fields and their offsets are looked up when Init runs. Cleanup drops those results
 * again, so a proxy can be initialised anew.
 */
#include "Runtime/Mono/ScriptingClassProxy.h"

#include "Runtime/Mono/ScriptingClassRegistry.h"
#include "Runtime/Mono/ScriptingLookup.h"
#include "Runtime/Mono/ScriptingValues.h"
#include "Runtime/Mono/ScriptingWrappers.h"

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
    // When the class is not found, Init stops here: no array is made and the accessors keep their
    // previous values.
    m_Class = FindScriptingClass(m_Assembly, m_Namespace, m_ClassName);
    if (m_Class == nullptr)
        return;
    // A strong handle keeps this empty array of the class from being collected until Cleanup
    // releases it.
    AcquireStrongGCHandle(m_ArrayHandle, NewScriptingArray(m_Class, 0));
    for (size_t i = 0; i < m_AccessorCount; ++i)
    {
        ProxyFieldAccessor& accessor = m_Accessors[i];
        accessor.field = FindFieldByName(m_Class, accessor.managedName);
        // A field that is not found leaves its offset untouched, which is -1 after a Cleanup, so
        // the field pointer should be checked before the offset is used.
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
// Taking the proxy as a template argument gives each one its own static Init and Cleanup, which
// can be registered as plain function pointers without a context argument.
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
ScriptingClassProxy gObjectProxy("OrvanEngine.CoreModule.dll", "OrvanEngine", "Object", &gObjectProxyFields.cachedPtr, 1);
GUIContentProxyFields gGUIContentProxyFields;
// The address of text is treated as the start of an array of three accessors, so the members from
// text onwards must stay adjacent and of that type.
ScriptingClassProxy gGUIContentProxy("OrvanEngine.IMGUIModule.dll", "OrvanEngine", "GUIContent", &gGUIContentProxyFields.text, 3);

// For Component this defines gComponentProxy, looking up the class "Component" with no field
// accessors listed.
#define ORVAN_CORE_PROXY(name) ScriptingClassProxy g##name##Proxy("OrvanEngine.CoreModule.dll", "OrvanEngine", #name);
ORVAN_CORE_PROXY(AttributeHelperEngine)
ORVAN_CORE_PROXY(Component)
ORVAN_CORE_PROXY(Behaviour)
ORVAN_CORE_PROXY(DefaultExecutionOrder)
ORVAN_CORE_PROXY(MonoBehaviour)
ORVAN_CORE_PROXY(ScriptableObject)
ORVAN_CORE_PROXY(StackTraceUtility)
ORVAN_CORE_PROXY(UnhandledExceptionHandler)
ORVAN_CORE_PROXY(OrvanException)
ORVAN_CORE_PROXY(OrvanSynchronizationContext)
#undef ORVAN_CORE_PROXY

namespace
{
// In the order of their modules' registration, then of the classes within a module.
#define ORVAN_PROXY_REGISTRATION(name) \
    ProxyRegistration<g##name##Proxy> g##name##ProxyRegistration("::Scripting::OrvanEngine::" #name "Proxy");
// Static objects in one source file are constructed in definition order, so the order of these
// lines is the registration order. The Object line registers
// "::Scripting::OrvanEngine::ObjectProxy".
ORVAN_PROXY_REGISTRATION(GUIContent)
ORVAN_PROXY_REGISTRATION(AttributeHelperEngine)
ORVAN_PROXY_REGISTRATION(Object)
ORVAN_PROXY_REGISTRATION(Component)
ORVAN_PROXY_REGISTRATION(Behaviour)
ORVAN_PROXY_REGISTRATION(DefaultExecutionOrder)
ORVAN_PROXY_REGISTRATION(MonoBehaviour)
ORVAN_PROXY_REGISTRATION(ScriptableObject)
ORVAN_PROXY_REGISTRATION(StackTraceUtility)
ORVAN_PROXY_REGISTRATION(UnhandledExceptionHandler)
ORVAN_PROXY_REGISTRATION(OrvanException)
ORVAN_PROXY_REGISTRATION(OrvanSynchronizationContext)
#undef ORVAN_PROXY_REGISTRATION
}
