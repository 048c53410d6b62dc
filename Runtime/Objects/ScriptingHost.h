#pragma once
// What the object model asks of the scripting host: managed script classes and their scripts,
// the class rules that adding script components follows, and the managed temporary-memory scope
// of the update passes. The host installs itself when the scripting runtime starts and removes
// itself when it stops; without it no script class exists and the scopes do nothing.
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"

struct ScriptingClass;
struct TypeDescriptor;
class MonoScript;

// The state of a script: whether a component of its class may be added.
enum ScriptValidity : int
{
    kScriptValid = 0,
    kScriptNotCompiled = -1, // also a script without class information
    kScriptFileNameMismatch = -3,
    kScriptAbstract = -4,
    kScriptInterface = -5,
    kScriptGeneric = -6,
    // any other value: the class does not derive from MonoBehaviour
};

class IScriptingHost
{
public:
    virtual ~IScriptingHost() = default;
    // Implementations override every member; the base gives the answers of no host: no class, no script, nothing done.

    // The managed script class of that name, or null.
    virtual ScriptingClass* FindScriptClassByName(const char* /*name*/) { return nullptr; }
    // The script asset of a managed class, or null.
    virtual MonoScript* FindScriptByClass(ScriptingClass* /*klass*/) { return nullptr; }
    // The managed class a script asset defines, or null.
    virtual ScriptingClass* GetScriptClass(MonoScript& /*script*/) { return nullptr; }
    virtual int GetScriptValidity(MonoScript& /*script*/) { return kScriptNotCompiled; }
    virtual const char* GetClassName(ScriptingClass* /*klass*/) { return nullptr; }
    virtual const char* GetClassNamespace(ScriptingClass* /*klass*/) { return nullptr; }
    // True when klass derives from base (not when they are the same class).
    virtual bool IsSubclassOf(ScriptingClass* /*klass*/, ScriptingClass* /*base*/) { return false; }
    // The managed class that represents an engine component type, or null.
    virtual ScriptingClass* GetClassOfNativeType(const TypeDescriptor* /*type*/) { return nullptr; }
    // The class (klass or a base) whose only-one-per-GameObject mark klass carries, or null.
    virtual ScriptingClass* GetSingleInstanceClass(ScriptingClass* /*klass*/) { return nullptr; }
    // The classes klass requires on its GameObject, in declaration order.
    virtual void GetRequiredClasses(ScriptingClass* /*klass*/, dynamic_array<ScriptingClass*>& /*output*/) {}
    // Around each update pass: managed temporary allocations made in the pass are released at close.
    virtual void OpenManagedTempMemScope() {}
    virtual void CloseManagedTempMemScope() {}
};

IScriptingHost* GetScriptingHost();
// Null removes the host. The caller keeps ownership.
void SetScriptingHost(IScriptingHost* host);

// klass is base or derives from it (false for null classes).
bool IsScriptClassOrSubclassOf(ScriptingClass* klass, ScriptingClass* base);
// The namespace, a dot and the class name; the class name alone without a namespace.
core::string GetScriptFullClassName(ScriptingClass* klass);

// Asks the host to open its managed temporary-memory scope around an update pass (nothing without a host).
class ScriptingTempMemScope
{
public:
    ScriptingTempMemScope();
    ~ScriptingTempMemScope();
    ScriptingTempMemScope(const ScriptingTempMemScope&) = delete;
    ScriptingTempMemScope& operator=(const ScriptingTempMemScope&) = delete;

private:
    IScriptingHost* m_Host;
};
