/*
 * Supplies the material functions of the graphics settings' service table, working on instance
 * IDs. InstallGraphicsSettingsMaterials must run before UpdateBuiltinShaderMaterial can make a
 * material or give one another shader.
 */
#include "Runtime/Cameras/GraphicsSettingsMaterials.h"

#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"

namespace
{
int32_t CreateBuiltinMaterial(Shader& shader, uint32_t hideFlags)
{
    Material* material = CreateMaterialForShader(&shader, hideFlags);
    return material != nullptr ? material->GetInstanceID() : 0;
}

int32_t MaterialShader(int32_t materialID)
{
    Material* material = dynamic_object_cast<Material>(InstanceIdToObject(materialID));
    // An ID that does not resolve to a material gives 0, the same value
    // UpdateBuiltinShaderMaterial uses when this service is absent.
    return material != nullptr ? material->GetShaderInstanceID() : 0;
}

void SetMaterialShader(int32_t materialID, Shader& shader)
{
    if (Material* material = dynamic_object_cast<Material>(InstanceIdToObject(materialID)))
        material->SetShader(&shader);
}
}

void InstallGraphicsSettingsMaterials()
{
    GraphicsSettingsServices& services = GetGraphicsSettingsServices();
    services.createMaterial = &CreateBuiltinMaterial;
    services.getMaterialShader = &MaterialShader;
    services.setMaterialShader = &SetMaterialShader;
}
