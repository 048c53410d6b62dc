/*
 * Ties the names stored in a script asset to a class record that other assets may share. The names
 * are stored first, then ResolveClass looks the class up and RebuildCache swaps the held record
 * for that class's one. Script type, class and search by class are answered from the record, so
 * they need resolution to have run, while searches by name use the stored names alone. The
 * reference taken in CreateCache is given back by ReleaseCache, at the latest in
 * CleanupBeforeDestroy.
 */
#include "Runtime/Scripting/MonoScript.h"

#include <cstring>

#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Objects/ObjectRegistry.h"

ORVAN_IMPLEMENT_CLASS(MonoScript, nullptr, nullptr, nullptr)

namespace
{
// Mode bit 2: the caller resolves later, through PrepareLoadedAsset.
constexpr int kDeferResolveModeBit = 2;

// Recurses to the outermost class before appending, so the path reads from the outside in: Leaf
// inside Inner inside Outer gives "Outer/Inner/Leaf". It only appends, so the caller passes an
// empty path.
void AppendNestedClassPath(const zorbel::Class* klass, core::string& path)
{
    if (ScriptingClassPtr declaring = GetDeclaringClass(klass))
    {
        AppendNestedClassPath(declaring, path);
        path += "/";
    }
    path += GetClassName(klass);
}

// The runtime records nested classes without a namespace: theirs is that of their top-level class.
const char* ClassNamespaceOf(const zorbel::Class* klass)
{
    while (ScriptingClassPtr declaring = GetDeclaringClass(klass))
        klass = declaring;
    return GetClassNamespace(klass);
}

// List order decides between several matches. The predicate gets a reference because IDs that
// yield no MonoScript are dropped before it runs.
template<class TMatch>
MonoScript* FindFirstScript(const dynamic_array<int32_t>& scriptIDs, TMatch&& match)
{
    for (int32_t id : scriptIDs)
    {
        MonoScript* script = dynamic_object_cast<MonoScript>(InstanceIdToObject(id));
        if (script != nullptr && match(*script))
            return script;
    }
    return nullptr;
}
}

MonoScript::MonoScript(MemLabelId label, ObjectCreationMode mode)
    : TextAsset(label, mode)
    , m_ClassName(kMemString)
    , m_Namespace(kMemString)
    , m_AssemblyName(kMemString)
{
}

void MonoScript::CleanupBeforeDestroy()
{
    ReleaseCache();
    TextAsset::CleanupBeforeDestroy();
}

void MonoScript::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    TextAsset::AwakeAfterLoad(mode);
    if ((mode & kDeferResolveModeBit) == 0)
        ResolveClass();
}

void MonoScript::PrepareLoadedAsset()
{
    TextAsset::PrepareLoadedAsset();
    ResolveClass();
}

core::string MonoScript::GetFullClassName() const
{
    const core::string className = GetStoredClassName();
    if (m_Namespace.empty())
        return className;
    core::string full(m_Namespace);
    full += ".";
    full += className;
    return full;
}

int MonoScript::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
}

// Leaves the held record alone: until ResolveClass runs, the script still answers for its former
// class.
void MonoScript::Init(const core::string& scriptText, const core::string& className, const core::string& nameSpace,
    const core::string& assemblyName)
{
    SetScriptText(scriptText);
    m_ClassName.assign(className.data(), className.size());
    m_Namespace.assign(nameSpace.data(), nameSpace.size());
    m_AssemblyName.assign(assemblyName.data(), assemblyName.size());
    std::memset(m_PropertiesHash, 0, sizeof(m_PropertiesHash));
}

// A null class stores three empty names.
void MonoScript::InitFromClass(const zorbel::Class* klass)
{
    core::string path(kMemTempAlloc);
    if (klass != nullptr)
        AppendNestedClassPath(klass, path);
    const ScriptingImagePtr image = klass != nullptr ? GetClassImage(klass) : nullptr;
    const core::string ns(klass != nullptr ? ClassNamespaceOf(klass) : "", kMemTempAlloc);
    const core::string assembly(image != nullptr ? zorbel::ImageName(image) : "", kMemTempAlloc);
    Init(core::string(kMemTempAlloc), path, ns, assembly);
}

void MonoScript::ResolveClass()
{
    MonoManager* manager = GetMonoManagerPtr();
    // Returning here keeps the record already held instead of replacing it with one for a missing
    // class.
    if (manager == nullptr || manager->GetAssemblyCount() == 0)
        return;
    const core::string className = GetStoredClassName();
    RebuildCache(FindScriptingClass(m_AssemblyName.c_str(), m_Namespace.c_str(), className.c_str()));
}

void MonoScript::RebuildCache(const zorbel::Class* klass)
{
    // Giving up the old record first means that a failed CreateCache leaves the script with no
    // record, not with a stale one.
    ReleaseCache();
    CreateCache(klass);
}

void MonoScript::CreateCache(const zorbel::Class* klass)
{
    MonoScriptCache* cache = AcquireScriptCache(klass, this, m_ExecutionOrder);
    if (cache == nullptr)
        return;
    m_ScriptCache = cache;
    // A newly built record arrives with a count of 1, so it stands at 2 here: this script's
    // reference and the initial one. A record found in the registry just gains one.
    cache->refCount.fetch_add(1);
    RegisterScriptCache(cache);
}

void MonoScript::ReleaseCache()
{
    MonoScriptCache* cache = m_ScriptCache;
    // The field is cleared before the release, which may free the record.
    m_ScriptCache = nullptr;
    ReleaseScriptCacheReference(cache);
}

const zorbel::Class* GetMonoScriptClass(const MonoScript* script)
{
    return script != nullptr && script->GetScriptCache() != nullptr ? script->GetScriptCache()->klass : nullptr;
}

MonoScript* CreateMonoScriptForClass(const zorbel::Class* klass)
{
    MonoScript* script = CreateObject<MonoScript>();
    if (script == nullptr)
        return nullptr;
    script->Reset();
    // The names must be in place before AwakeAfterLoad, since resolution looks the class up by
    // them and not by klass.
    script->InitFromClass(klass);
    if (MonoManager* manager = GetMonoManagerPtr())
        manager->AddScript(script->GetInstanceID());
    script->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return script;
}

MonoScript* FindMonoScriptByClass(const dynamic_array<int32_t>& scriptIDs, const zorbel::Class* klass)
{
    // A null klass matches a script whose record stands for a missing class, but not a script
    // without a record.
    return FindFirstScript(scriptIDs, [klass](const MonoScript& script) {
        return script.GetScriptCache() != nullptr && script.GetScriptCache()->klass == klass;
    });
}

MonoScript* FindMonoScriptByName(const dynamic_array<int32_t>& scriptIDs, const char* name)
{
    if (name == nullptr)
        return nullptr;
    const char* dot = std::strrchr(name, '.');
    // Without a dot the namespace is ignored, so "Panel" finds the first Panel in any namespace.
    if (dot == nullptr)
        return FindFirstScript(scriptIDs, [name](const MonoScript& script) { return script.GetStoredClassName() == name; });
    // "Game.UI.Panel" splits into "Game.UI" and "Panel". A leading dot, as in ".Panel", gives an
    // empty namespace and so matches only scripts that have none.
    const core::string ns(name, static_cast<size_t>(dot - name), kMemTempAlloc);
    const char* className = dot + 1;
    return FindFirstScript(scriptIDs, [&](const MonoScript& script) {
        return script.GetStoredClassName() == className && script.GetNamespace() == ns;
    });
}
