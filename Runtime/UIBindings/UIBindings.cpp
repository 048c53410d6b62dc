/*
 * Connects the managed UI classes to the native canvas objects: RegisterUIBindings ties managed
 * method names to small wrapper functions, which convert the arguments, call the native object and
 * convert the result back. The wrappers keep no state. The object a method is called on is
 * required, while object arguments are optional and reach the native call as null pointers.
 * Structs cross as untyped pointers and go through ReadValueArg and WriteValueResult. Registration
 * also installs the hook by which the canvas module calls back into managed code.
 */
#include "Runtime/UIBindings/UIBindings.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransformUtility.h"
#include "Runtime/UI/UIModule.h"
#include "Runtime/UIBindings/UIScriptingClasses.h"

namespace
{
// An optional object argument: null for a null, destroyed or other-typed wrapper. The type is asked of the object's
// own type index: a language cast walked the class hierarchy on every mesh hand-over of a rebuilt graphic.
template<class T>
T* ObjectArgOrNull(ScriptingObjectRef wrapper)
{
    // The wrapper is tested before GetCachedPtr, and the cached pointer is tested again, because a
    // wrapper can outlive its native object. Both cases end as the same null, so the native
    // functions need to handle only one kind of missing object.
    Object* object = wrapper != nullptr ? GetCachedPtr(wrapper) : nullptr;
    // The type test has to come first: static_cast checks nothing at run time, and a wrapper of
    // another type would otherwise be used as a T.
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

// These three resolve the object a method was called on. The result is dereferenced without a null
// test, so a missing self must not come back from RequireEngineObject; ObjectArgOrNull is the one
// to use where null is allowed.
UI::Canvas& CanvasSelf(ScriptingObjectRef self) { return *RequireEngineObject<UI::Canvas>(self); }
UI::CanvasGroup& GroupSelf(ScriptingObjectRef self) { return *RequireEngineObject<UI::CanvasGroup>(self); }
UI::CanvasRenderer& RendererSelf(ScriptingObjectRef self) { return *RequireEngineObject<UI::CanvasRenderer>(self); }

// ---- OrvanEngine.Canvas ----
int32_t Canvas_get_renderMode(ScriptingObjectRef self) { return CanvasSelf(self).GetEffectiveRenderMode(); }
// The getter reads GetEffectiveRenderMode while this writes through SetRenderMode, so a script can
// read back a mode other than the one it has just set. The mode crosses as a plain integer and is
// passed on unchecked.
void Canvas_set_renderMode(ScriptingObjectRef self, int32_t mode) { CanvasSelf(self).SetRenderMode(mode); }
bool Canvas_get_isRootCanvas(ScriptingObjectRef self) { return CanvasSelf(self).IsRootCanvas(); }
float Canvas_get_scaleFactor(ScriptingObjectRef self) { return CanvasSelf(self).GetScaleFactor(); }
void Canvas_set_scaleFactor(ScriptingObjectRef self, float value) { CanvasSelf(self).SetScaleFactor(value); }
float Canvas_get_referencePixelsPerUnit(ScriptingObjectRef self) { return CanvasSelf(self).GetReferencePixelsPerUnit(); }
void Canvas_set_referencePixelsPerUnit(ScriptingObjectRef self, float value) { CanvasSelf(self).SetReferencePixelsPerUnit(value); }
// Read-only from this side, like isRootCanvas, renderOrder and targetDisplay: a getter is
// registered and no setter, so a managed setter would find no internal call here.
bool Canvas_get_pixelPerfect(ScriptingObjectRef self) { return CanvasSelf(self).GetPixelPerfect(); }
int32_t Canvas_get_renderOrder(ScriptingObjectRef self) { return CanvasSelf(self).GetRenderOrder(); }
bool Canvas_get_overrideSorting(ScriptingObjectRef self) { return CanvasSelf(self).GetOverrideSorting(); }
void Canvas_set_overrideSorting(ScriptingObjectRef self, bool value) { CanvasSelf(self).SetOverrideSorting(value); }
int32_t Canvas_get_sortingOrder(ScriptingObjectRef self) { return CanvasSelf(self).GetSortingOrder(); }
void Canvas_set_sortingOrder(ScriptingObjectRef self, int32_t value)
{
    CanvasSelf(self).SetSortingOrder(value);
}
int32_t Canvas_get_targetDisplay(ScriptingObjectRef self) { return CanvasSelf(self).GetTargetDisplay(); }
int32_t Canvas_get_sortingLayerID(ScriptingObjectRef self) { return CanvasSelf(self).GetSortingLayerID(); }
void Canvas_set_sortingLayerID(ScriptingObjectRef self, int32_t id) { CanvasSelf(self).SetSortingLayerID(id); }
// The canvas is returned as its managed wrapper, not as a native pointer; a null canvas becomes a
// null reference for the script. The camera and material getters below work the same way.
ScriptingObjectRef Canvas_get_rootCanvas(ScriptingObjectRef self) { return WrapperOrNull(CanvasSelf(self).GetRootCanvas()); }
ScriptingObjectRef Canvas_get_worldCamera(ScriptingObjectRef self) { return WrapperOrNull(CanvasSelf(self).GetWorldCamera()); }
void Canvas_set_worldCamera(ScriptingObjectRef self, ScriptingObjectRef camera)
{
    // Self is resolved in a statement of its own, so a bad self is dealt with before the camera
    // argument is looked at. The other setters that convert an argument keep this order too.
    UI::Canvas& canvas = CanvasSelf(self);
    // A null or destroyed camera is passed on as null, so assigning null in a script reaches the
    // canvas as "no camera" and is not skipped.
    canvas.SetWorldCamera(ObjectArgOrNull<Camera>(camera));
}
// Static on the managed side, so there is no self to resolve; the same holds for the material
// getter after it.
ScriptingObjectRef Canvas_GetDefaultCanvasMaterial() { return WrapperOrNull(UI::GetDefaultCanvasMaterial()); }
ScriptingObjectRef Canvas_GetETC1SupportedCanvasMaterial() { return WrapperOrNull(UI::GetETC1SupportedCanvasMaterial()); }

// ---- OrvanEngine.CanvasGroup ----
float CanvasGroup_get_alpha(ScriptingObjectRef self) { return GroupSelf(self).GetAlpha(); }
void CanvasGroup_set_alpha(ScriptingObjectRef self, float value) { GroupSelf(self).SetAlpha(value); }
bool CanvasGroup_get_interactable(ScriptingObjectRef self) { return GroupSelf(self).GetInteractable(); }
bool CanvasGroup_get_blocksRaycasts(ScriptingObjectRef self) { return GroupSelf(self).GetBlocksRaycasts(); }
bool CanvasGroup_get_ignoreParentGroups(ScriptingObjectRef self) { return GroupSelf(self).GetIgnoreParentGroups(); }

// ---- OrvanEngine.CanvasRenderer ----
void CanvasRenderer_set_hasPopInstruction(ScriptingObjectRef self, bool value) { RendererSelf(self).SetHasPopInstruction(value); }
int32_t CanvasRenderer_get_materialCount(ScriptingObjectRef self) { return RendererSelf(self).GetMaterialCount(); }
void CanvasRenderer_set_materialCount(ScriptingObjectRef self, int32_t count) { RendererSelf(self).SetMaterialCount(count); }
void CanvasRenderer_set_popMaterialCount(ScriptingObjectRef self, int32_t count) { RendererSelf(self).SetPopMaterialCount(count); }
int32_t CanvasRenderer_get_absoluteDepth(ScriptingObjectRef self) { return RendererSelf(self).GetAbsoluteDepth(); }
bool CanvasRenderer_get_hasMoved(ScriptingObjectRef self) { return RendererSelf(self).HasMoved(); }
bool CanvasRenderer_get_cull(ScriptingObjectRef self) { return RendererSelf(self).GetCull(); }
void CanvasRenderer_set_cull(ScriptingObjectRef self, bool value) { RendererSelf(self).SetCull(value); }
// The colour arrives as a bare pointer that carries no type. The managed struct must therefore
// have exactly the layout of ColorRGBAf; a mismatch would compile and then read wrong values.
void CanvasRenderer_SetColor_Injected(ScriptingObjectRef self, const void* color)
{
    UI::CanvasRenderer& renderer = RendererSelf(self);
    renderer.SetColor(ReadValueArg<ColorRGBAf>(color));
}
// Returns a struct through the caller's buffer: out must point to storage large enough for
// whatever type GetColor returns, since WriteValueResult takes its type from that value.
void CanvasRenderer_GetColor_Injected(ScriptingObjectRef self, void* out) { WriteValueResult(out, RendererSelf(self).GetColor()); }
void CanvasRenderer_EnableRectClipping_Injected(ScriptingObjectRef self, const void* rect)
{
    UI::CanvasRenderer& renderer = RendererSelf(self);
    // Enabling takes the rectangle along, so there is no separate call to set it; a script moves
    // the clip area by calling this again, and ends clipping with DisableRectClipping.
    renderer.EnableRectClipping(ReadValueArg<Rectf>(rect));
}
void CanvasRenderer_DisableRectClipping(ScriptingObjectRef self) { RendererSelf(self).DisableRectClipping(); }
void CanvasRenderer_SetMaterial(ScriptingObjectRef self, ScriptingObjectRef material, int32_t index)
{
    UI::CanvasRenderer& renderer = RendererSelf(self);
    // The index goes through as it came from the script, negative values included; this layer does
    // not compare it with the material count. A null material is also passed on, so a slot can be
    // given no material.
    renderer.SetMaterial(ObjectArgOrNull<Material>(material), index);
}
void CanvasRenderer_SetPopMaterial(ScriptingObjectRef self, ScriptingObjectRef material, int32_t index)
{
    UI::CanvasRenderer& renderer = RendererSelf(self);
    // Pop materials have their own count, set by set_popMaterialCount, so an index here refers to
    // that list and not to the one filled by SetMaterial.
    renderer.SetPopMaterial(ObjectArgOrNull<Material>(material), index);
}
void CanvasRenderer_SetTexture(ScriptingObjectRef self, ScriptingObjectRef texture)
{
    UI::CanvasRenderer& renderer = RendererSelf(self);
    // Asks for the base type Texture and not Texture2D, so the binding does not restrict the
    // script to one kind of texture.
    renderer.SetTexture(ObjectArgOrNull<Texture>(texture));
}
void CanvasRenderer_SetAlphaTexture(ScriptingObjectRef self, ScriptingObjectRef texture)
{
    UI::CanvasRenderer& renderer = RendererSelf(self);
    renderer.SetAlphaTexture(ObjectArgOrNull<Texture>(texture));
}
void CanvasRenderer_SetMesh(ScriptingObjectRef self, ScriptingObjectRef mesh)
{
    UI::CanvasRenderer& renderer = RendererSelf(self);
    // Null is a valid mesh here and still reaches the renderer, which leaves it to SetMesh to
    // decide what having no mesh means.
    renderer.SetMesh(ObjectArgOrNull<Mesh>(mesh));
}
void CanvasRenderer_Clear(ScriptingObjectRef self) { RendererSelf(self).Clear(); }

// ---- OrvanEngine.RectTransformUtility ----
void RectTransformUtility_PixelAdjustPoint_Injected(const void* point, ScriptingObjectRef transform, ScriptingObjectRef canvas, void* out)
{
    // Transform and canvas may both be null: PixelAdjustPoint then has nothing to snap to and
    // gives the point back unchanged, so out is written on this path as well.
    WriteValueResult(out, UI::PixelAdjustPoint(ReadValueArg<Vector2f>(point), ObjectArgOrNull<Transform>(transform),
        ObjectArgOrNull<UI::Canvas>(canvas)));
}
void RectTransformUtility_PixelAdjustRect_Injected(ScriptingObjectRef rect, ScriptingObjectRef canvas, void* out)
{
    // With a null or destroyed rect the script receives the zero rectangle rather than an
    // exception.
    WriteValueResult(out, UI::PixelAdjustRect(ObjectArgOrNull<UI::RectTransform>(rect), ObjectArgOrNull<UI::Canvas>(canvas)));
}
bool RectTransformUtility_PointInRectangle_Injected(const void* screenPoint, ScriptingObjectRef rect, ScriptingObjectRef camera)
{
    // The bool is returned directly, so there is no out pointer as in the two calls above. A
    // destroyed camera turns into null, which switches the test from the camera's ray to the
    // screen plane: the script gets an answer for another kind of test, not an error.
    return UI::PointInRectangle(ReadValueArg<Vector2f>(screenPoint), ObjectArgOrNull<UI::RectTransform>(rect), ObjectArgOrNull<Camera>(camera));
}

// ---- OrvanEngine.UISystemProfilerApi: the UI's markers are compiled out ----
void UISystemProfilerApi_BeginSample(int32_t) {}
// The empty functions still have to exist, because the managed profiler methods are bound to them
// by name; without an entry, a script's call would have no native target.
void UISystemProfilerApi_EndSample(int32_t) {}
void UISystemProfilerApi_AddMarker(ScriptingStringPtr name, ScriptingObjectRef)
{
    // The converted name is dropped at once, so the marker leaves no record; the object argument
    // is unnamed because it is not used.
    ManagedStringArg text(name);
    (void)text.CStrOrNull();
}

}

// Fills the table the scripting runtime uses to find native functions by name. It belongs before
// any script that uses these classes runs, because a method that has not been registered cannot be
// called.
void RegisterUIBindings()
{
    // Scripts prepare their canvases before the canvas module rebuilds the batches.
    UI::SetWillRenderCanvasesInvoker(&InvokeCanvasSendWillRenderCanvases);
    // The name is the managed type with its namespace, then "::" and the method. It is an ordinary
    // string, so a misspelling compiles and shows up only when the method is called. The
    // function's parameters must also match the managed declaration, with self first for instance
    // methods.
    RegisterInternalCall("OrvanEngine.Canvas::get_renderMode", &Canvas_get_renderMode);
    RegisterInternalCall("OrvanEngine.Canvas::set_renderMode", &Canvas_set_renderMode);
    RegisterInternalCall("OrvanEngine.Canvas::get_isRootCanvas", &Canvas_get_isRootCanvas);
    RegisterInternalCall("OrvanEngine.Canvas::get_scaleFactor", &Canvas_get_scaleFactor);
    RegisterInternalCall("OrvanEngine.Canvas::set_scaleFactor", &Canvas_set_scaleFactor);
    RegisterInternalCall("OrvanEngine.Canvas::get_referencePixelsPerUnit", &Canvas_get_referencePixelsPerUnit);
    RegisterInternalCall("OrvanEngine.Canvas::set_referencePixelsPerUnit", &Canvas_set_referencePixelsPerUnit);
    RegisterInternalCall("OrvanEngine.Canvas::get_pixelPerfect", &Canvas_get_pixelPerfect);
    RegisterInternalCall("OrvanEngine.Canvas::get_renderOrder", &Canvas_get_renderOrder);
    RegisterInternalCall("OrvanEngine.Canvas::get_overrideSorting", &Canvas_get_overrideSorting);
    RegisterInternalCall("OrvanEngine.Canvas::set_overrideSorting", &Canvas_set_overrideSorting);
    RegisterInternalCall("OrvanEngine.Canvas::get_sortingOrder", &Canvas_get_sortingOrder);
    RegisterInternalCall("OrvanEngine.Canvas::set_sortingOrder", &Canvas_set_sortingOrder);
    RegisterInternalCall("OrvanEngine.Canvas::get_targetDisplay", &Canvas_get_targetDisplay);
    RegisterInternalCall("OrvanEngine.Canvas::get_sortingLayerID", &Canvas_get_sortingLayerID);
    RegisterInternalCall("OrvanEngine.Canvas::set_sortingLayerID", &Canvas_set_sortingLayerID);
    RegisterInternalCall("OrvanEngine.Canvas::get_rootCanvas", &Canvas_get_rootCanvas);
    RegisterInternalCall("OrvanEngine.Canvas::get_worldCamera", &Canvas_get_worldCamera);
    RegisterInternalCall("OrvanEngine.Canvas::set_worldCamera", &Canvas_set_worldCamera);
    RegisterInternalCall("OrvanEngine.Canvas::GetDefaultCanvasMaterial", &Canvas_GetDefaultCanvasMaterial);
    RegisterInternalCall("OrvanEngine.Canvas::GetETC1SupportedCanvasMaterial", &Canvas_GetETC1SupportedCanvasMaterial);

    // CanvasGroup exposes a setter for alpha alone; the other three properties can be read but not
    // written through these calls.
    RegisterInternalCall("OrvanEngine.CanvasGroup::get_alpha", &CanvasGroup_get_alpha);
    RegisterInternalCall("OrvanEngine.CanvasGroup::set_alpha", &CanvasGroup_set_alpha);
    RegisterInternalCall("OrvanEngine.CanvasGroup::get_interactable", &CanvasGroup_get_interactable);
    RegisterInternalCall("OrvanEngine.CanvasGroup::get_blocksRaycasts", &CanvasGroup_get_blocksRaycasts);
    RegisterInternalCall("OrvanEngine.CanvasGroup::get_ignoreParentGroups", &CanvasGroup_get_ignoreParentGroups);

    RegisterInternalCall("OrvanEngine.CanvasRenderer::set_hasPopInstruction", &CanvasRenderer_set_hasPopInstruction);
    RegisterInternalCall("OrvanEngine.CanvasRenderer::get_materialCount", &CanvasRenderer_get_materialCount);
    RegisterInternalCall("OrvanEngine.CanvasRenderer::set_materialCount", &CanvasRenderer_set_materialCount);
    RegisterInternalCall("OrvanEngine.CanvasRenderer::set_popMaterialCount", &CanvasRenderer_set_popMaterialCount);
    RegisterInternalCall("OrvanEngine.CanvasRenderer::get_absoluteDepth", &CanvasRenderer_get_absoluteDepth);
    RegisterInternalCall("OrvanEngine.CanvasRenderer::get_hasMoved", &CanvasRenderer_get_hasMoved);
    RegisterInternalCall("OrvanEngine.CanvasRenderer::get_cull", &CanvasRenderer_get_cull);
    RegisterInternalCall("OrvanEngine.CanvasRenderer::set_cull", &CanvasRenderer_set_cull);
    // The "_Injected" ending is part of the registered name. It marks the calls that take or
    // return structs by pointer, so a new struct-valued method needs both the ending and the
    // pointer form.
    RegisterInternalCall("OrvanEngine.CanvasRenderer::SetColor_Injected", &CanvasRenderer_SetColor_Injected);
    RegisterInternalCall("OrvanEngine.CanvasRenderer::GetColor_Injected", &CanvasRenderer_GetColor_Injected);
    RegisterInternalCall("OrvanEngine.CanvasRenderer::EnableRectClipping_Injected", &CanvasRenderer_EnableRectClipping_Injected);
    RegisterInternalCall("OrvanEngine.CanvasRenderer::DisableRectClipping", &CanvasRenderer_DisableRectClipping);
    RegisterInternalCall("OrvanEngine.CanvasRenderer::SetMaterial", &CanvasRenderer_SetMaterial);
    RegisterInternalCall("OrvanEngine.CanvasRenderer::SetPopMaterial", &CanvasRenderer_SetPopMaterial);
    RegisterInternalCall("OrvanEngine.CanvasRenderer::SetTexture", &CanvasRenderer_SetTexture);
    RegisterInternalCall("OrvanEngine.CanvasRenderer::SetAlphaTexture", &CanvasRenderer_SetAlphaTexture);
    RegisterInternalCall("OrvanEngine.CanvasRenderer::SetMesh", &CanvasRenderer_SetMesh);
    RegisterInternalCall("OrvanEngine.CanvasRenderer::Clear", &CanvasRenderer_Clear);

    // Static methods: no self comes first, and the rect or transform is an ordinary object
    // argument that may be null.
    RegisterInternalCall("OrvanEngine.RectTransformUtility::PixelAdjustPoint_Injected", &RectTransformUtility_PixelAdjustPoint_Injected);
    RegisterInternalCall("OrvanEngine.RectTransformUtility::PixelAdjustRect_Injected", &RectTransformUtility_PixelAdjustRect_Injected);
    RegisterInternalCall("OrvanEngine.RectTransformUtility::PointInRectangle_Injected", &RectTransformUtility_PointInRectangle_Injected);

    RegisterInternalCall("OrvanEngine.UISystemProfilerApi::BeginSample", &UISystemProfilerApi_BeginSample);
    RegisterInternalCall("OrvanEngine.UISystemProfilerApi::EndSample", &UISystemProfilerApi_EndSample);
    RegisterInternalCall("OrvanEngine.UISystemProfilerApi::AddMarker", &UISystemProfilerApi_AddMarker);

}
