#pragma once
// The scripting manager (global manager 5): the managed assemblies of the build and the tables the host builds
// from them once they are open. Read from the player data like every global manager; brought up after loading.
#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptCacheRegistry.h"
#include "Runtime/Objects/GameManager.h"

using ScriptingAssemblyNames = std::vector<core::string, stl_allocator<core::string>>;

class ScriptingManager : public GlobalGameManager
{
public:
    ScriptingManager(MemLabelId label, ObjectCreationMode mode);
    ~ScriptingManager() override;

    // Assembly bits (2 and 4) that mark assemblies searched when a class is missing from the facade at index 0.
    static constexpr int32_t kModuleAssemblyTypeMask = 6;

    const dynamic_array<int32_t>& GetScripts() const { return m_Scripts; }
    // Inserts a script asset's ID in the sorted list unless it is there already.
    void AddScript(int32_t instanceID);
    ScriptCacheRegistry& GetScriptCaches() { return m_ScriptCaches; }
    // The shared script caches by key (the complement of the class pointer).
    MonoScriptCache* FindScriptCache(uint64_t key) const { return m_ScriptCaches.Find(key); }
    // Keeps a non-null record already registered under the cache's key; returns the registered record.
    MonoScriptCache* RegisterScriptCache(MonoScriptCache* cache) { return m_ScriptCaches.Register(cache); }
    // Removes and releases the record unless a holder other than the registry still uses it.
    void ReleaseScriptCache(uint64_t key) { m_ScriptCaches.Release(key); }
    CommonScriptingClasses& GetCommonClasses() { return m_CommonClasses; }
    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }

    size_t GetAssemblyCount() const { return m_AssemblyNames.size(); }
    // Empty when the index is out of range or the assembly is not open.
    core::string GetAssemblyName(size_t index) const;
    int32_t GetAssemblyType(size_t index) const { return index < m_AssemblyTypes.size() ? m_AssemblyTypes[index] : 0; }
    // -1 when the image is not one of the open assemblies.
    int GetAssemblyIndex(ScriptingImagePtr image) const;
    ScriptingImagePtr GetAssemblyImage(size_t index) const;

    // Class maps between engine types and managed classes (rebuilt after the assemblies are opened).
    dynamic_array<ScriptingClassPtr>& GetClassesByNativeType() { return m_ClassesByNativeType; }
    dynamic_array<std::pair<ScriptingClassPtr, const TypeDescriptor*>>& GetClassToType() { return m_ClassToType; }
    // The class-to-type entry found last: component searches ask for the same class over and over. Cleared
    // whenever the maps are rebuilt.
    std::atomic<const std::pair<ScriptingClassPtr, const TypeDescriptor*>*>& LastClassToTypeHit() { return m_LastClassToTypeHit; }
    // The class looked up last that has no entry (a script class: searches for a behaviour's class repeat as often as
    // those for engine types). Cleared whenever the maps are rebuilt.
    std::atomic<ScriptingClassPtr>& LastClassToTypeMiss() { return m_LastClassToTypeMiss; }

    // What the stored form hands over; the names and types run in parallel.
    void SetStoredContent(dynamic_array<int32_t> scripts, ScriptingAssemblyNames assemblyNames,
        dynamic_array<int32_t> assemblyTypes);
    const ScriptingAssemblyNames& GetAssemblyNames() const { return m_AssemblyNames; }
    const dynamic_array<int32_t>& GetAssemblyTypes() const { return m_AssemblyTypes; }

protected:
    dynamic_array<int32_t> m_Scripts;
    CommonScriptingClasses m_CommonClasses;
    dynamic_array<ScriptingClassPtr> m_ClassesByNativeType;
    dynamic_array<std::pair<ScriptingClassPtr, const TypeDescriptor*>> m_ClassToType;
    std::atomic<const std::pair<ScriptingClassPtr, const TypeDescriptor*>*> m_LastClassToTypeHit{nullptr};
    std::atomic<ScriptingClassPtr> m_LastClassToTypeMiss{nullptr};
    ScriptingAssemblyNames m_AssemblyNames;
    dynamic_array<int32_t> m_AssemblyTypes;
    dynamic_array<ScriptingImagePtr> m_AssemblyImages;
    ScriptCacheRegistry m_ScriptCaches;
};

class ManagedScriptingHost;

class MonoManager : public ScriptingManager
{
    ORVAN_DECLARE_OBJECT_CLASS(MonoManager)
public:
    MonoManager(MemLabelId label, ObjectCreationMode mode);
    ~MonoManager() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    void OpenScriptAssemblies();
    void SetupScriptingClasses();
    void CleanupScriptingClasses();

    // The index of an assembly by its file name or its last path component without extension; -1 when unknown.
    int FindAssemblyIndex(const char* name) const;

private:
    void AddAssemblyIndexEntry(const std::string& key, int index);

    std::unordered_map<std::string, int> m_AssemblyIndex;
    std::unique_ptr<ManagedScriptingHost> m_ScriptingHost;
};

// Global manager 5; null before it exists.
MonoManager& GetMonoManager();
MonoManager* GetMonoManagerPtr();
ScriptingManager& GetScriptingManager();

// Run once the script assemblies are open, before the managed class library initialises: the bindings install
// the engine events that reach scripts by name there. Set at static initialisation; null runs nothing.
void SetScriptAssembliesOpenedHook(void (*hook)());
