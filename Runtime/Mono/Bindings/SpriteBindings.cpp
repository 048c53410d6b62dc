#include "Runtime/Mono/Bindings/SpriteBindings.h"

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/Bindings/BindingConventions.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingLookup.h"
#include "Runtime/Mono/ScriptingValues.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
template<class T>
ScriptingObjectRef CopyToManagedArray(ScriptingClassPtr elementClass, const std::vector<T>& values)
{
    ScriptingArrayPtr array = NewScriptingArray(elementClass, values.size());
    if (array != nullptr && !values.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(T)), values.data(), values.size() * sizeof(T));
    return reinterpret_cast<ScriptingObjectRef>(array);
}

ScriptingClassPtr Vector2Class()
{
    return RequireScriptingClass("OrvanEngine.CoreModule.dll", "OrvanEngine", "Vector2");
}
}

ScriptingObjectRef Sprite_get_vertices(ScriptingObjectRef self)
{
    const Sprite* sprite = RequireEngineObject<Sprite>(self);
    return CopyToManagedArray(Vector2Class(), sprite->GetRenderData().GetVertices());
}

ScriptingObjectRef Sprite_get_triangles(ScriptingObjectRef self)
{
    const Sprite* sprite = RequireEngineObject<Sprite>(self);
    return CopyToManagedArray(GetScriptingManager().GetCommonClasses().uInt16, sprite->GetRenderData().GetTriangles());
}

ScriptingObjectRef Sprite_get_uv(ScriptingObjectRef self)
{
    Sprite* sprite = RequireEngineObject<Sprite>(self);
    sprite->UpdateRenderData(true);
    return CopyToManagedArray(Vector2Class(), sprite->GetRenderData().GetUV());
}

ScriptingObjectRef Sprite_get_texture(ScriptingObjectRef self)
{
    const Sprite* sprite = RequireEngineObject<Sprite>(self);
    return WrapperOrNull(dynamic_cast<Texture*>(InstanceIdToObject(sprite->GetRenderData().texture)));
}

int32_t Sprite_GetPacked(ScriptingObjectRef self)
{
    return (RequireEngineObject<Sprite>(self)->GetRenderData().settingsRaw & kSpriteSettingPacked) != 0 ? 1 : 0;
}

int32_t Sprite_GetPackingMode(ScriptingObjectRef self)
{
    return (RequireEngineObject<Sprite>(self)->GetRenderData().settingsRaw & kSpriteSettingPackingMode) != 0 ? 1 : 0;
}

void RegisterSpriteBindings()
{
    RegisterInternalCall("OrvanEngine.Sprite::get_texture", &Sprite_get_texture);
    RegisterInternalCall("OrvanEngine.Sprite::get_vertices", &Sprite_get_vertices);
    RegisterInternalCall("OrvanEngine.Sprite::get_triangles", &Sprite_get_triangles);
    RegisterInternalCall("OrvanEngine.Sprite::get_uv", &Sprite_get_uv);
    RegisterInternalCall("OrvanEngine.Sprite::GetPacked", &Sprite_GetPacked);
    RegisterInternalCall("OrvanEngine.Sprite::GetPackingMode", &Sprite_GetPackingMode);
}
