/*
 * A fixed table of display states, one lazily made shared state and a stack of display indices
 * decide which state a GUI call works on. An event pushes its display, the current state is then
 * found through the top of the stack, and the pop returns to the enclosing event's display. Each
 * state's current event is either a record it owns or one borrowed from a caller, and ownsEvent
 * decides whether replacing or destroying frees it.
 */
#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/GUIWindowSteps.h"

#include "Modules/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/GUIInputEvent.h"

namespace
{
GUIDisplayState* gDisplayStates[kGUIDisplayCount] = {};
GUISharedState* gSharedState = nullptr;

struct DisplayStack
{
    // Entry 0 is never written, because a push increments the count first; it stays display 0 and
    // answers when no event runs.
    int32_t entries[kGUIDisplayStackSize] = {};
    int32_t count = 0;
};
DisplayStack gDisplayStack;

// Overwrites the pointer without freeing what was there, so it may only be called when the state
// owns no record.
GUIInputEvent* NewOwnedEvent(GUIDisplayState& state)
{
    GUIInputEvent* event = ORVAN_NEW(GUIInputEvent, kMemEditorGui, state.displayIndex);
    state.currentEvent = event;
    state.ownsEvent = true;
    return event;
}

// A borrowed record is merely forgotten; its owner still has to free it.
void FreeOwnedEvent(GUIDisplayState& state)
{
    if (state.ownsEvent && state.currentEvent != nullptr)
        ORVAN_DELETE(state.currentEvent, kMemEditorGui);
    state.currentEvent = nullptr;
    state.ownsEvent = false;
}
}

GUIDisplayState::~GUIDisplayState()
{
    // Between events the dispatcher keeps the window set; one left here (a GUI event cut short) goes with the state.
    DestroyWindowSet(windowSet);
    FreeOwnedEvent(*this);
}

GUIDisplayState* GetGUIDisplayState(int display)
{
    return IsValidGUIDisplayIndex(display) ? gDisplayStates[display] : nullptr;
}

int GetCurrentGUIDisplayIndex()
{
    return gDisplayStack.count < 0 ? 0 : gDisplayStack.entries[gDisplayStack.count];
}

GUIDisplayState* GetCurrentGUIDisplayState()
{
    return GetGUIDisplayState(GetCurrentGUIDisplayIndex());
}

bool PushGUIDisplay(int display)
{
    // Slot 0 is reserved, so 127 pushes fit: at count 126 the push writes entry 127, and at count
    // 127 it is refused. A refused push changes nothing and must not be matched by a pop, which
    // would remove the enclosing event's display.
    if (gDisplayStack.count + 1 >= kGUIDisplayStackSize)
    {
        ErrorString("GUI events nest too deeply; the event is skipped.");
        return false;
    }
    gDisplayStack.entries[++gDisplayStack.count] = display;
    return true;
}

void PopGUIDisplay()
{
    if (gDisplayStack.count > 0)
        --gDisplayStack.count;
}

int GetGUIDisplayStackCount()
{
    return gDisplayStack.count;
}

GUISharedState& GetGUISharedState()
{
    if (gSharedState == nullptr)
        gSharedState = ORVAN_NEW(GUISharedState, kMemEditorGui);
    return *gSharedState;
}

// Display states hold plain pointers to this object, so they must not use it after this call.
void DestroyGUISharedState()
{
    if (gSharedState != nullptr)
        ORVAN_DELETE(gSharedState, kMemEditorGui);
    gSharedState = nullptr;
}

void CreateGUIDisplayStates()
{
    for (int display = 0; display < kGUIDisplayCount; ++display)
    {
        // Existing states are kept, so a repeated call only fills empty entries.
        if (gDisplayStates[display] != nullptr)
            continue;
        GUIDisplayState* state = ORVAN_NEW(GUIDisplayState, kMemEditorGui, display);
        state->shared = &GetGUISharedState();
        NewOwnedEvent(*state);
        gDisplayStates[display] = state;
    }
}

void DestroyGUIDisplayStates()
{
    for (GUIDisplayState*& state : gDisplayStates)
    {
        if (state != nullptr)
            ORVAN_DELETE(state, kMemEditorGui);
        state = nullptr;
    }
}

// Must be paired with EndBehaviourGUI, or guiDepth stays raised. focusShown is left as it was,
// since it does not belong to a single behaviour's reset.
void BeginBehaviourGUI(GUIDisplayState& state, ControlIDList* list)
{
    state.currentControlIDList = list;
    state.vars.color = state.vars.backgroundColor = state.vars.contentColor = ColorRGBAf{1.0f, 1.0f, 1.0f, 1.0f};
    state.vars.enabled = 1;
    state.vars.changed = 0;
    state.vars.depth = 1;
    if (list != nullptr)
        ResetControlIDList(*list);
    ++state.guiDepth;
}

void EndBehaviourGUI(GUIDisplayState& state)
{
    // A name still pending here would otherwise attach to a control of the next behaviour and
    // would keep ObtainControlID off its fast path.
    state.vars.nextControlName.reset();
    state.vars.mouseTooltip.reset();
    state.vars.keyboardTooltip.reset();
    state.currentControlIDList = nullptr;
    --state.guiDepth;
}

void SetGUIChanged(GUIDisplayState& state, bool changed)
{
    const int32_t value = changed ? 1 : 0;
    const bool differs = state.vars.changed != value;
    // Stored before the managed call, so code run by that call already sees the new value. Both
    // directions count as a change: 0 to 1 and 1 to 0 notify, 1 to 1 does not.
    state.vars.changed = value;
    if (differs)
        InvokeGUIUtilityMarkGUIChanged();
}

void SetHotControl(int32_t id)
{
    GUIDisplayState* state = GetCurrentGUIDisplayState();
    GUISharedState& shared = state != nullptr && state->shared != nullptr ? *state->shared : GetGUISharedState();
    if (id != 0)
        InvokeGUIUtilityTakeCapture();
    else
        InvokeGUIUtilityRemoveCapture();
    // Stored last, so during the capture call the previous hot control is still in place. The
    // value is shared, so one control is hot across all displays.
    shared.hotControl = id;
}

void SetKeyboardControl(GUIDisplayState& state, int32_t id)
{
    const int32_t value = id == -1 ? 0 : id;
    if (state.keyboardControl != value)
        state.keyboardControl = value;
}

void ReplaceCurrentEvent(GUIDisplayState& state, GUIInputEvent* event)
{
    // Passing the record the state already owns keeps it and its ownership. Any other record is
    // borrowed: ownsEvent is false afterwards and the caller must keep the record alive while it
    // is current.
    if (state.ownsEvent && state.currentEvent != event)
        FreeOwnedEvent(state);
    state.currentEvent = event;
}

void ForgetGUIEventRecord(const GUIInputEvent* event)
{
    // Every display is checked, as several states may borrow the same record. States that own
    // their record are skipped, and the new record leaves no pointer to the one about to be freed.
    for (GUIDisplayState* state : gDisplayStates)
        if (state != nullptr && !state->ownsEvent && state->currentEvent == event)
            NewOwnedEvent(*state);
}
