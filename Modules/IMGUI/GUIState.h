#pragma once
// The state every GUI pass reads and writes: one GUIDisplayState per display (8), the GUISharedState of all
// displays, and the display stack whose top names the display of the running GUI event. Every internal call of the
// managed GUI works on the current display's state. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "Modules/IMGUI/ControlIDList.h"
#include "Modules/IMGUI/GUIClipStack.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Misc/GUIInputEvent.h"

struct GUIWindowSet;

inline constexpr int kGUIDisplayCount = 8;
// The layout event: controls declare themselves, nothing is placed yet.
inline constexpr int32_t kGUILayoutEventType = 8;
// Entry 0 is display 0; GUI events nest no deeper than this.
inline constexpr int kGUIDisplayStackSize = 128;

struct GUISharedState
{
    uint32_t nextControlID = 1;
    int32_t hotControl = 0;
    // The pointer is not over a window other than the one being drawn.
    uint8_t hoverAllowed = 1;
    // While set (between the managed domain's unload and the next load) no OnGUI runs.
    uint8_t blocked = 0;
};

struct GUIPassVars
{
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf contentColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t enabled = 1;
    int32_t changed = 0;
    // Ordering key of the running behaviour among behaviours; 1 whenever an OnGUI begins.
    int32_t depth = 0;
    // Keyboard focus is drawn only while this is non-zero.
    int32_t focusShown = 1;
    std::unique_ptr<core::string> nextControlName;
    std::unique_ptr<std::u16string> mouseTooltip;
    std::unique_ptr<std::u16string> keyboardTooltip;
};

struct GUIDisplayState
{
    explicit GUIDisplayState(int32_t display) : clipStack(display), displayIndex(display) {}
    ~GUIDisplayState();
    GUIDisplayState(const GUIDisplayState&) = delete;
    GUIDisplayState& operator=(const GUIDisplayState&) = delete;

    // 0 = none.
    int32_t keyboardControl = 0;
    NamedControls namedControls;
    // Null until the first window call; between events the dispatcher's saved state holds it.
    GUIWindowSet* windowSet = nullptr;
    GUIPassVars vars;
    // The list of the behaviour whose OnGUI runs, null otherwise.
    ControlIDList* currentControlIDList = nullptr;
    GUIClipStack clipStack;
    // The GUI consumed the mouse during the current event.
    int32_t mouseUsed = 0;
    GUISharedState* shared = nullptr;
    GUIInputEvent* currentEvent = nullptr;
    bool ownsEvent = false;
    // OnGUI calls (behaviours and windows) running on this display.
    int32_t guiDepth = 0;
    float pixelsPerPoint = 1.0f;
    int32_t displayIndex;
};

// Whether a display index names one of the 8 display states.
inline bool IsValidGUIDisplayIndex(int64_t display)
{
    return display >= 0 && display < kGUIDisplayCount;
}

// The table entry; null for an index outside 0..7 or before the module started.
GUIDisplayState* GetGUIDisplayState(int display);
// The state of the display on top of the display stack (display 0 outside any GUI event); null before start.
GUIDisplayState* GetCurrentGUIDisplayState();
int GetCurrentGUIDisplayIndex();
// Pushes the display of a GUI event; false, with an error, when events already nest as deep as the stack allows.
bool PushGUIDisplay(int display);
void PopGUIDisplay();
int GetGUIDisplayStackCount();

// Created on first call.
GUISharedState& GetGUISharedState();
void DestroyGUISharedState();

// The 8 states, each with the shared state and an event record of its own made for its display.
void CreateGUIDisplayStates();
void DestroyGUIDisplayStates();

// Around one behaviour's OnGUI: the pass variables reset for it and the GUI depth counted.
void BeginBehaviourGUI(GUIDisplayState& state, ControlIDList* list);
void EndBehaviourGUI(GUIDisplayState& state);

// Stores the changed flag; a change tells the managed GUIUtility.MarkGUIChanged.
void SetGUIChanged(GUIDisplayState& state, bool changed);
// A non-zero ID takes the capture first (GUIUtility.TakeCapture), zero releases it first (RemoveCapture).
void SetHotControl(int32_t id);
// -1 stores 0.
void SetKeyboardControl(GUIDisplayState& state, int32_t id);
// Makes the record the state's current event; an owned record it replaces is freed.
void ReplaceCurrentEvent(GUIDisplayState& state, GUIInputEvent* event);
// Before a record is freed: every state whose current event it is gets back an owned record of its own.
void ForgetGUIEventRecord(const GUIInputEvent* event);

// Inline, since every control of every pass asks: a stable pass finds its control at the list's cursor. Key-down
// passes (Tab bookkeeping), used events, pending names and new controls take the full path.
inline int32_t ObtainControlID(GUIDisplayState& state, int32_t hint, int32_t focusType, const Rectf& rect)
{
    ControlIDList* list = state.currentControlIDList;
    if (list != nullptr && state.currentEvent != nullptr && state.vars.nextControlName == nullptr)
    {
        const int32_t type = state.currentEvent->type;
        const int32_t cursor = list->cursor;
        if (type != kGUIEventUsed && type != kGUIEventKeyDown && cursor < static_cast<int32_t>(list->entries.size()))
        {
            ControlIDEntry& entry = list->entries[cursor];
            if (entry.hint == hint && entry.id != 0)
            {
                list->cursor = cursor + 1;
                // The layout event places nothing yet, so its rects are not kept.
                if (IsKeyboardFocusable(focusType) && type != kGUILayoutEventType)
                    entry.rect = rect;
                return entry.id;
            }
        }
    }
    return ObtainControlIDSlow(state, hint, focusType, rect);
}
