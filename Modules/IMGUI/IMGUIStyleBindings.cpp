// The internal calls of the managed GUI styles, style states, settings, GUI, GUIClip and the window calls: thin
// functions that convert their arguments and call the drawing, measuring and clip operations on the current display.
#include <cstring>

#include "Modules/IMGUI/GUIContentRing.h"
#include "Modules/IMGUI/GUIDispatcher.h"
#include "Modules/IMGUI/GUIResources.h"
#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/GUIStyle.h"
#include "Modules/IMGUI/GUIWindows.h"
#include "Modules/IMGUI/IMGUIBindings.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/Font.h"
#include "Zorbel/Api.h"

namespace
{
// The platform's text cursor blink period, in seconds.
constexpr float kPlatformCursorFlashSpeed = 2.0f;

GUIDisplayState& CurrentDisplayState()
{
    if (GUIDisplayState* state = GetCurrentGUIDisplayState())
        return *state;
    RaiseSystemException("InvalidOperationException", "The immediate-mode GUI module is not running.");
}

GUIStyle& StyleOf(ScriptingObjectRef self)
{
    return *static_cast<GUIStyle*>(RequireNativeHandle(self));
}

GUIStyleState& StateOf(ScriptingObjectRef self)
{
    return *static_cast<GUIStyleState*>(RequireNativeHandle(self));
}

Rectf RectArg(const void* rect)
{
    return ReadValueArg<Rectf>(rect);
}

ColorRGBAf ColorArg(const void* color)
{
    return ReadValueArg<ColorRGBAf>(color);
}

// GUISettings

float GUISettings_Internal_GetCursorFlashSpeed()
{
    return kPlatformCursorFlashSpeed;
}

// GUIStyleState

void GUIStyleState_set_background(ScriptingObjectRef self, ScriptingObjectRef texture)
{
    StateOf(self).background = GetInstanceIDFromScriptingWrapper(texture);
}

void GUIStyleState_set_textColor_Injected(ScriptingObjectRef self, const void* color)
{
    StateOf(self).textColor = ColorArg(color);
}

intptr_t GUIStyleState_Init()
{
    return reinterpret_cast<intptr_t>(ORVAN_NEW(GUIStyleState, kMemEditorGui));
}

void GUIStyleState_Cleanup(ScriptingObjectRef self)
{
    ORVAN_DELETE(&StateOf(self), kMemEditorGui);
}

// GUIStyle

ScriptingStringPtr GUIStyle_get_name(ScriptingObjectRef self)
{
    return NewManagedString(StyleOf(self).name.c_str());
}

void GUIStyle_set_name(ScriptingObjectRef self, ScriptingStringPtr name)
{
    ManagedStringArg text(name);
    // The converted string is released before a missing record raises.
    core::string converted(text.Str());
    StyleOf(self).name = converted;
}

ScriptingObjectRef GUIStyle_get_font(ScriptingObjectRef self)
{
    const int32_t font = StyleOf(self).font;
    return font != 0 ? WrapperOrNull(dynamic_object_cast<TextRendering::Font>(InstanceIdToObject(font))) : nullptr;
}

int32_t GUIStyle_get_imagePosition(ScriptingObjectRef self) { return StyleOf(self).imagePosition; }
bool GUIStyle_get_wordWrap(ScriptingObjectRef self) { return StyleOf(self).wordWrap; }
void GUIStyle_get_contentOffset_Injected(ScriptingObjectRef self, void* result) { WriteValueResult(result, StyleOf(self).contentOffset); }
void GUIStyle_set_contentOffset_Injected(ScriptingObjectRef self, const void* value) { StyleOf(self).contentOffset = ReadValueArg<Vector2f>(value); }
float GUIStyle_get_fixedWidth(ScriptingObjectRef self) { return StyleOf(self).fixedWidth; }
float GUIStyle_get_fixedHeight(ScriptingObjectRef self) { return StyleOf(self).fixedHeight; }
bool GUIStyle_get_stretchWidth(ScriptingObjectRef self) { return StyleOf(self).stretchWidth; }
void GUIStyle_set_stretchWidth(ScriptingObjectRef self, bool value) { StyleOf(self).stretchWidth = value; }
bool GUIStyle_get_stretchHeight(ScriptingObjectRef self) { return StyleOf(self).stretchHeight; }
void GUIStyle_set_stretchHeight(ScriptingObjectRef self, bool value) { StyleOf(self).stretchHeight = value; }
void GUIStyle_set_Internal_clipOffset_Injected(ScriptingObjectRef self, const void* value) { StyleOf(self).clipOffset = ReadValueArg<Vector2f>(value); }

intptr_t GUIStyle_Internal_Create(ScriptingObjectRef)
{
    return reinterpret_cast<intptr_t>(ORVAN_NEW(GUIStyle, kMemEditorGui));
}

void GUIStyle_Internal_Destroy(intptr_t handle)
{
    if (handle != 0)
        ORVAN_DELETE(reinterpret_cast<GUIStyle*>(handle), kMemEditorGui);
}

// Indices outside the record would hand out addresses past it, which the managed side writes through.
intptr_t GUIStyle_GetStyleStatePtr(ScriptingObjectRef self, int32_t index)
{
    GUIStyle& style = StyleOf(self);
    if (index < 0 || index >= kGUIStateCount)
        RaiseSystemException("ArgumentOutOfRangeException", "The style state index %d is outside 0 to 7.", index);
    return reinterpret_cast<intptr_t>(&style.states[index]);
}

intptr_t GUIStyle_GetRectOffsetPtr(ScriptingObjectRef self, int32_t index)
{
    GUIStyle& style = StyleOf(self);
    if (index < 0 || index >= kGUIOffsetCount)
        RaiseSystemException("ArgumentOutOfRangeException", "The rect offset index %d is outside 0 to 3.", index);
    return reinterpret_cast<intptr_t>(&style.offsets[index]);
}

float GUIStyle_Internal_GetLineHeight(intptr_t handle)
{
    return handle != 0 ? GetStyleLineHeight(*reinterpret_cast<const GUIStyle*>(handle)) : 0.0f;
}

void GUIStyle_Internal_Draw_Injected(ScriptingObjectRef self, const void* rect, ScriptingObjectRef content, bool hover, bool active, bool on,
    bool keyboardFocus)
{
    GUIStyle& style = StyleOf(self);
    DrawStyle(style, CurrentDisplayState(), RectArg(rect), ConvertGUIContent(content), hover, active, on, keyboardFocus);
}

void GUIStyle_Internal_Draw2_Injected(ScriptingObjectRef self, const void* rect, ScriptingObjectRef content, int32_t controlID, bool on)
{
    GUIStyle& style = StyleOf(self);
    DrawStyleForControl(style, CurrentDisplayState(), RectArg(rect), ConvertGUIContent(content), controlID, on);
}

void GUIStyle_Internal_DrawCursor_Injected(ScriptingObjectRef self, const void* rect, ScriptingObjectRef content, int32_t index, const void* color)
{
    GUIStyle& style = StyleOf(self);
    DrawStyleCursor(style, CurrentDisplayState(), RectArg(rect), ConvertGUIContent(content), index, ColorArg(color));
}

void GUIStyle_Internal_DrawWithTextSelection_Injected(ScriptingObjectRef self, const void* rect, ScriptingObjectRef content, bool hover, bool active,
    bool on, bool keyboardFocus, bool drawAsComposition, int32_t first, int32_t last, const void* cursorColor, const void* selectionColor)
{
    GUIStyle& style = StyleOf(self);
    DrawStyleWithTextSelection(style, CurrentDisplayState(), RectArg(rect), ConvertGUIContent(content), hover, active, on, keyboardFocus, drawAsComposition,
        first, last, ColorArg(cursorColor), ColorArg(selectionColor));
}

void GUIStyle_Internal_GetCursorPixelPosition_Injected(ScriptingObjectRef self, const void* rect, ScriptingObjectRef content, int32_t index,
    void* result)
{
    GUIStyle& style = StyleOf(self);
    WriteValueResult(result, GetCursorPixelPosition(style, RectArg(rect), ConvertGUIContent(content), index));
}

int32_t GUIStyle_Internal_GetCursorStringIndex_Injected(ScriptingObjectRef self, const void* rect, ScriptingObjectRef content, const void* point)
{
    GUIStyle& style = StyleOf(self);
    return GetCursorStringIndex(style, RectArg(rect), ConvertGUIContent(content), ReadValueArg<Vector2f>(point));
}

void GUIStyle_Internal_CalcSize_Injected(ScriptingObjectRef self, ScriptingObjectRef content, void* result)
{
    GUIStyle& style = StyleOf(self);
    WriteValueResult(result, CalcStyleSize(style, ConvertGUIContent(content), Vector2f(0.0f, 0.0f)));
}

void GUIStyle_Internal_CalcSizeWithConstraints_Injected(ScriptingObjectRef self, ScriptingObjectRef content, const void* constraints, void* result)
{
    GUIStyle& style = StyleOf(self);
    WriteValueResult(result, CalcStyleSize(style, ConvertGUIContent(content), ReadValueArg<Vector2f>(constraints)));
}

float GUIStyle_Internal_CalcHeight(ScriptingObjectRef self, ScriptingObjectRef content, float width)
{
    GUIStyle& style = StyleOf(self);
    return CalcStyleHeight(style, ConvertGUIContent(content), width);
}

void GUIStyle_Internal_CalcMinMaxWidth_Injected(ScriptingObjectRef self, ScriptingObjectRef content, void* result)
{
    GUIStyle& style = StyleOf(self);
    WriteValueResult(result, CalcStyleMinMaxWidth(style, ConvertGUIContent(content)));
}

// The rect names where the tooltip belongs; the GUI keeps only the text.
void GUIStyle_SetMouseTooltip_Injected(ScriptingStringPtr tooltip, const void*)
{
    GUIDisplayState& state = CurrentDisplayState();
    if (tooltip == nullptr)
    {
        state.vars.mouseTooltip = std::make_unique<std::u16string>();
        return;
    }
    state.vars.mouseTooltip = std::make_unique<std::u16string>(zorbel::StringChars(tooltip), size_t(zorbel::StringLength(tooltip)));
}

float GUIStyle_Internal_GetCursorFlashOffset()
{
    const GUIDispatcher* dispatcher = GetGUIDispatcher();
    const int display = GetCurrentGUIDisplayIndex();
    return dispatcher != nullptr && IsValidGUIDisplayIndex(display) ? dispatcher->lastInputTime[display] : 0.0f;
}

void GUIStyle_SetDefaultFont(ScriptingObjectRef font)
{
    SetGUIDefaultFontID(GetInstanceIDFromScriptingWrapper(font));
}

// GUI

void GUI_get_color_Injected(void* result)
{
    WriteValueResult(result, CurrentDisplayState().vars.color);
}

ScriptingObjectRef GUI_get_blendMaterial() { return WrapperOrNull(GetGUIClipMaterial()); }
ScriptingObjectRef GUI_get_blitMaterial() { return WrapperOrNull(GetGUIBlitMaterial()); }
ScriptingObjectRef GUI_get_roundedRectMaterial() { return WrapperOrNull(GetGUIRoundedRectMaterial()); }
void GUI_GrabMouseControl(int32_t id) { SetHotControl(id); }
bool GUI_HasMouseControl(int32_t id) { return id == GetGUISharedState().hotControl; }
void GUI_ReleaseMouseControl() { SetHotControl(0); }

// Declares the modal window (options: the modal bit) and gives back the rect it has now.
void GUI_Internal_DoModalWindow_Injected(int32_t id, int32_t instanceID, const void* rect, ScriptingObjectRef function, ScriptingObjectRef content,
    ScriptingObjectRef style, ScriptingObjectRef skin, void* result)
{
    const NativeGUIContent& title = ConvertGUIContent(content);
    WriteValueResult(result, DeclareWindow(CurrentDisplayState(), id, instanceID, RectArg(rect), function, title, style, skin, kGUIWindowModal));
}

// GUIClip, GUILayoutUtility, GUIUtility

void GUIClip_get_visibleRect_Injected(void* result)
{
    WriteValueResult(result, CurrentDisplayState().clipStack.GetVisibleRect());
}

void GUILayoutUtility_Internal_GetWindowRect_Injected(int32_t id, void* result)
{
    WriteValueResult(result, GetWindowRect(CurrentDisplayState(), id));
}

void GUILayoutUtility_Internal_MoveWindow_Injected(int32_t id, const void* rect)
{
    MoveWindow(CurrentDisplayState(), id, RectArg(rect));
}

ScriptingObjectRef GUIUtility_Internal_GetDefaultSkin(int32_t)
{
    return FindBuiltinDefaultSkin();
}
}  // namespace

void RegisterIMGUIStyleBindings()
{
    RegisterInternalCall("OrvanEngine.GUISettings::Internal_GetCursorFlashSpeed", &GUISettings_Internal_GetCursorFlashSpeed);
    RegisterInternalCall("OrvanEngine.GUIStyleState::set_background", &GUIStyleState_set_background);
    RegisterInternalCall("OrvanEngine.GUIStyleState::set_textColor_Injected", &GUIStyleState_set_textColor_Injected);
    RegisterInternalCall("OrvanEngine.GUIStyleState::Init", &GUIStyleState_Init);
    RegisterInternalCall("OrvanEngine.GUIStyleState::Cleanup", &GUIStyleState_Cleanup);
    RegisterInternalCall("OrvanEngine.GUIStyle::get_name", &GUIStyle_get_name);
    RegisterInternalCall("OrvanEngine.GUIStyle::set_name", &GUIStyle_set_name);
    RegisterInternalCall("OrvanEngine.GUIStyle::get_font", &GUIStyle_get_font);
    RegisterInternalCall("OrvanEngine.GUIStyle::get_imagePosition", &GUIStyle_get_imagePosition);
    RegisterInternalCall("OrvanEngine.GUIStyle::get_wordWrap", &GUIStyle_get_wordWrap);
    RegisterInternalCall("OrvanEngine.GUIStyle::get_contentOffset_Injected", &GUIStyle_get_contentOffset_Injected);
    RegisterInternalCall("OrvanEngine.GUIStyle::set_contentOffset_Injected", &GUIStyle_set_contentOffset_Injected);
    RegisterInternalCall("OrvanEngine.GUIStyle::get_fixedWidth", &GUIStyle_get_fixedWidth);
    RegisterInternalCall("OrvanEngine.GUIStyle::get_fixedHeight", &GUIStyle_get_fixedHeight);
    RegisterInternalCall("OrvanEngine.GUIStyle::get_stretchWidth", &GUIStyle_get_stretchWidth);
    RegisterInternalCall("OrvanEngine.GUIStyle::set_stretchWidth", &GUIStyle_set_stretchWidth);
    RegisterInternalCall("OrvanEngine.GUIStyle::get_stretchHeight", &GUIStyle_get_stretchHeight);
    RegisterInternalCall("OrvanEngine.GUIStyle::set_stretchHeight", &GUIStyle_set_stretchHeight);
    RegisterInternalCall("OrvanEngine.GUIStyle::set_Internal_clipOffset_Injected", &GUIStyle_set_Internal_clipOffset_Injected);
    RegisterInternalCall("OrvanEngine.GUIStyle::Internal_Create", &GUIStyle_Internal_Create);
    RegisterInternalCall("OrvanEngine.GUIStyle::Internal_Destroy", &GUIStyle_Internal_Destroy);
    RegisterInternalCall("OrvanEngine.GUIStyle::GetStyleStatePtr", &GUIStyle_GetStyleStatePtr);
    RegisterInternalCall("OrvanEngine.GUIStyle::GetRectOffsetPtr", &GUIStyle_GetRectOffsetPtr);
    RegisterInternalCall("OrvanEngine.GUIStyle::Internal_GetLineHeight", &GUIStyle_Internal_GetLineHeight);
    RegisterInternalCall("OrvanEngine.GUIStyle::Internal_Draw_Injected", &GUIStyle_Internal_Draw_Injected);
    RegisterInternalCall("OrvanEngine.GUIStyle::Internal_Draw2_Injected", &GUIStyle_Internal_Draw2_Injected);
    RegisterInternalCall("OrvanEngine.GUIStyle::Internal_DrawCursor_Injected", &GUIStyle_Internal_DrawCursor_Injected);
    RegisterInternalCall("OrvanEngine.GUIStyle::Internal_DrawWithTextSelection_Injected", &GUIStyle_Internal_DrawWithTextSelection_Injected);
    RegisterInternalCall("OrvanEngine.GUIStyle::Internal_GetCursorPixelPosition_Injected", &GUIStyle_Internal_GetCursorPixelPosition_Injected);
    RegisterInternalCall("OrvanEngine.GUIStyle::Internal_GetCursorStringIndex_Injected", &GUIStyle_Internal_GetCursorStringIndex_Injected);
    RegisterInternalCall("OrvanEngine.GUIStyle::Internal_CalcSize_Injected", &GUIStyle_Internal_CalcSize_Injected);
    RegisterInternalCall("OrvanEngine.GUIStyle::Internal_CalcSizeWithConstraints_Injected", &GUIStyle_Internal_CalcSizeWithConstraints_Injected);
    RegisterInternalCall("OrvanEngine.GUIStyle::Internal_CalcHeight", &GUIStyle_Internal_CalcHeight);
    RegisterInternalCall("OrvanEngine.GUIStyle::Internal_CalcMinMaxWidth_Injected", &GUIStyle_Internal_CalcMinMaxWidth_Injected);
    RegisterInternalCall("OrvanEngine.GUIStyle::SetMouseTooltip_Injected", &GUIStyle_SetMouseTooltip_Injected);
    RegisterInternalCall("OrvanEngine.GUIStyle::Internal_GetCursorFlashOffset", &GUIStyle_Internal_GetCursorFlashOffset);
    RegisterInternalCall("OrvanEngine.GUIStyle::SetDefaultFont", &GUIStyle_SetDefaultFont);
    RegisterInternalCall("OrvanEngine.GUI::get_color_Injected", &GUI_get_color_Injected);
    RegisterInternalCall("OrvanEngine.GUI::get_blendMaterial", &GUI_get_blendMaterial);
    RegisterInternalCall("OrvanEngine.GUI::get_blitMaterial", &GUI_get_blitMaterial);
    RegisterInternalCall("OrvanEngine.GUI::get_roundedRectMaterial", &GUI_get_roundedRectMaterial);
    RegisterInternalCall("OrvanEngine.GUI::GrabMouseControl", &GUI_GrabMouseControl);
    RegisterInternalCall("OrvanEngine.GUI::HasMouseControl", &GUI_HasMouseControl);
    RegisterInternalCall("OrvanEngine.GUI::ReleaseMouseControl", &GUI_ReleaseMouseControl);
    RegisterInternalCall("OrvanEngine.GUI::Internal_DoModalWindow_Injected", &GUI_Internal_DoModalWindow_Injected);
    RegisterInternalCall("OrvanEngine.GUIClip::get_visibleRect_Injected", &GUIClip_get_visibleRect_Injected);
    RegisterInternalCall("OrvanEngine.GUILayoutUtility::Internal_GetWindowRect_Injected", &GUILayoutUtility_Internal_GetWindowRect_Injected);
    RegisterInternalCall("OrvanEngine.GUILayoutUtility::Internal_MoveWindow_Injected", &GUILayoutUtility_Internal_MoveWindow_Injected);
    RegisterInternalCall("OrvanEngine.GUIUtility::Internal_GetDefaultSkin", &GUIUtility_Internal_GetDefaultSkin);
}
