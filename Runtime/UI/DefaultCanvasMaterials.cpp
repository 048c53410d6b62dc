// The two process-wide default UI materials, made on first request and kept for the process.
#include "Runtime/Core/CoreString.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/Canvas.h"

namespace UI
{
namespace
{
// Render-pipeline kinds of the two materials.
constexpr int kDefaultUIMaterialKind = 4;
constexpr int kDefaultUIETC1MaterialKind = 6;

// Kept by instance ID: a material destroyed meanwhile is made again rather than used after free.
Material* DefaultMaterial(int kind, int32_t& cachedID, const char* shaderName, const char* materialName)
{
    if (Material* fromPipeline = GetDefaultMaterialOfType(kind))
        return fromPipeline;
    if (auto* cached = dynamic_object_cast<Material>(InstanceIdToObject(cachedID)))
        return cached;
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapperPtr())
        shader = mapper->FindShader(core::string(shaderName, kMemString));
    if (shader == nullptr)
        shader = GetErrorShader();
    Material* created = CreateMaterialForShader(shader, kBuiltinMaterialHideFlags);
    if (created != nullptr)
    {
        created->SetName(materialName);
        cachedID = created->GetInstanceID();
    }
    return created;
}
}

Material* GetDefaultCanvasMaterial()
{
    static int32_t cachedID = 0;
    return DefaultMaterial(kDefaultUIMaterialKind, cachedID, "UI/Default", "Default UI Material");
}

Material* GetETC1SupportedCanvasMaterial()
{
    static int32_t cachedID = 0;
    return DefaultMaterial(kDefaultUIETC1MaterialKind, cachedID, "UI/DefaultETC1", "ETC1 Supported UI Material");
}
}
