#pragma once
// The object model's view of the scripting runtime: script classes by name and by script asset, the script rules
// that adding components follows, and the managed temporary-memory scope of the update passes. The scripting
// manager installs one when its assemblies are open (unless a host is already installed) and removes it when it
// goes away.
#include <array>
#include <optional>

#include "Runtime/Objects/ScriptingHost.h"
#include "Runtime/Scripting/ManagedTempMem.h"

class ManagedScriptingHost final : public IScriptingHost
{
public:
    ManagedScriptingHost();
    ~ManagedScriptingHost() override;
    ManagedScriptingHost(const ManagedScriptingHost&) = delete;
    ManagedScriptingHost& operator=(const ManagedScriptingHost&) = delete;

    ScriptingClass* FindScriptClassByName(const char* name) override;
    MonoScript* FindScriptByClass(ScriptingClass* klass) override;
    ScriptingClass* GetScriptClass(MonoScript& script) override;
    int GetScriptValidity(MonoScript& script) override;
    const char* GetClassName(ScriptingClass* klass) override;
    const char* GetClassNamespace(ScriptingClass* klass) override;
    bool IsSubclassOf(ScriptingClass* klass, ScriptingClass* base) override;
    ScriptingClass* GetClassOfNativeType(const TypeDescriptor* type) override;
    ScriptingClass* GetSingleInstanceClass(ScriptingClass* klass) override;
    void GetRequiredClasses(ScriptingClass* klass, dynamic_array<ScriptingClass*>& output) override;
    void OpenManagedTempMemScope() override;
    void CloseManagedTempMemScope() override;

    // Installs this host when none is installed; Uninstall removes it only while it is the installed one.
    void Install();
    void Uninstall();

private:
    // The update passes nest a few deep on the main thread; deeper ones share the innermost scope.
    std::array<std::optional<ManagedTempMemScope>, 8> m_TempMemScopes;
    size_t m_TempMemDepth = 0;
};
