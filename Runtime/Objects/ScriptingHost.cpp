#include "Runtime/Objects/ScriptingHost.h"

namespace
{
IScriptingHost* gScriptingHost = nullptr;
}

IScriptingHost* GetScriptingHost()
{
    return gScriptingHost;
}

void SetScriptingHost(IScriptingHost* host)
{
    gScriptingHost = host;
}

bool IsScriptClassOrSubclassOf(ScriptingClass* klass, ScriptingClass* base)
{
    if (klass == nullptr || base == nullptr)
        return false;
    return klass == base || (gScriptingHost != nullptr && gScriptingHost->IsSubclassOf(klass, base));
}

core::string GetScriptFullClassName(ScriptingClass* klass)
{
    core::string name(kMemString);
    if (gScriptingHost == nullptr || klass == nullptr)
        return name;
    const char* classNamespace = gScriptingHost->GetClassNamespace(klass);
    if (classNamespace != nullptr && classNamespace[0] != '\0')
    {
        name = classNamespace;
        name += ".";
    }
    name += gScriptingHost->GetClassName(klass);
    return name;
}

ScriptingTempMemScope::ScriptingTempMemScope()
    : m_Host(gScriptingHost)
{
    if (m_Host != nullptr)
        m_Host->OpenManagedTempMemScope();
}

ScriptingTempMemScope::~ScriptingTempMemScope()
{
    if (m_Host != nullptr)
        m_Host->CloseManagedTempMemScope();
}
