#pragma once
// Maps shader names to shader objects for every lookup of a shader by name. Loaded with the
// global managers and never changed while the player runs.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Objects/GameManager.h"

class Shader;

class ScriptMapper : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(ScriptMapper)
public:
    // Shader instance ID -> shader name; each shader once.
    using ObjectToName = std::map<int32_t, core::string, std::less<int32_t>, stl_allocator<std::pair<const int32_t, core::string>>>;
    // Name -> shader instance ID; equal names follow ascending instance ID.
    using NameIndex = std::multimap<core::string, int32_t, std::less<core::string>, stl_allocator<std::pair<const core::string, int32_t>>>;

    ScriptMapper(MemLabelId label, ObjectCreationMode mode);

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    void RebuildNameIndex();

    // The exact name first, then the name's current form when it is an old built-in one.
    Shader* FindShader(const core::string& name) const;
    // Of same-named shaders the last (highest instance ID) wins, unless it is hidden with flags 61.
    Shader* FindShaderByExactName(const core::string& name) const;

    const ObjectToName& GetObjectToName() const { return m_ObjectToName; }
    const NameIndex& GetNameIndex() const { return m_NameIndex; }
    bool GetPreloadShaders() const { return m_PreloadShaders; }

    // For the data builder: the stored content before a write.
    void AddShader(int32_t instanceID, const core::string& name);
    void SetPreloadShaders(bool preload) { m_PreloadShaders = preload; }

private:
    // The shader table is left out of transfers that skip it, unless shaders are preloaded.
    template<class TTransfer>
    bool ShaderTableTransferred(const TTransfer& transfer) const;

    bool m_PreloadShaders = false;
    ObjectToName m_ObjectToName;
    NameIndex m_NameIndex;
};

ScriptMapper* GetScriptMapperPtr();

// The runtime build's lookup. Baked: only among the dependencies; otherwise through the script
// mapper, appending what it finds to the dependencies. A found shader is parsed first.
Shader* FindShaderForBuild(const core::string& name, std::vector<int32_t>& dependencies, bool baked);
