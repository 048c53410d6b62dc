#pragma once
// Running GUI events through the behaviours with OnGUI: the player-loop step that drains the GUI event queue, the
// per-display repaint after rendering, and the pass over one event (non-layout behaviours first, then the layout
// pass whose depth order the input walk follows front to back and the repaint back to front), with Tab
// navigation at its end. Main thread only.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Misc/GUIInputEvent.h"
#include "Runtime/Objects/ListNode.h"

#include "Modules/IMGUI/ControlIDList.h"
#include "Modules/IMGUI/GUIState.h"

class MonoBehaviour;

// How the dispatcher reaches one behaviour: its own GUI call (layout type, skin mode, display) answering whether the
// event was used, and its control-ID list.
struct GUIBehaviourEntry
{
    MonoBehaviour* behaviour;
    int32_t instanceID;
    bool (*guiCall)(MonoBehaviour& behaviour, int layoutType, int skinMode, int displayIndex);
    ControlIDList* (*controlIDList)(MonoBehaviour& behaviour);
};

struct DepthNode
{
    DepthNode* previous;
    DepthNode* next;
    int32_t depth;
    GUIBehaviourEntry entry;
};

// What a display keeps between events; moved into its GUIDisplayState for the duration of each.
struct DisplaySavedGUIState
{
    int32_t keyboardControl = 0;
    int32_t focusShown = 1;
    GUIWindowSet* windowSet = nullptr;
    NamedControls namedControls;
};

struct GUIDispatcher
{
    GUIDispatcher();
    ~GUIDispatcher();
    GUIDispatcher(const GUIDispatcher&) = delete;
    GUIDispatcher& operator=(const GUIDispatcher&) = delete;

    List<MonoBehaviour> behaviours;
    // The GUI consumed the mouse in an input event since the last repaint.
    bool mouseUsed = false;
    DepthNode* depthFirst = nullptr;
    DepthNode* depthLast = nullptr;
    uint64_t depthCount = 0;
    float lastInputTime[kGUIDisplayCount] = {};
    GUIInputEvent lastEvent[kGUIDisplayCount];
    DisplaySavedGUIState saved[kGUIDisplayCount];
    // Kept between events so a warmed-up event reserves nothing new.
    dynamic_array<GUIBehaviourEntry> layoutList{kMemEditorGui};
    dynamic_array<ControlIDList*> tabLists{kMemEditorGui};
};

// Null before the module started.
GUIDispatcher* GetGUIDispatcher();
void CreateGUIDispatcher();
void DestroyGUIDispatcher();

// The native step of "PreUpdate/IMGUISendQueuedEvents".
void SendQueuedGUIEvents();
// The frame-end hook, once per display after its rendering.
void RepaintDisplayGUI(int displayIndex);
// Runs one event; the event carries its final type on return (12 when used). An event of a display outside 0..7 is
// logged and skipped.
void DispatchGUIEvent(GUIDispatcher& dispatcher, GUIInputEvent& event, bool isInput);
// False without calling when the instance ID names no live object.
bool CallBehaviourEntry(const GUIBehaviourEntry& entry, int layoutType, int skinMode, int displayIndex);
// The type Event.type reports in the display state's pass.
int32_t EffectiveEventType(const GUIDisplayState& state, const GUIInputEvent& event);
