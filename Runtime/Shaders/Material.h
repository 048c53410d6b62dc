#pragma once
// A material: a shader, the saved values of its properties, its keywords and overrides. Drawing
// code never reads the material itself but its SharedMaterialData, a reference-counted snapshot
// with the built property sheet; every change first makes that snapshot exclusive (copy on
// write), so a snapshot a render node holds never changes under it. The sheet is built lazily:
// the first read, write, acquire or pass application after a shader change builds it.
//
//     Material* material = CreateMaterialForShader(shader, 0);
//     material->SetFloat(name, 0.5f);                      // saved when the name is saved
//     SharedMaterialData* data = material->AcquireSharedMaterialData();
//     ...                                                   // draw with data->properties
//     data->Release();
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Profiler/ShaderKeywordSet.h"
#include "Runtime/Shaders/OrvanPropertySheet.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

class Shader;
class SubProgram;
class Texture;
class ComputeBuffer;
struct ShaderPassContext;

// The snapshot renderers draw with.
struct SharedMaterialData : public ThreadSharedObject<SharedMaterialData>
{
    enum Flags : uint8_t
    {
        kPropertiesValid = 1 << 0,
        kInstancingEnabled = 1 << 1,
        kStateDirty = 1 << 2,
    };

    explicit SharedMaterialData(MemLabelId label);
    // A copy with a reference count of 1; the sheet keeps the source sheet's label.
    SharedMaterialData(MemLabelId label, const SharedMaterialData& source);
    ~SharedMaterialData() override = default;

    bool HasFlag(uint8_t flag) const { return (flags & flag) != 0; }
    void SetFlag(uint8_t flag, bool value) { flags = value ? uint8_t(flags | flag) : uint8_t(flags & ~flag); }

    // Not owned; may be the error shader.
    Shader* shader = nullptr;
    ShaderPropertySheet properties;
    ShaderKeywordSet keywords{};
    uint32_t shadowCasterHash = 0;
    int32_t stateHash = 0;
    uint8_t flags = 0;
    int32_t ownerInstanceID = 0;
    // LightMode tag values of the passes this material disables.
    dynamic_array<ShaderTagID> disabledPasses{kMemMaterial};
    // Sorted by name id, one entry per name.
    std::vector<std::pair<ShaderTagID, ShaderTagID>> tagOverrides;
};

// Material writes happen on the main thread; renderers prepared in jobs take references with
// TryAcquireSharedMaterialData. Whoever runs such jobs installs a wait here, and every material
// write waits for those jobs before it decides whether the snapshot is its own.
using MaterialPreparationJobsWait = void (*)();
void SetMaterialPreparationJobsWait(MaterialPreparationJobsWait wait);

class Material : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(Material)
public:
    static constexpr uint32_t kDefaultLightmapFlags = 4;

    Material(MemLabelId label, ObjectCreationMode mode);
    ~Material() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    size_t GetExtraMemorySize() const override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Shader.
    void SetShader(Shader* shader);
    Shader* GetShader() const;
    // The shader, else the error shader.
    Shader* GetShaderOrDefault() const;
    int32_t GetShaderInstanceID() const { return m_Shader; }
    void SetShaderInstanceID(int32_t id) { m_Shader = id; }

    // Property writes: the saved entry is updated only when that map already has the name.
    void SetFloat(FastPropertyName name, float value);
    void SetColor(FastPropertyName name, const ColorRGBAf& value);
    void SetColorComponent(FastPropertyName name, int component, float value);
    void SetVector(FastPropertyName name, const Vector4f& value);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& value);
    void SetFloatArray(FastPropertyName name, const float* values, int count);
    void SetVectorArray(FastPropertyName name, const Vector4f* values, int count);
    void SetMatrixArray(FastPropertyName name, const Matrix4x4f* values, int count);
    void SetTexture(FastPropertyName name, Texture* texture);
    // The same with the texture's instance ID (0 for none).
    void SetTextureByID(FastPropertyName name, int32_t textureInstanceID);
    void SetTextureScaleAndOffset(FastPropertyName name, const Vector2f& scale, const Vector2f& offset);
    void SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value);
    void SetTextureOffset(FastPropertyName name, const Vector2f& offset);
    void SetBuffer(FastPropertyName name, uint32_t handle);
    void SetBufferObject(FastPropertyName name, const ComputeBuffer* buffer);

    // Property reads; unknown names post an error unless the shader is missing or unsupported.
    bool HasProperty(FastPropertyName name);
    float GetFloat(FastPropertyName name);
    ColorRGBAf GetColor(FastPropertyName name);
    Texture* GetTexture(FastPropertyName name);
    int32_t GetTextureInstanceID(FastPropertyName name);
    // Scale x, scale y, offset x, offset y.
    Vector4f GetTextureScaleAndOffset(FastPropertyName name);
    bool ShouldStaySilent() const;

    // Keywords.
    void EnableKeyword(const core::string& name);
    void DisableKeyword(const core::string& name);
    bool IsKeywordEnabled(const core::string& name) const;
    void SetShaderKeywords(const dynamic_array<core::string>& names);
    void SetKeywordSet(const ShaderKeywordSet& set);
    const core::string& GetShaderKeywords() const { return m_ShaderKeywords; }
    void MarkStateDirty();

    // Queue, tags, passes, flags.
    void SetCustomRenderQueue(int32_t queue) { m_CustomRenderQueue = queue; }
    int32_t GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetTagOverride(ShaderTagID name, ShaderTagID value);
    int32_t GetPassCount() const;
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    void SetLightmapFlags(uint32_t flags) { m_LightmapFlags = flags; }
    bool GetEnableInstancingVariants() const { return m_EnableInstancingVariants; }
    void SetEnableInstancingVariants(bool enable) { m_EnableInstancingVariants = enable; }
    bool GetDoubleSidedGI() const { return m_DoubleSidedGI; }
    void SetDoubleSidedGI(bool value) { m_DoubleSidedGI = value; }
    int32_t GetOwnerRendererID() const { return m_OwnerRendererID; }
    void SetOwnerRendererID(int32_t id) { m_OwnerRendererID = id; }

    // Rendering.
    SharedMaterialData* AcquireSharedMaterialData();
    // Never builds: null unless the snapshot is built and its hashes are current.
    SharedMaterialData* TryAcquireSharedMaterialData();
    bool IsSharedMaterialDataReady() const;
    // The material's own snapshot, without a reference (null before awake or reset).
    const SharedMaterialData* GetSharedMaterialData() const { return m_SharedData; }

    // Maintenance.
    uint32_t ComputeHash() const;
    // Changes with every property, keyword, shader or settings change; never 0 and never another material's.
    uint32_t GetVersion() const { return m_Version; }
    void InvalidateProperties();
    // Builds the sheet unless it is built for a shader already.
    void BuildPropertiesIfNeeded()
    {
        if (m_SharedData == nullptr || !m_SharedData->HasFlag(SharedMaterialData::kPropertiesValid) || m_SharedData->shader == nullptr)
            BuildProperties();
    }
    void BuildProperties();
    void UpdateStateHashes();
    void UnshareMaterialData();
    void ResetWithShader(Shader* shader);
    void ResetDefaults();
    void CopySettingsFrom(const Material& source);
    // For engine code that writes the sheet directly (built and exclusive first; not saved).
    ShaderPropertySheet& GetWritableProperties();
    // Gives the material a snapshot of its own copied from another (renderer instances).
    void AdoptSharedDataCopy(const SharedMaterialData& source);
    // Points the snapshot at another shader (the shader's replacement when it goes away).
    void ReplaceSharedShader(Shader* shader);
    Shader* GetSharedShader() const { return m_SharedData != nullptr ? m_SharedData->shader : nullptr; }

    OrvanPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    const OrvanPropertySheet& GetSavedProperties() const { return m_SavedProperties; }

private:
    void EnsureSharedData();
    void NotifyPropertyChanged(FastPropertyName name);
    void SetKeywordEnabled(const core::string& name, bool enabled);
    void RewriteKeywordString();
    void EnsureSavedDefaults();
    void ApplyStoredTagsAndPasses(const std::vector<std::pair<core::string, core::string>>& tags,
        const dynamic_array<core::string>& passes);

    int32_t m_Shader = 0;
    int32_t m_CustomRenderQueue = -1;
    int32_t m_OwnerRendererID = 0;
    OrvanPropertySheet m_SavedProperties;
    core::string m_ShaderKeywords;
    bool m_EnableInstancingVariants = false;
    bool m_DoubleSidedGI = false;
    uint32_t m_LightmapFlags = kDefaultLightmapFlags;
    SharedMaterialData* m_SharedData = nullptr;
    uint32_t m_Version = 0;
};

// Applies a pass of the material's shader with the material's keywords added to the context's
// (restored after). -1, drawing nothing, when the shader has no runtime or the indices name no pass.
int32_t ApplyMaterialPass(Material* material, int32_t passIndex, ShaderPassContext* context, int32_t subShaderIndex);
// The same, handing back each stage's chosen variant (null where a stage has none), as instanced draws read them.
int32_t ApplyMaterialPass(Material* material, int32_t passIndex, ShaderPassContext* context, int32_t subShaderIndex, SubProgram** outVariants);

// Reports the shader and every saved texture (IDs of 0 are skipped).
void CollectMaterialDependencies(const Material& material, std::vector<int32_t>& collector);
// Every live material's snapshot made exclusive; those on `shader` (also null) move to the loaded
// error shader.
void ReplaceShaderInMaterials(Shader* shader);
