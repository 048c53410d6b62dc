#include "Runtime/Animation/AnimationState.h"

#include <cmath>
#include <limits>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameClock.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
LegacyAnimationEventFirer s_LegacyEventFirer = nullptr;

constexpr float kImmediateFadeSpeed = 100000.0f;

int LegacySpeedSign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

// The half-cycle number of a ping-pong play time: truncation, shifted down for negative values so that it
// floors.
double PingPongHalfCycle(double x)
{
    return x < 0.0 ? std::trunc(x - 0.99999994) : std::trunc(x);
}
}

void SetLegacyAnimationEventFirer(LegacyAnimationEventFirer firer)
{
    s_LegacyEventFirer = firer;
}

float WrapTime(ClipRange range, int32_t wrapMode, float time)
{
    const float start = range.start;
    const float stop = range.stop;
    if (start <= time && time < stop)
        return time;
    const float clamped = time >= stop ? stop : start;
    const double length = static_cast<double>(stop) - start;
    switch (wrapMode)
    {
    case AnimationState::kWrapClampStop:
    case AnimationState::kWrapClampHold:
        return clamped;
    case AnimationState::kWrapRepeat:
    {
        // A range of no length has nothing to repeat: its start, never a division by 0.
        if (!(length > 0.0))
            return start;
        const double t = static_cast<double>(time) - start;
        return static_cast<float>(start + t - length * std::floor(t / length));
    }
    case AnimationState::kWrapMirror:
    {
        if (!(length > 0.0))
            return start;
        const double t = static_cast<double>(time) - start;
        const double u = t - 2.0 * length * std::floor(t / (2.0 * length)) - length;
        return static_cast<float>(start + (length - std::fabs(u)));
    }
    default:
        return time;
    }
}

AnimationState::AnimationState() = default;

double AnimationState::CurrentGlobalTime()
{
    const GameClock* clock = GetGameClock();
    return clock != nullptr ? clock->GetCurrentTime() : 0.0;
}

// A wrapper that scripts still hold outlives the state: its native pointer is cleared, so it names nothing.
AnimationState::~AnimationState()
{
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    FreeCurves();
    LegacyStateList::Unlink(m_ClipLink);
    if (ScriptingObjectPtr wrapper = GetGCHandleRecordTarget(m_ScriptingHandle))
    {
        if (ScriptingHandleProvider* provider = GetScriptingHandleProvider())
            provider->SetCachedPtr(wrapper, nullptr);
    }
    if (m_ScriptingHandle.handle != -1)
        ReleaseGCHandle(m_ScriptingHandle);
}

void AnimationState::FreeCurves()
{
    if (HasFlag(kOwnsCurves) && m_Curves != nullptr)
        ORVAN_FREE(kMemAnimation, m_Curves);
    m_Curves = nullptr;
    m_CurveCount = 0;
    SetFlag(kOwnsCurves, false);
}

void AnimationState::ResetCurves(size_t count)
{
    FreeCurves();
    if (count != 0)
    {
        m_Curves = static_cast<const void**>(ORVAN_MALLOC(kMemAnimation, count * sizeof(void*)));
        if (m_Curves == nullptr)
            return;
        for (size_t i = 0; i < count; ++i)
            m_Curves[i] = nullptr;
    }
    m_CurveCount = count;
    SetFlag(kOwnsCurves, true);
}

void AnimationState::ShareCurves(const AnimationState& other)
{
    FreeCurves();
    m_Curves = other.m_Curves;
    m_CurveCount = other.m_CurveCount;
}

void AnimationState::Init(const core::string& name, AnimationClip* clip, int32_t wrapMode, bool isClone, double globalTime)
{
    LegacyStateList::Unlink(m_ClipLink);
    m_Clip = clip;
    SetFlag(kIsClone, isClone);
    m_Name = name;
    if (clip != nullptr)
    {
        m_Range = clip->GetRange();
        m_ClipLink.state = this;
        clip->GetLegacyStates().PushBack(m_ClipLink);
        SetFlag(kClipHasEvents, !clip->GetEvents().empty());
    }
    m_BlendMode = kBlendModeBlend;
    m_Weight = 0.0f;
    m_WrappedTime = 0.0f;
    m_Time = 0.0;
    m_FadeLength = 0.0f;
    m_EventCursor = -1;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = 1.0f;
    m_SyncedSpeed = 1.0f;
    SetFlag(kFading | kEnabled | kStopWhenFaded | kDeleteWhenStopped | kEndFadeOutStarted | kMarkedForDeletion, false);
    SetCursorState(kCursorSearch);
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(m_Range, m_WrapMode, 0.0f);
    m_PendingChanges = kPendingRebind | kPendingResort;
}

void AnimationState::RefreshStopTime()
{
    const bool ends = m_WrapMode == kWrapDefault || m_WrapMode == kWrapClampStop;
    if (ends)
        m_StopTime = m_Speed >= 0.0f ? m_Range.stop : m_Range.start;
    else
        m_StopTime = m_Speed >= 0.0f ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

void AnimationState::SetWrapMode(int32_t wrapMode)
{
    m_WrapMode = wrapMode;
    m_WrappedTime = WrapTime(m_Range, wrapMode, static_cast<float>(m_Time));
    RefreshStopTime();
}

void AnimationState::SetLayer(int32_t layer)
{
    if (layer != m_Layer)
        m_PendingChanges |= kPendingResort;
    m_Layer = layer;
}

void AnimationState::SetSpeed(float speed)
{
    m_Speed = speed;
    m_SyncedSpeed = speed;
    RefreshStopTime();
}

void AnimationState::Stop()
{
    if (IsEnabled() && HasFlag(kDeleteWhenStopped))
        SetFlag(kMarkedForDeletion, true);
    SetFlag(kEnabled | kFading | kStopWhenFaded, false);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(m_Range, m_WrapMode, 0.0f);
    SetCursorState(kCursorSearch);
}

void AnimationState::SetTime(float time)
{
    m_Time = time;
    m_WrappedTime = WrapTime(m_Range, m_WrapMode, time);
    SetCursorState(kCursorSearch);
}

void AnimationState::SetEnabled(bool enabled)
{
    if (enabled && !IsEnabled())
        m_LastGlobalTime = CurrentGlobalTime();
    SetFlag(kEnabled, enabled);
}

void AnimationState::SetupFade(float targetWeight, float fadeLength, bool stopWhenDone)
{
    float speed = static_cast<double>(fadeLength) > 0.001 ? (targetWeight - m_Weight) / fadeLength
                                                          : (targetWeight - m_Weight) * kImmediateFadeSpeed;
    // A running fade to the same weight that is steeper keeps going.
    if (!(IsFading() && std::fabs(m_FadeTarget - targetWeight) <= 0.0001f && std::fabs(m_FadeSpeed) > std::fabs(speed)))
        m_FadeSpeed = speed;
    if (std::fabs(m_FadeSpeed) <= 0.0001f)
        m_FadeSpeed = kImmediateFadeSpeed;
    m_FadeTarget = targetWeight;
    SetFlag(kFading | kStopWhenFaded | kEndFadeOutStarted, false);
    SetFlag(kStopWhenFaded, stopWhenDone);
    SetFlag(kFading, true);
}

bool AnimationState::AdvanceFade(bool immediate, float dt)
{
    m_Weight += m_FadeSpeed * dt;
    const bool finished = immediate || (m_FadeSpeed > 0.0f && m_Weight > m_FadeTarget) || (m_FadeSpeed <= 0.0f && m_Weight < m_FadeTarget);
    if (!finished)
        return false;
    m_Weight = m_FadeTarget;
    const bool stop = HasFlag(kStopWhenFaded);
    SetFlag(kFading | kEndFadeOutStarted, false);
    if (!stop)
        return false;
    m_StopFrameTime = m_WrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateFading(float dt)
{
    if (!HasFlag(kEndFadeOutStarted) && (m_WrapMode == kWrapDefault || m_WrapMode == kWrapClampStop))
    {
        const double over = m_Speed >= 0.0f ? m_Time - (static_cast<double>(m_StopTime) - m_FadeLength)
                                            : (static_cast<double>(m_StopTime) + m_FadeLength) - m_Time;
        if (over > 0.0)
        {
            SetupFade(0.0f, m_FadeLength, true);
            SetFlag(kEndFadeOutStarted, true);
            const bool stopped = AdvanceFade(m_FadeLength == 0.0f, static_cast<float>(over));
            if (IsFading())
                return AdvanceFade(false, dt);
            return stopped;
        }
    }
    if (IsFading())
        return AdvanceFade(false, dt);
    return false;
}

void AnimationState::SeekEventCursor(bool forward, float startWrapped)
{
    const dynamic_array<AnimationEvent>& events = m_Clip->GetEvents();
    const int32_t count = static_cast<int32_t>(events.size());
    int32_t found = -1;
    if (forward)
    {
        for (int32_t i = 0; i < count && found < 0; ++i)
            if (events[i].time >= startWrapped)
                found = i;
    }
    else
    {
        for (int32_t i = count - 1; i >= 0 && found < 0; --i)
            if (events[i].time <= startWrapped)
                found = i;
    }
    if (found >= 0)
    {
        m_EventCursor = found;
        SetCursorState(kCursorValid);
    }
    else
        SetCursorState(kCursorNotFound);
}

bool AnimationState::RestOnHandledEvent(bool forward, float eventTime, float base, double offset, bool negate, float startWrapped, float startSpeed)
{
    if (LegacySpeedSign(m_SyncedSpeed) == LegacySpeedSign(startSpeed) || m_WrappedTime != startWrapped)
        return false;
    // The handler reversed or stopped the play without moving it: it rests on this event.
    m_Time = negate ? offset - (eventTime - base) : offset + (eventTime - base);
    m_WrappedTime = eventTime;
    if (m_SyncedSpeed == 0.0f)
        SetCursorState(kCursorHeld);
    else
    {
        m_EventCursor += forward ? -1 : 1;
        SetCursorState(kCursorValid);
    }
    return false;
}

// One loop per direction, so a pass tests no direction per event.
template<bool kForward>
[[gnu::always_inline]] inline bool AnimationState::WalkEvents(dynamic_array<AnimationEvent>& events, int32_t count, Animation& component, float end, float base, double offset, bool negate, float startWrapped)
{
    const float startSpeed = m_SyncedSpeed;
    // Unsigned, one test covers both ends of the events.
    while (static_cast<uint32_t>(m_EventCursor) < static_cast<uint32_t>(count))
    {
        AnimationEvent& event = events[m_EventCursor];
        const float t = event.time;
        if (kForward ? t > end : t < end)
            return true;
        if (s_LegacyEventFirer != nullptr)
            s_LegacyEventFirer(event, component, *this);
        if (GetCursorState() == kCursorSearch) [[unlikely]]
            return RestOnHandledEvent(kForward, t, base, offset, negate, startWrapped, startSpeed);
        m_EventCursor += kForward ? 1 : -1;
        // The handler may have destroyed the clip, or taken events off it: the walk goes on over what is left.
        if (m_Clip == nullptr)
            return true;
        count = static_cast<int32_t>(events.size());
    }
    return true;
}

// Inlined into the update: a frame that passes an event pays for the handler call and little else.
[[gnu::always_inline]] inline bool AnimationState::FireEvents(bool forward, Animation& component, float end, float base, double offset, bool negate, float startWrapped)
{
    if (m_Clip == nullptr)
        return true;
    dynamic_array<AnimationEvent>& events = m_Clip->GetEvents();
    const int32_t count = static_cast<int32_t>(events.size());
    uint16_t cursorState = GetCursorState();
    if (cursorState != kCursorValid) [[unlikely]]
    {
        if (cursorState == kCursorSearch)
        {
            SeekEventCursor(forward, startWrapped);
            cursorState = GetCursorState();
        }
        // A search that found nothing has nothing to fire until the cursor is set again: a stale cursor would
        // fire events that were not passed.
        if (cursorState == kCursorNotFound)
            return true;
    }
    // A cursor before the first event fires nothing: the walk's bound test stops it.
    return forward ? WalkEvents<true>(events, count, component, end, base, offset, negate, startWrapped)
                   : WalkEvents<false>(events, count, component, end, base, offset, negate, startWrapped);
}

bool AnimationState::FireEventsShared(bool forward, Animation& component, float end, float base, double offset, bool negate, float startWrapped)
{
    return FireEvents(forward, component, end, base, offset, negate, startWrapped);
}

// A clip with events and one without advance through separate copies, so the plain one carries none of the
// event walk's registers.
bool AnimationState::UpdateAnimationState(double globalTime, Animation& component)
{
    if (HasFlag(kClipHasEvents))
        return AdvanceWithEvents(globalTime, component);
    return AdvanceState<false>(globalTime, component);
}

// Most frames of a looping clip with events stay inside one pass of its range, played forward with the cursor on
// the next event: they walk the events without the general update's wrap-mode switch and its registers. All of
// that is tested before anything is written, so that every other frame takes the general update as it stands.
bool AnimationState::AdvanceWithEvents(double globalTime, Animation& component)
{
    const float dt = static_cast<float>(globalTime - m_LastGlobalTime);
    const float speed = m_SyncedSpeed;
    const float delta = dt * speed;
    const float oldWrapped = m_WrappedTime;
    const float wrapped = oldWrapped + delta;
    const float start = m_Range.start;
    // A wrapped time inside [start, stop) also gives the range a length above 0; a frame whose time goes back
    // while its speed is forward takes the general update.
    const bool inPass =
        m_WrapMode == kWrapRepeat && speed >= 0.0f && delta > 0.0f && wrapped < m_Range.stop && wrapped >= start;
    if (!inPass || GetCursorState() != kCursorValid || m_Clip == nullptr) [[unlikely]]
        return AdvanceState<true>(globalTime, component);
    m_LastGlobalTime = globalTime;
    m_Time += delta;
    dynamic_array<AnimationEvent>& events = m_Clip->GetEvents();
    const bool completed = WalkEvents<true>(events, static_cast<int32_t>(events.size()), component, wrapped, start,
                                            m_Time - (static_cast<double>(wrapped) - start), false, oldWrapped);
    if (completed && m_WrappedTime == oldWrapped)
        m_WrappedTime = wrapped;
    return UpdateFading(dt);
}

template<bool kEvents>
bool AnimationState::AdvanceState(double globalTime, Animation& component)
{
    const float dt = static_cast<float>(globalTime - m_LastGlobalTime);
    m_LastGlobalTime = globalTime;
    const float delta = dt * m_SyncedSpeed;
    if (delta != 0.0f)
    {
        const double timeBefore = m_Time;
        m_Time += delta;
        const float oldWrapped = m_WrappedTime;
        float wrapped = oldWrapped + delta;
        const bool forward = m_SyncedSpeed >= 0.0f;
        const float start = m_Range.start;
        const float stop = m_Range.stop;
        const double length = static_cast<double>(stop) - start;
        constexpr bool events = kEvents;
        // A handler that stopped or re-timed the state owns its times from then on, even when the wrapped time it
        // left happens to equal the one before the update.
        bool interrupted = false;
        // Frames that stay inside one pass of the range fire inline; passes across a wrap or a turn are rare
        // and take the shared call.
        auto fire = [&](bool dir, float end, float base, double offset, bool negate) {
            const bool completed = FireEventsShared(dir, component, end, base, offset, negate, oldWrapped);
            interrupted = interrupted || !completed;
            return completed;
        };
        auto fireInline = [&](bool dir, float end, float base, double offset, bool negate) __attribute__((always_inline)) {
            const bool completed = FireEvents(dir, component, end, base, offset, negate, oldWrapped);
            interrupted = interrupted || !completed;
            return completed;
        };
        switch (m_WrapMode)
        {
        case kWrapDefault:
            if (events)
                fireInline(forward, wrapped, start, start, false);
            break;
        case kWrapClampStop:
        case kWrapClampHold:
            wrapped = m_Time < start ? start : (m_Time > stop ? stop : static_cast<float>(m_Time));
            if (events)
                fireInline(forward, static_cast<float>(m_Time), start, start, false);
            break;
        case kWrapRepeat:
        {
            // A range of no length rests at its start and passes no event.
            if (!(length > 0.0))
            {
                wrapped = start;
                break;
            }
            auto repeat = [&]() {
                const double t = m_Time - start;
                return static_cast<float>(start + (t - length * std::floor(t / length)));
            };
            if (wrapped >= stop)
            {
                wrapped = repeat();
                const double off = m_Time - (static_cast<double>(wrapped) - start) - length;
                if (events && fire(forward, stop, start, off, false))
                {
                    m_EventCursor = 0;
                    SetCursorState(kCursorValid);
                    fire(forward, wrapped, start, off + length, false);
                }
            }
            else if (wrapped < start)
            {
                wrapped = repeat();
                const double off = m_Time + (static_cast<double>(stop) - wrapped);
                if (events && fire(forward, start, start, off, false))
                {
                    m_EventCursor = static_cast<int32_t>(m_Clip->GetEvents().size()) - 1;
                    SetCursorState(kCursorValid);
                    fire(forward, wrapped, start, off - length, false);
                }
            }
            else if (events)
                fireInline(forward, wrapped, start, m_Time - (static_cast<double>(wrapped) - start), false);
            break;
        }
        case kWrapMirror:
        {
            if (!(length > 0.0))
            {
                wrapped = start;
                break;
            }
            wrapped = WrapTime(m_Range, kWrapMirror, static_cast<float>(m_Time));
            const double c0 = PingPongHalfCycle((timeBefore - start) / length);
            const double c1 = PingPongHalfCycle((m_Time - start) / length);
            const bool evenHalf = std::fmod(std::fabs(c1), 2.0) == 0.0;
            // The wrapped time runs forward in even half-cycles when the play runs forward.
            const bool wrappedForward = evenHalf == forward;
            if (!events)
                break;
            const double sign = forward ? 1.0 : -1.0;
            if (c0 == c1)
            {
                fireInline(wrappedForward, wrapped, wrapped, m_Time, !evenHalf);
                break;
            }
            // The play time at which the wrapped time turned; events before and after it map back to times
            // on either side.
            const double turn = start + length * std::max(c0, c1);
            dynamic_array<AnimationEvent>& clipEvents = m_Clip->GetEvents();
            const int32_t count = static_cast<int32_t>(clipEvents.size());
            if (wrappedForward)
            {
                // Turned at the start.
                if (fire(false, start, start, turn, sign > 0.0))
                {
                    m_EventCursor = count > 0 && clipEvents[0].time == start ? 1 : 0;
                    SetCursorState(kCursorValid);
                    fire(true, wrapped, start, turn, sign < 0.0);
                }
            }
            else
            {
                // Turned at the stop.
                if (fire(true, stop, stop, turn, sign < 0.0))
                {
                    m_EventCursor = count > 0 && clipEvents[count - 1].time == stop ? count - 2 : count - 1;
                    SetCursorState(kCursorValid);
                    fire(false, wrapped, stop, turn, sign > 0.0);
                }
            }
            break;
        }
        default:
            ErrorString("Unknown wrapMode");
            break;
        }
        if (!interrupted && m_WrappedTime == oldWrapped)
            m_WrappedTime = wrapped;
    }
    return UpdateFading(dt);
}

bool AnimationState::ShouldMixTransform(const Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    for (const MixingTransform& entry : m_MixingTransforms)
    {
        const Transform* named = dynamic_object_cast<Transform>(InstanceIdToObject(entry.instanceID));
        if (named == nullptr)
            continue;
        if (named == &transform || (entry.recursive && transform.IsChildOf(*named)))
            return true;
    }
    return false;
}

void AnimationState::AddMixingTransform(int32_t transformID, bool recursive)
{
    for (MixingTransform& entry : m_MixingTransforms)
        if (entry.instanceID == transformID)
        {
            entry.recursive = recursive;
            return;
        }
    m_MixingTransforms.push_back(MixingTransform{transformID, recursive});
    m_PendingChanges |= kPendingRebind;
}

void AnimationState::OnClipChanged(AnimationClip* clip)
{
    if (clip != nullptr)
    {
        m_Range = clip->GetRange();
        SetFlag(kClipHasEvents, !clip->GetEvents().empty());
        RefreshStopTime();
    }
    else
    {
        m_Clip = nullptr;
        SetFlag(kClipHasEvents, false);
    }
    m_PendingChanges |= kPendingRebind;
}

void OnLegacyClipChanged(AnimationClip* clip, LegacyStateList& states)
{
    for (LegacyStateLink* link = states.head.next; link != &states.head; link = link->next)
        static_cast<AnimationState*>(link->state)->OnClipChanged(clip);
    if (clip == nullptr)
        states.UnlinkAll();
}
