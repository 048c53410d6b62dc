/*
 * Resolves managed classes from assembly, namespace and name, then finds their methods and fields
 * through the runtime's iterators. Class lookups meet in FindClassInAssembly, except the two
 * corlib helpers, which ask the core image directly; method lookups by name meet in
 * FindScriptingMethod. A missing class travels on as null through the method lookups, so the
 * Require functions test just the final result before posting an error. Results are not cached
 * here, so a repeated call repeats the search.
 */
#include "Runtime/Scripting/ScriptingLookup.h"

#include <cstring>
#include <string>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/MonoManager.h"

namespace
{
// The order matters: when one module has the same class name in two of these namespaces, the
// earlier entry wins.
constexpr const char* kModuleNamespaces[] = {
    "OrvanEngine", "OrvanEngine.Audio", "OrvanEngine.Playables", "OrvanEngine.Playables.Audio", "OrvanEngine.U2D",
    "OrvanEngine.AI", "OrvanEngine.Profiling", "OrvanEngine.XR", "OrvanEngine.Rendering", "OrvanEngine.Animations",
    "OrvanEngine.Tilemaps", "OrvanEngine.Experimental.U2D", "OrvanEngine.Video", "OrvanEngine.Experimental.VFX",
};

// Equal pointers are a shortcut. Two different type references still match when they name the same
// class and agree on being by-ref, so int and ref int stay distinct although their class is the
// same.
bool SameType(ScriptingTypePtr a, ScriptingTypePtr b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return zorbel::TypeClass(a) == zorbel::TypeClass(b) && zorbel::IsByRef(a) == zorbel::IsByRef(b);
}

// Reads count entries from types, so the caller must supply at least that many.
// FindScriptingMethod compares the counts before calling this.
bool ParametersMatch(ScriptingMethodPtr method, int count, const ScriptingTypePtr* types)
{
    for (int i = 0; i < count; ++i)
        if (!SameType(zorbel::MethodParamType(method, i), types[i]))
            return false;
    return true;
}
}

ScriptingClassPtr FindClassInAssembly(const char* assembly, const char* ns, const char* name)
{
    if (std::strcmp(assembly, "mscorlib.dll") == 0)
        return zorbel::ClassFromName(zorbel::CorlibImage(), ns, name);
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    int index = manager->FindAssemblyIndex(assembly);
    if (index < 0)
        return nullptr;
    ScriptingImagePtr image = manager->GetAssemblyImage(static_cast<size_t>(index));
    ScriptingClassPtr klass = image ? zorbel::ClassFromName(image, ns, name) : nullptr;
    // A miss is final unless the assembly has index 0. For index 0 a missing image counts as a
    // miss too, and the search moves on to the modules.
    if (klass != nullptr || index != 0)
        return klass;
    // Starts at 1 because index 0 was just searched. The first module in index order that has the
    // class wins.
    for (size_t i = 1; i < manager->GetAssemblyCount(); ++i)
    {
        if ((manager->GetAssemblyType(i) & ScriptingManager::kModuleAssemblyTypeMask) == 0)
            continue;
        ScriptingImagePtr module = manager->GetAssemblyImage(i);
        if (module == nullptr)
            continue;
        if (ScriptingClassPtr found = zorbel::ClassFromName(module, ns, name))
            return found;
    }
    return nullptr;
}

// For "Outer/Inner/Leaf" this looks up Outer in the assembly, then Inner among Outer's nested
// classes, then Leaf among Inner's. The namespace applies to the top-level class alone.
ScriptingClassPtr FindScriptingClass(const char* assembly, const char* ns, const char* classPath)
{
    const char* slash = std::strchr(classPath, '/');
    if (slash == nullptr)
        return FindClassInAssembly(assembly, ns, classPath);
    std::string first(classPath, slash);
    ScriptingClassPtr klass = FindClassInAssembly(assembly, ns, first.c_str());
    const char* part = slash + 1;
    while (klass != nullptr)
    {
        const char* end = std::strchr(part, '/');
        std::string name = end ? std::string(part, end) : std::string(part);
        ScriptingClassPtr nested = nullptr;
        // The iterator belongs to one class, so it starts from null again at each nesting level.
        zorbel::Iter iter = nullptr;
        while (ScriptingClassPtr candidate = zorbel::NextNested(klass, &iter))
        {
            if (name == zorbel::ClassName(candidate))
            {
                nested = candidate;
                break;
            }
        }
        // A part that isn't found makes klass null, which ends the loop. The caller then gets
        // null, not the enclosing class that did match.
        klass = nested;
        if (end == nullptr)
            break;
        part = end + 1;
    }
    return klass;
}

ScriptingClassPtr RequireScriptingClass(const char* assembly, const char* ns, const char* classPath)
{
    ScriptingClassPtr klass = FindScriptingClass(assembly, ns, classPath);
    if (klass == nullptr)
        ErrorString(FormatString("Unable to find type [%s]%s.%s", assembly, ns, classPath).c_str());
    return klass;
}

// With moduleName "Audio" the assembly is "OrvanEngine.AudioModule.dll". A class that doesn't
// exist costs one lookup for each listed namespace, and no error is posted.
ScriptingClassPtr FindClassInModuleAssemblies(const char* className, const char* moduleName)
{
    core::string assembly = FormatString("OrvanEngine.%sModule.dll", moduleName);
    for (const char* ns : kModuleNamespaces)
        if (ScriptingClassPtr klass = FindClassInAssembly(assembly.c_str(), ns, className))
            return klass;
    return nullptr;
}

ScriptingClassPtr FindCorlibClass(const char* ns, const char* name)
{
    ScriptingClassPtr klass = zorbel::ClassFromName(zorbel::CorlibImage(), ns, name);
    if (klass == nullptr)
        ErrorString(FormatString("Unable to find corlib type %s.%s", ns, name).c_str());
    return klass;
}

// Gives the first method, from klass upwards, that passes the name, count, type and flag tests. A
// null class gives an empty result. parameterTypes must hold parameterCount entries when given,
// and is ignored with kAnyParameterCount.
ScriptingMethodSearchResult FindScriptingMethod(ScriptingClassPtr klass, const char* name, int parameterCount, int flags,
    const ScriptingTypePtr* parameterTypes)
{
    // The parameter types are dropped after the first class, so in base classes a method matches
    // on name and count without a type check.
    for (; klass != nullptr; klass = zorbel::ClassParent(klass), parameterTypes = nullptr)
    {
        zorbel::Iter iter = nullptr;
        while (ScriptingMethodPtr method = zorbel::NextMethod(klass, &iter))
        {
            if (std::strcmp(zorbel::MethodName(method), name) != 0)
                continue;
            int count = zorbel::MethodParamCount(method);
            if (parameterCount != kAnyParameterCount)
            {
                if (count != parameterCount)
                    continue;
                if (parameterTypes != nullptr && parameterCount > 0 && !ParametersMatch(method, count, parameterTypes))
                    continue;
            }
            // An open generic definition has no concrete type arguments and can't be invoked, so
            // it is passed over; an inflated method is accepted.
            if (zorbel::MethodIsGeneric(method) && !zorbel::MethodIsInflated(method))
                continue;
            // 7 combines flags 1, 2 and 4. When none of them is set the search ends here, and
            // isInstance stays false even if the method is an instance method, so callers must not
            // read it then.
            if ((flags & 7) == 0)
                return {method, false};
            bool isInstance = (zorbel::MethodFlags(method) & 0x10) == 0;
            // Passing the static and instance flags together rejects every method, since each one
            // fails one of these two tests.
            if ((flags & kSearchStaticMethodsOnly) && isInstance)
                continue;
            if ((flags & kSearchInstanceMethodsOnly) && !isInstance)
                continue;
            if ((flags & kSearchParameterlessOnly) && count != 0)
                continue;
            return {method, isInstance};
        }
        // Tested after the whole class was scanned, so the flag limits the climb but not the
        // overloads considered in the starting class.
        if (flags & kDontSearchBaseClasses)
            break;
    }
    return {};
}

ScriptingMethodPtr FindScriptingMethodByName(ScriptingClassPtr klass, const char* name, int parameterCount)
{
    if (klass == nullptr)
        return nullptr;
    return FindScriptingMethod(klass, name, parameterCount, 0).method;
}

ScriptingMethodPtr FindScriptingClassMethod(const char* assembly, const char* ns, const char* classPath, const char* method)
{
    return FindScriptingMethodByName(FindScriptingClass(assembly, ns, classPath), method);
}

ScriptingMethodPtr RequireScriptingMethod(const char* assembly, const char* ns, const char* classPath, const char* method)
{
    ScriptingMethodPtr found = FindScriptingClassMethod(assembly, ns, classPath, method);
    if (found == nullptr)
        ErrorString(FormatString("Unable to find method %s in [%s]%s.%s", method, assembly, ns, classPath).c_str());
    return found;
}

ScriptingMethodPtr FindMethodInAssembly(const char* assembly, const char* ns, const char* className, const char* method)
{
    return FindScriptingMethodByName(FindClassInAssembly(assembly, ns, className), method);
}

// A missing class and a missing method end in the same message, because the null class simply
// yields a null method.
ScriptingMethodPtr FindCorlibMethod(const char* ns, const char* className, const char* method)
{
    ScriptingClassPtr klass = zorbel::ClassFromName(zorbel::CorlibImage(), ns, className);
    ScriptingMethodPtr found = FindScriptingMethodByName(klass, method);
    if (found == nullptr)
        ErrorString(FormatString("Unable to find method %s in corlib %s.%s", method, ns, className).c_str());
    return found;
}

ScriptingMethodPtr FindMethodInHierarchy(ScriptingClassPtr klass, const char* name, int flags)
{
    for (; klass != nullptr; klass = zorbel::ClassParent(klass))
    {
        if (ScriptingMethodPtr method = FindScriptingMethod(klass, name, kAnyParameterCount, flags).method)
            return method;
        if (flags & kDontSearchBaseClasses)
            break;
    }
    return nullptr;
}

ScriptingMethodPtr FindMethodBetween(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    // Flag 8 keeps each lookup on one class. Without it the search would climb past stopClass by
    // itself and could return a method declared there or above.
    for (; klass != nullptr && klass != stopClass; klass = zorbel::ClassParent(klass))
        if (ScriptingMethodPtr method = FindScriptingMethod(klass, name, kAnyParameterCount, kDontSearchBaseClasses).method)
            return method;
    return nullptr;
}

// Returns the first class that is neither a generic definition nor inflated. It may also return
// stopClass itself, even a generic one, or null when the chain runs out.
ScriptingClassPtr SkipGenericBases(ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    while (klass != nullptr && klass != stopClass && (zorbel::ClassIsGenericDefinition(klass) || zorbel::ClassIsInflated(klass)))
        klass = zorbel::ClassParent(klass);
    return klass;
}

// Appends to output without clearing it, as do the two functions below, so a caller can gather
// several classes in one array. Inherited members need a separate call for each base class.
void GetClassMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& output)
{
    zorbel::Iter iter = nullptr;
    while (ScriptingMethodPtr method = zorbel::NextMethod(klass, &iter))
        output.push_back(method);
}

void GetClassFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& output)
{
    zorbel::Iter iter = nullptr;
    while (ScriptingFieldPtr field = zorbel::NextField(klass, &iter))
        output.push_back(field);
}

void GetNestedClasses(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& output)
{
    zorbel::Iter iter = nullptr;
    while (ScriptingClassPtr nested = zorbel::NextNested(klass, &iter))
        output.push_back(nested);
}

ScriptingFieldPtr FindFieldByName(ScriptingClassPtr klass, const char* name)
{
    return klass ? zorbel::FieldFromName(klass, name) : nullptr;
}
