#pragma once
// The play head of one clip inside a legacy Animation: the clip, its name, time, speed, weight, layer, wrap
// mode, the fade in progress and the cursor into the clip's events, with the handle of the managed wrapper
// scripts hold. The component owns its states; the clip lists the states that play it.
#include <cstdint>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"

class Animation;
class AnimationState;
class Transform;

// The time at which a clip of that range is sampled for play time t. Wrap modes: 0 default (no wrapping), 1
// clamp and stop, 2 repeat, 4 ping-pong, 8 clamp and hold; others leave t. A range of zero length wraps every
// time to its start.
float WrapTime(ClipRange range, int32_t wrapMode, float time);

// Delivers one clip event of a legacy state (the scripting layer installs it).
using LegacyAnimationEventFirer = bool (*)(AnimationEvent& event, Animation& component, AnimationState& state);
void SetLegacyAnimationEventFirer(LegacyAnimationEventFirer firer);

class AnimationState
{
public:
    enum WrapMode : int32_t
    {
        kWrapDefault = 0,
        kWrapClampStop = 1,
        kWrapRepeat = 2,
        kWrapMirror = 4,
        kWrapClampHold = 8,
    };
    enum BlendMode : int32_t
    {
        kBlendModeBlend = 0,
        kBlendModeAdditive = 1,
    };
    enum Flags : uint16_t
    {
        kFading = 1 << 0,
        kEnabled = 1 << 1,
        kStopWhenFaded = 1 << 2,
        kDeleteWhenStopped = 1 << 3,
        kOwnsCurves = 1 << 4,
        kEndFadeOutStarted = 1 << 5,
        kMarkedForDeletion = 1 << 6,
        kClipHasEvents = 1 << 7,
        kIsClone = 1 << 8,
        kCursorStateMask = 3 << 9,
    };
    enum CursorState : uint16_t
    {
        kCursorValid = 0,
        kCursorSearch = 1 << 9,
        kCursorNotFound = 2 << 9,
        kCursorHeld = 3 << 9,
    };
    enum PendingChange : int32_t
    {
        kPendingRebind = 1,
        kPendingResort = 2,
    };

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // The game clock's current time that states start from; 0 while no clock runs.
    static double CurrentGlobalTime();

    void Init(const core::string& name, AnimationClip* clip, int32_t wrapMode, bool isClone, double globalTime);
    // Not playing, rewound to 0; the weight stays. A playing queued clone is marked for deletion.
    void Stop();
    void SetTime(float time);
    // Enabling a stopped state restarts its clock at the current global time.
    void SetEnabled(bool enabled);
    void SetWrapMode(int32_t wrapMode);
    void SetupFade(float targetWeight, float fadeLength, bool stopWhenDone);
    // Advances the state to the global time, firing the clip's events passed; true when it stopped.
    bool UpdateAnimationState(double globalTime, Animation& component);
    // Whether the state drives that transform (no mixing transforms: all of them).
    bool ShouldMixTransform(const Transform& transform) const;
    void AddMixingTransform(int32_t transformID, bool recursive);
    // The clip changed (clip non-null) or is going away (null).
    void OnClipChanged(AnimationClip* clip);

    // The wrapper's handle record is the state's first field, so a wrapper's native pointer names both.
    GCHandleRecord& GetScriptingHandle() { return m_ScriptingHandle; }
    const core::string& GetName() const { return m_Name; }
    const core::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const core::string& name) { m_ParentName = name; }
    AnimationClip* GetClip() const { return m_Clip; }
    bool IsEnabled() const { return (m_Flags & kEnabled) != 0; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    bool HasFlag(uint16_t flag) const { return (m_Flags & flag) != 0; }
    void SetFlag(uint16_t flag, bool on) { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    uint16_t GetCursorState() const { return m_Flags & kCursorStateMask; }
    void SetCursorState(uint16_t state) { m_Flags = static_cast<uint16_t>((m_Flags & ~kCursorStateMask) | state); }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetWrappedTime(float time) { m_WrappedTime = time; }
    float GetStopFrameTime() const { return m_StopFrameTime; }
    void SetStopFrameTime(float time) { m_StopFrameTime = time; }
    float GetSavedWeight() const { return m_SavedWeight; }
    void SetSavedWeight(float weight) { m_SavedWeight = weight; }
    int32_t GetLayer() const { return m_Layer; }
    void SetLayer(int32_t layer);
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed);
    float GetSyncedSpeed() const { return m_SyncedSpeed; }
    void SetSyncedSpeed(float speed) { m_SyncedSpeed = speed; }
    float GetStopTime() const { return m_StopTime; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    int32_t GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int32_t mode) { m_BlendMode = mode; }
    float GetFadeLength() const { return m_FadeLength; }
    void SetFadeLength(float length) { m_FadeLength = length; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    float GetFadeTarget() const { return m_FadeTarget; }
    int32_t GetEventCursor() const { return m_EventCursor; }
    double GetLastGlobalTime() const { return m_LastGlobalTime; }
    void SetLastGlobalTime(double time) { m_LastGlobalTime = time; }
    ClipRange GetRange() const { return m_Range; }
    int32_t TakePendingChanges()
    {
        const int32_t pending = m_PendingChanges;
        m_PendingChanges = 0;
        return pending;
    }
    void ClearPendingChanges() { m_PendingChanges = 0; }

    // One curve pointer per bound curve of the component (null: the clip does not drive it).
    const void* const* GetCurves() const { return m_Curves; }
    size_t GetCurveCount() const { return m_CurveCount; }
    // A fresh owned table of count null entries.
    void ResetCurves(size_t count);
    void SetCurve(size_t index, const void* curve) { m_Curves[index] = curve; }
    // A queued clone reads the table of its original until the next rebind.
    void ShareCurves(const AnimationState& other);

private:
    // Fires the events up to end; false when a handler stopped or re-timed the state.
    bool FireEvents(bool forward, Animation& component, float end, float base, double offset, bool negate, float startWrapped);
    // Places a searching cursor on the first event at or past the wrapped time in the play direction.
    void SeekEventCursor(bool forward, float startWrapped);
    template<bool kForward>
    bool WalkEvents(dynamic_array<AnimationEvent>& events, int32_t count, Animation& component, float end, float base, double offset, bool negate, float startWrapped);
    // FireEvents out of line, for the update's rare passes.
    bool FireEventsShared(bool forward, Animation& component, float end, float base, double offset, bool negate, float startWrapped);
    // A handler left the cursor searching; when it reversed or stopped the play without moving it, the play
    // rests on that event. Always false.
    bool RestOnHandledEvent(bool forward, float eventTime, float base, double offset, bool negate, float startWrapped, float startSpeed);
    // The update for a clip with (kEvents) or without events.
    template<bool kEvents>
    [[gnu::noinline]] bool AdvanceState(double globalTime, Animation& component);
    // The update for a clip with events: a frame that plays forward inside one pass of a looping range takes
    // its own short path; every other frame the general one.
    [[gnu::noinline]] bool AdvanceWithEvents(double globalTime, Animation& component);
    bool AdvanceFade(bool immediate, float dt);
    bool UpdateFading(float dt);
    void FreeCurves();
    void RefreshStopTime();

    GCHandleRecord m_ScriptingHandle;
    const void** m_Curves = nullptr;
    size_t m_CurveCount = 0;
    float m_Weight = 0.0f;
    float m_WrappedTime = 0.0f;
    double m_Time = 0.0;
    double m_LastGlobalTime = 0.0;
    int32_t m_Layer = 0;
    float m_Speed = 1.0f;
    float m_SyncedSpeed = 1.0f;
    float m_StopTime = 0.0f;
    float m_FadeLength = 0.0f;
    float m_FadeTarget = 0.0f;
    uint16_t m_Flags = kCursorSearch;
    int32_t m_EventCursor = -1;
    int32_t m_PendingChanges = 0;
    int32_t m_WrapMode = 0;
    int32_t m_BlendMode = kBlendModeBlend;
    float m_FadeSpeed = 0.0f;
    float m_StopFrameTime = 0.0f;
    float m_SavedWeight = 0.0f;
    ClipRange m_Range{0.0f, 1.0f};
    AnimationClip* m_Clip = nullptr;
    LegacyStateLink m_ClipLink;
    core::string m_Name{kMemAnimation};
    core::string m_ParentName{kMemAnimation};
    struct MixingTransform
    {
        int32_t instanceID;
        bool recursive;
    };
    dynamic_array<MixingTransform> m_MixingTransforms{kMemAnimation};
};

// The clip's notifier: states of a changed clip refresh their range and rebind; states of a destroyed clip
// lose it.
void OnLegacyClipChanged(AnimationClip* clip, LegacyStateList& states);
