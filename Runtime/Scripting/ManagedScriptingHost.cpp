/*
 * Answers the object model's questions about script classes by translating between its opaque
 * class pointers and the runtime's, and passing the work to the script registry and class helpers.
 * Null classes, or a scripting manager that does not exist, give null, false or empty answers. It
 * also keeps a counted stack of temporary-memory scopes, whose opens and closes have to be paired.
 */
#include "Runtime/Scripting/ManagedScriptingHost.h"

#include "Runtime/Objects/TypeDescriptor.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptAttributeCaches.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// The object model holds classes as an opaque pointer; the scripting layer's classes are the runtime's.
ScriptingClassPtr ClassOf(ScriptingClass* klass)
{
    // Only the pointer's type changes here and in Opaque, so a class can go back and forth and
    // still compare equal.
    return reinterpret_cast<ScriptingClassPtr>(klass);
}

ScriptingClass* Opaque(ScriptingClassPtr klass)
{
    return reinterpret_cast<ScriptingClass*>(const_cast<zorbel::Class*>(klass));
}

// Points at the manager's own list, so it should be used at once and not stored.
const dynamic_array<int32_t>* KnownScripts()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetScripts() : nullptr;
}
}

ManagedScriptingHost::ManagedScriptingHost() = default;

ManagedScriptingHost::~ManagedScriptingHost()
{
    Uninstall();
}

void ManagedScriptingHost::Install()
{
    if (GetScriptingHost() == nullptr)
        SetScriptingHost(this);
}

void ManagedScriptingHost::Uninstall()
{
    if (GetScriptingHost() == this)
        SetScriptingHost(nullptr);
    // Scopes still open are closed here even if this host was never the installed one; the
    // destructor relies on that.
    while (m_TempMemDepth > 0)
        CloseManagedTempMemScope();
}

ScriptingClass* ManagedScriptingHost::FindScriptClassByName(const char* name)
{
    const dynamic_array<int32_t>* scripts = KnownScripts();
    return scripts != nullptr ? Opaque(GetMonoScriptClass(FindMonoScriptByName(*scripts, name))) : nullptr;
}

MonoScript* ManagedScriptingHost::FindScriptByClass(ScriptingClass* klass)
{
    const dynamic_array<int32_t>* scripts = KnownScripts();
    return scripts != nullptr && klass != nullptr ? FindMonoScriptByClass(*scripts, ClassOf(klass)) : nullptr;
}

ScriptingClass* ManagedScriptingHost::GetScriptClass(MonoScript& script)
{
    return Opaque(GetMonoScriptClass(&script));
}

int ManagedScriptingHost::GetScriptValidity(MonoScript& script)
{
    // The script kinds that cannot be added line up with the validity codes; a script whose class is missing has
    // no class information, and a scriptable object does not derive from a behaviour.
    switch (const int type = script.GetScriptType())
    {
        case kScriptTypeMonoBehaviour: return kScriptValid;
        case kScriptTypeMissing:
        case kScriptTypeNotInitialized: return kScriptNotCompiled;
        case kScriptTypeScriptableObject:
        case kScriptTypeEditorScriptableObject:
        case kScriptTypeNotDerived: return 1;
        default: return type;
    }
}

const char* ManagedScriptingHost::GetClassName(ScriptingClass* klass)
{
    // The leading :: is needed, because inside the class the bare name finds this member instead
    // of the free function.
    return klass != nullptr ? ::GetClassName(ClassOf(klass)) : "";
}

const char* ManagedScriptingHost::GetClassNamespace(ScriptingClass* klass)
{
    return klass != nullptr ? ::GetClassNamespace(ClassOf(klass)) : "";
}

bool ManagedScriptingHost::IsSubclassOf(ScriptingClass* klass, ScriptingClass* base)
{
    // Strict: a class is not a subclass of itself.
    return klass != nullptr && base != nullptr && klass != base && IsSubclassOfNoInterfaces(ClassOf(klass), ClassOf(base));
}

ScriptingClass* ManagedScriptingHost::GetClassOfNativeType(const TypeDescriptor* type)
{
    return type != nullptr ? Opaque(ClassForNativeTypeIndex(type->typeIndex)) : nullptr;
}

ScriptingClass* ManagedScriptingHost::GetSingleInstanceClass(ScriptingClass* klass)
{
    return klass != nullptr ? Opaque(GetDisallowMultipleClass(ClassOf(klass))) : nullptr;
}

void ManagedScriptingHost::GetRequiredClasses(ScriptingClass* klass, dynamic_array<ScriptingClass*>& output)
{
    // Cleared before the null test, so the caller never sees entries from an earlier query.
    output.clear();
    if (klass == nullptr)
        return;
    dynamic_array<ScriptingClassPtr> required(kMemTempAlloc);
    GetRequiredComponentClasses(ClassOf(klass), required);
    output.reserve(required.size());
    for (ScriptingClassPtr each : required)
        output.push_back(Opaque(each));
}

// The depth is counted even when all 8 slots are taken, so that closes still match. The ninth open
// only raises the depth to 9; the first close brings it to 8 and ends nothing, and the next brings
// it to 7 and ends the scope in slot 7.
void ManagedScriptingHost::OpenManagedTempMemScope()
{
    if (m_TempMemDepth < m_TempMemScopes.size())
        m_TempMemScopes[m_TempMemDepth].emplace();
    ++m_TempMemDepth;
}

void ManagedScriptingHost::CloseManagedTempMemScope()
{
    // A close without an open is ignored; otherwise the unsigned depth would wrap around to a huge
    // value.
    if (m_TempMemDepth == 0)
        return;
    --m_TempMemDepth;
    if (m_TempMemDepth < m_TempMemScopes.size())
        m_TempMemScopes[m_TempMemDepth].reset();
}
