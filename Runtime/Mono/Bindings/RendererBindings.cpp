/*
 * Gives scripts access to a renderer's material slots, visibility, shadow and sorting settings.
 * Slots hold instance IDs, with 0 for an empty slot, and these are turned into managed wrappers on
 * the way out and back into IDs on the way in. The shared getters look up the IDs as they stand,
 * while the other material getters ask the renderer for its own instances. Arrays are built and
 * read whole, one element per slot.
 */
#include "Runtime/Mono/Bindings/RendererBindings.h"

#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"

namespace
{
Renderer& RendererSelf(ScriptingObjectRef self)
{
    // Dereferenced without a check, so every instance call relies on RequireEngineObject not
    // returning null.
    return *RequireEngineObject<Renderer>(self);
}

// Both array getters allocate here, so scripts get an array typed as Material even when it has no
// elements.
ScriptingArrayPtr NewMaterialArray(size_t count)
{
    ScriptingClassPtr materialClass = FindClassInAssembly("OrvanEngine.CoreModule.dll", "OrvanEngine", "Material");
    // The allocation below needs a class, so this relies on the raise not returning.
    if (materialClass == nullptr)
        RaiseManagedException(CreateArgumentException("Cannot unmarshal. No scripting class type for element!"));
    return NewScriptingArray(materialClass, count);
}

ScriptingObjectRef Renderer_GetMaterial(ScriptingObjectRef self)
{
    // Asks for the renderer's own instance of slot 0, so changes a script makes to it stay off the
    // shared material.
    return WrapperOrNull(RendererSelf(self).GetInstantiatedMaterial(0));
}

ScriptingObjectRef Renderer_GetSharedMaterial(ScriptingObjectRef self)
{
    Renderer& renderer = RendererSelf(self);
    // The count is checked first because a renderer may have no slots, and then there is no slot 0
    // to read. The ID is looked up without making a copy, so the script gets the material that
    // other renderers may also use.
    return renderer.GetMaterialCount() > 0 ? WrapperOrNull(InstanceIdToObject(renderer.GetMaterialID(0))) : nullptr;
}

void Renderer_SetMaterial(ScriptingObjectRef self, ScriptingObjectRef material)
{
    Renderer& renderer = RendererSelf(self);
    // A renderer without slots is given one, so that index 0 exists for the write below. Otherwise
    // the count stays as it is, and only slot 0 changes: with three slots, the second and third
    // keep their materials.
    if (renderer.GetMaterialCount() == 0)
        renderer.SetMaterialCount(1);
    // A null material is stored as ID 0, which empties the slot without removing it.
    renderer.SetMaterialID(material != nullptr ? GetInstanceIDFromScriptingWrapper(material) : 0, 0);
}

// Arrays cross as objects, as the managed declarations pass them.
ScriptingObjectRef AsObject(ScriptingArrayPtr array)
{
    // Only the pointer's type changes; a managed array is itself an object, so nothing is
    // converted or copied.
    return reinterpret_cast<ScriptingObjectRef>(array);
}

ScriptingObjectRef Renderer_GetMaterialArray(ScriptingObjectRef self)
{
    Renderer& renderer = RendererSelf(self);
    const int32_t count = renderer.GetMaterialCount();
    ScriptingArrayPtr array = NewMaterialArray(size_t(count));
    // Every slot is asked for the renderer's own instance, so reading this property on a renderer
    // with three slots can instantiate three materials. A slot without a material leaves null at
    // its index, which keeps array positions equal to slot numbers.
    for (int32_t i = 0; i < count; ++i)
        SetScriptingArrayElementRef(array, size_t(i), WrapperOrNull(renderer.GetInstantiatedMaterial(i)));
    return AsObject(array);
}

ScriptingObjectRef Renderer_GetSharedMaterialArray(ScriptingObjectRef self)
{
    Renderer& renderer = RendererSelf(self);
    const int32_t count = renderer.GetMaterialCount();
    ScriptingArrayPtr array = NewMaterialArray(size_t(count));
    // Same walk as above but over the stored IDs, so no material is instantiated. An ID that
    // resolves to no object becomes a null element.
    for (int32_t i = 0; i < count; ++i)
        SetScriptingArrayElementRef(array, size_t(i), WrapperOrNull(InstanceIdToObject(renderer.GetMaterialID(i))));
    return AsObject(array);
}

void Renderer_SetMaterialArray(ScriptingObjectRef self, ScriptingObjectRef list)
{
    ScriptingArrayPtr materials = reinterpret_cast<ScriptingArrayPtr>(list);
    // Checked before the renderer is touched, so a null array changes nothing.
    if (materials == nullptr)
        RaiseManagedException(CreateArgumentNullException("materials"));
    Renderer& renderer = RendererSelf(self);
    dynamic_array<ScriptingObjectRef> entries = BorrowManagedArray<ScriptingObjectRef>(materials);
    // The count is set first so that every index written below exists. The list takes exactly the
    // array's length: two entries on a renderer with three slots leave two, and an empty array
    // leaves none. Null entries still occupy a slot, with ID 0.
    renderer.SetMaterialCount(int32_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        renderer.SetMaterialID(entries[i] != nullptr ? GetInstanceIDFromScriptingWrapper(entries[i]) : 0, int32_t(i));
}

bool Renderer_get_isVisible(ScriptingObjectRef self) { return RendererSelf(self).IsVisible(); }
void Renderer_set_shadowCastingMode(ScriptingObjectRef self, int32_t mode) { RendererSelf(self).SetShadowCastingMode(uint32_t(mode)); }
void Renderer_set_receiveShadows(ScriptingObjectRef self, bool receive) { RendererSelf(self).SetReceiveShadows(receive); }
void Renderer_set_sortingLayerName(ScriptingObjectRef self, ScriptingStringPtr name)
{
    // The converted name must stay alive until the setter returns, because only a pointer into it
    // is passed.
    ManagedStringArg text(name);
    RendererSelf(self).SetSortingLayerName(text.Str().c_str());
}
int32_t Renderer_get_sortingLayerID(ScriptingObjectRef self) { return RendererSelf(self).GetSortingLayerID(); }
void Renderer_set_sortingLayerID(ScriptingObjectRef self, int32_t id) { RendererSelf(self).SetSortingLayerID(id); }
int32_t Renderer_get_sortingOrder(ScriptingObjectRef self) { return RendererSelf(self).GetSortingOrder(); }
// The order is narrowed to 16 bits; values from -32768 to 32767 pass through unchanged.
void Renderer_set_sortingOrder(ScriptingObjectRef self, int32_t order) { RendererSelf(self).SetSortingOrder(int16_t(order)); }
int32_t Renderer_get_lightmapIndex(ScriptingObjectRef self) { return RendererSelf(self).GetRendererData().lightmapIndex; }
}

void RegisterRendererBindings()
{
    // The GetMaterial and GetSharedMaterial families must not be swapped here: their signatures
    // match, so the compiler would not notice, but scripts would edit shared materials or
    // instantiate copies by accident.
    RegisterInternalCall("OrvanEngine.Renderer::GetMaterial", &Renderer_GetMaterial);
    RegisterInternalCall("OrvanEngine.Renderer::GetSharedMaterial", &Renderer_GetSharedMaterial);
    RegisterInternalCall("OrvanEngine.Renderer::SetMaterial", &Renderer_SetMaterial);
    RegisterInternalCall("OrvanEngine.Renderer::GetMaterialArray", &Renderer_GetMaterialArray);
    RegisterInternalCall("OrvanEngine.Renderer::GetSharedMaterialArray", &Renderer_GetSharedMaterialArray);
    RegisterInternalCall("OrvanEngine.Renderer::SetMaterialArray", &Renderer_SetMaterialArray);
    RegisterInternalCall("OrvanEngine.Renderer::get_isVisible", &Renderer_get_isVisible);
    RegisterInternalCall("OrvanEngine.Renderer::set_shadowCastingMode", &Renderer_set_shadowCastingMode);
    RegisterInternalCall("OrvanEngine.Renderer::set_receiveShadows", &Renderer_set_receiveShadows);
    RegisterInternalCall("OrvanEngine.Renderer::set_sortingLayerName", &Renderer_set_sortingLayerName);
    RegisterInternalCall("OrvanEngine.Renderer::get_sortingLayerID", &Renderer_get_sortingLayerID);
    RegisterInternalCall("OrvanEngine.Renderer::set_sortingLayerID", &Renderer_set_sortingLayerID);
    RegisterInternalCall("OrvanEngine.Renderer::get_sortingOrder", &Renderer_get_sortingOrder);
    RegisterInternalCall("OrvanEngine.Renderer::set_sortingOrder", &Renderer_set_sortingOrder);
    RegisterInternalCall("OrvanEngine.Renderer::get_lightmapIndex", &Renderer_get_lightmapIndex);
}
