#pragma once
// The engine asset that names one managed script class by class name, namespace and assembly. Scene and asset
// files reference script assets, never classes; the asset turns its names into a class when it is loaded or
// created, and holds one reference to that class's shared method cache.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Scripting/TextAsset.h"

struct MonoScriptCache;
namespace zorbel { struct Class; }

class MonoScript : public TextAsset
{
    ORVAN_DECLARE_OBJECT_CLASS(MonoScript)
public:
    static constexpr int kSerializedVersion = 5;
    static constexpr uint32_t kFieldFlags = 0x10;

    MonoScript(MemLabelId label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    // Mode bit 2 defers resolution to PrepareLoadedAsset.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void PrepareLoadedAsset() override;
    bool QueryClassFlag() const override { return true; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // The class name as stored: nested classes as their declaring chain joined with "/".
    virtual core::string GetStoredClassName() const { return m_ClassName; }
    // The namespace, a dot and the stored class name; the stored class name alone without a namespace.
    core::string GetFullClassName() const;
    const core::string& GetNamespace() const { return m_Namespace; }
    const core::string& GetAssemblyName() const { return m_AssemblyName; }
    // The cache's classification; -1 without a cache.
    int GetScriptType() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    const uint8_t* GetPropertiesHash() const { return m_PropertiesHash; }

    void Init(const core::string& scriptText, const core::string& className, const core::string& nameSpace,
        const core::string& assemblyName);
    void InitFromClass(const zorbel::Class* klass);
    // Does nothing while no assembly is loaded; otherwise takes the cache of the named class (a missing one too).
    void ResolveClass();
    void RebuildCache(const zorbel::Class* klass);

private:
    void CreateCache(const zorbel::Class* klass);
    void ReleaseCache();

    int32_t m_ExecutionOrder = 0;
    uint8_t m_PropertiesHash[16] = {};
    MonoScriptCache* m_ScriptCache = nullptr;
    core::string m_ClassName;
    core::string m_Namespace;
    core::string m_AssemblyName;
};

// The class of the script's cache, or null.
const zorbel::Class* GetMonoScriptClass(const MonoScript* script);
// Creates, lists and resolves a run-time script asset for a class that has none.
MonoScript* CreateMonoScriptForClass(const zorbel::Class* klass);
// The first script asset of the list (IDs without object skipped) whose cache's class is klass.
MonoScript* FindMonoScriptByClass(const dynamic_array<int32_t>& scriptIDs, const zorbel::Class* klass);
// By stored class name, or by namespace and class name split at the last ".".
MonoScript* FindMonoScriptByName(const dynamic_array<int32_t>& scriptIDs, const char* name);
