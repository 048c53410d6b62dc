#pragma once
// GUI windows: one window set per display, ordered front to back, declared anew in every layout pass, run with
// their managed window function, and forgotten once a layout pass no longer declares them. One window per display
// may be modal: it is painted over everything and takes all input.
#include <cstdint>
#include <string>
#include <vector>

#include "Modules/IMGUI/ControlIDList.h"
#include "Modules/IMGUI/GUIStyle.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"

struct GUIDisplayState;

// Bit of the declaration options that asks for a modal window; the low byte is the force-rect flag.
inline constexpr int32_t kGUIWindowModal = 0x100;

struct GUIWindowRecord
{
    int32_t id = 0;
    int32_t ownerInstanceID = 0;
    ControlIDList controlIDs;
    Rectf rect;
    // Sort key; -1 for a new window and for one just clicked.
    int32_t order = -1;
    std::u16string titleText;
    std::u16string titleTooltip;
    int32_t titleImage = 0;
    bool seen = false;
    // Set by MoveWindow: the next declaration keeps the stored rect.
    bool moved = false;
    int32_t forceRect = 0;
    GCHandleRecord function;
    GCHandleRecord skin;
    GCHandleRecord style;
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf contentColor{1.0f, 1.0f, 1.0f, 1.0f};
    Matrix4x4f matrix;
    int32_t enabled = 1;
};

struct GUIWindowSet
{
    // Index 0 is the front-most; the modal window is never among them.
    std::vector<GUIWindowRecord*> windows;
    int32_t focusedID = -1;
    bool needsSort = false;
    GUIWindowRecord* running = nullptr;
    GUIWindowRecord* modal = nullptr;
};

// Declares (or finds) the window and returns the rect it has now.
Rectf DeclareWindow(GUIDisplayState& state, int32_t id, int32_t ownerInstanceID, const Rectf& rect, ScriptingObjectRef function,
    const NativeGUIContent& title, ScriptingObjectRef style, ScriptingObjectRef skin, int32_t options);
// Orders the windows by their keys and numbers them 0, 1, 2, ... front to back.
void SortWindows(GUIWindowSet& windows);
GUIWindowRecord* WindowUnderPointer(GUIWindowSet& windows, GUIDisplayState& state);
GUIWindowRecord* WindowForEvent(GUIWindowSet& windows, GUIDisplayState& state, bool allowNonModal);
GUIWindowRecord* FocusedWindow(GUIDisplayState& state);
void RunWindow(GUIWindowRecord& window, GUIDisplayState& state);
void MoveWindow(GUIDisplayState& state, int32_t id, const Rectf& rect);
// (0, 0, 0, 0) when the display has no such window.
Rectf GetWindowRect(GUIDisplayState& state, int32_t id);
