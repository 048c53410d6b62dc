/*
 * Exposes the layout rectangle's values to scripts as pairs of getters and setters that pass
 * structs by pointer. Two templates generate most of the functions from a member function pointer,
 * and the registration table picks the accessor for each name. The native object does the storing
 * and computing; nothing is cached here.
 */
#include "Runtime/Mono/Bindings/RectTransformBindings.h"

#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Transform/RectTransform.h"

namespace
{
using UI::RectTransform;

RectTransform& Self(ScriptingObjectRef self)
{
    // The result is dereferenced at once, so the code relies on RequireEngineObject not returning
    // null.
    return *RequireEngineObject<RectTransform>(self);
}

// The accessor is a template argument, so each instantiation is a separate plain function whose
// address can be registered. It fits only const getters that return const Vector2f&; a getter with
// another signature needs its own function.
template<const Vector2f& (RectTransform::*Get)() const>
void GetStored(ScriptingObjectRef self, void* result)
{
    WriteValueResult(result, (Self(self).*Get)());
}

// The setters store a changed value and send the change notifications.
template<void (RectTransform::*Set)(const Vector2f&)>
void SetValue(ScriptingObjectRef self, const void* value)
{
    RectTransform& transform = Self(self);
    (transform.*Set)(ReadValueArg<Vector2f>(value));
}

void RectTransform_get_rect_Injected(ScriptingObjectRef self, void* result)
{
    WriteValueResult(result, Self(self).GetRect());
}

void RectTransform_get_anchoredPosition_Injected(ScriptingObjectRef self, void* result)
{
    WriteValueResult(result, Self(self).GetAnchoredPosition());
}
}

void RegisterRectTransformBindings()
{
    // The rectangle is registered for reading only; scripts change it through the anchors,
    // position, size and pivot.
    RegisterInternalCall("OrvanEngine.RectTransform::get_rect_Injected", &RectTransform_get_rect_Injected);
    RegisterInternalCall("OrvanEngine.RectTransform::get_anchorMin_Injected", &GetStored<&RectTransform::GetAnchorMin>);
    RegisterInternalCall("OrvanEngine.RectTransform::set_anchorMin_Injected", &SetValue<&RectTransform::SetAnchorMin>);
    RegisterInternalCall("OrvanEngine.RectTransform::get_anchorMax_Injected", &GetStored<&RectTransform::GetAnchorMax>);
    RegisterInternalCall("OrvanEngine.RectTransform::set_anchorMax_Injected", &SetValue<&RectTransform::SetAnchorMax>);
    RegisterInternalCall("OrvanEngine.RectTransform::get_anchoredPosition_Injected", &RectTransform_get_anchoredPosition_Injected);
    RegisterInternalCall("OrvanEngine.RectTransform::set_anchoredPosition_Injected", &SetValue<&RectTransform::SetAnchoredPosition>);
    RegisterInternalCall("OrvanEngine.RectTransform::get_sizeDelta_Injected", &GetStored<&RectTransform::GetSizeDelta>);
    RegisterInternalCall("OrvanEngine.RectTransform::set_sizeDelta_Injected", &SetValue<&RectTransform::SetSizeDelta>);
    RegisterInternalCall("OrvanEngine.RectTransform::get_pivot_Injected", &GetStored<&RectTransform::GetPivot>);
    RegisterInternalCall("OrvanEngine.RectTransform::set_pivot_Injected", &SetValue<&RectTransform::SetPivot>);
}
