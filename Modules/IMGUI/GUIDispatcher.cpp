/*
 * Delivers GUI events to behaviours and windows, one display at a time. SendQueuedGUIEvents feeds
 * queued input and RepaintDisplayGUI a repaint into DispatchGUIEvent, which moves the display's
 * saved state in, calls the behaviours without layout, runs a layout pass for the others and then
 * walks those by depth. The layout pass builds the depth list that the input walk, the repaint
 * walk and the Tab handling depend on. The saved state moves out again at the end, so it has to
 * pass through MoveSavedStateIn and MoveSavedStateOut in pairs.
 */
#include "Modules/IMGUI/GUIDispatcher.h"

#include <algorithm>

#include "Modules/IMGUI/GUIWindowSteps.h"
#include "Modules/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/FixedBlockAllocator.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/GUIEventManager.h"
#include "Runtime/Scripting/ManagedInvokers.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/TimeManager.h"

namespace
{
constexpr int32_t kRepaintEventType = 7;
constexpr int32_t kTabKeyCode = 9;
// Key code 25 moves the focus as Tab does.
constexpr int32_t kAlternateTabKeyCode = 25;
constexpr int32_t kShiftModifier = 1;
constexpr int kCursorLocked = 1;
// Pointer position used while the cursor is locked, far off to the left and top so that it hits no
// ordinary control.
constexpr float kLockedPointer = -10000.0f;

GUIDispatcher* gDispatcher = nullptr;

FixedBlockAllocator& DepthNodePool()
{
    static FixedBlockAllocator pool(kMemPoolAlloc, "MemPoolAlloc", sizeof(DepthNode), 32768, 16);
    return pool;
}
static_assert(sizeof(DepthNode) == 56);

// Blocks go back to the pool without a destructor call, so DepthNode must not hold members that
// need one.
void ClearDepthList(GUIDispatcher& dispatcher)
{
    for (DepthNode* node = dispatcher.depthFirst; node != nullptr;)
    {
        DepthNode* next = node->next;
        DepthNodePool().Deallocate(node);
        node = next;
    }
    dispatcher.depthFirst = dispatcher.depthLast = nullptr;
    dispatcher.depthCount = 0;
}

void AppendDepthNode(GUIDispatcher& dispatcher, int32_t depth, const GUIBehaviourEntry& entry)
{
    void* block = DepthNodePool().Allocate();
    // Without a block the entry is left out, and depthCount still matches the number of linked
    // nodes, which both walks rely on to recognise the last one.
    if (block == nullptr)
        return;
    DepthNode* node = new (block) DepthNode{dispatcher.depthLast, nullptr, depth, entry};
    if (dispatcher.depthLast != nullptr)
        dispatcher.depthLast->next = node;
    else
        dispatcher.depthFirst = node;
    dispatcher.depthLast = node;
    ++dispatcher.depthCount;
}

// A stable insertion sort by depth, ascending: depths are nearly always equal.
void SortDepthList(GUIDispatcher& dispatcher)
{
    DepthNode* sorted = nullptr;
    DepthNode* sortedLast = nullptr;
    for (DepthNode* node = dispatcher.depthFirst; node != nullptr;)
    {
        // Read before the node is relinked, since its next pointer is overwritten below.
        DepthNode* next = node->next;
        DepthNode* after = sortedLast;
        // Searches from the tail and steps over strictly greater depths only, so equal depths keep
        // their order and cost one comparison. With 2, 0, 2 the 0 moves to the front and the
        // second 2 stops right behind the first.
        while (after != nullptr && after->depth > node->depth)
            after = after->previous;
        node->previous = after;
        node->next = after != nullptr ? after->next : sorted;
        if (node->next != nullptr)
            node->next->previous = node;
        else
            sortedLast = node;
        if (after != nullptr)
            after->next = node;
        else
            sorted = node;
        node = next;
    }
    dispatcher.depthFirst = sorted;
    dispatcher.depthLast = sortedLast;
}

bool BehaviourGUICall(MonoBehaviour& behaviour, int layoutType, int skinMode, int displayIndex)
{
    return behaviour.DoGUI(layoutType, skinMode, displayIndex);
}

ControlIDList* BehaviourControlIDList(MonoBehaviour& behaviour)
{
    return behaviour.GetControlIDList();
}

// The instance ID is kept beside the pointer so that CallBehaviourEntry can tell whether the
// object still exists before it uses the pointer.
GUIBehaviourEntry EntryOf(MonoBehaviour& behaviour)
{
    return GUIBehaviourEntry{&behaviour, behaviour.GetInstanceID(), &BehaviourGUICall, &BehaviourControlIDList};
}

bool IsCursorLocked()
{
    const ScreenManager* screen = GetScreenManagerPointer();
    return screen != nullptr && screen->GetCursorLockMode() == kCursorLocked;
}

// The saved state moves into the display state for the event (step 2 of the pass) and back out (step 13).
void MoveSavedStateIn(DisplaySavedGUIState& saved, GUIDisplayState& state, NamedControls& setAside)
{
    // Names already present belong to whatever was using this display state; they wait in setAside
    // until MoveSavedStateOut swaps them back.
    if (!state.namedControls.empty())
        setAside.swap(state.namedControls);
    // A saved value of -1 enters the event as 0.
    state.keyboardControl = saved.keyboardControl == -1 ? 0 : saved.keyboardControl;
    state.vars.focusShown = saved.focusShown;
    // The window set changes hands instead of being shared: one side holds the pointer and the
    // other null, so the dispatcher's destructor finds it in the saved state between events.
    state.windowSet = saved.windowSet;
    saved.windowSet = nullptr;
    state.namedControls = saved.namedControls;
}

void MoveSavedStateOut(DisplaySavedGUIState& saved, GUIDisplayState& state, NamedControls& setAside)
{
    saved.keyboardControl = state.keyboardControl;
    saved.focusShown = state.vars.focusShown;
    saved.windowSet = state.windowSet;
    state.windowSet = nullptr;
    saved.namedControls = state.namedControls;
    state.namedControls.clear();
    if (saved.windowSet != nullptr)
        ReleaseWindowHandles(*saved.windowSet);
    if (!setAside.empty())
        state.namedControls.swap(setAside);
}

// Goes from the lowest depth up and stops at the first behaviour that uses the event. Windows get
// their turn once, at the first node of depth 1 or more, else at the last node, or at the very
// first one under a modal window. For depths 0, 1, 2 the order is 0, windows, 1, 2.
void InputWalk(GUIDispatcher& dispatcher, GUIDisplayState& state, bool modal, int display, bool& used)
{
    bool windowsDone = false;
    uint64_t position = 1;
    for (DepthNode* node = dispatcher.depthFirst; node != nullptr && !used; node = node->next, ++position)
    {
        bool windowsHere = false;
        if (!windowsDone && (modal || position == dispatcher.depthCount || node->depth >= 1))
        {
            windowsDone = windowsHere = true;
            DispatchToWindows(state, !modal);
        }
        used = CallBehaviourEntry(node->entry, 1, 0, display);
        if (windowsHere)
            ProcessWindowsPass(state, !modal);
    }
}

// Goes from the highest depth down, so what receives input first is painted last and ends up on
// top. Windows follow the last node whose depth is at least 1, or the first node painted if there
// is none: depths 0, 1, 2 paint as 2, 1, windows, 0, the reverse of the input order.
void RepaintWalk(GUIDispatcher& dispatcher, GUIDisplayState& state, bool modal, int display)
{
    bool windowsDone = false;
    uint64_t position = 1;
    for (DepthNode* node = dispatcher.depthLast; node != nullptr; node = node->previous, ++position)
    {
        bool paintWindows = false;
        if (!windowsDone)
        {
            windowsDone = position == dispatcher.depthCount || (node->previous != nullptr && node->previous->depth < 1);
            paintWindows = windowsDone;
        }
        CallBehaviourEntry(node->entry, 1, 0, display);
        if (paintWindows)
        {
            state.clipStack.BeginClipPass(*state.currentEvent);
            ProcessWindowsPass(state, !modal);
            state.clipStack.EndClipPass(*state.currentEvent);
        }
    }
    // The modal window is painted after everything else so that it covers it.
    if (modal)
    {
        state.clipStack.BeginClipPass(*state.currentEvent);
        RepaintModalWindow(state);
        state.clipStack.EndClipPass(*state.currentEvent);
    }
}

// While a window has the focus, Tab stays within that window's controls; otherwise the controls of
// the listed behaviours are searched in depth order.
void MoveFocusByTab(GUIDispatcher& dispatcher, GUIDisplayState& state, int direction)
{
    dispatcher.tabLists.clear();
    if (ControlIDList* focused = FocusedWindowControlIDList(state))
        dispatcher.tabLists.push_back(focused);
    else
        for (DepthNode* node = dispatcher.depthFirst; node != nullptr; node = node->next)
        {
            // A behaviour destroyed during the event has no list any more.
            if (node->entry.instanceID != 0 && InstanceIdToObject(node->entry.instanceID) == nullptr)
                continue;
            if (ControlIDList* list = node->entry.controlIDList(*node->entry.behaviour))
                dispatcher.tabLists.push_back(list);
        }
    const int32_t next = FindNextKeyboardControl(std::span<ControlIDList* const>(dispatcher.tabLists.data(), dispatcher.tabLists.size()), direction > 0);
    SetKeyboardControl(state, next);
}

void SayBadDisplayOnce(int32_t display)
{
    // One flag serves all display numbers, so a stream of bad events logs a single message.
    static bool said = false;
    if (said)
        return;
    said = true;
    ErrorString(FormatString("A GUI event for display %d was skipped: displays are numbered 0 to 7.", display).c_str());
}
}

GUIDispatcher::GUIDispatcher()
{
    // Gives each stored event its display, so a repaint before the first input already has an
    // event to start from.
    for (int display = 0; display < kGUIDisplayCount; ++display)
        lastEvent[display] = GUIInputEvent(display);
}

GUIDispatcher::~GUIDispatcher()
{
    for (DisplaySavedGUIState& state : saved)
        DestroyWindowSet(state.windowSet);
    ClearDepthList(*this);
}

GUIDispatcher* GetGUIDispatcher()
{
    return gDispatcher;
}

// A second call keeps the existing dispatcher with its saved state and behaviours.
void CreateGUIDispatcher()
{
    if (gDispatcher == nullptr)
        gDispatcher = ORVAN_NEW(GUIDispatcher, kMemEditorGui);
}

void DestroyGUIDispatcher()
{
    if (gDispatcher != nullptr)
        ORVAN_DELETE(gDispatcher, kMemEditorGui);
    gDispatcher = nullptr;
}

// Returns whether the event was used. A behaviour that is gone counts as not having used it; an
// entry with instance ID 0 is called without that check.
bool CallBehaviourEntry(const GUIBehaviourEntry& entry, int layoutType, int skinMode, int displayIndex)
{
    if (entry.instanceID != 0 && InstanceIdToObject(entry.instanceID) == nullptr)
        return false;
    return entry.guiCall(*entry.behaviour, layoutType, skinMode, displayIndex);
}

// What a control should take the event for. A disabled GUI still sees repaint, layout and used
// events, since it has to be laid out and drawn. With the pointer outside the clip, the listed
// types turn into none, so a mouse press on the cut-off part of a control does nothing, while key
// events still pass.
int32_t EffectiveEventType(const GUIDisplayState& state, const GUIInputEvent& event)
{
    const int32_t type = event.type;
    if (state.vars.enabled == 0)
        return type == kRepaintEventType || type == kGUILayoutEventType || type == kGUIEventUsed ? type : kGUIEventNone;
    if (state.clipStack.IsPointerInside())
        return type;
    switch (type)
    {
        case kGUIEventMouseDown:
        case kGUIEventMouseUp:
        case 9:
        case 10:
        case 16: return kGUIEventNone;
        default: return type;
    }
}

// Handlers work on the display's own copy of the event, and just the type is written back to the
// caller, which is how SendQueuedGUIEvents learns that an event was used. The early returns leave
// the caller's event unchanged. Once PushGUIDisplay has succeeded, a return must be preceded by
// MoveSavedStateOut, if the state was moved in, and by PopGUIDisplay.
void DispatchGUIEvent(GUIDispatcher& dispatcher, GUIInputEvent& event, bool isInput)
{
    const int32_t display = event.displayIndex;
    GUIDisplayState* found = GetGUIDisplayState(display);
    if (found == nullptr)
    {
        if (!IsValidGUIDisplayIndex(display))
            SayBadDisplayOnce(display);
        return;
    }
    GUIDisplayState& state = *found;
    state.pixelsPerPoint = 1.0f;
    InvokeEventMakeMasterEventCurrent(display);
    GUIInputEvent& current = *state.currentEvent;
    current = event;
    if (!PushGUIDisplay(display))
        return;

    NamedControls setAside;
    DisplaySavedGUIState& saved = dispatcher.saved[display];
    MoveSavedStateIn(saved, state, setAside);

    if (dispatcher.behaviours.empty())
    {
        dispatcher.mouseUsed = false;
        MoveSavedStateOut(saved, state, setAside);
        PopGUIDisplay();
        return;
    }

    if (IsCursorLocked())
        current.mousePosition = Vector2f(kLockedPointer, kLockedPointer);
    // Noted before the behaviours run, as they may change the event's type; the focus moves at the
    // end, and only if nothing used the key.
    int tabDirection = 0;
    if (current.type == kGUIEventKeyDown && (current.keyCode == kTabKeyCode || current.keyCode == kAlternateTabKeyCode))
        tabDirection = (current.modifiers & kShiftModifier) != 0 ? -1 : 1;

    // Non-layout behaviours first, in the order they were added; a behaviour may add or remove others meanwhile.
    dispatcher.layoutList.clear();
    bool used = false;
    // GetGUITarget is a bit mask of displays: display 3 tests bit value 8.
    const uint32_t displayBit = 1u << (static_cast<uint32_t>(display) % 32u);
    List<MonoBehaviour> walked;
    while (!dispatcher.behaviours.empty())
    {
        // The behaviour moves to the other list before it is called, so the loop holds no position
        // that a change to the list could break, and one added to the list meanwhile still gets
        // its turn. Behaviours for other displays move too; otherwise the loop would not end.
        ListNode<MonoBehaviour>* node = dispatcher.behaviours.MoveFirstToBackOf(walked);
        MonoBehaviour& behaviour = *node->GetData();
        if ((static_cast<uint32_t>(behaviour.GetGUITarget()) & displayBit) == 0)
            continue;
        if (behaviour.GetUseGUILayout())
            dispatcher.layoutList.push_back(EntryOf(behaviour));
        else if (!used)
            used = BehaviourGUICall(behaviour, 0, 0, display);
    }
    // Puts the behaviours back in the order they were walked.
    dispatcher.behaviours.append(walked);

    const bool modal = HasModalWindow(state);
    ClearDepthList(dispatcher);

    if (!dispatcher.layoutList.empty())
    {
        // Layout runs ahead of both input and repaint under a temporary event type; restoring the
        // type afterwards lets the real event go out in the walks.
        const int32_t savedType = current.type;
        current.type = kGUILayoutEventType;
        DispatchToWindows(state, !modal);
        for (const GUIBehaviourEntry& entry : dispatcher.layoutList)
        {
            if (entry.behaviour == nullptr)
                continue;
            CallBehaviourEntry(entry, 1, 0, display);
            // The depth is read after the call, so a value the behaviour sets during layout counts
            // for this same event.
            AppendDepthNode(dispatcher, state.vars.depth, entry);
        }
        state.clipStack.BeginClipPass(current);
        ProcessWindowsPass(state, !modal);
        state.clipStack.EndClipPass(current);
        SortDepthList(dispatcher);
        current.type = savedType;
    }

    if (isInput)
    {
        // Starts from the flag left by earlier events, which stays set until a repaint or a
        // dispatch without behaviours clears it.
        state.mouseUsed = dispatcher.mouseUsed ? 1 : 0;
        if (!used && dispatcher.depthCount != 0)
            InputWalk(dispatcher, state, modal, display, used);
        // A press that no behaviour used takes the keyboard focus away from the current control.
        if (current.type == kGUIEventMouseDown && !used)
            state.keyboardControl = 0;
        if (current.type == kGUIEventMouseDown || current.type == kGUIEventMouseUp)
            state.mouseUsed = used || state.mouseUsed != 0 ? 1 : 0;
    }
    else
    {
        dispatcher.mouseUsed = false;
        state.mouseUsed = 0;
        DispatchToWindows(state, !modal);
        RepaintWalk(dispatcher, state, modal, display);
    }

    if (tabDirection != 0 && !used && dispatcher.depthCount != 0)
        MoveFocusByTab(dispatcher, state, tabDirection);

    dispatcher.mouseUsed = state.mouseUsed != 0;
    if (dispatcher.mouseUsed && GetMonoManagerPtr() != nullptr)
        Invoke_SendMouseEvents_SetMouseMoved(nullptr);
    event.type = current.type;

    MoveSavedStateOut(saved, state, setAside);
    PopGUIDisplay();
}

void SendQueuedGUIEvents()
{
    GUIDispatcher* dispatcher = GetGUIDispatcher();
    if (dispatcher == nullptr)
        return;
    // The newest event of each display is stored before dispatch, as RepaintDisplayGUI takes the
    // pointer position from it.
    GUIEventManager& queue = GetGUIEventManager();
    for (int display = 0; display < kGUIDisplayCount; ++display)
        if (const GUIInputEvent* newest = queue.FindLastForDisplay(display))
            dispatcher->lastEvent[display] = *newest;

    dynamic_array<int32_t> removals(kMemTempAlloc);
    for (size_t j = 0; j < queue.Count(); ++j)
    {
        // Dispatch works on a copy, so the queued event keeps its type, and used events are noted
        // by index for removal.
        GUIInputEvent copy = queue.At(j);
        if (copy.type == kGUIEventMouseMove)
            continue;
        if ((copy.type == kGUIEventMouseDown || copy.type == kGUIEventMouseUp || copy.type == kGUIEventKeyDown) &&
            IsValidGUIDisplayIndex(copy.displayIndex))
            // The caret's flash measures from here against Time.realtimeSinceStartup, so both read one clock.
            dispatcher->lastInputTime[copy.displayIndex] = static_cast<float>(ReadLoadedTimeManager(&TimeManager::GetRealtimeSinceStartup));
        DispatchGUIEvent(*dispatcher, copy, true);
        if (copy.type == kGUIEventUsed)
            removals.push_back(static_cast<int32_t>(j));
    }
    // Erases from the back so that the remaining indices stay right: with 1 and 3 to remove,
    // erasing 1 first would shift 3 to 2. The bounds check covers a queue that shrank during
    // dispatch.
    for (size_t i = removals.size(); i-- > 0;)
        if (static_cast<size_t>(removals[i]) < queue.Count())
            queue.EraseAt(static_cast<size_t>(removals[i]));
}

void RepaintDisplayGUI(int displayIndex)
{
    GUIDispatcher* dispatcher = GetGUIDispatcher();
    if (dispatcher == nullptr || !IsValidGUIDisplayIndex(displayIndex))
        return;
    // Cleared ahead of the repaint, so the flag is true afterwards only if something sets it while
    // the GUI is drawn.
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(false);
    // Only the type and display are replaced; the pointer and the remaining fields come from the
    // last input.
    GUIInputEvent repaint = dispatcher->lastEvent[displayIndex];
    repaint.type = kRepaintEventType;
    repaint.displayIndex = displayIndex;
    DispatchGUIEvent(*dispatcher, repaint, false);
}
