/*
 * Saves, loads and remaps the graphics configuration, and keeps lights and built-in materials in
 * step with it. TransferFields is the one list of stored fields behind writing, both kinds of
 * reading and the type tree, while TransferRemap walks the object references by itself. After a
 * read, the light flags go through the refreshing setters so that live lights hear of a change.
 * Work belonging to other modules goes through the shared GraphicsSettingsServices table, whose
 * entries are checked for null before a call.
 */
#include "Runtime/Cameras/GraphicsSettings.h"

#include <algorithm>
#include <functional>
#include <type_traits>

#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Shaders/ShaderPlatformData.h"

void InitializeGraphicsSettingsClass()
{
    CreateCameraRegistry();
}

void CleanupGraphicsSettingsClass()
{
    DestroyCameraRegistry();
}

ORVAN_IMPLEMENT_CLASS(GraphicsSettings, &InitializeGraphicsSettingsClass, nullptr, &CleanupGraphicsSettingsClass)

namespace
{
constexpr int kGraphicsSettingsVersion = 12;
// Data from version 10 or before predates the light-intensity flags.
constexpr int kLastVersionWithoutLightFlags = 10;
constexpr uint32_t kVectorNodeFlags = 0x200000;

// A 32-bit set stored as "fixed_bitset": an array holding one unsigned word.
template<class TTransfer>
void TransferBitset(TTransfer& transfer, uint32_t& word, const char* name)
{
    // The type tree needs the layout and not a value, so this branch describes a container with
    // one 4-byte unsigned element named data.
    if constexpr (std::is_same_v<TTransfer, TypeTreeBuilderTransfer>)
    {
        transfer.TransferContainer(name, "fixed_bitset", &word, 0, [&transfer]() { transfer.TransferValue("data", "unsigned int", nullptr, 4, 0); });
    }
    else
    {
        // Writing sends an array of one word. After a read only the first word is kept: stored
        // words 5 and 9 give 5, and an empty array gives 0.
        dynamic_array<uint32_t> words(kMemTempAlloc);
        words.push_back(word);
        transfer.Transfer(words, name);
        if constexpr (TTransfer::IsReading())
            word = words.empty() ? 0u : words[0];
    }
}

}

template<class TTransfer>
void BuiltinShaderSettings::Transfer(TTransfer& transfer)
{
    transfer.Transfer(m_Mode, "m_Mode");
    TransferPPtr(transfer, m_Shader, "m_Shader", kPPtrShaderTypeName);
}

template<class TTransfer>
void TierGraphicsSettings::Transfer(TTransfer& transfer)
{
    transfer.Transfer(renderingPath, "renderingPath");
    transfer.Transfer(hdrMode, "hdrMode");
    transfer.Transfer(realtimeGICPUUsage, "realtimeGICPUUsage");
    transfer.Transfer(useCascadedShadowMaps, "useCascadedShadowMaps");
    transfer.Transfer(prefer32BitShadowMaps, "prefer32BitShadowMaps");
    transfer.Transfer(enableLPPV, "enableLPPV");
    transfer.Transfer(useHDR, "useHDR");
    transfer.Align();
}

template<class TTransfer>
void PlatformShaderDefines::Transfer(TTransfer& transfer)
{
    transfer.Transfer(shaderPlatform, "shaderPlatform");
    TransferBitset(transfer, definesTier[0], "defines_Tier1");
    TransferBitset(transfer, definesTier[1], "defines_Tier2");
    TransferBitset(transfer, definesTier[2], "defines_Tier3");
    transfer.Align();
}

GraphicsSettings::GraphicsSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_AlwaysIncludedShaders(kMemRenderer)
    , m_PreloadedShaders(kMemRenderer)
    , m_ShaderDefinesPerShaderCompiler(kMemDynamicArray)
{
}

void GraphicsSettings::ResetWithContext()
{
    GlobalGameManager::ResetWithContext();
    for (BuiltinShaderSettings& settings : m_BuiltinShaders)
        settings.m_Mode = 1;
    m_PreloadedShaders.clear();
    for (TierGraphicsSettings& tier : m_TierSettings)
        tier = TierGraphicsSettings();
    m_TransparencySortMode = 0;
    m_TransparencySortAxis = Vector3f(0, 0, 1);
    m_LightsUseLinearIntensity = false;
    m_LightsUseColorTemperature = false;
}

const BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(int kind) const
{
    return m_BuiltinShaders[kind < 0 || kind >= kBuiltinShaderKindCount ? 0 : kind];
}

BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(int kind)
{
    return m_BuiltinShaders[kind < 0 || kind >= kBuiltinShaderKindCount ? 0 : kind];
}

template<class TTransfer>
void GraphicsSettings::TransferFields(TTransfer& transfer)
{
    // The version is set before any field; TransferConvertingRead later asks for the stored
    // version to tell old data from new.
    transfer.SetVersion(kGraphicsSettingsVersion);
    transfer.Transfer(m_BuiltinShaders[kDeferred], "m_Deferred");
    transfer.Transfer(m_BuiltinShaders[kDeferredReflections], "m_DeferredReflections");
    // The stored order puts screen-space shadows ahead of legacy deferred, while the enum numbers
    // them 3 and 2, so a loop over the array would change the order of the fields.
    transfer.Transfer(m_BuiltinShaders[kScreenSpaceShadows], "m_ScreenSpaceShadows");
    transfer.Transfer(m_BuiltinShaders[kLegacyDeferred], "m_LegacyDeferred");
    transfer.Transfer(m_BuiltinShaders[kDepthNormals], "m_DepthNormals");
    transfer.Transfer(m_BuiltinShaders[kMotionVectors], "m_MotionVectors");
    transfer.Transfer(m_BuiltinShaders[kLightHalo], "m_LightHalo");
    transfer.Transfer(m_BuiltinShaders[kLensFlare], "m_LensFlare");
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders");
    TransferPPtr(transfer, m_SpritesDefaultMaterial, "m_SpritesDefaultMaterial", "PPtr<Material>");
    TransferPPtr(transfer, m_CustomRenderPipeline, "m_CustomRenderPipeline", "PPtr<MonoBehaviour>");
    transfer.Transfer(m_TransparencySortMode, "m_TransparencySortMode");
    TransferVector3f(transfer, m_TransparencySortAxis, "m_TransparencySortAxis", kVectorNodeFlags);
    transfer.Transfer(m_TierSettings[0], "m_TierSettings_Tier1");
    transfer.Transfer(m_TierSettings[1], "m_TierSettings_Tier2");
    transfer.Transfer(m_TierSettings[2], "m_TierSettings_Tier3");
    transfer.Transfer(m_ShaderDefinesPerShaderCompiler, "m_ShaderDefinesPerShaderCompiler");
    transfer.Transfer(m_LightsUseLinearIntensity, "m_LightsUseLinearIntensity");
    transfer.Transfer(m_LightsUseColorTemperature, "m_LightsUseColorTemperature");
}

void GraphicsSettings::TransferWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void GraphicsSettings::TransferRead(StreamReadTransfer& transfer)
{
    // Both flags are taken before anything is read, because TransferFields overwrites them and the
    // comparison afterwards needs the old values.
    const bool linearBefore = m_LightsUseLinearIntensity;
    const bool temperatureBefore = m_LightsUseColorTemperature;
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
    RefreshLightsAfterRead(linearBefore, temperatureBefore);
}

void GraphicsSettings::RefreshLightsAfterRead(bool linearBefore, bool temperatureBefore)
{
    const bool linear = m_LightsUseLinearIntensity;
    const bool temperature = m_LightsUseColorTemperature;
    // The old flags go back first because the setters do nothing when the value is unchanged.
    // Linear intensity goes first so that the temperature setter passes on its new value. Going
    // from off, off to on, on, the first setter updates the lights with true, and the second
    // stores the temperature flag and updates them with true again; with no change, no update is
    // sent.
    m_LightsUseLinearIntensity = linearBefore;
    m_LightsUseColorTemperature = temperatureBefore;
    SetLightsUseLinearIntensityAndRefresh(linear);
    SetLightsUseColorTemperatureAndRefresh(temperature);
}

void GraphicsSettings::SetLightsUseLinearIntensityAndRefresh(bool linear)
{
    if (linear == m_LightsUseLinearIntensity)
        return;
    m_LightsUseLinearIntensity = linear;
    UpdateAllLightsIntensityMode(linear);
}

void GraphicsSettings::SetLightsUseColorTemperatureAndRefresh(bool temperature)
{
    if (temperature == m_LightsUseColorTemperature)
        return;
    m_LightsUseColorTemperature = temperature;
    // The callback takes only the linear flag, so a change of temperature resends the current one
    // to make the lights recompute.
    UpdateAllLightsIntensityMode(m_LightsUseLinearIntensity);
}

int32_t GraphicsSettings::GetSpritesDefaultMaterial(bool none) const
{
    if (none)
        return 0;
    const GraphicsSettingsServices& services = GetGraphicsSettingsServices();
    // An absent pipeline module and a pipeline with no 2D material both give 0 here, and both fall
    // back to the stored material, which may itself be 0.
    const int32_t pipelineMaterial = services.getPipelineDefault2DMaterial != nullptr ? services.getPipelineDefault2DMaterial() : 0;
    return pipelineMaterial != 0 ? pipelineMaterial : m_SpritesDefaultMaterial;
}

void GraphicsSettings::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void GraphicsSettings::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    const bool linearBefore = m_LightsUseLinearIntensity;
    const bool temperatureBefore = m_LightsUseColorTemperature;
    GlobalGameManager::TransferConvertingRead(transfer);
    // A flag absent from the data keeps its value, so only flags the data holds can refresh.
    TransferFields(transfer);
    // Data of version 10 or lower ends with both flags off, whatever they held before the load,
    // and returns ahead of the comparison; version 11 data goes on to it.
    if (transfer.StoredVersionAtMost(kLastVersionWithoutLightFlags))
    {
        m_LightsUseLinearIntensity = false;
        m_LightsUseColorTemperature = false;
        return;
    }
    RefreshLightsAfterRead(linearBefore, temperatureBefore);
}

void GraphicsSettings::TransferRemap(ReferenceRemapTransfer& transfer)
{
    GlobalGameManager::TransferRemap(transfer);
    // References are visited in the order TransferFields stores them. std::ref makes the braced
    // list refer to the members, so the remap reaches the stored IDs and not copies. A new
    // reference field has to be added here as well as in TransferFields.
    for (BuiltinShaderSettings& settings : {std::ref(m_BuiltinShaders[kDeferred]), std::ref(m_BuiltinShaders[kDeferredReflections]),
             std::ref(m_BuiltinShaders[kScreenSpaceShadows]), std::ref(m_BuiltinShaders[kLegacyDeferred]),
             std::ref(m_BuiltinShaders[kDepthNormals]), std::ref(m_BuiltinShaders[kMotionVectors]),
             std::ref(m_BuiltinShaders[kLightHalo]), std::ref(m_BuiltinShaders[kLensFlare])})
        transfer.TransferReference(settings.m_Shader, 0, nullptr);
    for (auto& shader : m_AlwaysIncludedShaders)
        transfer.TransferReference(shader.instanceID, 0, nullptr);
    for (auto& collection : m_PreloadedShaders)
        transfer.TransferReference(collection.instanceID, 0, nullptr);
    transfer.TransferReference(m_SpritesDefaultMaterial, 0, nullptr);
    transfer.TransferReference(m_CustomRenderPipeline, 0, nullptr);
}

void GraphicsSettings::SelectPlatformShaderDefines()
{
    const uint32_t platform = GetShaderPlatformForDeviceType(GetRealDeviceTypeForShaders());
    for (const PlatformShaderDefines& defines : m_ShaderDefinesPerShaderCompiler)
    {
        if (static_cast<uint32_t>(defines.shaderPlatform) == platform)
        {
            // The entry is copied, so later edits to the list do not reach the current defines
            // until this runs again. With two entries for one platform the first wins.
            m_CurrentPlatformDefines = defines;
            return;
        }
    }
}

int GraphicsSettings::WarmupPreloadedShaders()
{
    int resolved = 0;
    for (const auto& collection : m_PreloadedShaders)
    {
        // An empty slot, ID 0, is skipped without a lookup, and a collection that does not resolve
        // is skipped too. With IDs 0, 12 and 15 of which only 12 resolves, the result is 1.
        Object* object = collection.instanceID != 0 ? ResolvePPtrInstanceID(collection.instanceID, 0) : nullptr;
        if (object == nullptr)
            continue;
        ++resolved;
        WarningStringObject(FormatString("Preloaded shader variant collection '%s' is not warmed up: this player "
                                         "has no shader variant collections; its shaders are prepared when first drawn",
                                         object->GetName()).c_str(),
                            object->GetInstanceID());
    }
    return resolved;
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    return dynamic_object_cast<GraphicsSettings>(GetGlobalManager(kGraphicsSettingsIndex));
}

GraphicsSettingsServices& GetGraphicsSettingsServices()
{
    // Built on the first call, so a module can fill its entries at start-up whatever the order in
    // which modules start.
    static GraphicsSettingsServices services;
    return services;
}

void UpdateAllLightsIntensityMode(bool linear)
{
    if (GetGraphicsSettingsServices().updateAllLightsIntensityMode != nullptr)
        GetGraphicsSettingsServices().updateAllLightsIntensityMode(linear);
}

namespace
{
// The passes of the shader's active subshader: from the stored form while it waits to be parsed, from the
// runtime form once parsing consumed it; -1 without subshaders.
int32_t ActiveSubShaderPassCount(const Shader& shader)
{
    // A negative active index counts as subshader 0. An index past the end gives -1, which fails
    // the check of any caller asking for zero passes or more.
    const int32_t active = std::max(shader.GetActiveSubShaderIndex(), 0);
    if (const SerializedShader* parsed = shader.GetParsedForm())
        return size_t(active) < parsed->subShaders.size() ? static_cast<int32_t>(parsed->subShaders[size_t(active)].passes.size()) : -1;
    const KestrandShader* runtime = shader.GetKestrandShader();
    if (runtime == nullptr || size_t(active) >= runtime->subShaders.size())
        return -1;
    return runtime->subShaders[size_t(active)]->passCount;
}
}

void UpdateBuiltinShaderMaterial(const BuiltinShaderSettings& settings, int32_t& cachedMaterial, int32_t minimumPassCount)
{
    // The ID may name an object of another type, so the type is checked before the static_cast.
    // Leaving here keeps cachedMaterial as it was.
    Object* object = settings.m_Shader != 0 ? InstanceIdToObject(settings.m_Shader) : nullptr;
    if (object == nullptr || !object->GetTypeDescriptor()->IsDerivedFrom(Shader::GetClassTypeStatic()))
        return;
    Shader& shader = *static_cast<Shader*>(object);
    // The count is checked before the material is touched, so a shader with too few passes leaves
    // the cached material and its old shader in place. With a minimum of 1, a shader without
    // subshaders counts as -1 and is reported.
    const bool enoughPasses = ActiveSubShaderPassCount(shader) >= minimumPassCount;
    if (!enoughPasses)
    {
        ErrorStringObject(FormatString("This custom render path shader needs to have at least %i passes.", minimumPassCount).c_str(),
            shader.GetInstanceID());
        return;
    }
    const GraphicsSettingsServices& services = GetGraphicsSettingsServices();
    // A cached ID that no longer resolves counts as no material, so a new one is made below.
    if (cachedMaterial != 0 && InstanceIdToObject(cachedMaterial) != nullptr)
    {
        const int32_t current = services.getMaterialShader != nullptr ? services.getMaterialShader(cachedMaterial) : 0;
        if (current != shader.GetInstanceID() && services.setMaterialShader != nullptr)
            services.setMaterialShader(cachedMaterial, shader);
        return;
    }
    // On failure the cache becomes 0, so the next call tries again.
    cachedMaterial = services.createMaterial != nullptr ? services.createMaterial(shader, kBuiltinMaterialHideFlags) : 0;
}
