#include "Modules/IMGUI/GUIWindows.h"

#include <algorithm>

#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/GUIWindowSteps.h"
#include "Modules/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Zorbel/Api.h"

namespace
{
constexpr int32_t kWindowsRepaintEvent = 7;

// The plain pass variables a window step saves and restores around itself.
struct SavedPassVars
{
    explicit SavedPassVars(const GUIPassVars& vars)
        : color(vars.color), backgroundColor(vars.backgroundColor), contentColor(vars.contentColor), enabled(vars.enabled), changed(vars.changed),
          depth(vars.depth), focusShown(vars.focusShown)
    {
    }
    void Restore(GUIPassVars& vars) const
    {
        vars.color = color;
        vars.backgroundColor = backgroundColor;
        vars.contentColor = contentColor;
        vars.enabled = enabled;
        vars.changed = changed;
        vars.depth = depth;
        vars.focusShown = focusShown;
    }
    ColorRGBAf color, backgroundColor, contentColor;
    int32_t enabled, changed, depth, focusShown;
};

// Left and top edges inside, right and bottom outside.
bool Contains(const Rectf& rect, const Vector2f& point)
{
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

GUIWindowRecord* FindInVector(GUIWindowSet& set, int32_t id)
{
    for (GUIWindowRecord* window : set.windows)
        if (window->id == id)
            return window;
    return nullptr;
}

GUIWindowRecord* FindWindow(GUIWindowSet& set, int32_t id)
{
    if (GUIWindowRecord* window = FindInVector(set, id))
        return window;
    return set.modal != nullptr && set.modal->id == id ? set.modal : nullptr;
}

void ReleaseHandles(GUIWindowRecord& window)
{
    ReleaseGCHandle(window.function);
    ReleaseGCHandle(window.skin);
    ReleaseGCHandle(window.style);
}

void DeleteWindow(GUIWindowRecord* window)
{
    ReleaseHandles(*window);
    ORVAN_DELETE(window, kMemEditorGui);
}

// The style record behind a live managed style, null otherwise.
const GUIStyle* StyleRecordOf(const GCHandleRecord& handle)
{
    ScriptingObjectPtr style = GetGCHandleRecordTarget(handle);
    if (style == nullptr)
        return nullptr;
    const intptr_t record = *reinterpret_cast<const intptr_t*>(reinterpret_cast<const char*>(style) + 16);
    return reinterpret_cast<const GUIStyle*>(record);
}

NativeGUIContent TitleOf(const GUIWindowRecord& window)
{
    NativeGUIContent title;
    title.text = reinterpret_cast<const uint16_t*>(window.titleText.data());
    title.textLength = static_cast<int32_t>(window.titleText.size());
    title.tooltip = reinterpret_cast<const uint16_t*>(window.titleTooltip.data());
    title.tooltipLength = static_cast<int32_t>(window.titleTooltip.size());
    title.image = window.titleImage;
    return title;
}

// Settles an exception of a window function as the pass does for behaviours.
bool InvokeWindowDelegate(GUIWindowRecord& window)
{
    const IMGUIScriptingClasses* classes = GetIMGUIScriptingClasses();
    if (classes == nullptr || classes->gui_CallWindowDelegate == nullptr)
        return true;
    int32_t id = window.id;
    int32_t owner = window.ownerInstanceID;
    int32_t forceRect = window.forceRect;
    float width = window.rect.width;
    float height = window.rect.height;
    void* arguments[] = {GetGCHandleRecordTarget(window.function), &id, &owner, GetGCHandleRecordTarget(window.skin), &forceRect, &width, &height,
        GetGCHandleRecordTarget(window.style)};
    zorbel::Object* exception = nullptr;
    zorbel::Invoke(classes->gui_CallWindowDelegate, nullptr, arguments, &exception, 8);
    if (exception != nullptr && !InvokeGUIUtilityEndGUIFromException(exception))
        HandleManagedCallException(exception, 0);
    return exception == nullptr;
}
}

Rectf DeclareWindow(GUIDisplayState& state, int32_t id, int32_t ownerInstanceID, const Rectf& rect, ScriptingObjectRef function,
    const NativeGUIContent& title, ScriptingObjectRef style, ScriptingObjectRef skin, int32_t options)
{
    if (state.windowSet == nullptr)
        state.windowSet = ORVAN_NEW(GUIWindowSet, kMemEditorGui);
    GUIWindowSet& set = *state.windowSet;
    if (set.running != nullptr)
    {
        ErrorString("GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a OnGUI code path.");
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }
    const bool modal = (options & kGUIWindowModal) != 0;
    GUIWindowRecord* window = FindInVector(set, id);
    if (window == nullptr && set.modal != nullptr && set.modal->id == id)
        window = set.modal;
    if (window == nullptr)
    {
        if (modal && set.modal != nullptr)
        {
            ErrorString("You cannot show two modal windows at once");
            return rect;
        }
        window = ORVAN_NEW(GUIWindowRecord, kMemEditorGui);
        window->id = id;
        window->ownerInstanceID = ownerInstanceID;
        if (modal)
            set.modal = window;
        else
        {
            set.windows.push_back(window);
            set.needsSort = true;
        }
    }
    else if (window != set.modal && modal)
    {
        if (set.modal != nullptr)
            ErrorString("Attempting to show modal windows at once; the newer windows will not be modal");
        else
        {
            set.windows.erase(std::find(set.windows.begin(), set.windows.end(), window));
            set.modal = window;
            set.needsSort = true;
        }
    }
    if (window->moved)
        window->moved = false;
    else
        window->rect = rect;
    window->titleText.assign(reinterpret_cast<const char16_t*>(title.text), title.text != nullptr ? static_cast<size_t>(title.textLength) : 0);
    window->titleTooltip.assign(reinterpret_cast<const char16_t*>(title.tooltip), title.tooltip != nullptr ? static_cast<size_t>(title.tooltipLength) : 0);
    window->titleImage = title.image;
    ReleaseHandles(*window);
    AcquireStrongGCHandle(window->style, style);
    AcquireStrongGCHandle(window->function, function);
    AcquireStrongGCHandle(window->skin, skin);
    window->seen = true;
    window->enabled = state.vars.enabled;
    window->color = state.vars.color;
    window->backgroundColor = state.vars.backgroundColor;
    window->contentColor = state.vars.contentColor;
    window->matrix = state.clipStack.GetGUIMatrix();
    window->forceRect = options & 0xff;
    return window->rect;
}

void SortWindows(GUIWindowSet& set)
{
    std::sort(set.windows.begin(), set.windows.end(), [](const GUIWindowRecord* a, const GUIWindowRecord* b) { return a->order < b->order; });
    int32_t order = 0;
    for (GUIWindowRecord* window : set.windows)
        window->order = order++;
    set.needsSort = false;
}

GUIWindowRecord* WindowUnderPointer(GUIWindowSet& set, GUIDisplayState& state)
{
    GUIInputEvent& event = *state.currentEvent;
    if (set.modal != nullptr && Contains(set.modal->rect, event.mousePosition))
        return set.modal;
    for (GUIWindowRecord* window : set.windows)
    {
        GUIInputEvent local = event;
        state.clipStack.SetGUIMatrix(local, window->matrix);
        if (Contains(window->rect, local.mousePosition))
            return window;
    }
    return nullptr;
}

GUIWindowRecord* FocusedWindow(GUIDisplayState& state)
{
    return state.windowSet != nullptr ? FindWindow(*state.windowSet, state.windowSet->focusedID) : nullptr;
}

GUIWindowRecord* WindowForEvent(GUIWindowSet& set, GUIDisplayState& state, bool allowNonModal)
{
    // Pointer presses and moves go to the modal window only when the event began with one showing.
    GUIWindowRecord* const modal = allowNonModal ? nullptr : set.modal;
    switch (state.currentEvent->type)
    {
        case kGUIEventMouseDown:
        {
            set.focusedID = -1;
            GUIWindowRecord* target = modal != nullptr ? modal : WindowUnderPointer(set, state);
            if (target == nullptr)
                return nullptr;
            target->order = -1;
            set.focusedID = target->id;
            SortWindows(set);
            return target;
        }
        case kGUIEventMouseUp:
        case kGUIEventMouseMove:
        case kGUIEventMouseDrag:
            if (modal != nullptr)
                return modal;
            if (state.shared != nullptr && state.shared->hotControl == 0)
                return WindowUnderPointer(set, state);
            return FindWindow(set, set.focusedID);
        case 6:
        case 9:
        case 10:
        case 15: return set.modal != nullptr ? set.modal : WindowUnderPointer(set, state);
        case kWindowsRepaintEvent:
            if (state.shared != nullptr)
                state.shared->hoverAllowed = set.modal == nullptr && WindowUnderPointer(set, state) == nullptr;
            return nullptr;
        case kGUILayoutEventType:
            for (GUIWindowRecord* window : set.windows)
                window->seen = false;
            if (set.modal != nullptr)
                set.modal->seen = false;
            return nullptr;
        default:
            if (set.modal != nullptr)
                return set.modal;
            return FindWindow(set, set.focusedID);
    }
}

void RunWindow(GUIWindowRecord& window, GUIDisplayState& state)
{
    GUIWindowSet& set = *state.windowSet;
    GUIInputEvent& event = *state.currentEvent;
    state.vars.color = window.color;
    state.vars.backgroundColor = window.backgroundColor;
    state.vars.contentColor = window.contentColor;
    state.vars.enabled = window.enabled;
    state.clipStack.SetGUIMatrix(event, window.matrix);
    set.running = &window;
    const bool repaint = event.type == kWindowsRepaintEvent;
    if (repaint && Contains(window.rect, event.mousePosition))
        state.mouseUsed = 1;
    const int32_t focusShown = state.vars.focusShown;
    state.vars.focusShown = focusShown != 0 && set.focusedID == window.id;
    if (repaint)
        if (const GUIStyle* style = StyleRecordOf(window.style))
            DrawStyle(*style, state, window.rect, TitleOf(window), Contains(window.rect, event.mousePosition), false, FocusedWindow(state) == &window,
                false);
    Vector2f scroll(0.0f, 0.0f);
    state.clipStack.PushClip(event, window.rect, scroll, Vector2f(0.0f, 0.0f), false);
    ControlIDList* const kept = state.currentControlIDList;
    BeginBehaviourGUI(state, &window.controlIDs);
    InvokeWindowDelegate(window);
    state.vars.focusShown = set.focusedID == window.id;
    EndBehaviourGUI(state);
    state.currentControlIDList = kept;
    state.clipStack.PopClip(event);
    set.running = nullptr;
    state.vars.focusShown = focusShown;
}

void MoveWindow(GUIDisplayState& state, int32_t id, const Rectf& rect)
{
    if (state.windowSet == nullptr)
        return;
    GUIWindowRecord* window = FindWindow(*state.windowSet, id);
    if (window == nullptr)
        return;
    if (window->rect.x != rect.x || window->rect.y != rect.y || window->rect.width != rect.width || window->rect.height != rect.height)
    {
        window->rect = rect;
        window->moved = true;
    }
}

Rectf GetWindowRect(GUIDisplayState& state, int32_t id)
{
    GUIWindowRecord* window = state.windowSet != nullptr ? FindWindow(*state.windowSet, id) : nullptr;
    return window != nullptr ? window->rect : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

bool HasModalWindow(const GUIDisplayState& state)
{
    return state.windowSet != nullptr && state.windowSet->modal != nullptr;
}

void DispatchToWindows(GUIDisplayState& state, bool allowNonModal)
{
    if (state.windowSet == nullptr)
        return;
    GUIWindowSet& set = *state.windowSet;
    GUIInputEvent& event = *state.currentEvent;
    const SavedPassVars saved(state.vars);
    state.clipStack.BeginClipPass(event);
    if (set.needsSort)
        SortWindows(set);
    GUIWindowRecord* window = WindowForEvent(set, state, allowNonModal);
    if (window != nullptr && window->function.mode != kGCHandleNone)
    {
        RunWindow(*window, state);
        if (set.modal != nullptr)
        {
            const int32_t type = event.type;
            const bool hotNone = state.shared != nullptr && state.shared->hotControl == 0;
            if (type == kGUIEventMouseDown || type == 6 || ((type == kGUIEventMouseUp || type == kGUIEventMouseMove || type == kGUIEventMouseDrag) && hotNone))
                event.type = kGUIEventNone;
        }
    }
    saved.Restore(state.vars);
    state.clipStack.EndClipPass(event);
}

void ProcessWindowsPass(GUIDisplayState& state, bool allowNonModal)
{
    if (state.windowSet == nullptr)
        return;
    GUIWindowSet& set = *state.windowSet;
    GUIInputEvent& event = *state.currentEvent;
    const SavedPassVars saved(state.vars);
    if (event.type == kWindowsRepaintEvent)
    {
        GUIWindowRecord* hover = set.modal != nullptr ? set.modal : WindowUnderPointer(set, state);
        for (auto it = set.windows.rbegin(); it != set.windows.rend(); ++it)
        {
            if (state.shared != nullptr)
                state.shared->hoverAllowed = *it == hover && set.modal == nullptr;
            RunWindow(**it, state);
        }
        if (state.shared != nullptr)
            state.shared->hoverAllowed = set.modal == nullptr;
    }
    else if (event.type == kGUILayoutEventType)
    {
        bool focusKept = false;
        for (size_t i = set.windows.size(); i-- > 0;)
        {
            GUIWindowRecord* window = set.windows[i];
            if (!window->seen)
            {
                set.windows.erase(set.windows.begin() + static_cast<std::ptrdiff_t>(i));
                DeleteWindow(window);
                set.needsSort = true;
            }
            else if (window->id == set.focusedID)
                focusKept = true;
        }
        if (set.modal != nullptr && !set.modal->seen)
        {
            DeleteWindow(set.modal);
            set.modal = nullptr;
        }
        if (!focusKept)
            set.focusedID = -1;
        if (set.needsSort)
            SortWindows(set);
        if (set.modal != nullptr)
            RunWindow(*set.modal, state);
        for (size_t i = 0; i < set.windows.size(); ++i)
            RunWindow(*set.windows[i], state);
    }
    saved.Restore(state.vars);
    (void)allowNonModal;
    if (event.type != kGUILayoutEventType && set.modal == nullptr)
        ReleaseWindowHandles(set);
}

void RepaintModalWindow(GUIDisplayState& state)
{
    if (state.windowSet == nullptr)
        return;
    GUIWindowSet& set = *state.windowSet;
    if (state.currentEvent->type == kWindowsRepaintEvent)
    {
        if (state.shared != nullptr)
            state.shared->hoverAllowed = 1;
        if (set.modal != nullptr)
            RunWindow(*set.modal, state);
    }
    if (state.currentEvent->type != kGUILayoutEventType)
        ReleaseWindowHandles(set);
}

ControlIDList* FocusedWindowControlIDList(GUIDisplayState& state)
{
    GUIWindowRecord* window = FocusedWindow(state);
    return window != nullptr ? &window->controlIDs : nullptr;
}

void ReleaseWindowHandles(GUIWindowSet& set)
{
    for (GUIWindowRecord* window : set.windows)
        ReleaseHandles(*window);
    if (set.modal != nullptr)
        ReleaseHandles(*set.modal);
}

void DestroyWindowSet(GUIWindowSet* set)
{
    if (set == nullptr)
        return;
    for (GUIWindowRecord* window : set->windows)
        DeleteWindow(window);
    if (set->modal != nullptr)
        DeleteWindow(set->modal);
    ORVAN_DELETE(set, kMemEditorGui);
}
