/*
 * Exposes line renderer state to scripts through free functions registered by name as internal
 * calls. Each wrapper resolves the script reference to its engine object, then forwards to the
 * component or to the shared line value helpers. Getters read the parameters by const reference,
 * while the width and colour setters hand over the renderer's pointer slot, so that a helper can
 * replace a shared block with a private one before it writes. Vectors and colours cross the
 * boundary as untyped pointers.
 */
#include "Runtime/LineRendering/LineRendererBindings.h"

#include "Runtime/Graphics/Lines/LineParameters.h"
#include "Runtime/Graphics/Lines/LineScriptingValues.h"
#include "Runtime/LineRendering/LineRenderer.h"
#include "Runtime/LineRendering/TrailRenderer.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace line_renderer_bindings_detail
{
// Gives the wrappers below a reference straight from RequireEngineObject's result, so they have no
// null branch of their own.
LineRenderer& LineSelf(ScriptingObjectRef self) { return *RequireEngineObject<LineRenderer>(self); }

int32_t LineRenderer_get_positionCount(ScriptingObjectRef self) { return LineSelf(self).GetPositionCount(); }
// The count goes through unchanged, and any range check is up to SetPositionCount.
void LineRenderer_set_positionCount(ScriptingObjectRef self, int32_t count) { LineSelf(self).SetPositionCount(count); }
void LineRenderer_SetPosition(ScriptingObjectRef self, int32_t index, const void* position)
{
    LineSelf(self).SetPosition(index, ReadValueArg<Vector3f>(position));
}
// The vector is written into storage supplied by the caller instead of being returned.
void LineRenderer_GetPosition(ScriptingObjectRef self, int32_t index, void* result) { WriteValueResult(result, LineSelf(self).GetPosition(index)); }
float LineRenderer_get_startWidth(ScriptingObjectRef self) { return GetLineStartWidth(LineSelf(self).GetParameters()); }
// Passing the slot and not GetParameters() matters: the block can be shared with other renderers,
// and a write through it would change their width too.
void LineRenderer_set_startWidth(ScriptingObjectRef self, float width) { SetLineStartWidth(LineSelf(self).ParametersSlot(), width); }
float LineRenderer_get_endWidth(ScriptingObjectRef self) { return GetLineEndWidth(LineSelf(self).GetParameters()); }
void LineRenderer_set_endWidth(ScriptingObjectRef self, float width) { SetLineEndWidth(LineSelf(self).ParametersSlot(), width); }
float LineRenderer_get_widthMultiplier(ScriptingObjectRef self) { return LineSelf(self).GetParameters().widthMultiplier; }
void LineRenderer_get_startColor(ScriptingObjectRef self, void* result) { WriteValueResult(result, GetLineStartColor(LineSelf(self).GetParameters())); }
// The colour arrives as a pointer to a ColorRGBAf and is read out before the slot is handed to the
// helper.
void LineRenderer_set_startColor(ScriptingObjectRef self, const void* color)
{
    SetLineStartColor(LineSelf(self).ParametersSlot(), ReadValueArg<ColorRGBAf>(color));
}
void LineRenderer_get_endColor(ScriptingObjectRef self, void* result) { WriteValueResult(result, GetLineEndColor(LineSelf(self).GetParameters())); }
void LineRenderer_set_endColor(ScriptingObjectRef self, const void* color)
{
    SetLineEndColor(LineSelf(self).ParametersSlot(), ReadValueArg<ColorRGBAf>(color));
}
// The one wrapper for a trail, so it resolves its own type and does not use LineSelf.
void TrailRenderer_set_autodestruct(ScriptingObjectRef self, bool on) { RequireEngineObject<TrailRenderer>(self)->SetAutodestruct(on); }
}

// The strings have to match the names declared on the script side. Those ending in "_Injected"
// belong to the wrappers that take or return a struct through a pointer.
void RegisterLineRendererBindings()
{
    using namespace line_renderer_bindings_detail;
    RegisterInternalCall("OrvanEngine.LineRenderer::get_positionCount", &LineRenderer_get_positionCount);
    RegisterInternalCall("OrvanEngine.LineRenderer::set_positionCount", &LineRenderer_set_positionCount);
    RegisterInternalCall("OrvanEngine.LineRenderer::SetPosition_Injected", &LineRenderer_SetPosition);
    RegisterInternalCall("OrvanEngine.LineRenderer::GetPosition_Injected", &LineRenderer_GetPosition);
    RegisterInternalCall("OrvanEngine.LineRenderer::get_startWidth", &LineRenderer_get_startWidth);
    RegisterInternalCall("OrvanEngine.LineRenderer::set_startWidth", &LineRenderer_set_startWidth);
    RegisterInternalCall("OrvanEngine.LineRenderer::get_endWidth", &LineRenderer_get_endWidth);
    RegisterInternalCall("OrvanEngine.LineRenderer::set_endWidth", &LineRenderer_set_endWidth);
    RegisterInternalCall("OrvanEngine.LineRenderer::get_widthMultiplier", &LineRenderer_get_widthMultiplier);
    RegisterInternalCall("OrvanEngine.LineRenderer::get_startColor_Injected", &LineRenderer_get_startColor);
    RegisterInternalCall("OrvanEngine.LineRenderer::set_startColor_Injected", &LineRenderer_set_startColor);
    RegisterInternalCall("OrvanEngine.LineRenderer::get_endColor_Injected", &LineRenderer_get_endColor);
    RegisterInternalCall("OrvanEngine.LineRenderer::set_endColor_Injected", &LineRenderer_set_endColor);
    RegisterInternalCall("OrvanEngine.TrailRenderer::set_autodestruct", &TrailRenderer_set_autodestruct);
}
