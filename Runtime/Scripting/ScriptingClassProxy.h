#pragma once
// A managed class of the engine's API resolved once per domain load and read by native code without a lookup:
// the class itself (null when missing), a pinned zero-length array of it, and optionally byte offsets of named
// managed fields. Proxies register at start-up and resolve when the script assemblies are open.
#include <cstddef>
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"

struct ProxyFieldAccessor
{
    int32_t offset = -1;       // from the object start; -1 while unresolved
    const char* name;          // short name, e.g. "CachedPtr"
    const char* managedName;   // the managed field, e.g. "m_CachedPtr"
    ScriptingFieldPtr field = nullptr;
};

class ScriptingClassProxy
{
public:
    ScriptingClassProxy(const char* assembly, const char* ns, const char* className, ProxyFieldAccessor* accessors = nullptr,
        size_t accessorCount = 0);

    void Init();
    void Cleanup();

    ScriptingClassPtr GetClass() const { return m_Class; }
    const GCHandleRecord& GetArrayHandle() const { return m_ArrayHandle; }

private:
    ScriptingClassPtr m_Class = nullptr;
    GCHandleRecord m_ArrayHandle;
    ProxyFieldAccessor* m_Accessors;
    size_t m_AccessorCount;
    const char* m_Assembly;
    const char* m_Namespace;
    const char* m_ClassName;
};

// The proxies native code reads (the others only keep their classes pinned). Accessors sit one after
// another, as the proxy walks them.
struct ObjectProxyFields
{
    ProxyFieldAccessor cachedPtr{-1, "CachedPtr", "m_CachedPtr", nullptr};
    static constexpr size_t kCount = 1;
    ProxyFieldAccessor* Begin() { return &cachedPtr; }
};
struct GUIContentProxyFields
{
    ProxyFieldAccessor text{-1, "Text", "m_Text", nullptr};
    ProxyFieldAccessor image{-1, "Image", "m_Image", nullptr};
    ProxyFieldAccessor tooltip{-1, "Tooltip", "m_Tooltip", nullptr};
    static constexpr size_t kCount = 3;
    ProxyFieldAccessor* Begin() { return &text; }
};
static_assert(sizeof(GUIContentProxyFields) == 3 * sizeof(ProxyFieldAccessor));
extern ObjectProxyFields gObjectProxyFields;
extern ScriptingClassProxy gObjectProxy;
extern GUIContentProxyFields gGUIContentProxyFields;
extern ScriptingClassProxy gGUIContentProxy;
extern ScriptingClassProxy gGUIStyleProxy;
// Core module proxies whose classes every build has.
extern ScriptingClassProxy gAttributeHelperEngineProxy;
extern ScriptingClassProxy gComponentProxy;
extern ScriptingClassProxy gBehaviourProxy;
extern ScriptingClassProxy gDefaultExecutionOrderProxy;
extern ScriptingClassProxy gMonoBehaviourProxy;
extern ScriptingClassProxy gScriptableObjectProxy;
extern ScriptingClassProxy gStackTraceUtilityProxy;
extern ScriptingClassProxy gUnhandledExceptionHandlerProxy;
extern ScriptingClassProxy gOrvanExceptionProxy;
extern ScriptingClassProxy gOrvanSynchronizationContextProxy;

// The number of proxies the engine registers.
inline constexpr size_t kScriptingClassProxyCount = 500;
