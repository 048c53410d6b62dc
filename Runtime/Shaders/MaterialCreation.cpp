/*
 * Builds materials at run time and keeps the built-in ones that rendering falls back on. Every
 * path starts at NewRuntimeMaterial, which resets and awakens the object, and only then sets its
 * name, shader and values. A copy made for general use is rebuilt from the source's saved values,
 * while a renderer's instance also takes over the source's snapshot. The built-in materials sit in
 * static pointers that are filled on first use or by the graphics-initialised callback, and the
 * clean-up sets those pointers back to null.
 */
#include "Runtime/Shaders/MaterialCreation.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/StringEdit.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
Material* s_MissingMaterial = nullptr;
Material* s_StandardMaterial = nullptr;
Material* s_StencilWriteMaterial = nullptr;
DefaultMaterialLookup s_DefaultMaterialLookup = nullptr;

Material* BuiltinMaterialForShaderName(const char* name)
{
    Shader* shader = nullptr;
    // With no mapper yet, or a name the mapper does not know, the error shader takes over, so the
    // caller still gets a material.
    if (ScriptMapper* mapper = GetScriptMapperPtr())
        shader = mapper->FindShader(core::string(name));
    if (shader == nullptr)
        shader = GetErrorShader();
    return CreateMaterialForShader(shader, kBuiltinMaterialHideFlags);
}
}

Material* NewRuntimeMaterial(int awakeMode, MemLabelId label)
{
    Material* material = static_cast<Material*>(
        CreateObjectOfType(Material::GetClassTypeStatic(), Material::GetClassTypeStatic(), 0, label, kCreateObjectDefault));
    if (material == nullptr)
        return nullptr;
    // The snapshot is null before awake or reset, so both steps run before any caller touches the
    // new material.
    material->Reset();
    material->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(awakeMode));
    return material;
}

Material* CreateMaterialForShader(Shader* shader, uint32_t hideFlags)
{
    Material* material = NewRuntimeMaterial(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    if (shader != nullptr)
        material->SetName(shader->GetName());
    material->SetShaderInstanceID(shader != nullptr ? shader->GetInstanceID() : 0);
    // SetShaderInstanceID only stores the ID. The snapshot holds a shader pointer of its own,
    // which has to be brought into step before the sheet is built from it.
    material->ReplaceSharedShader(material->GetShader());
    material->BuildProperties();
    return material;
}

Material* CreateMaterialCopy(Material* source, uint32_t hideFlags)
{
    if (source == nullptr)
        return nullptr;
    Material* material = CreateMaterialForShader(source->GetShader(), hideFlags);
    if (material == nullptr)
        return nullptr;
    material->SetName(source->GetName());
    // A source whose shader is gone still hands over its shader reference.
    material->SetShaderInstanceID(source->GetShaderInstanceID());
    // The fresh material already saved its shader's defaults; merging into those would keep the
    // defaults and lose the source's values, so the copy starts from the source's values instead.
    material->GetSavedProperties().Clear();
    material->GetSavedProperties().MergeMissingFrom(source->GetSavedProperties());
    // The saved maps were changed directly, past the setters, so the sheet still holds the
    // shader's defaults until this rebuild.
    material->BuildProperties();
    material->CopySettingsFrom(*source);
    return material;
}

Material* InstantiateMaterialForRenderer(Material* material, Object* renderer, bool allowInEditMode)
{
    if (material == nullptr)
        material = GetDefaultMaterialOrStandard();
    // Without a renderer there is no owner to record, so the shared material itself is returned,
    // uncopied.
    if (material == nullptr || renderer == nullptr)
        return material;
    // Asking twice gives one instance: a copy made for renderer 120 records owner 120 and comes
    // straight back for that renderer, while renderer 121 would get a further copy of it.
    if (material->GetOwnerRendererID() == renderer->GetInstanceID())
        return material;
    // This only reports; the copy is still made.
    if (!allowInEditMode && !IsGamePlaying())
        ErrorStringObject("Instantiating material due to calling renderer.material during edit mode. This will leak materials into the scene. "
                          "You most likely want to use renderer.sharedMaterial instead.",
            renderer->GetInstanceID());
    // The snapshot must be built here, as the copy below adopts its sheet as it stands.
    material->BuildPropertiesIfNeeded();
    Material* copy = NewRuntimeMaterial(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    if (copy == nullptr)
        return nullptr;
    // "Stone" becomes "Stone (Instance)", and an instance of that instance gets the suffix a
    // second time.
    copy->SetName(ConcatCStrings(material->GetName(), " (Instance)").c_str());
    copy->SetShaderInstanceID(material->GetShaderInstanceID());
    copy->SetOwnerRendererID(renderer->GetInstanceID());
    // Unlike CreateMaterialCopy, this also carries values that were set on the sheet but never
    // saved.
    if (const SharedMaterialData* data = material->GetSharedMaterialData())
        copy->AdoptSharedDataCopy(*data);
    copy->CopySettingsFrom(*material);
    copy->GetSavedProperties() = material->GetSavedProperties();
    return copy;
}

Material* GetMissingMaterial()
{
    return s_MissingMaterial;
}

Material* GetStandardMaterial()
{
    // Only a material that was really made is remembered; after a null result the next call tries
    // again.
    if (s_StandardMaterial == nullptr)
        s_StandardMaterial = BuiltinMaterialForShaderName("Standard");
    return s_StandardMaterial;
}

Material* GetStencilWriteMaterial()
{
    if (s_StencilWriteMaterial == nullptr)
        s_StencilWriteMaterial = BuiltinMaterialForShaderName("Hidden/Internal-StencilWrite");
    return s_StencilWriteMaterial;
}

void SetDefaultMaterialLookup(DefaultMaterialLookup lookup)
{
    s_DefaultMaterialLookup = lookup;
}

Material* GetDefaultMaterialOfType(int kind)
{
    return s_DefaultMaterialLookup != nullptr ? s_DefaultMaterialLookup(kind) : nullptr;
}

Material* GetDefaultMaterialOrStandard()
{
    Material* material = GetDefaultMaterialOfType(0);
    return material != nullptr ? material : GetStandardMaterial();
}

void CreateMissingMaterial()
{
    // A repeated callback keeps the first placeholder, so pointers already handed out stay
    // current.
    if (s_MissingMaterial != nullptr)
        return;
    s_MissingMaterial = NewRuntimeMaterial(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    if (s_MissingMaterial != nullptr)
        s_MissingMaterial->SetHideFlags(kBuiltinMaterialHideFlags);
}

void InitializeMaterialClass()
{
    GetGlobalCallbacks().engineGraphicsInitialized.Register(&CreateMissingMaterial);
}

void CleanupMaterialClass()
{
    // The materials are not destroyed here, only forgotten. The installed default lookup stays in
    // place.
    GetGlobalCallbacks().engineGraphicsInitialized.Unregister(&CreateMissingMaterial);
    s_MissingMaterial = nullptr;
    s_StandardMaterial = nullptr;
    s_StencilWriteMaterial = nullptr;
}
