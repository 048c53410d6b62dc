#pragma once
// Finding managed classes by assembly, namespace and name, and methods by name with search flags. Lookups that
// fail give null; only the Require and corlib lookups post an error.
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Scripting/ScriptingTypes.h"

enum ScriptingMethodSearchFlags : int
{
    kSearchInstanceMethodsOnly = 1,
    kSearchStaticMethodsOnly = 2,
    kSearchParameterlessOnly = 4,
    kDontSearchBaseClasses = 8,
};
inline constexpr int kAnyParameterCount = -1;

struct ScriptingMethodSearchResult
{
    ScriptingMethodPtr method = nullptr;
    // Filled only when a flag of 1, 2 or 4 was given.
    bool isInstance = false;
};

// "mscorlib.dll" means the core library. Any other name goes through the scripting manager's assembly index;
// only for the assembly at index 0 a missing class is searched in the module assemblies (type bit 2 or 4).
ScriptingClassPtr FindClassInAssembly(const char* assembly, const char* ns, const char* name);
// A class path may name nested types after the top-level one, joined with "/".
ScriptingClassPtr FindScriptingClass(const char* assembly, const char* ns, const char* classPath);
// As FindScriptingClass; a miss posts "Unable to find type [assembly]ns.path".
ScriptingClassPtr RequireScriptingClass(const char* assembly, const char* ns, const char* classPath);
// Looks in "OrvanEngine.<module>Module.dll" under the engine's namespaces, in a fixed order.
ScriptingClassPtr FindClassInModuleAssemblies(const char* className, const char* moduleName);
// A miss posts "Unable to find corlib type ns.name".
ScriptingClassPtr FindCorlibClass(const char* ns, const char* name);

ScriptingMethodSearchResult FindScriptingMethod(ScriptingClassPtr klass, const char* name, int parameterCount, int flags,
    const ScriptingTypePtr* parameterTypes = nullptr);
ScriptingMethodPtr FindScriptingMethodByName(ScriptingClassPtr klass, const char* name, int parameterCount = kAnyParameterCount);
ScriptingMethodPtr FindScriptingClassMethod(const char* assembly, const char* ns, const char* classPath, const char* method);
// A miss posts "Unable to find method m in [assembly]ns.path".
ScriptingMethodPtr RequireScriptingMethod(const char* assembly, const char* ns, const char* classPath, const char* method);
ScriptingMethodPtr FindMethodInAssembly(const char* assembly, const char* ns, const char* className, const char* method);
// A miss posts "Unable to find method m in corlib ns.class".
ScriptingMethodPtr FindCorlibMethod(const char* ns, const char* className, const char* method);
// The class, then its bases (flag 8: the class alone), with any parameter count.
ScriptingMethodPtr FindMethodInHierarchy(ScriptingClassPtr klass, const char* name, int flags);
// From the class towards the root, each class alone, stopping before stopClass.
ScriptingMethodPtr FindMethodBetween(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stopClass);
// Moves up past generic classes until stopClass.
ScriptingClassPtr SkipGenericBases(ScriptingClassPtr klass, ScriptingClassPtr stopClass);

void GetClassMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& output);
void GetClassFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& output);
void GetNestedClasses(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& output);
ScriptingFieldPtr FindFieldByName(ScriptingClassPtr klass, const char* name);
