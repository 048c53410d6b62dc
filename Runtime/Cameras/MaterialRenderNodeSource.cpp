/*
 * Gives render nodes their materials by instance ID through one static source object that is
 * installed and removed explicitly. The acquire calls hand out a snapshot with a reference added,
 * and ReleaseMaterial drops that reference, so each non-null result needs one release.
 * DescribeMaterial then reads the shader, queue and instancing flag from the snapshot alone,
 * without going back to the material.
 */
#include "Runtime/Cameras/MaterialRenderNodeSource.h"

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
MaterialRenderNodeSource s_Source;

Material* LiveMaterial(int32_t materialID)
{
    return dynamic_object_cast<Material>(FindLiveObject(materialID));
}
}

bool MaterialRenderNodeSource::DescribeMaterial(const SharedMaterialData* data, RenderNodeMaterialInfo& info) const
{
    if (data == nullptr)
        return false;
    // A snapshot whose shader went away draws with the error shader, as its passes are applied.
    const Shader* shader = data->shader != nullptr ? data->shader : GetLoadedErrorShader();
    // Both failure exits come before the first write, so info keeps its old contents when the
    // result is false.
    if (shader == nullptr)
        return false;
    info.shader = shader;
    // The snapshot carries no sort index of its own; the orders fall through to the shader.
    info.sortIndex = 0;
    info.instancing = data->HasFlag(SharedMaterialData::kInstancingEnabled);
    const KestrandShader* runtime = shader->GetKestrandShader();
    // The queue is that of the active sub-shader; a shader without a runtime form counts as queue
    // 2000.
    info.shaderRenderQueue = runtime != nullptr ? runtime->GetSubShaderQueue(runtime->activeSubShader) : 2000;
    return true;
}

SharedMaterialData* MaterialRenderNodeSource::AcquireMaterial(int32_t materialID, int32_t& customRenderQueue)
{
    Material* material = materialID != 0 ? dynamic_object_cast<Material>(InstanceIdToObject(materialID)) : nullptr;
    if (material == nullptr)
        return nullptr;
    // Written only once a material is found; on a null material the caller's value stays as it
    // was.
    customRenderQueue = material->GetCustomRenderQueue();
    return material->AcquireSharedMaterialData();
}

SharedMaterialData* MaterialRenderNodeSource::AcquireMaterialThreaded(int32_t materialID, int32_t& customRenderQueue, bool& missing)
{
    Material* material = materialID != 0 ? LiveMaterial(materialID) : nullptr;
    // Separates two null results: missing is true when no live material has this ID, and false
    // when the material exists but the try-acquire returned no snapshot.
    missing = material == nullptr;
    if (material == nullptr)
        return nullptr;
    customRenderQueue = material->GetCustomRenderQueue();
    return material->TryAcquireSharedMaterialData();
}

SharedMaterialData* MaterialRenderNodeSource::AcquireFallbackMaterial()
{
    // Built when it was made and never written, so taking a reference never builds.
    Material* placeholder = GetMissingMaterial();
    return placeholder != nullptr ? placeholder->TryAcquireSharedMaterialData() : nullptr;
}

bool MaterialRenderNodeSource::IsMaterialReady(int32_t materialID) const
{
    const Material* material = LiveMaterial(materialID);
    return material != nullptr && material->IsSharedMaterialDataReady();
}

void MaterialRenderNodeSource::ReleaseMaterial(SharedMaterialData* data)
{
    if (data != nullptr)
        data->Release();
}

void InstallMaterialRenderNodeSource()
{
    SetRenderNodeMaterialSource(&s_Source);
}

void RemoveMaterialRenderNodeSource()
{
    // A different source installed in the meantime is left in place.
    if (GetRenderNodeMaterialSource() == &s_Source)
        SetRenderNodeMaterialSource(nullptr);
}
