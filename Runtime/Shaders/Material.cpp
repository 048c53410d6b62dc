/*
 * Keeps a material's saved state (shader ID, keyword string, saved properties) in step with a
 * reference-counted snapshot that draws and other holders read. BuildProperties fills the
 * snapshot's sheet from the shader's defaults and lays the saved values over them. Property
 * setters write the sheet, then raise the version and mark the state dirty if a hash depends on
 * the name; the hashes are recomputed when the snapshot is next acquired or applied. The snapshot
 * is copy-on-write, so a write must come after EnsureSharedData and UnshareMaterialData, or other
 * holders would see it change.
 */
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/InstancingDraw.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/Kestrand/ApplyShaderPass.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/MaterialTextureServices.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
// While this hook is set, UnshareMaterialData calls it before it trusts the reference count, and
// the IsSnapshotOwnedOutright shortcut is off.
MaterialPreparationJobsWait s_PreparationJobsWait = nullptr;
// Versions come from one counter, so two materials (or a material and none, 0) never look alike; loading
// threads make materials too, so the counter is atomic.
std::atomic<uint32_t> s_LastMaterialVersion{0};

// The snapshot is this material's alone and no preparation job can be holding it: writing it in place needs no
// unsharing (the answer UnshareMaterialData would reach, without its call).
bool IsSnapshotOwnedOutright(const SharedMaterialData* data)
{
    return data != nullptr && s_PreparationJobsWait == nullptr && data->GetRefCount() == 1;
}

// The first label is for the allocation, the second is the constructor's argument.
SharedMaterialData* NewSharedMaterialData()
{
    return ORVAN_NEW(SharedMaterialData, kMemMaterial, kMemMaterial);
}

Shader* ResolveShaderID(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_object_cast<Shader>(InstanceIdToObject(instanceID)) : nullptr;
}

bool ContainsName(const std::vector<int32_t>& names, FastPropertyName name)
{
    return std::find(names.begin(), names.end(), name.index) != names.end();
}

bool ContainsName(const dynamic_array<int32_t>& names, FastPropertyName name)
{
    return std::find(names.begin(), names.end(), name.index) != names.end();
}

void FeedCRC(uint32_t& crc, const void* data, size_t size)
{
    crc = CRC32Feed(crc, data, size);
}

// These must agree with the indices the built-in keywords are registered under, since they are
// used without a lookup by name.
constexpr uint32_t kKeywordInstancingOn = 25;
constexpr uint32_t kKeywordProceduralInstancingOn = 26;

// The keywords the shadow caster's variant is picked with: the material's, plus the instancing
// keyword the pass can draw with while the device instances.
ShaderKeywordSet ShadowCasterKeywords(const Pass& pass, const ShaderKeywordSet& materialKeywords, bool instancingEnabled)
{
    ShaderKeywordSet keywords = materialKeywords;
    if (!IsInstancingArrayEnabled())
        return keywords;
    // At most one of the two keywords is added. The procedural one does not depend on the
    // material's instancing setting: it is the fallback whenever the first test fails and the pass
    // has that variant.
    if (instancingEnabled && pass.hasInstancingVariant)
        keywords.Enable(kKeywordInstancingOn);
    else if (pass.hasProceduralInstancingVariant)
        keywords.Enable(kKeywordProceduralInstancingOn);
    return keywords;
}
}

void SetMaterialPreparationJobsWait(MaterialPreparationJobsWait wait)
{
    s_PreparationJobsWait = wait;
}

SharedMaterialData::SharedMaterialData(MemLabelId label)
    : ThreadSharedObject<SharedMaterialData>(label)
    , properties(kMemMaterial)
{
}

// The base is built from the label alone, so the copy does not take over the source's references.
// Flags and hashes are copied with the sheet they describe, so a snapshot that was ready gives a
// copy that is ready too. The owner's ID is copied as well; a copy made for another material must
// overwrite it, as AdoptSharedDataCopy does.
SharedMaterialData::SharedMaterialData(MemLabelId label, const SharedMaterialData& source)
    : ThreadSharedObject<SharedMaterialData>(label)
    , shader(source.shader)
    , properties(source.properties.GetMemoryLabel(), source.properties)
    , keywords(source.keywords)
    , shadowCasterHash(source.shadowCasterHash)
    , stateHash(source.stateHash)
    , flags(source.flags)
    , ownerInstanceID(source.ownerInstanceID)
    , disabledPasses(source.disabledPasses)
    , tagOverrides(source.tagOverrides)
{
}

ORVAN_IMPLEMENT_CLASS(Material, &InitializeMaterialClass, nullptr, &CleanupMaterialClass)

Material::Material(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_ShaderKeywords(kMemString)
    , m_Version(++s_LastMaterialVersion)
{
}

// CleanupBeforeDestroy nulls the pointer after its own release, so the reference is not dropped
// twice when both run.
Material::~Material()
{
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    m_SharedData = nullptr;
}

void Material::CleanupBeforeDestroy()
{
    if (m_SharedData != nullptr)
    {
        // Holders of the snapshot keep it; only this material's view of it goes.
        if (m_SharedData->GetRefCount() == 1)
            m_SharedData->SetFlag(SharedMaterialData::kPropertiesValid, false);
        m_SharedData->Release();
        m_SharedData = nullptr;
    }
    NamedObject::CleanupBeforeDestroy();
}

// A snapshot whose properties are not built adds nothing to the size.
size_t Material::GetExtraMemorySize() const
{
    size_t size = NamedObject::GetExtraMemorySize();
    if (m_SharedData != nullptr && m_SharedData->HasFlag(SharedMaterialData::kPropertiesValid))
        size += m_SharedData->properties.GetValueSize() + sizeof(SharedMaterialData);
    return size;
}

void Material::EnsureSharedData()
{
    if (m_SharedData == nullptr)
        m_SharedData = NewSharedMaterialData();
}

// Makes the snapshot this material's own before a write. It may replace m_SharedData, so a pointer
// or reference into the snapshot taken before the call can point at the old one and must be
// fetched again. The wait comes before the count is read, because preparation jobs may still be
// holding references.
void Material::UnshareMaterialData()
{
    if (m_SharedData == nullptr)
        return;
    if (s_PreparationJobsWait != nullptr)
        s_PreparationJobsWait();
    // A sequentially consistent load (at least acquire): a holder that let go on another thread
    // has finished reading before we write in place.
    if (m_SharedData->GetRefCount() == 1)
        return;
    // The copy is made before the release: once this material lets go, the other holders could
    // free the old snapshot at any moment.
    SharedMaterialData* copy = ORVAN_NEW(SharedMaterialData, kMemMaterial, kMemMaterial, *m_SharedData);
    m_SharedData->Release();
    m_SharedData = copy;
}

// Brings the snapshot in line with freshly loaded fields. If no runtime shader can be found,
// BuildProperties returns early and kPropertiesValid stays false, so TryAcquireSharedMaterialData
// gives null instead of an empty sheet.
void Material::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    EnsureSharedData();
    UnshareMaterialData();
    ShaderKeywordSetFromString(m_ShaderKeywords, m_SharedData->keywords);
    UnshareMaterialData();
    m_SharedData->properties.Clear(false);
    m_SharedData->SetFlag(SharedMaterialData::kPropertiesValid, false);
    // Has to be set before BuildProperties, which hashes the shadow caster's variant with this
    // flag.
    m_SharedData->SetFlag(SharedMaterialData::kInstancingEnabled, m_EnableInstancingVariants);
    BuildProperties();
}

void Material::Reset()
{
    NamedObject::Reset();
    ResetWithShader(GetShader());
}

void Material::ResetWithShader(Shader* shader)
{
    EnsureSharedData();
    UnshareMaterialData();
    m_SharedData->properties.Clear(false);
    m_SharedData->SetFlag(SharedMaterialData::kPropertiesValid, false);
    m_SavedProperties.Clear();
    UnshareMaterialData();
    m_SharedData->shader = shader;
    // With neither a shader nor an error shader there is nothing to build from. The sheet and
    // saved values are already cleared, while the version, queue and instancing setting stay as
    // they were.
    if (shader == nullptr && GetErrorShader() == nullptr)
        return;
    m_EnableInstancingVariants = false;
    m_DoubleSidedGI = false;
    ResetDefaults();
}

// Saved properties and the keyword string survive this, which is how SetShader carries a
// material's values over to its new shader. The custom queue and the RenderType override do not; a
// tag value of 0 removes the override.
void Material::ResetDefaults()
{
    m_Version = ++s_LastMaterialVersion;
    m_CustomRenderQueue = -1;
    SetTagOverride(GetShaderTagID("RenderType"), 0);
    EnsureSharedData();
    UnshareMaterialData();
    ShaderKeywordSetFromString(m_ShaderKeywords, m_SharedData->keywords);
    BuildProperties();
}

// A null shader is stored as ID 0, after which GetShaderOrDefault falls back to the error shader.
void Material::SetShader(Shader* shader)
{
    m_Shader = shader != nullptr ? shader->GetInstanceID() : 0;
    ResetDefaults();
}

// Only the ID is stored and it is resolved on each call, so the result can be null even when an ID
// is set.
Shader* Material::GetShader() const
{
    return ResolveShaderID(m_Shader);
}

Shader* Material::GetShaderOrDefault() const
{
    Shader* shader = GetShader();
    return shader != nullptr ? shader : GetErrorShader();
}

// Rebuilds the sheet in layers: the shader's defaults, then the saved values, then the textures
// the material may not change. Does nothing if neither the material's shader nor the error shader
// has a runtime.
void Material::BuildProperties()
{
    Shader* shader = GetShaderOrDefault();
    KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
    if (runtime == nullptr)
        return;
    EnsureSharedData();
    UnshareMaterialData();
    // This reference is good only until the next unshare. UpdateStateHashes below may swap the
    // snapshot, so it is not used past that call.
    ShaderPropertySheet& sheet = m_SharedData->properties;
    if (const ShaderPropertySheet* defaults = runtime->GetDefaultProperties())
    {
        sheet.CopyFrom(*defaults);
        // Setters update saved entries but do not create them, so the entries for the shader's
        // properties have to come from here.
        m_SavedProperties.AddMissingDefaults(*defaults);
    }
    else
    {
        sheet.Clear(true);
    }
    m_SavedProperties.ApplyTo(sheet);
    m_SharedData->shader = shader;
    // Must be set before UpdateStateHashes, which leaves both hashes at 0 while the flag is off.
    m_SharedData->SetFlag(SharedMaterialData::kPropertiesValid, true);
    m_SharedData->ownerInstanceID = GetInstanceID();
    UpdateStateHashes();
    // Set last so that they replace a saved texture of the same name. Each goes through
    // NotifyPropertyChanged, so the version rises again and the state may end up dirty straight
    // after the hashes were computed.
    for (const auto& [name, texture] : shader->GetNonModifiableTextures())
    {
        FastPropertyName handle;
        InitFastPropertyName(handle, name.c_str());
        SetTextureByID(handle, texture.instanceID);
    }
}

// Recomputes the two hashes from the current keywords and sheet. It asks for the material's own
// shader and not the fallback, so a material drawn with the error shader keeps hashes of 0.
void Material::UpdateStateHashes()
{
    EnsureSharedData();
    UnshareMaterialData();
    // Clearing the flag and both hashes up front means an early return leaves 0 and not a value
    // from an earlier shader.
    m_SharedData->SetFlag(SharedMaterialData::kStateDirty, false);
    m_SharedData->shadowCasterHash = 0;
    m_SharedData->stateHash = 0;
    Shader* shader = GetShader();
    if (shader == nullptr || !m_SharedData->HasFlag(SharedMaterialData::kPropertiesValid))
        return;
    KestrandShader* runtime = shader->GetKestrandShader();
    if (runtime == nullptr)
        return;
    if (const Pass* pass = shader->GetShadowCasterPass())
    {
        const ShaderKeywordSet keywords = ShadowCasterKeywords(*pass, m_SharedData->keywords, m_SharedData->HasFlag(SharedMaterialData::kInstancingEnabled));
        m_SharedData->shadowCasterHash = ComputeVariantHash(*pass, keywords, &m_SharedData->properties);
    }
    const ShaderPassContext* context = GetSharedPassContext();
    // Outside graphics start-up and clean-up there is no shared context, and the key is computed
    // without global values.
    const ShaderPropertySheet* globals = context != nullptr ? &context->properties : nullptr;
    m_SharedData->stateHash = ComputeRenderStateKey(runtime->statePropertyNames, &m_SharedData->properties, globals);
    // Stores the state under the new key in all the shader's subshaders, because a pass may be
    // applied from one that is not active.
    UpdateRenderStateCaches(runtime->subShaders, m_SharedData->stateHash, &m_SharedData->properties, globals);
}

// The version rises for any change, even with no shader or snapshot, but the state is marked dirty
// only if a hash depends on the name. Changing a float that neither the shadow caster nor the
// render state uses leaves the snapshot ready for TryAcquireSharedMaterialData.
void Material::NotifyPropertyChanged(FastPropertyName name)
{
    m_Version = ++s_LastMaterialVersion;
    Shader* shader = GetShader();
    if (shader == nullptr || m_SharedData == nullptr || !m_SharedData->HasFlag(SharedMaterialData::kPropertiesValid))
        return;
    if (!IsSnapshotOwnedOutright(m_SharedData))
        UnshareMaterialData();
    m_SharedData->shader = shader;
    const Pass* shadowCaster = shader->GetShadowCasterPass();
    // One flag covers both hashes, so a hit here makes the search of the render-state names
    // needless.
    if (shadowCaster != nullptr && ContainsName(shadowCaster->usedPropertyNames, name))
    {
        m_SharedData->SetFlag(SharedMaterialData::kStateDirty, true);
        return;
    }
    const KestrandShader* runtime = shader->GetKestrandShader();
    if (runtime != nullptr && ContainsName(runtime->statePropertyNames, name))
        m_SharedData->SetFlag(SharedMaterialData::kStateDirty, true);
}

// Builds first and unshares second, because building can itself create or replace the snapshot.
// Use the returned sheet at once: the next unshare may leave it belonging to other holders.
ShaderPropertySheet& Material::GetWritableProperties()
{
    BuildPropertiesIfNeeded();
    if (!IsSnapshotOwnedOutright(m_SharedData))
    {
        // The snapshot can still be null here, when the build found no runtime shader and returned
        // early.
        EnsureSharedData();
        UnshareMaterialData();
    }
    return m_SharedData->properties;
}

// The saved entry is updated only if it exists. A value for a name without one lives in the sheet
// alone and is gone once BuildProperties refills it.
void Material::SetFloat(FastPropertyName name, float value)
{
    auto saved = m_SavedProperties.m_Floats.find(name);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    GetWritableProperties().SetFloat(name, value, kShaderPropertyNoFlags);
    NotifyPropertyChanged(name);
}

void Material::SetColor(FastPropertyName name, const ColorRGBAf& value)
{
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = value;
    GetWritableProperties().SetVector(name, Vector4f(value.r, value.g, value.b, value.a), kShaderPropertyNoFlags);
    NotifyPropertyChanged(name);
}

void Material::SetColorComponent(FastPropertyName name, int component, float value)
{
    // Components 0 to 3 are r, g, b and a. The check comes before any write, since the saved
    // colour is indexed by pointer and another value would land outside its four floats. A
    // rejected call leaves the version unchanged.
    if (component < 0 || component > 3)
    {
        ErrorStringObject(FormatString("Invalid color component %d", component).c_str(), GetInstanceID());
        return;
    }
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second.GetPtr()[component] = value;
    GetWritableProperties().SetVectorComponent(name, component, value, Vector4f(0, 0, 0, 0), kShaderPropertyNoFlags);
    NotifyPropertyChanged(name);
}

// Unlike floats and colours, vectors, matrices, arrays and buffers touch no saved entry, so a
// rebuilt sheet starts without the values set here.
void Material::SetVector(FastPropertyName name, const Vector4f& value)
{
    GetWritableProperties().SetVector(name, value, kShaderPropertyNoFlags);
    NotifyPropertyChanged(name);
}

void Material::SetMatrix(FastPropertyName name, const Matrix4x4f& value)
{
    GetWritableProperties().SetMatrix(name, value, kShaderPropertyNoFlags);
    NotifyPropertyChanged(name);
}

void Material::SetFloatArray(FastPropertyName name, const float* values, int count)
{
    GetWritableProperties().SetArray(name, kShaderPropFloat, values, count);
    NotifyPropertyChanged(name);
}

void Material::SetVectorArray(FastPropertyName name, const Vector4f* values, int count)
{
    GetWritableProperties().SetArray(name, kShaderPropVector, values, count);
    NotifyPropertyChanged(name);
}

void Material::SetMatrixArray(FastPropertyName name, const Matrix4x4f* values, int count)
{
    GetWritableProperties().SetArray(name, kShaderPropMatrix, values, count);
    NotifyPropertyChanged(name);
}

// The callback runs after the saved entry and the sheet have changed, so a listener sees the new
// texture. SetTextureByID does not call it, so the textures set during BuildProperties raise no
// such notice.
void Material::SetTexture(FastPropertyName name, Texture* texture)
{
    SetTextureByID(name, GetMaterialTextureInstanceID(texture));
    if (const auto notify = GetMaterialTextureServices().materialTexturesChanged)
        notify(*this);
}

void Material::SetTextureByID(FastPropertyName name, int32_t textureInstanceID)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = textureInstanceID;
    // If the material's own shader is missing or has no runtime, only the saved ID changes, and a
    // later BuildProperties applies it to the sheet.
    Shader* shader = GetShader();
    if (shader != nullptr && shader->GetKestrandShader() != nullptr)
    {
        ShaderPropertySheet& sheet = GetWritableProperties();
        const TexturePropertyNames names(name);
        const MaterialTextureServices& services = GetMaterialTextureServices();
        Texture* texture = ResolveMaterialTexture(textureInstanceID);
        // With no texture service installed, the sheet still gets an entry for the name, but with
        // a null texture.
        if (services.setSheetTexture != nullptr)
            services.setSheetTexture(sheet, names, texture);
        else
            sheet.SetTexture(names, nullptr, kSetTextureUseQueries);
    }
    NotifyPropertyChanged(name);
}

void Material::SetTextureScaleAndOffset(FastPropertyName name, const Vector2f& scale, const Vector2f& offset)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        saved->second.m_Scale = scale;
        saved->second.m_Offset = offset;
    }
    GetWritableProperties().SetTextureScaleOffset(TexturePropertyNames(name), scale.x, scale.y, offset.x, offset.y);
    NotifyPropertyChanged(name);
}

void Material::SetTextureScaleOffsetComponent(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
    {
        ErrorStringObject(FormatString("Invalid texture scale and offset component %d", component).c_str(), GetInstanceID());
        return;
    }
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        // 0 and 1 address the scale's x and y, 2 and 3 the offset's: component 3 becomes
        // &m_Offset.x + 1, which is y. This relies on Vector2f keeping its two floats side by
        // side.
        float* target = component < 2 ? &saved->second.m_Scale.x + component : &saved->second.m_Offset.x + (component - 2);
        *target = value;
    }
    GetWritableProperties().SetTextureScaleOffsetComponent(TexturePropertyNames(name), component, value);
    NotifyPropertyChanged(name);
}

// Reads the current value to keep the scale. For a texture property the material lacks, the read
// gives (1, 1, 0, 0), so the scale becomes 1.
void Material::SetTextureOffset(FastPropertyName name, const Vector2f& offset)
{
    const Vector4f current = GetTextureScaleAndOffset(name);
    SetTextureScaleAndOffset(name, Vector2f(current.x, current.y), offset);
}

void Material::SetBuffer(FastPropertyName name, uint32_t handle)
{
    GetWritableProperties().SetBuffer(name, handle, kShaderPropertyNoFlags);
    NotifyPropertyChanged(name);
}

// A null buffer is stored as handle 0.
void Material::SetBufferObject(FastPropertyName name, const ComputeBuffer* buffer)
{
    SetBuffer(name, buffer != nullptr ? static_cast<uint32_t>(buffer->GetBufferID()) : 0u);
}

// A missing property is worth an error only if the material's own shader exists and is supported;
// otherwise its absence says nothing about the caller's name.
bool Material::ShouldStaySilent() const
{
    Shader* shader = GetShader();
    return shader == nullptr || !shader->IsSupported();
}

bool Material::HasProperty(FastPropertyName name)
{
    BuildPropertiesIfNeeded();
    return m_SharedData != nullptr && m_SharedData->properties.HasProperty(name);
}

// Reads from the sheet, not the saved values, so it also finds floats that have no saved entry. A
// missing name gives 0.
float Material::GetFloat(FastPropertyName name)
{
    BuildPropertiesIfNeeded();
    const int position = m_SharedData != nullptr ? m_SharedData->properties.FindProperty(name, kShaderPropFloat) : -1;
    if (position >= 0)
        return m_SharedData->properties.GetFloat(position);
    if (!ShouldStaySilent())
        ErrorStringObject(FormatString("Material doesn't have a float or range property '%s'", GetFastPropertyNameString(name)).c_str(),
            GetInstanceID());
    return 0.0f;
}

ColorRGBAf Material::GetColor(FastPropertyName name)
{
    BuildPropertiesIfNeeded();
    const int position = m_SharedData != nullptr ? m_SharedData->properties.FindProperty(name, kShaderPropVector) : -1;
    if (position >= 0)
    {
        const Vector4f v = m_SharedData->properties.GetVector(position);
        return ColorRGBAf(v.x, v.y, v.z, v.w);
    }
    if (!ShouldStaySilent())
        ErrorStringObject(FormatString("Material doesn't have a color property '%s'", GetFastPropertyNameString(name)).c_str(), GetInstanceID());
    return ColorRGBAf(0, 0, 0, 0);
}

// Reads the saved entry, so the ID comes back even when no texture can be resolved from it.
// Building first matters, as that is when entries for the shader's defaults are added.
int32_t Material::GetTextureInstanceID(FastPropertyName name)
{
    BuildPropertiesIfNeeded();
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        return saved->second.m_Texture;
    if (!ShouldStaySilent())
        ErrorStringObject(FormatString("Material doesn't have a texture property '%s'", GetFastPropertyNameString(name)).c_str(), GetInstanceID());
    return 0;
}

Texture* Material::GetTexture(FastPropertyName name)
{
    return ResolveMaterialTexture(GetTextureInstanceID(name));
}

// The sheet is asked first, then the saved entry. The result holds the scale in x and y and the
// offset in z and w; (1, 1, 0, 0) leaves texture coordinates unchanged and is the answer when
// neither source has a value.
Vector4f Material::GetTextureScaleAndOffset(FastPropertyName name)
{
    BuildPropertiesIfNeeded();
    if (m_SharedData != nullptr)
    {
        const ShaderPropertySheet& sheet = m_SharedData->properties;
        const int texture = sheet.FindProperty(name, kShaderPropTexture);
        if (texture >= 0)
        {
            // A texture can be in the sheet without a scale and offset of its own, and then the
            // neutral value applies.
            const int st = sheet.GetTextureAuxiliaryPosition(texture, TexturePropertyNames::kScaleOffset);
            if (st < 0)
                return Vector4f(1, 1, 0, 0);
            Vector4f value;
            std::memcpy(&value, sheet.GetValuePointer(st), sizeof(value));
            return value;
        }
    }
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        return Vector4f(saved->second.m_Scale.x, saved->second.m_Scale.y, saved->second.m_Offset.x, saved->second.m_Offset.y);
    if (!ShouldStaySilent())
        ErrorStringObject(FormatString("Material doesn't have a texture property '%s'", GetFastPropertyNameString(name)).c_str(), GetInstanceID());
    return Vector4f(1, 1, 0, 0);
}

// AwakeAfterLoad and ResetDefaults parse the set back from this string, so a change to the set
// that is not written here would be lost there. The snapshot must exist.
void Material::RewriteKeywordString()
{
    ShaderKeywordSetToString(m_SharedData->keywords, m_ShaderKeywords);
}

void Material::SetKeywordEnabled(const core::string& name, bool enabled)
{
    EnsureSharedData();
    UnshareMaterialData();
    const uint32_t index = GetShaderKeywordIndex(name.c_str());
    // No change means no new version and no rehash. The unshare above has already run by then, so
    // even such a call may copy the snapshot.
    if (m_SharedData->keywords.IsEnabled(index) == enabled)
        return;
    if (enabled)
        m_SharedData->keywords.Enable(index);
    else
        m_SharedData->keywords.Disable(index);
    RewriteKeywordString();
    MarkStateDirty();
}

void Material::EnableKeyword(const core::string& name)
{
    SetKeywordEnabled(name, true);
}

void Material::DisableKeyword(const core::string& name)
{
    SetKeywordEnabled(name, false);
}

bool Material::IsKeywordEnabled(const core::string& name) const
{
    return m_SharedData != nullptr && m_SharedData->keywords.IsEnabled(GetShaderKeywordIndex(name.c_str()));
}

// Goes through text so that the names are read by the same parser as the saved keyword string. The
// new set replaces the old one whole.
void Material::SetShaderKeywords(const dynamic_array<core::string>& names)
{
    core::string text(kMemTempAlloc);
    KeywordNamesToString(names, text);
    ShaderKeywordSet set{};
    ShaderKeywordSetFromString(text, set);
    SetKeywordSet(set);
}

void Material::SetKeywordSet(const ShaderKeywordSet& set)
{
    EnsureSharedData();
    UnshareMaterialData();
    if (m_SharedData->keywords == set)
        return;
    m_SharedData->keywords = set;
    RewriteKeywordString();
    MarkStateDirty();
}

// Raises the version even without a snapshot. With one, it only sets the flag; the hashing waits
// for AcquireSharedMaterialData or ApplyMaterialPass, so several changes in a row cost one
// recompute.
void Material::MarkStateDirty()
{
    m_Version = ++s_LastMaterialVersion;
    if (m_SharedData == nullptr)
        return;
    UnshareMaterialData();
    m_SharedData->SetFlag(SharedMaterialData::kStateDirty, true);
}

// A value of 0 or less removes the override. The version is not raised and no hash is touched.
void Material::SetTagOverride(ShaderTagID name, ShaderTagID value)
{
    EnsureSharedData();
    UnshareMaterialData();
    auto& overrides = m_SharedData->tagOverrides;
    // The list is kept sorted by tag ID, which this binary search needs. With overrides for 2 and
    // 5, setting 3 finds the entry for 5 and inserts before it, so the order holds.
    auto at = std::lower_bound(overrides.begin(), overrides.end(), name, [](const auto& entry, ShaderTagID id) { return entry.first < id; });
    const bool present = at != overrides.end() && at->first == name;
    if (value > 0)
    {
        if (present)
            at->second = value;
        else
            overrides.insert(at, {name, value});
    }
    else if (present)
    {
        overrides.erase(at);
    }
}

// Counts the passes of the active subshader, falling back to the error shader as drawing does. An
// active index outside the list gives 0.
int32_t Material::GetPassCount() const
{
    Shader* shader = GetShaderOrDefault();
    const KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
    if (runtime == nullptr || runtime->activeSubShader < 0 || static_cast<size_t>(runtime->activeSubShader) >= runtime->subShaders.size())
        return 0;
    const SubShader* subShader = runtime->subShaders[static_cast<size_t>(runtime->activeSubShader)];
    return subShader != nullptr ? subShader->passCount : 0;
}

// Returns a snapshot with its hashes up to date and a reference the caller must release. While
// that reference is held, the next write by this material goes to a copy, so the caller's values
// stay fixed.
SharedMaterialData* Material::AcquireSharedMaterialData()
{
    BuildPropertiesIfNeeded();
    EnsureSharedData();
    if (m_SharedData->HasFlag(SharedMaterialData::kStateDirty))
        UpdateStateHashes();
    m_SharedData->Retain();
    return m_SharedData;
}

// Neither builds nor hashes anything. Null means that the work has still to be done through
// AcquireSharedMaterialData.
SharedMaterialData* Material::TryAcquireSharedMaterialData()
{
    if (!IsSharedMaterialDataReady())
        return nullptr;
    m_SharedData->Retain();
    return m_SharedData;
}

bool Material::IsSharedMaterialDataReady() const
{
    return m_SharedData != nullptr && m_SharedData->HasFlag(SharedMaterialData::kPropertiesValid) &&
        !m_SharedData->HasFlag(SharedMaterialData::kStateDirty);
}

// Only the built sheet goes. The saved values stay, so BuildProperties can fill it again.
void Material::InvalidateProperties()
{
    if (m_SharedData == nullptr)
        return;
    UnshareMaterialData();
    m_SharedData->properties.Clear(false);
    m_SharedData->SetFlag(SharedMaterialData::kPropertiesValid, false);
}

// Copies keywords, instancing, queue, lightmap flags, tag overrides and disabled passes, but
// neither the shader nor the saved properties.
void Material::CopySettingsFrom(const Material& source)
{
    m_Version = ++s_LastMaterialVersion;
    BuildPropertiesIfNeeded();
    m_ShaderKeywords = source.m_ShaderKeywords;
    m_EnableInstancingVariants = source.m_EnableInstancingVariants;
    m_DoubleSidedGI = source.m_DoubleSidedGI;
    m_CustomRenderQueue = source.m_CustomRenderQueue;
    m_LightmapFlags = source.m_LightmapFlags;
    EnsureSharedData();
    UnshareMaterialData();
    if (source.m_SharedData == nullptr)
        return;
    m_SharedData->keywords = source.m_SharedData->keywords;
    // The pointers match only when a material is copied onto itself, as the unshare above has
    // given this one its own snapshot.
    if (source.m_SharedData != m_SharedData)
    {
        m_SharedData->tagOverrides = source.m_SharedData->tagOverrides;
        m_SharedData->disabledPasses = source.m_SharedData->disabledPasses;
    }
    m_SharedData->SetFlag(SharedMaterialData::kInstancingEnabled, source.m_SharedData->HasFlag(SharedMaterialData::kInstancingEnabled));
}

// The old snapshot is released before the source is read, so the source must be kept alive by
// someone other than this material.
void Material::AdoptSharedDataCopy(const SharedMaterialData& source)
{
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    m_SharedData = ORVAN_NEW(SharedMaterialData, kMemMaterial, kMemMaterial, source);
    m_SharedData->ownerInstanceID = GetInstanceID();
}

// Changes the snapshot's shader only. m_Shader keeps its ID, so GetShader still looks up the one
// that was assigned.
void Material::ReplaceSharedShader(Shader* shader)
{
    EnsureSharedData();
    UnshareMaterialData();
    m_SharedData->shader = shader;
}

// Covers the shader ID, the keywords and the saved textures, floats and colours. Values that live
// only in the sheet, such as matrices, do not count, nor do the queue and tag overrides. Names go
// in by index and not by text, so hashes compare only while those indices stay the same.
uint32_t Material::ComputeHash() const
{
    uint32_t crc = CRC32Begin();
    FeedCRC(crc, &m_Shader, 4);
    ShaderKeywordSet keywords{};
    if (m_SharedData != nullptr)
        keywords = m_SharedData->keywords;
    FeedCRC(crc, &keywords, sizeof(keywords));
    for (const auto& [name, env] : m_SavedProperties.m_TexEnvs)
    {
        FeedCRC(crc, &name.index, 4);
        // Eight bytes are the two floats of a Vector2f, so a texture entry feeds 4 + 8 + 8 + 4 =
        // 24 bytes.
        FeedCRC(crc, &env.m_Scale, 8);
        FeedCRC(crc, &env.m_Offset, 8);
        FeedCRC(crc, &env.m_Texture, 4);
    }
    for (const auto& [name, value] : m_SavedProperties.m_Floats)
    {
        FeedCRC(crc, &name.index, 4);
        FeedCRC(crc, &value, 4);
    }
    for (const auto& [name, color] : m_SavedProperties.m_Colors)
    {
        FeedCRC(crc, &name.index, 4);
        FeedCRC(crc, color.GetPtr(), 16);
    }
    return CRC32End(crc);
}

int32_t ApplyMaterialPass(Material* material, int32_t passIndex, ShaderPassContext* context, int32_t subShaderIndex)
{
    return ApplyMaterialPass(material, passIndex, context, subShaderIndex, nullptr);
}

// The caller picks the subshader, which need not be the active one. Returns -1 without applying
// anything if a pointer, an index or the snapshot is missing.
int32_t ApplyMaterialPass(Material* material, int32_t passIndex, ShaderPassContext* context, int32_t subShaderIndex, SubProgram** outVariants)
{
    if (material == nullptr || context == nullptr)
        return -1;
    Shader* shader = material->GetShaderOrDefault();
    KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
    // Callers are meant to pass valid indices; a wrong one (a pass index checked against another
    // subshader, a shader without runtime) draws nothing rather than reading past the lists.
    if (runtime == nullptr || subShaderIndex < 0 || static_cast<size_t>(subShaderIndex) >= runtime->subShaders.size())
        return -1;
    SubShader* subShader = runtime->subShaders[static_cast<size_t>(subShaderIndex)];
    if (subShader == nullptr || passIndex < 0 || static_cast<size_t>(passIndex) >= subShader->passes.size())
        return -1;
    Pass* pass = subShader->passes[static_cast<size_t>(passIndex)];
    material->BuildPropertiesIfNeeded();
    const SharedMaterialData* data = material->GetSharedMaterialData();
    if (data == nullptr)
        return -1;
    if (data->HasFlag(SharedMaterialData::kStateDirty))
    {
        material->UpdateStateHashes();
        // UpdateStateHashes may have replaced the snapshot, so the pointer fetched above cannot be
        // used any more.
        data = material->GetSharedMaterialData();
    }
    return ApplyShaderPassWithMaterial(data->keywords, data->stateHash, &data->properties, *context, shader->GetInstanceID(), pass, nullptr,
        outVariants, nullptr);
}

// Appends IDs without resolving them or removing duplicates: a texture saved under two names is
// listed twice. Zero IDs are left out.
void CollectMaterialDependencies(const Material& material, std::vector<int32_t>& collector)
{
    if (material.GetShaderInstanceID() != 0)
        collector.push_back(material.GetShaderInstanceID());
    for (const auto& [name, env] : material.GetSavedProperties().m_TexEnvs)
    {
        if (env.m_Texture != 0)
            collector.push_back(env.m_Texture);
    }
}

// Swaps the given shader for the error shader in the snapshots of live materials. The saved shader
// IDs stay as they are.
void ReplaceShaderInMaterials(Shader* shader)
{
    if (!IsObjectRegistryInitialized())
        return;
    std::vector<Object*> materials;
    CollectLiveObjectsOfType(Material::GetClassTypeStatic(), materials, false);
    // This can be null, and the snapshots then end up with no shader.
    Shader* replacement = GetLoadedErrorShader();
    for (Object* object : materials)
    {
        // A material without a snapshot has no shader pointer to swap, and ReplaceSharedShader
        // would create a snapshot just to hold one.
        Material* material = static_cast<Material*>(object);
        if (material->GetSharedMaterialData() == nullptr)
            continue;
        // Also waits for preparation jobs when the hook is set, so none of them is still reading
        // the snapshot when its shader changes.
        material->UnshareMaterialData();
        if (material->GetSharedShader() == shader)
            material->ReplaceSharedShader(replacement);
    }
}
