/*
 * Keeps legacy animation components in two circular linked lists, one updated in the fixed step
 * and one before late update, and copies animation states to and from flat network records.
 * CreateLegacyAnimationLists makes the lists, registers a player-loop callback for each and
 * installs the network provider; DestroyLegacyAnimationLists takes all of that back. Each callback
 * passes its list and the current time to UpdateLegacyAnimationList. The lists only link and
 * unlink nodes and do not allocate or free them.
 */
#include "Runtime/Animation/LegacyAnimationLists.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameClock.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"

namespace
{
LegacyAnimationLists* s_LegacyLists = nullptr;
AnimationStateNetworkProvider* s_LegacyNetworkProvider = nullptr;

// An empty list is a head linked to itself, so linking and unlinking need no null tests for the
// ends. The null owner tells a head from a member.
void InitHead(LegacyAnimationListNode& head)
{
    head.prev = head.next = &head;
    head.owner = nullptr;
}

bool LegacyListEmpty(const LegacyAnimationListNode& head)
{
    return head.next == &head;
}

void LinkLast(LegacyAnimationListNode& head, LegacyAnimationListNode& node)
{
    node.prev = head.prev;
    node.next = &head;
    // The old last node is still reached through head.prev here, so this must come before
    // head.prev is moved to the new node.
    head.prev->next = &node;
    head.prev = &node;
}

// Each system walks its own list: the fixed one runs inside the fixed step only.
void RunFixedLegacyAnimationUpdate()
{
    if (s_LegacyLists != nullptr && IsWorldPlayingThisFrame())
        UpdateLegacyAnimationList(s_LegacyLists->fixed, AnimationState::CurrentGlobalTime());
}

void RunFrameLegacyAnimationUpdate()
{
    if (s_LegacyLists != nullptr && IsWorldPlayingThisFrame())
        UpdateLegacyAnimationList(s_LegacyLists->frame, AnimationState::CurrentGlobalTime());
}
}

void CreateLegacyAnimationLists()
{
    // A repeated call keeps the existing lists and their members and only sets the callbacks
    // again.
    if (s_LegacyLists == nullptr)
    {
        s_LegacyLists = ORVAN_NEW(LegacyAnimationLists, kMemAnimation);
        InitHead(s_LegacyLists->frame);
        InitHead(s_LegacyLists->fixed);
    }
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.updates[kPlayerLoop_FixedUpdate_LegacyFixedAnimationUpdate] = &RunFixedLegacyAnimationUpdate;
    loop.updates[kPlayerLoop_PreLateUpdate_LegacyAnimationUpdate] = &RunFrameLegacyAnimationUpdate;
    if (s_LegacyNetworkProvider == nullptr)
    {
        s_LegacyNetworkProvider = ORVAN_NEW(AnimationStateNetworkProvider, kMemPhysics);
        SetAnimationStateNetworkProvider(s_LegacyNetworkProvider);
    }
}

void DestroyLegacyAnimationLists()
{
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    // The slot is cleared only while it still holds this callback, so one installed by somebody
    // else stays.
    if (loop.updates[kPlayerLoop_FixedUpdate_LegacyFixedAnimationUpdate] == &RunFixedLegacyAnimationUpdate)
        loop.updates[kPlayerLoop_FixedUpdate_LegacyFixedAnimationUpdate] = nullptr;
    if (loop.updates[kPlayerLoop_PreLateUpdate_LegacyAnimationUpdate] == &RunFrameLegacyAnimationUpdate)
        loop.updates[kPlayerLoop_PreLateUpdate_LegacyAnimationUpdate] = nullptr;
    if (s_LegacyLists != nullptr)
    {
        // Members left linked point at heads that go away: unlink them first.
        for (LegacyAnimationListNode* head : {&s_LegacyLists->frame, &s_LegacyLists->fixed})
            while (!LegacyListEmpty(*head))
                UnlinkLegacyAnimation(*head->next);
        ORVAN_DELETE(s_LegacyLists, kMemAnimation);
        s_LegacyLists = nullptr;
    }
    if (s_LegacyNetworkProvider != nullptr)
    {
        // Deregister before deleting, or the global provider pointer would be left on freed
        // memory; a different provider stays installed.
        if (GetAnimationStateNetworkProvider() == s_LegacyNetworkProvider)
            SetAnimationStateNetworkProvider(nullptr);
        ORVAN_DELETE(s_LegacyNetworkProvider, kMemPhysics);
        s_LegacyNetworkProvider = nullptr;
    }
}

LegacyAnimationLists* GetLegacyAnimationLists()
{
    return s_LegacyLists;
}

void UnlinkLegacyAnimation(LegacyAnimationListNode& node)
{
    // A null prev marks a node in no list and a self-link an empty head, so unlinking twice does
    // nothing.
    if (node.prev == nullptr || node.prev == &node)
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.prev = node.next = nullptr;
}

void AppendLegacyAnimation(LegacyAnimationListNode& list, LegacyAnimationListNode& node)
{
    if (&list == &node)
        return;
    UnlinkLegacyAnimation(node);
    LinkLast(list, node);
}

void UpdateLegacyAnimationList(LegacyAnimationListNode& list, double time)
{
    // Needed for the splice below: an empty head would end up in the walk as its own member, could
    // not be moved out, and the loop would not end.
    if (LegacyListEmpty(list))
        return;
    // The members move to a walk list; each goes back before it is updated, so joiners wait and leavers simply
    // unlink from whichever list holds them.
    LegacyAnimationListNode walk;
    walk.prev = list.prev;
    walk.next = list.next;
    walk.next->prev = &walk;
    walk.prev->next = &walk;
    InitHead(list);
    while (!LegacyListEmpty(walk))
    {
        LegacyAnimationListNode& node = *walk.next;
        // Take members A and B: A returns to the list and is updated. If that unlinks B, B leaves
        // the walk without an update; if it appends C, C lands in the list, not in the walk. The
        // node is not touched after its update, so a member may unlink itself there.
        AppendLegacyAnimation(list, node);
        if (node.owner != nullptr)
            node.owner->UpdateAnimation(time);
    }
}

int32_t AnimationStateNetworkProvider::GetStateCount(Animation& animation)
{
    // Pending order changes are applied first, so the count matches the states that Write will
    // visit.
    animation.ApplyPendingStateOrder();
    return static_cast<int32_t>(animation.GetStateCount());
}

void AnimationStateNetworkProvider::Write(Animation& animation, uint8_t* buffer, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        animation.ApplyPendingStateOrder();
        // Checked for each record: with fewer states than count, the remaining records are left as
        // they were.
        if (static_cast<size_t>(i) >= animation.GetStateCount())
            return;
        const AnimationState& state = *animation.GetStateAt(static_cast<size_t>(i));
        // Record 2 starts at byte 24, with its weight at 28 and its time at 32. The floats are
        // copied bytewise, so the buffer needs no alignment.
        uint8_t* record = buffer + static_cast<size_t>(i) * kRecordSize;
        record[0] = state.IsEnabled() ? 1 : 0;
        const float weight = state.GetWeight();
        const float time = static_cast<float>(state.GetTime());
        std::memcpy(record + 4, &weight, sizeof(float));
        std::memcpy(record + 8, &time, sizeof(float));
    }
}

void AnimationStateNetworkProvider::Read(Animation& animation, const uint8_t* buffer, int32_t count)
{
    animation.ApplyPendingStateOrder();
    const int32_t states = static_cast<int32_t>(animation.GetStateCount());
    // Surplus records are ignored, states without a record keep their values, and a count of zero
    // or less reads nothing.
    const int32_t n = std::min(count, states);
    for (int32_t i = 0; i < n; ++i)
    {
        AnimationState& state = *animation.GetStateAt(static_cast<size_t>(i));
        const uint8_t* record = buffer + static_cast<size_t>(i) * kRecordSize;
        float weight = 0.0f;
        float time = 0.0f;
        std::memcpy(&weight, record + 4, sizeof(float));
        std::memcpy(&time, record + 8, sizeof(float));
        state.SetEnabled(record[0] != 0);
        state.SetWeight(weight);
        state.SetTime(time);
    }
}
