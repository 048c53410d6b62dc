/*
 * Hands out control IDs by matching hints, in call order, against the entries earlier passes left
 * in the list. ResetControlIDList has to run before each pass: it rewinds the cursor and arms the
 * Tab search. ObtainControlIDSlow then finds or creates an entry per control and, on key-down,
 * notes the focusable neighbours of the keyboard control. FindNextKeyboardControl reads those
 * notes afterwards, across all lists.
 */
#include "Modules/IMGUI/ControlIDList.h"

#include <algorithm>

#include "Modules/IMGUI/GUIState.h"
#include "Runtime/Misc/GUIInputEvent.h"

namespace
{
// The first entry with the hint from the cursor on; a new ID when there is none (or it holds 0). Since the scan
// starts at the cursor, one control with another hint makes every later control of the pass take fresh IDs.
ControlIDEntry& MatchOrCreateID(ControlIDList& list, GUISharedState& shared, int32_t hint, bool focusable)
{
    // Example: with hints A, B, C stored, a pass asking A, X, B matches entry 0, then appends X as
    // entry 3 and B as entry 4. The next such pass matches 0, 3 and 4, so the IDs are stable
    // again.
    const int32_t count = static_cast<int32_t>(list.entries.size());
    for (int32_t i = list.cursor; i < count; ++i)
    {
        if (list.entries[i].hint != hint)
            continue;
        list.cursor = i + 1;
        if (list.entries[i].id != 0)
            return list.entries[i];
        break;
    }
    // The rect stays at -1 until a focusable control passes through a non-layout event. The
    // returned reference holds only until the next append, which may move the array.
    list.entries.push_back(ControlIDEntry{hint, NextControlID(shared), focusable, Rectf(-1.0f, -1.0f, -1.0f, -1.0f)});
    list.cursor = static_cast<int32_t>(list.entries.size());
    return list.entries.back();
}

void NoteKeyboardControlMet(ControlIDList& list)
{
    list.tabState = kTabStateMetKeyboardControl;
    list.hasKeyboardControl = true;
}

// Key-down passes record the focusable controls around the keyboard control.
void NoteKeyDown(ControlIDList& list, const GUIDisplayState& state, int32_t id, bool focusable)
{
    // A control that cannot take focus may still hold the keyboard; meeting it makes the next
    // focusable control the Tab target.
    if (!focusable)
    {
        if (id == state.keyboardControl)
            NoteKeyboardControlMet(list);
        return;
    }
    // Example: focusable IDs 10, 11, 12 with the keyboard on 11 give first 10, previous 10, next
    // 12 and last 12.
    if (list.tabState == kTabStateMetKeyboardControl)
    {
        list.nextFocusable = id;
        list.tabState = kTabStateMetNext;
    }
    else if (list.tabState == kTabStateLooking)
    {
        if (list.firstFocusable == -1)
            list.firstFocusable = id;
        if (id == state.keyboardControl)
            NoteKeyboardControlMet(list);
        else
            list.previousFocusable = id;
    }
    list.lastFocusable = id;
}
}

void ResetControlIDList(ControlIDList& list)
{
    list.cursor = 0;
    list.firstFocusable = list.lastFocusable = list.previousFocusable = list.nextFocusable = -1;
    list.hasKeyboardControl = false;
    // A list that was never reset is in kTabStateNone, where NoteKeyDown records nothing but the
    // last focusable control.
    list.tabState = kTabStateLooking;
}

int32_t NextControlID(GUISharedState& shared)
{
    return static_cast<int32_t>(shared.nextControlID++);
}

int32_t ObtainControlIDSlow(GUIDisplayState& state, int32_t hint, int32_t focusType, const Rectf& rect)
{
    ControlIDList* list = state.currentControlIDList;
    if (list == nullptr)
        return NextControlID(state.shared != nullptr ? *state.shared : GetGUISharedState());

    const int32_t type = state.currentEvent != nullptr ? state.currentEvent->type : kGUIEventNone;
    int32_t id = -1;
    if (type != kGUIEventUsed)
    {
        const bool focusable = IsKeyboardFocusable(focusType);
        ControlIDEntry* entry =
            &MatchOrCreateID(*list, state.shared != nullptr ? *state.shared : GetGUISharedState(), hint, focusable);
        id = entry->id;
        if (focusable)
        {
            // Layout passes keep the rect of an earlier event, since positions are not settled
            // yet.
            if (type != kGUILayoutEventType)
                entry->rect = rect;
            if (type == kGUIEventKeyDown && state.vars.enabled == 1)
                NoteKeyDown(*list, state, id, true);
        }
        else if (type == kGUIEventKeyDown && state.vars.enabled == 1)
            NoteKeyDown(*list, state, id, false);
    }

    if (state.vars.nextControlName != nullptr) [[unlikely]]
    {
        // Windows are not built yet, so no window function is ever running.
        SetNamedControl(state.namedControls, *state.vars.nextControlName, id, -1);
        // Cleared after one use, so a name goes to a single control.
        state.vars.nextControlName.reset();
    }
    return id;
}

void SetNamedControl(NamedControls& controls, const core::string& name, int32_t controlID, int32_t windowID)
{
    // The map is keyed by name, so the control's former name has to be searched for. If 5 was "a"
    // and is now named "b", "a" is erased, and any other control called "b" loses that name.
    auto owner = std::find_if(controls.begin(), controls.end(), [&](const auto& entry) { return entry.second.controlID == controlID; });
    if (owner != controls.end())
        controls.erase(owner);
    controls[name] = NamedControl{controlID, windowID};
}

int32_t FindNextKeyboardControl(std::span<ControlIDList* const> lists, bool forward)
{
    const int32_t n = static_cast<int32_t>(lists.size());
    if (n == 0)
        return 0;
    int32_t r = -1;
    for (int32_t i = 0; i < n && r < 0; ++i)
        if (lists[i]->hasKeyboardControl)
            r = i;

    if (forward)
    {
        if (r >= 0 && lists[r]->nextFocusable != -1)
            return lists[r]->nextFocusable;
        // Starts behind the keyboard control's list and ends with that list itself: with 3 lists
        // and r = 1 the order is 2, 0, 1.
        const int32_t b = r >= 0 ? (r + 1) % n : 0;
        int32_t i = b;
        do
        {
            if (lists[i]->firstFocusable != -1)
                return lists[i]->firstFocusable;
            i = (i + 1) % n;
        } while (i != b);
        return 0;
    }

    if (r >= 0 && lists[r]->previousFocusable != -1)
        return lists[r]->previousFocusable;
    const int32_t b = r >= 0 ? r : 0;
    // The loop steps back before it looks, so n stands for "behind the last list". With 3 lists
    // the order is 2, 1, 0 when no list has the keyboard control, and 0, 2, 1 for r = 1.
    int32_t a = r >= 0 ? r : n;
    do
    {
        a = a == 0 ? n - 1 : a - 1;
        if (lists[a]->lastFocusable != -1)
            return lists[a]->lastFocusable;
    } while (a != b);
    return 0;
}
