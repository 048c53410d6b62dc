#pragma once
// Control IDs: a control is recognised from one event to the next by the ID it obtains, in call order, each time
// its owner's OnGUI runs. One list per behaviour with OnGUI keeps the IDs stable between passes and records, during
// a key-down pass, the focusable controls around the keyboard control, from which Tab finds the next one.
#include <cstdint>
#include <map>
#include <span>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Rect.h"

struct GUIDisplayState;
struct GUISharedState;

struct ControlIDEntry
{
    int32_t hint;
    int32_t id;
    bool focusable;
    Rectf rect;
};

enum ControlIDTabState : int32_t
{
    kTabStateNone = 0,
    kTabStateLooking = 1,
    kTabStateMetKeyboardControl = 2,
    kTabStateMetNext = 3,
};

struct ControlIDList
{
    int32_t tabState = kTabStateNone;
    int32_t firstFocusable = -1;
    int32_t lastFocusable = -1;
    int32_t previousFocusable = -1;
    int32_t nextFocusable = -1;
    bool hasKeyboardControl = false;
    dynamic_array<ControlIDEntry> entries{kMemEditorGui};
    int32_t cursor = 0;
};

struct NamedControl
{
    int32_t controlID;
    // -1 for a control outside any window.
    int32_t windowID;
};
// Byte-wise order of the names.
using NamedControls = std::map<core::string, NamedControl>;

// Start of every OnGUI call: the per-pass fields reset, the entries kept.
void ResetControlIDList(ControlIDList& list);
// Focus types 0 and 2 are not keyboard-focusable; odd ones and those above 2 are.
inline bool IsKeyboardFocusable(int32_t focusType)
{
    return (focusType & 1) != 0 || focusType > 2;
}
// The shared counter's next ID, which it then passes.
int32_t NextControlID(GUISharedState& shared);
// The ID of the next control of the running pass (see the managed GUIUtility.GetControlID): -1 during a used event,
// a fresh one outside any OnGUI. ObtainControlID (GUIState.h) takes the common case inline and this one the rest.
int32_t ObtainControlIDSlow(GUIDisplayState& state, int32_t hint, int32_t focusType, const Rectf& rect);
// A control ID has at most one name and a name at most one control.
void SetNamedControl(NamedControls& controls, const core::string& name, int32_t controlID, int32_t windowID);
// The keyboard control Tab (forward) or Shift+Tab moves to over the lists in depth order; 0 when none.
int32_t FindNextKeyboardControl(std::span<ControlIDList* const> lists, bool forward);
