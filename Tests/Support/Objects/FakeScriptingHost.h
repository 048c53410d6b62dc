#pragma once
// A scripting host for tests: managed classes are plain records (name, namespace, base,
// single-instance mark, required classes, an optional script with its validity, the engine type
// they represent); managed temporary-memory scopes are counted. Installs itself when constructed
// and removes itself when destroyed.
#include <deque>
#include <string>
#include <vector>

#include "Runtime/Objects/ScriptingHost.h"

class FakeScriptingHost : public IScriptingHost
{
public:
    struct Class
    {
        std::string name;
        std::string classNamespace;
        Class* base = nullptr;
        bool singleInstance = false;
        std::vector<Class*> requiredClasses;
        bool hasScript = true;
        int validity = kScriptValid;
        const TypeDescriptor* nativeType = nullptr;
    };

    FakeScriptingHost();
    ~FakeScriptingHost() override;

    Class& AddClass(const char* name, const char* classNamespace = "", Class* base = nullptr);
    // The managed class "OrvanEngine.<name>" that represents an engine type.
    Class& AddNativeClass(const TypeDescriptor* type);

    static ScriptingClass* Handle(Class& klass) { return reinterpret_cast<ScriptingClass*>(&klass); }
    static Class& Of(ScriptingClass* klass) { return *reinterpret_cast<Class*>(klass); }
    // The script asset of a class (whether or not the host reports one).
    static MonoScript* ScriptOf(Class& klass) { return reinterpret_cast<MonoScript*>(&klass); }

    ScriptingClass* FindScriptClassByName(const char* name) override;
    MonoScript* FindScriptByClass(ScriptingClass* klass) override;
    ScriptingClass* GetScriptClass(MonoScript& script) override;
    int GetScriptValidity(MonoScript& script) override;
    const char* GetClassName(ScriptingClass* klass) override { return Of(klass).name.c_str(); }
    const char* GetClassNamespace(ScriptingClass* klass) override { return Of(klass).classNamespace.c_str(); }
    bool IsSubclassOf(ScriptingClass* klass, ScriptingClass* base) override;
    ScriptingClass* GetClassOfNativeType(const TypeDescriptor* type) override;
    ScriptingClass* GetSingleInstanceClass(ScriptingClass* klass) override;
    void GetRequiredClasses(ScriptingClass* klass, dynamic_array<ScriptingClass*>& output) override;
    void OpenManagedTempMemScope() override { ++openScopes; }
    void CloseManagedTempMemScope() override { ++closedScopes; }

    int openScopes = 0;
    int closedScopes = 0;

private:
    std::deque<Class> m_Classes;
    IScriptingHost* m_Previous;
};
