#pragma once
// The project-wide graphics configuration: the shader and mode of each kind of built-in
// rendering work, the always-included and preloaded shaders, the sprites' default material, the
// render pipeline asset, transparency sorting, per-tier options, per-platform shader defines and
// the two light-intensity flags.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialize/StoredObjectReference.h"
#include "Runtime/Shaders/MaterialCreation.h"

struct BuiltinShaderSettings
{
    int32_t m_Mode = 1;
    int32_t m_Shader = 0;

    static const char* GetTypeString() { return "BuiltinShaderSettings"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct TierGraphicsSettings
{
    int32_t renderingPath = 0;
    int32_t hdrMode = 0;
    int32_t realtimeGICPUUsage = 0;
    bool useCascadedShadowMaps = false;
    bool prefer32BitShadowMaps = false;
    bool enableLPPV = false;
    bool useHDR = false;

    static const char* GetTypeString() { return "TierGraphicsSettings"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

struct PlatformShaderDefines
{
    int32_t shaderPlatform = 0;
    uint32_t definesTier[3] = {0, 0, 0};

    static const char* GetTypeString() { return "PlatformShaderDefines"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

class Shader;

// What the graphics settings need of modules built beside them; each owner fills its entries
// when it starts. A null entry means the module is absent.
struct GraphicsSettingsServices
{
    // Materials: a new material for the shader with the hide flags (its instance ID, 0 when none
    // could be made), a material's shader (the error shader's for a missing one) and its
    // replacement.
    int32_t (*createMaterial)(Shader& shader, uint32_t hideFlags) = nullptr;
    int32_t (*getMaterialShader)(int32_t material) = nullptr;
    void (*setMaterialShader)(int32_t material, Shader& shader) = nullptr;
    // The render pipeline's default 2D material, 0 when it has none.
    int32_t (*getPipelineDefault2DMaterial)() = nullptr;
    // Warms a shader variant collection up.
    void (*warmupVariantCollection)(Object& collection) = nullptr;
    // Has every live light recompute its derived colour for the linear-intensity flag.
    void (*updateAllLightsIntensityMode)(bool linear) = nullptr;
};

GraphicsSettingsServices& GetGraphicsSettingsServices();

// kBuiltinMaterialHideFlags: the hide flags of built-in materials, shared with the materials module.
inline constexpr const char* kPPtrShaderTypeName = "PPtr<Shader>";
inline constexpr const char* kPPtrShaderVariantCollectionTypeName = "PPtr<ShaderVariantCollection>";

class GraphicsSettings : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(GraphicsSettings)
public:
    enum BuiltinShaderKind
    {
        kDeferred = 0,
        kDeferredReflections,
        kLegacyDeferred,
        kScreenSpaceShadows,
        kDepthNormals,
        kMotionVectors,
        kLightHalo,
        kLensFlare,
        kBuiltinShaderKindCount
    };

    GraphicsSettings(MemLabelId label, ObjectCreationMode mode);

    // Modes back to 1, no preloaded shaders, tier settings zero, default sorting, light flags off;
    // the shaders, always-included shaders, sprites material and pipeline are kept.
    void ResetWithContext() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Kinds outside 0..7 give kind 0's entry.
    const BuiltinShaderSettings& GetBuiltinShaderSettings(int kind) const;
    BuiltinShaderSettings& GetBuiltinShaderSettings(int kind);
    dynamic_array<StoredObjectReference<kPPtrShaderTypeName>>& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }
    dynamic_array<StoredObjectReference<kPPtrShaderVariantCollectionTypeName>>& GetPreloadedShaders() { return m_PreloadedShaders; }
    int32_t GetCustomRenderPipeline() const { return m_CustomRenderPipeline; }
    void SetCustomRenderPipeline(int32_t instanceID) { m_CustomRenderPipeline = instanceID; }
    int32_t GetSpritesDefaultMaterialReference() const { return m_SpritesDefaultMaterial; }
    TierGraphicsSettings& GetTierSettings(int tier) { return m_TierSettings[tier < 0 || tier > 2 ? 0 : tier]; }
    dynamic_array<PlatformShaderDefines>& GetShaderDefinesPerShaderCompiler() { return m_ShaderDefinesPerShaderCompiler; }
    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    const Vector3f& GetTransparencySortAxis() const { return m_TransparencySortAxis; }
    bool GetLightsUseLinearIntensity() const { return m_LightsUseLinearIntensity; }
    bool GetLightsUseColorTemperature() const { return m_LightsUseColorTemperature; }

    // Flag set: none. Else the render pipeline's default 2D material when it has one, else the
    // stored sprites material.
    int32_t GetSpritesDefaultMaterial(bool none) const;
    // The defines of the first entry whose platform is the real device's shader platform; with no
    // match they stay as they were.
    void SelectPlatformShaderDefines();
    const PlatformShaderDefines& GetCurrentPlatformDefines() const { return m_CurrentPlatformDefines; }
    // Warms up every preloaded variant collection that resolves, in order.
    void WarmupPreloadedShaders();
    // Reads the light flags as a load does: a changed flag is stored and the lights refreshed.
    void SetLightsUseLinearIntensityAndRefresh(bool linear);
    void SetLightsUseColorTemperatureAndRefresh(bool temperature);

    void SetTransparencySortMode(int32_t mode) { m_TransparencySortMode = mode; }
    void SetLightsUseLinearIntensity(bool linear) { m_LightsUseLinearIntensity = linear; }
    void SetSpritesDefaultMaterial(int32_t material) { m_SpritesDefaultMaterial = material; }

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    // The light flags read back into their fields are compared with the ones held before.
    void RefreshLightsAfterRead(bool linearBefore, bool temperatureBefore);

    BuiltinShaderSettings m_BuiltinShaders[kBuiltinShaderKindCount];
    dynamic_array<StoredObjectReference<kPPtrShaderTypeName>> m_AlwaysIncludedShaders;
    dynamic_array<StoredObjectReference<kPPtrShaderVariantCollectionTypeName>> m_PreloadedShaders;
    int32_t m_SpritesDefaultMaterial = 0;
    int32_t m_CustomRenderPipeline = 0;
    TierGraphicsSettings m_TierSettings[3];
    dynamic_array<PlatformShaderDefines> m_ShaderDefinesPerShaderCompiler;
    PlatformShaderDefines m_CurrentPlatformDefines;
    int32_t m_TransparencySortMode = 0;
    Vector3f m_TransparencySortAxis{0, 0, 1};
    bool m_LightsUseLinearIntensity = false;
    bool m_LightsUseColorTemperature = false;
};

GraphicsSettings* GetGraphicsSettingsPtr();
// The class initialisation creates the camera registry; the class clean-up destroys it.
void InitializeGraphicsSettingsClass();
void CleanupGraphicsSettingsClass();

// Every render path that draws with a built-in shader keeps one material per kind and calls this
// before use: nothing for a shader that does not resolve; an error naming the minimum for a shader
// with fewer passes; else the cached material gets the shader, or a new material (hide flags 61)
// is made for it.
void UpdateBuiltinShaderMaterial(const BuiltinShaderSettings& settings, int32_t& cachedMaterial, int32_t minimumPassCount);
void UpdateAllLightsIntensityMode(bool linear);
