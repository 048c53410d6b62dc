/*
 * Answers the engine's questions about managed classes from a list of plain records that tests
 * fill in. A record's address serves both as its class handle and as its script handle, so
 * converting between the two is only a cast. Base and required classes are links between records,
 * and the queries walk them directly.
 */
#include "Tests/Support/Objects/FakeScriptingHost.h"

#include "Runtime/Objects/TypeDescriptor.h"

FakeScriptingHost::FakeScriptingHost()
    : m_Previous(GetScriptingHost())
{
    SetScriptingHost(this);
}

FakeScriptingHost::~FakeScriptingHost()
{
    SetScriptingHost(m_Previous);
}

FakeScriptingHost::Class& FakeScriptingHost::AddClass(const char* name, const char* classNamespace, Class* base)
{
    // A deque does not move its elements when it grows at the end, so this reference and every
    // handle made from it stay valid.
    Class& klass = m_Classes.emplace_back();
    klass.name = name;
    klass.classNamespace = classNamespace;
    klass.base = base;
    return klass;
}

FakeScriptingHost::Class& FakeScriptingHost::AddNativeClass(const TypeDescriptor* type)
{
    Class& klass = AddClass(type->className, "OrvanEngine");
    // With no script, FindScriptByClass returns null for this class; setting nativeType also keeps
    // it out of the lookup by name.
    klass.hasScript = false;
    klass.nativeType = type;
    return klass;
}

ScriptingClass* FakeScriptingHost::FindScriptClassByName(const char* name)
{
    // When two script classes share a name, the one added first is found, whatever their
    // namespaces.
    for (Class& klass : m_Classes)
        if (klass.nativeType == nullptr && klass.name == name)
            return Handle(klass);
    return nullptr;
}

MonoScript* FakeScriptingHost::FindScriptByClass(ScriptingClass* klass)
{
    return klass != nullptr && Of(klass).hasScript ? ScriptOf(Of(klass)) : nullptr;
}

ScriptingClass* FakeScriptingHost::GetScriptClass(MonoScript& script)
{
    return Handle(*reinterpret_cast<Class*>(&script));
}

int FakeScriptingHost::GetScriptValidity(MonoScript& script)
{
    return reinterpret_cast<Class*>(&script)->validity;
}

bool FakeScriptingHost::IsSubclassOf(ScriptingClass* klass, ScriptingClass* base)
{
    // The walk starts at the base, so a class is not a subclass of itself.
    for (Class* current = Of(klass).base; current != nullptr; current = current->base)
        if (current == &Of(base))
            return true;
    return false;
}

ScriptingClass* FakeScriptingHost::GetClassOfNativeType(const TypeDescriptor* type)
{
    // Script classes have a null nativeType; without the null check a query for a null type would
    // match the first of them.
    for (Class& klass : m_Classes)
        if (klass.nativeType != nullptr && klass.nativeType == type)
            return Handle(klass);
    return nullptr;
}

ScriptingClass* FakeScriptingHost::GetSingleInstanceClass(ScriptingClass* klass)
{
    // Starts at the class itself and returns the nearest marked class, which may be an ancestor
    // rather than the class asked about.
    for (Class* current = &Of(klass); current != nullptr; current = current->base)
        if (current->singleInstance)
            return Handle(*current);
    return nullptr;
}

void FakeScriptingHost::GetRequiredClasses(ScriptingClass* klass, dynamic_array<ScriptingClass*>& output)
{
    // Appends only the class's own requirements; those of its bases are not gathered, and existing
    // output is kept.
    for (Class* required : Of(klass).requiredClasses)
        output.push_back(Handle(*required));
}
