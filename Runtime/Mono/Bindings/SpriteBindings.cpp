/*
 * Serves managed Sprite, SpriteAtlas and SpriteAtlasManager calls from native objects. A Sprite
 * call first resolves its managed self to the native Sprite, then copies mesh data into a new
 * array, returns a number, writes a struct through a result pointer, or wraps a texture found by
 * instance ID. The atlas calls go through a table of service functions whose entries may be null,
 * so each is tested before use. The arrays are copies, so a script that changes one leaves the
 * sprite as it was.
 */
#include "Runtime/Mono/Bindings/SpriteBindings.h"

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
// The values are copied as raw bytes, so T must be trivially copyable and laid out exactly like an
// element of elementClass. With a T of 8 bytes, four values make an array of length 4 and one copy
// of 32 bytes.
template<class T>
ScriptingObjectRef CopyToManagedArray(ScriptingClassPtr elementClass, const std::vector<T>& values)
{
    ScriptingArrayPtr array = NewScriptingArray(elementClass, values.size());
    // An empty vector has no element 0 to address and its data() may be null, so the copy is
    // skipped and the new array goes back as it is. If no array was made, the result is null.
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
    // The update has to come before GetUV, or the copy could hold coordinates from before it. This
    // is also why sprite is not const here, unlike in the vertex and triangle getters.
    sprite->UpdateRenderData(true);
    return CopyToManagedArray(Vector2Class(), sprite->GetRenderData().GetUV());
}

ScriptingObjectRef Sprite_get_texture(ScriptingObjectRef self)
{
    const Sprite* sprite = RequireEngineObject<Sprite>(self);
    // The render data holds an instance ID, not a pointer, so the texture is looked up at each
    // call. The dynamic_cast gives null both for a missing object and for one that is not a
    // Texture.
    return WrapperOrNull(dynamic_cast<Texture*>(InstanceIdToObject(sprite->GetRenderData().texture)));
}

int32_t Sprite_GetPacked(ScriptingObjectRef self)
{
    // The mask keeps one bit and the comparison reduces it to 0 or 1. With settingsRaw 2 this
    // gives 0 and Sprite_GetPackingMode gives 1; with 3 both give 1.
    return (RequireEngineObject<Sprite>(self)->GetRenderData().settingsRaw & kSpriteSettingPacked) != 0 ? 1 : 0;
}

int32_t Sprite_GetPackingMode(ScriptingObjectRef self)
{
    return (RequireEngineObject<Sprite>(self)->GetRenderData().settingsRaw & kSpriteSettingPackingMode) != 0 ? 1 : 0;
}

namespace
{
// Dereferences the pointer directly, so it relies on RequireEngineObject not returning null. The
// accessors below use the reference within one call and do not store it, since it is good only
// while the native sprite lives.
const Sprite& SpriteSelf(ScriptingObjectRef self)
{
    return *RequireEngineObject<Sprite>(self);
}

// The accessors ending in _Injected hand structs back through result. The caller's storage must
// have the size and layout of the native value written there.
void Sprite_GetTextureRect_Injected(ScriptingObjectRef self, void* result) { WriteValueResult(result, SpriteSelf(self).GetRenderData().textureRect); }
void Sprite_GetInnerUVs_Injected(ScriptingObjectRef self, void* result) { WriteValueResult(result, SpriteSelf(self).GetInnerUVs()); }
void Sprite_GetOuterUVs_Injected(ScriptingObjectRef self, void* result) { WriteValueResult(result, SpriteSelf(self).GetOuterUVs()); }
void Sprite_GetPadding_Injected(ScriptingObjectRef self, void* result) { WriteValueResult(result, SpriteSelf(self).GetPadding()); }
void Sprite_get_bounds_Injected(ScriptingObjectRef self, void* result)
{
    WriteValueResult(result, SpriteSelf(self).CalculateBounds(false, false, false));
}
void Sprite_get_rect_Injected(ScriptingObjectRef self, void* result) { WriteValueResult(result, SpriteSelf(self).m_Rect); }
void Sprite_get_border_Injected(ScriptingObjectRef self, void* result) { WriteValueResult(result, SpriteSelf(self).m_Border); }
float Sprite_get_pixelsPerUnit(ScriptingObjectRef self) { return SpriteSelf(self).m_PixelsToUnits; }
// The pivot is stored normalised; scripts see it in pixels.
void Sprite_get_pivot_Injected(ScriptingObjectRef self, void* result)
{
    // A rect of 64 by 32 with a pivot of (0.5, 0.25) gives (32, 8). The rect's position is left
    // out, so the result is relative to the rect, not to the texture.
    const Sprite& sprite = SpriteSelf(self);
    WriteValueResult(result, Vector2f(sprite.m_Rect.width * sprite.m_Pivot.x, sprite.m_Rect.height * sprite.m_Pivot.y));
}
ScriptingObjectRef Sprite_get_associatedAlphaSplitTexture(ScriptingObjectRef self)
{
    // Resolved in the same way as the main texture, so the result is null when the ID leads to no
    // Texture.
    return WrapperOrNull(dynamic_cast<Texture*>(InstanceIdToObject(SpriteSelf(self).GetRenderData().alphaTexture)));
}
}

namespace
{
// The atlas packs the sprite when it holds the sprite's render-data key; a null sprite it never packs.
bool SpriteAtlas_CanBindTo(ScriptingObjectRef self, ScriptingObjectRef sprite)
{
    const Object* atlas = RequireEngineObject<Object>(self);
    // A managed object whose native side is not a Sprite ends up as null here too, and so counts
    // as not packed.
    const Sprite* candidate = sprite != nullptr ? dynamic_cast<const Sprite*>(GetCachedPtr(sprite)) : nullptr;
    const SpriteAtlasServices& services = GetSpriteAtlasServices();
    // Only receives what the service writes; the answer is the returned bool, and the data is
    // dropped.
    SpriteAtlasRenderData data;
    // The order matters: the sprite and the service are both known to be non-null before the last
    // operand uses them.
    return candidate != nullptr && services.getRenderData != nullptr &&
        services.getRenderData(atlas->GetInstanceID(), candidate->GetRenderDataKey(), data);
}

void SpriteAtlasManager_Register(ScriptingObjectRef spriteAtlas)
{
    const Object* atlas = spriteAtlas != nullptr ? GetCachedPtr(spriteAtlas) : nullptr;
    const SpriteAtlasServices& services = GetSpriteAtlasServices();
    if (services.registerAtlas == nullptr)
    {
        LogMessageOnce("SpriteAtlasManager.Register is not supported: this build has no sprite atlas manager.", kError, 0);
        return;
    }
    // A null atlas is still passed on, as instance ID 0, so the installed service has to accept
    // that value.
    services.registerAtlas(atlas != nullptr ? atlas->GetInstanceID() : 0);
}
}

// The function bound to a name must take and return what the managed declaration expects, so
// changing a signature above means changing the managed side with it.
void RegisterSpriteBindings()
{
    RegisterInternalCall("OrvanEngine.U2D.SpriteAtlas::CanBindTo", &SpriteAtlas_CanBindTo);
    RegisterInternalCall("OrvanEngine.U2D.SpriteAtlasManager::Register", &SpriteAtlasManager_Register);
    RegisterInternalCall("OrvanEngine.Sprite::GetTextureRect_Injected", &Sprite_GetTextureRect_Injected);
    RegisterInternalCall("OrvanEngine.Sprite::GetInnerUVs_Injected", &Sprite_GetInnerUVs_Injected);
    RegisterInternalCall("OrvanEngine.Sprite::GetOuterUVs_Injected", &Sprite_GetOuterUVs_Injected);
    RegisterInternalCall("OrvanEngine.Sprite::GetPadding_Injected", &Sprite_GetPadding_Injected);
    RegisterInternalCall("OrvanEngine.Sprite::get_bounds_Injected", &Sprite_get_bounds_Injected);
    RegisterInternalCall("OrvanEngine.Sprite::get_rect_Injected", &Sprite_get_rect_Injected);
    RegisterInternalCall("OrvanEngine.Sprite::get_border_Injected", &Sprite_get_border_Injected);
    RegisterInternalCall("OrvanEngine.Sprite::get_pixelsPerUnit", &Sprite_get_pixelsPerUnit);
    RegisterInternalCall("OrvanEngine.Sprite::get_pivot_Injected", &Sprite_get_pivot_Injected);
    RegisterInternalCall("OrvanEngine.Sprite::get_associatedAlphaSplitTexture", &Sprite_get_associatedAlphaSplitTexture);
    RegisterInternalCall("OrvanEngine.Sprite::get_texture", &Sprite_get_texture);
    RegisterInternalCall("OrvanEngine.Sprite::get_vertices", &Sprite_get_vertices);
    RegisterInternalCall("OrvanEngine.Sprite::get_triangles", &Sprite_get_triangles);
    RegisterInternalCall("OrvanEngine.Sprite::get_uv", &Sprite_get_uv);
    RegisterInternalCall("OrvanEngine.Sprite::GetPacked", &Sprite_GetPacked);
    RegisterInternalCall("OrvanEngine.Sprite::GetPackingMode", &Sprite_GetPackingMode);
}
