#pragma once
// The shader asset. It keeps its parsed description and the running platform's program data only
// until it has built its runtime shader; a shader the device cannot run draws with the shared
// default runtime, the error shader's. Draw-time program failures are queued and repaired after
// each camera and once per frame.
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Shaders/ShaderStoredForm.h"
#include "Runtime/Shaders/ShaderTags.h"

class KestrandShader;
class Pass;

class Shader : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(Shader)
public:
    // Mode kCreateObjectFromNonMainThread (the loading thread) leaves the subshader choice for later.
    Shader(MemLabelId label, ObjectCreationMode mode);
    ~Shader() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void PrepareLoadedAsset() override;
    const char* GetName() const override { return GetShaderName().c_str(); }
    void SetName(const char* name) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // The parsed form's name while it exists and is not empty, else the shader name.
    const core::string& GetShaderName() const;

    // The own runtime, else the default one (null only before the error shader is loaded).
    KestrandShader* GetKestrandShader() const;
    bool IsSupported() const;
    int32_t GetActiveSubShaderIndex() const;
    Pass* GetShadowCasterPassToUse(int32_t subShaderIndex, int32_t& passIndex) const;
    // The first shadow-caster pass of the runtime, or null.
    Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    int32_t FindSubShaderWithTagValue(ShaderTagID name, ShaderTagID value) const;
    // Block index of the unpacked program data; false (null, 0) when there is none such.
    bool GetProgramDataEntry(uint32_t index, const uint8_t*& start, uint32_t& length) const;

    void ParseIfNeeded();
    bool IsParsePending() const { return m_ParsePending; }
    const SerializedShader* GetParsedForm() const { return m_ParsedForm; }
    const dynamic_array<uint8_t>& GetProgramData() const { return m_ProgramData; }
    const dynamic_array<StoredShaderReference>& GetDependencies() const { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    // Textures materials cannot override, by property name.
    const std::map<core::string, StoredTextureReference>& GetNonModifiableTextures() const { return m_NonModifiableTextures; }

    // For ProcessFailedShaders: revalidation of the own runtime, and the fall-back to the default.
    void RevalidateRuntime(bool& becameEmpty);
    void UseDefaultRuntime();
    // For the built-in shaders' shutdown: forget a runtime that is not this shader's to free.
    void ForgetRuntime();

private:
    void Parse();
    void UpdateSubShaderSelection();
    void FindFirstShadowCasterPass();
    void DestroyOwnRuntime();
    template<class TTransfer>
    void TransferFields(TTransfer& transfer, bool writeBaked);

    // The own runtime only; the shared default is never held here, so it cannot dangle after the
    // built-in shaders shut down.
    KestrandShader* m_Runtime = nullptr;
    bool m_UsesDefaultRuntime = true;
    Pass* m_ShadowCasterPass = nullptr;
    int32_t m_ShadowCasterPassIndex = 0;
    core::string m_ShaderName;
    dynamic_array<uint8_t> m_ProgramData;
    dynamic_array<StoredShaderReference> m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_ParsePending = false;
    // A lookup of the build may reach this shader again; it must not start a second parse.
    bool m_Parsing = false;
    SerializedShader* m_ParsedForm = nullptr;
    std::map<core::string, StoredTextureReference> m_NonModifiableTextures;
};

// Where the built-in shaders come from: the built-in resources, installed by the player at start.
using BuiltinShaderLoader = Shader* (*)(const char* resourceName);
void SetBuiltinShaderLoader(BuiltinShaderLoader loader);

inline constexpr const char* kErrorShaderResourceName = "Internal-ErrorShader.shader";
inline constexpr const char* kClearShaderResourceName = "Internal-Clear.shader";

// Loads the error shader once and makes its runtime the default; null (retried next time) when
// it cannot be loaded.
Shader* GetErrorShader();
Shader* GetLoadedErrorShader();
Shader* GetClearShader();
// The runtime of shaders without one of their own; null before the error shader is loaded.
KestrandShader* GetDefaultKestrandShader();

void QueueShaderForDefaultRuntime(Shader* shader);
void QueueShaderForRevalidation(Shader* shader);
// Applies the queued repairs: after every camera and once per frame.
void ProcessFailedShaders();
void CleanupBuiltinShaders();
// The queued instance IDs, for inspection.
const dynamic_array<int32_t>& GetShadersToDisable();
const dynamic_array<int32_t>& GetShadersToRevalidate();
